// web_main.cpp: the browser's platform: a WebGL 1 canvas, the page's keys, the page's
// animation frames, and the highscore table kept in the browser's IndexedDB.
//
// The page (index.html) preloads the game's data into /game; the game runs in /play,
// where Data links to /game/Data and data is an IndexedDB-backed directory holding the
// highscore table (the game takes data/unit.3ds when Data/unit.3ds does not exist). The game writes the table aside and renames it into place; the copy
// to IndexedDB then goes in one transaction, so a reload in the middle of a save finds
// the old table or the new one.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "app/platform.h"
#include "game/flow.h"
#include "game/loading_prefetch.h"
#include "render/render.h"

namespace {

struct WebState {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    bool hidden = false;
    bool storageReady = false;
    double lastFrameMs = 0;
    std::time_t tableTime = 0;  // the saved table's modification time, to notice saves
    bool sawKey = false;
};
WebState Web;

constexpr char kTablePath[] = "/play/data/unit.3ds";

// Keys the game reads; the browser's own use of them (scrolling, going back) is stopped
// while the page has the keyboard.
bool GameKey(unsigned long code)
{
    return code == KeyBackspace || code == KeyEnter || code == KeyEscape ||
           (code >= KeyLeft && code <= KeyDown) || (code >= 'A' && code <= 'Z');
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*)
{
    const unsigned long code = event->keyCode;  // the Windows virtual-key code for these keys
    if (!GameKey(code))
        return EM_FALSE;
    // Keys pressed with Alt never reach the table, as on the desktop.
    if (!event->altKey && code < Shell.KeyTable.size())
        Shell.KeyTable[code] = type == EMSCRIPTEN_EVENT_KEYDOWN ? 1 : 0;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !Web.sawKey) {
        // Browsers start sound only after a gesture: the first key press is one.
        Web.sawKey = true;
        EM_ASM(if (Module.startAudio) Module.startAudio(););
    }
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*)
{
    Web.hidden = event->hidden;
    if (!Web.hidden) {
        // The time away is no game time: release the keys held when the page went away.
        Shell.KeyTable.fill(0);
        RestartFrameClock();
    }
    return EM_FALSE;
}

std::time_t TableTime()
{
    struct stat info {};
    return stat(kTablePath, &info) == 0 ? info.st_mtime : 0;
}

// After the game stored an entry: copy the directory to IndexedDB.
void SaveTableIfChanged()
{
    const std::time_t now = TableTime();
    if (now == Web.tableTime)
        return;
    Web.tableTime = now;
    EM_ASM(FS.syncfs(false, function(error) {
        if (error)
            console.log('norvex: highscore table not saved: ' + error);
        else
            console.log('norvex: highscore table saved');
    }););
}

void Iteration()
{
    if (!Web.storageReady || Web.hidden)
        return;
    // The page's frames come at the display's rate; the game steps at its own pace.
    const double now = emscripten_get_now();
    if (now - Web.lastFrameMs < Shell.FramePeriodMs - 1.0)
        return;
    Web.lastFrameMs = now;
    RunFrame();
    SaveTableIfChanged();
    if (!Shell.LoopRunning) {
        emscripten_cancel_main_loop();
        EM_ASM(if (Module.gameEnded) Module.gameEnded(););
    }
}

}  // namespace

// The screen shown (0 play, 1 highscores, 2 menu), for the browser test to wait on.
extern "C" EMSCRIPTEN_KEEPALIVE int NorvexScreen()
{
    return static_cast<int>(Flow.Screen);
}

extern "C" EMSCRIPTEN_KEEPALIVE void NorvexStorageReady()
{
    // A first visit has no table yet: start from the shipped one (kept apart from the
    // models, so that the game finds its table here, in the saved directory).
    if (access(kTablePath, F_OK) != 0) {
        if (std::FILE* out = std::fopen(kTablePath, "wb")) {
            if (std::FILE* in = std::fopen("/game/start/unit.3ds", "rb")) {
                char buffer[4096];
                std::size_t n = 0;
                while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
                    std::fwrite(buffer, 1, n, out);
                std::fclose(in);
            }
            std::fclose(out);
        }
    }
    Web.tableTime = TableTime();
    chdir("/play");
    Web.storageReady = true;
}

// Without WebGL the page shows its own note in place of the canvas, and the loop stops.
bool CreateGameWindow(const char*, int, int)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    Web.context = emscripten_webgl_create_context("#canvas", &attributes);
    if (Web.context <= 0 || emscripten_webgl_make_context_current(Web.context) != EMSCRIPTEN_RESULT_SUCCESS) {
        EM_ASM(Module.noWebGL(););
        StopMainLoop();
        return false;
    }
    emscripten_webgl_enable_extension(Web.context, "OES_element_index_uint");
    if (!render::UseGles2(nullptr)) {
        std::printf("norvex: the WebGL renderer cannot start (%s)\n", render::Gles2Failure());
        EM_ASM(Module.noWebGL(););
        StopMainLoop();
        return false;
    }
    InitGLState();
    return true;
}

void DestroyGameWindow()
{
    if (Web.context > 0)
        emscripten_webgl_destroy_context(Web.context);
    Web.context = 0;
    render::UseClassic();
}

std::uint32_t ReadClockMs()
{
    return static_cast<std::uint32_t>(static_cast<unsigned long long>(emscripten_get_now()));
}

void ShowNote(const char* text, const char* caption)
{
    std::printf("norvex note: %s: %s\n", caption ? caption : "", text ? text : "");
}

// Music is not played in the browser yet: the game stays silent.
bool MusicInit(int, int, unsigned) { return false; }
Song* MusicLoadSong(const char*) { return nullptr; }
void MusicPlaySong(Song*) {}
void MusicStopSong(Song*) {}
void MusicFreeSong(Song*) {}
void MusicClose() {}

int main()
{
    // Without shared memory (which would need special page headers) there is no second
    // thread: loading reads everything on this one.
    PrefetchOptions.threadAllowed = false;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    // The table's directory lives in IndexedDB; the game starts once it has been read.
    EM_ASM({
        FS.mkdir('/play');
        FS.mkdir('/play/data');
        FS.symlink('/game/Data', '/play/Data');
        FS.mount(IDBFS, {}, '/play/data');
        FS.syncfs(true, function(error) {
            if (error)
                console.log('norvex: no saved highscore table: ' + error);
            Module.ccall('NorvexStorageReady', null, [], []);
        });
    });
    emscripten_set_main_loop(Iteration, 0, 0);
    return 0;
}
