// test_module.h: a tiny ProTracker module, written by the tests that need music.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// One row long: a square-wave note on channel 1, speed 1 on channel 2 and a pattern
// break on channel 3, so the whole song lasts one tick (20 ms) and any playing that
// goes on longer proves the player loops.
inline std::vector<std::uint8_t> TinyModule()
{
    std::vector<std::uint8_t> mod;
    auto put = [&mod](std::initializer_list<int> bytes) {
        for (int b : bytes)
            mod.push_back(static_cast<std::uint8_t>(b));
    };
    const std::string title = "tiny test song";
    for (int i = 0; i < 20; ++i)
        mod.push_back(i < static_cast<int>(title.size()) ? static_cast<std::uint8_t>(title[static_cast<std::size_t>(i)]) : 0);
    for (int sample = 0; sample < 31; ++sample) {
        for (int i = 0; i < 22; ++i)
            mod.push_back(0);
        if (sample == 0)
            put({0, 32, 0, 64, 0, 0, 0, 32});  // 64 bytes, full volume, looped whole
        else
            put({0, 0, 0, 0, 0, 0, 0, 1});
    }
    put({1, 127});                     // song length 1, restart byte
    for (int i = 0; i < 128; ++i)
        mod.push_back(0);              // order table: pattern 0
    put({'M', '.', 'K', '.'});
    std::vector<std::uint8_t> pattern(64 * 4 * 4, 0);
    const int period = 428;  // C-2
    const std::uint8_t row0[16] = {
        0x00 | (period >> 8), period & 0xFF, 0x10, 0x00,  // sample 1, C-2
        0x00, 0x00, 0x0F, 0x01,                           // speed 1
        0x00, 0x00, 0x0D, 0x00,                           // pattern break
        0x00, 0x00, 0x00, 0x00,
    };
    for (int i = 0; i < 16; ++i)
        pattern[static_cast<std::size_t>(i)] = row0[i];
    mod.insert(mod.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 64; ++i)
        mod.push_back(static_cast<std::uint8_t>(i < 32 ? 100 : -100));
    return mod;
}

inline void WriteTinyModule(const std::string& path)
{
    const std::vector<std::uint8_t> mod = TinyModule();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(mod.data()),
                                                static_cast<std::streamsize>(mod.size()));
}
