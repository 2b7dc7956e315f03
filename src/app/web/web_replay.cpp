// web_replay.cpp: a replay in the browser: a key script played with a fixed frame time and
// the rules' state after every frame printed to the console, one JSON line a frame, as
// the replay tool writes its trace.
//
// The page plays it instead of the game when its address asks for one (?replay); the
// game then runs in /replay, on the preloaded data and a table of the caller's own,
// and never touches the player's saved table.
#include <emscripten.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/platform.h"
#include "app/web/web_port.h"
#include "game/game_reset.h"
#include "game/loading_prefetch.h"
#include "game/flow.h"
#include "replay/replay_run.h"
#include "replay/replay_script.h"
#include "replay/replay_trace.h"

namespace {

bool WriteTextFile(const char* path, const std::string& text)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

void PrintLine(const std::string& line)
{
    std::printf("%s\n", line.c_str());
}

}  // namespace

void WebStartScriptedGame(const char* table)
{
    mkdir("/replay", 0755);
    mkdir("/replay/data", 0755);
    symlink("/game/Data", "/replay/Data");
    symlink("/game/funkyshit.xm", "/replay/funkyshit.xm");
    WriteTextFile("/replay/data/unit.3ds", table);
    chdir("/replay");

    ResetAllState();
    PrefetchOptions.threadAllowed = false;  // no second thread in the page
    WebUseScriptedClock(true);
    RunFrame();  // loading
}

// Plays `script` (the replay tool's key script) with `frameMs` per frame, starting from
// the highscore table `table`. Prints "trace: " and the state after every frame, loading
// included, then "replay: end". Returns 0, or 2 for a script that does not parse (with
// "replay: " and the reason printed).
extern "C" EMSCRIPTEN_KEEPALIVE int NorvexReplay(const char* script, const char* table, int frameMs)
{
    std::vector<ReplayStep> steps;
    std::string error;
    if (!ParseReplayScript(script ? script : "", steps, error) || frameMs < 0) {
        std::printf("replay: %s\n", frameMs < 0 ? "the frame time is negative" : error.c_str());
        return 2;
    }
    WebStartScriptedGame(table ? table : "");
    PrintLine("trace: " + ReplayStateJson(0));
    PlayReplaySteps(steps, static_cast<std::uint32_t>(frameMs), WebAdvanceScriptedClock,
                    [](long long frame) { PrintLine("trace: " + ReplayStateJson(frame)); });
    std::printf("replay: end\n");
    return 0;
}
