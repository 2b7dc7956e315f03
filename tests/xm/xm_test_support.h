// libxmp as the reference player for the music tests: load from memory and render.
#pragma once

#include <xmp.h>

#include <cstdint>
#include <vector>

namespace norvex::xm::testing {

// One libxmp context holding one module; frees both on destruction.
class XmpPlayer {
 public:
  XmpPlayer() : ctx_(xmp_create_context()) {}
  ~XmpPlayer() {
    if (playing_) xmp_end_player(ctx_);
    if (loaded_) xmp_release_module(ctx_);
    xmp_free_context(ctx_);
  }
  XmpPlayer(const XmpPlayer&) = delete;
  XmpPlayer& operator=(const XmpPlayer&) = delete;

  // 0 on success, libxmp's error code otherwise.
  int Load(std::vector<std::uint8_t> bytes) {
    bytes_ = std::move(bytes);
    const int rc = xmp_load_module_from_memory(ctx_, bytes_.data(), static_cast<long>(bytes_.size()));
    loaded_ = rc == 0;
    return rc;
  }

  const xmp_module* Module() {
    xmp_module_info info;
    xmp_get_module_info(ctx_, &info);
    return info.mod;
  }

  int SequenceDurationMs() {
    xmp_module_info info;
    xmp_get_module_info(ctx_, &info);
    return info.seq_data[0].duration;
  }

  // Interleaved stereo 16-bit frames at 44100 Hz, from the start until the song first
  // loops (or `maxSeconds` pass). `looped` tells which ended it.
  std::vector<std::int16_t> RenderUntilLoop(double maxSeconds, bool* looped) {
    std::vector<std::int16_t> out;
    if (xmp_start_player(ctx_, 44100, 0) != 0) return out;
    playing_ = true;
    *looped = false;
    xmp_frame_info fi;
    while (out.size() < maxSeconds * 44100 * 2 && xmp_play_frame(ctx_) == 0) {
      xmp_get_frame_info(ctx_, &fi);
      if (fi.loop_count > 0) {
        *looped = true;
        break;
      }
      const auto* pcm = static_cast<const std::int16_t*>(fi.buffer);
      out.insert(out.end(), pcm, pcm + fi.buffer_size / 2);
    }
    return out;
  }

  xmp_context Context() { return ctx_; }

 private:
  xmp_context ctx_;
  std::vector<std::uint8_t> bytes_;
  bool loaded_ = false;
  bool playing_ = false;
};

}  // namespace norvex::xm::testing
