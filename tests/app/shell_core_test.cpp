// shell_core_test.cpp: the shell core on a scripted clock: the key rules, the paced
// loop, the ready file, the data-directory search, the clock arithmetic and LogLine.
#include "app/headless/headless.h"
#include "app/platform.h"
#include "app/shell_core.h"
#include "key_timing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds a keyboard event. Alt travels as systemKey, the flag the key rules look at, and the
// fields not set here keep ShellEvent's defaults.
ShellEvent Key(ShellEventKind kind, int vk, bool alt = false)
{
    ShellEvent event;
    event.kind = kind;
    event.virtualKey = vk;
    event.systemKey = alt;
    return event;
}

// These two are event kinds, not arrow keys. The arrow keys are KeyLeft, KeyUp and so on.
constexpr ShellEventKind Down = ShellEventKind::KeyDown;
constexpr ShellEventKind Up = ShellEventKind::KeyUp;

// The shell state is global, as are the headless clock and event queue, so a reset runs on both
// sides of every test.
class ShellCoreTest : public testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }
};

// Each step is an event, or a frame boundary (ReleaseKeysSeenByFrame) when `frame` is
// set; `expect` is the key table entry for `vk` after the step.
struct Step {
    bool frame;
    ShellEvent event;
    int expect;
};

// F makes a frame boundary and E an event, each with the value the key should read afterwards. The
// event inside a frame step is never used.
Step F(int expect) { return {true, {}, expect}; }
Step E(ShellEvent event, int expect) { return {false, event, expect}; }

// A release takes effect at once if a frame has already seen the key, and otherwise waits for the
// next frame boundary. So press, frame, release reads 1, 1, 0, but press, release, frame reads 1,
// 1, 0 with the drop coming at the frame. A new press before that boundary cancels the waiting
// release.
TEST_F(ShellCoreTest, KeyRulesOverFramesAndEvents)
{
    const int vk = KeyLeft;
    ShellEvent focusLost;
    focusLost.kind = ShellEventKind::FocusLost;
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"held across frames and repeats until released",
         {E(Key(Down, vk), 1), F(1), E(Key(Down, vk), 1), F(1), E(Key(Down, vk), 1), E(Key(Up, vk), 0), F(0)}},
        {"a tap between frames is down for exactly one frame",
         {E(Key(Down, vk), 1), E(Key(Up, vk), 1), F(0), F(0)}},
        {"tapped, then pressed again before a frame: still held after it",
         {E(Key(Down, vk), 1), E(Key(Up, vk), 1), E(Key(Down, vk), 1), F(1), E(Key(Up, vk), 0)}},
        {"two taps between frames are one frame down",
         {E(Key(Down, vk), 1), E(Key(Up, vk), 1), E(Key(Down, vk), 1), E(Key(Up, vk), 1), F(0)}},
        {"a key pressed with Alt held is never recorded",
         {E(Key(Down, vk, true), 0), F(0), E(Key(Up, vk), 0)}},
        {"a release with Alt held lets the key go",
         {E(Key(Down, vk), 1), F(1), E(Key(Up, vk, true), 0)}},
        {"a repeat with Alt held keeps a key already down",
         {E(Key(Down, vk), 1), F(1), E(Key(Down, vk, true), 1), E(Key(Up, vk), 0)}},
        {"a release without a press does nothing", {E(Key(Up, vk), 0), F(0)}},
        {"losing focus lets held keys go", {E(Key(Down, vk), 1), F(1), E(focusLost, 0)}},
        {"losing focus right after a press: the next frame still sees it",
         {E(Key(Down, vk), 1), E(focusLost, 1), F(0)}},
    };
    for (const auto& c : cases) {
        // Keys still down or waiting to be let go would carry over from the case before.
        ResetShellState();
        int index = 0;
        for (const Step& step : c.steps) {
            if (step.frame)
                ReleaseKeysSeenByFrame();
            else
                DeliverShellEvent(step.event);
            EXPECT_EQ(IsKeyDown(vk), step.expect) << c.name << ", step " << index;
            ++index;
        }
    }
}

// A binding test's step: a keyboard event, a frame boundary, or another device's source
// pressing or letting go of Left; then what Left and A read.
struct HoldStep {
    enum { Event, Frame, DevicePress, DeviceRelease } what;
    ShellEvent event;
    // Only the device steps use the source. For the others the press comes from the keyboard event
    // itself, and this stays 0.
    int source;
    int left, a;
};

HoldStep KeyStep(ShellEvent event, int left, int a) { return {HoldStep::Event, event, 0, left, a}; }
HoldStep FrameStep(int left, int a) { return {HoldStep::Frame, {}, 0, left, a}; }
// Device buttons are numbered from kFirstDeviceKeySource upwards, so button 3 is that value plus
// 3, and two buttons count as two separate holders. The final 0 stands in the place for A and is
// never compared.
HoldStep Device(bool press, int button, int left) { return {press ? HoldStep::DevicePress : HoldStep::DeviceRelease, {}, kFirstDeviceKeySource + button, left, 0}; }

// A game key stays down as long as at least one source holds it. With Left and A both pressed and
// A bound to Left, letting go of A leaves Left at 1, and it drops to 0 when Left itself is let go.
// Auto-repeat must not add a second hold, or one release would not be enough.
TEST_F(ShellCoreTest, BoundKeysAndDevicesHoldGameKeysUnderTheSameRules)
{
    ShellEvent focusLost;
    focusLost.kind = ShellEventKind::FocusLost;
    const int a = 'A';
    const struct {
        const char* name;
        std::vector<HoldStep> steps;
    } cases[] = {
        {"a bound key holds the game key as well as its own",
         {KeyStep(Key(Down, a), 1, 1), FrameStep(1, 1), KeyStep(Key(Up, a), 0, 0), FrameStep(0, 0)}},
        {"Left held and A let go leaves Left down",
         {KeyStep(Key(Down, KeyLeft), 1, 0), KeyStep(Key(Down, a), 1, 1), FrameStep(1, 1), KeyStep(Key(Up, a), 1, 0),
          FrameStep(1, 0), KeyStep(Key(Up, KeyLeft), 0, 0)}},
        {"A held and Left let go leaves Left down",
         {KeyStep(Key(Down, a), 1, 1), KeyStep(Key(Down, KeyLeft), 1, 1), FrameStep(1, 1),
          KeyStep(Key(Up, KeyLeft), 1, 1), KeyStep(Key(Up, a), 0, 0)}},
        {"auto-repeat of a bound key is still one holder",
         {KeyStep(Key(Down, a), 1, 1), KeyStep(Key(Down, a), 1, 1), FrameStep(1, 1), KeyStep(Key(Down, a), 1, 1),
          KeyStep(Key(Up, a), 0, 0)}},
        {"a tap of a bound key is down for exactly one frame",
         {KeyStep(Key(Down, a), 1, 1), KeyStep(Key(Up, a), 1, 1), FrameStep(0, 0), FrameStep(0, 0)}},
        {"a bound key pressed with Alt held records neither key",
         {KeyStep(Key(Down, a, true), 0, 0), FrameStep(0, 0), KeyStep(Key(Up, a), 0, 0)}},
        {"a bound key let go with Alt held lets both go",
         {KeyStep(Key(Down, a), 1, 1), FrameStep(1, 1), KeyStep(Key(Up, a, true), 0, 0)}},
        {"losing focus lets go of every holder, and later releases change nothing",
         {KeyStep(Key(Down, KeyLeft), 1, 0), KeyStep(Key(Down, a), 1, 1), Device(true, 0, 1), FrameStep(1, 1),
          KeyStep(focusLost, 0, 0), KeyStep(Key(Up, a), 0, 0), Device(false, 0, 0), KeyStep(Key(Down, a), 1, 1)}},
        {"a device and the keyboard hold Left together",
         {Device(true, 0, 1), KeyStep(Key(Down, KeyLeft), 1, 0), FrameStep(1, 0), KeyStep(Key(Up, KeyLeft), 1, 0),
          FrameStep(1, 0), Device(false, 0, 0)}},
        {"two device buttons on Left: letting go of one keeps it",
         {Device(true, 0, 1), Device(true, 1, 1), FrameStep(1, 0), Device(false, 0, 1), Device(false, 1, 0)}},
        {"a device's tap is down for exactly one frame",
         {Device(true, 3, 1), Device(false, 3, 1), FrameStep(0, 0)}},
        {"a device letting go of Left it never held leaves the keyboard's Left",
         {KeyStep(Key(Down, KeyLeft), 1, 0), FrameStep(1, 0), Device(false, 0, 1), FrameStep(1, 0)}},
    };
    for (const auto& c : cases) {
        ResetShellState();
        // The second binding is never used by a case. It is there so the check on KeyRight can
        // show that pressing A or a device button does not spill over to another game key.
        SetKeyBindings({{KeyLeft, a}, {KeyRight, 'D'}});
        int index = 0;
        for (const HoldStep& step : c.steps) {
            switch (step.what) {
            case HoldStep::Event: DeliverShellEvent(step.event); break;
            case HoldStep::Frame: ReleaseKeysSeenByFrame(); break;
            case HoldStep::DevicePress: PressGameKey(step.source, KeyLeft); break;
            case HoldStep::DeviceRelease: ReleaseGameKey(step.source, KeyLeft); break;
            }
            EXPECT_EQ(IsKeyDown(KeyLeft), step.left) << c.name << ", step " << index;
            // Device steps say nothing about A. In the focus case the device presses while A is
            // held, so A reads 1 although the step carries 0.
            if (step.what != HoldStep::DevicePress && step.what != HoldStep::DeviceRelease) {
                EXPECT_EQ(IsKeyDown(a), step.a) << c.name << ", step " << index;
            }
            EXPECT_EQ(IsKeyDown(KeyRight), 0) << c.name << ", step " << index;
            ++index;
        }
    }
}

// SetKeyBindings replaces the whole table and does not add to it. The test also checks that a
// reset clears both the bindings and the record of who holds what.
TEST_F(ShellCoreTest, BindingsAreReplacedWholeAndGoneAfterAReset)
{
    SetKeyBindings({{KeyLeft, 'A'}, {KeyUp, 'A'}, {KeyEnter, ' '}});
    DeliverShellEvent(Key(Down, 'A'));
    EXPECT_TRUE(IsKeyDown(KeyLeft) && IsKeyDown(KeyUp)) << "one key may stand for two game keys";
    DeliverShellEvent(Key(Up, 'A'));
    // The release above waits for a frame. Without this boundary Left would still read as down
    // below, and the old binding would seem to be alive.
    ReleaseKeysSeenByFrame();

    SetKeyBindings({{KeyRight, 'D'}});
    DeliverShellEvent(Key(Down, 'A'));
    EXPECT_EQ(IsKeyDown(KeyLeft), 0) << "a binding left over from the table before";
    DeliverShellEvent(Key(Down, 'D'));
    EXPECT_EQ(IsKeyDown(KeyRight), 1);

    ResetShellState();
    DeliverShellEvent(Key(Down, 'D'));
    EXPECT_EQ(IsKeyDown('D'), 1);
    EXPECT_EQ(IsKeyDown(KeyRight), 0) << "the bindings outlived ResetShellState";
    // The device never lets go of Up, so its hold is open when the reset comes. The keyboard tap
    // that follows must end at the frame boundary, and a forgotten device hold would keep Up at 1.
    PressGameKey(kFirstDeviceKeySource, KeyUp);
    ResetShellState();
    DeliverShellEvent(Key(Down, KeyUp));
    DeliverShellEvent(Key(Up, KeyUp));
    ReleaseKeysSeenByFrame();
    EXPECT_EQ(IsKeyDown(KeyUp), 0) << "a holder outlived ResetShellState";
}

// The table holds codes 0 to 255, and 0 is not a key. Codes outside it must not wrap round into a
// real entry: cut to eight bits, 256 would land on 0, -1 on 255 and 1000 on 232. The loop over the
// whole table would show that.
TEST_F(ShellCoreTest, KeysOutsideTheTableAreIgnoredAndReadAsUp)
{
    for (int vk : {0, -1, 256, 1000})
        DeliverShellEvent(Key(Down, vk));
    for (int vk = 0; vk < 256; ++vk)
        EXPECT_EQ(IsKeyDown(vk), 0) << vk;
    // Setting the last entry directly shows that 255 is still readable while 256, one past the
    // end, reads as up.
    Shell.KeyTable[255] = 1;
    EXPECT_EQ(IsKeyDown(255), 1);
    EXPECT_EQ(IsKeyDown(256), 0);
    EXPECT_EQ(IsKeyDown(-1), 0);
}

// The shell keeps the latest focus and window size, and the same event object is reused with
// another kind for each step.
TEST_F(ShellCoreTest, FocusAndSizeAreRecorded)
{
    ShellEvent event;
    event.kind = ShellEventKind::FocusLost;
    DeliverShellEvent(event);
    EXPECT_FALSE(Shell.HasFocus);
    event.kind = ShellEventKind::FocusGained;
    DeliverShellEvent(event);
    EXPECT_TRUE(Shell.HasFocus);
    event.kind = ShellEventKind::Resized;
    event.width = 1280;
    event.height = 960;
    DeliverShellEvent(event);
    EXPECT_EQ(Shell.WindowWidth, 1280);
    EXPECT_EQ(Shell.WindowHeight, 960);
}

// Every piece of state is first moved away from its default: a waiting release, a stopped loop, a
// 50 ms period and a quit with exit code 3. Otherwise a reset that forgot one of them would still
// pass.
TEST_F(ShellCoreTest, ResetShellStateForgetsEverything)
{
    DeliverShellEvent(Key(Down, 'A'));
    DeliverShellEvent(Key(Up, 'A'));  // a release held back for a frame
    StopMainLoop();
    SetFramePeriod(50);
    ShellEvent quit;
    quit.kind = ShellEventKind::Quit;
    quit.exitCode = 3;
    DeliverShellEvent(quit);
    ResetShellState();
    EXPECT_EQ(IsKeyDown('A'), 0);
    EXPECT_TRUE(Shell.LoopRunning);
    EXPECT_EQ(Shell.FramePeriodMs, kPlayFramePeriodMs);
    EXPECT_FALSE(Shell.QuitRequested);
    // Nothing held back either: a new press is not let go by the next frame.
    DeliverShellEvent(Key(Down, 'A'));
    ReleaseKeysSeenByFrame();
    EXPECT_EQ(IsKeyDown('A'), 1);
}

// The headless backend's own queue through the table every backend runs.
TEST_F(ShellCoreTest, HeadlessKeyTimings)
{
    for (const KeyTimingCase& c : KeyTimingCases) {
        HeadlessReset();
        const auto seen = RunKeyTiming(c, 'Q', HeadlessPumpEvent, [](bool down, bool alt) {
            // Alt is marked on presses only, which matches the SDL translation, where a release
            // with Alt held is a plain release.
            HeadlessQueueEvent(Key(down ? Down : Up, 'Q', down && alt));
        });
        EXPECT_EQ(seen, c.framesDown) << c;
    }
}

// A loop on the headless hooks whose frames record when they started and stop after
// `frames` of them; `work(n)` is how long frame n takes.
struct PacedRun {
    // Start times are microseconds on the scripted clock. The status begins at -1, so it differs
    // from the exit codes these tests expect until the loop has returned.
    std::vector<std::uint64_t> starts;
    int swaps = 0;
    int status = -1;
};

// Within a frame the order is fixed: note the start time, run the extra action, let the work take
// its time, then stop if this was the last frame. An action therefore runs before the frame's time
// has passed. Leaving duringFrame out gives an empty function, which is skipped.
PacedRun RunPaced(int frames, const std::function<std::uint64_t(int)>& work,
                  const std::function<void(int)>& duringFrame = nullptr)
{
    PacedRun run;
    ShellLoopHooks hooks = HeadlessLoopHooks();
    hooks.swapBuffers = [&run] { ++run.swaps; };
    hooks.frame = [&] {
        // Taken before the new start is added, so frames count from 0.
        const int n = static_cast<int>(run.starts.size());
        run.starts.push_back(PortClockMicroseconds());
        if (duringFrame)
            duringFrame(n);
        // Work is played by moving the scripted clock forward, so a frame of 100 ms costs the test
        // no real time.
        HeadlessAdvanceClockUs(work(n));
        if (n + 1 == frames)
            StopMainLoop();
    };
    run.status = RunShellLoop(hooks);
    return run;
}

// Gives the gaps between neighbouring starts, one fewer than there are frames. Counting from 1
// also makes a list with no start or a single one come out empty.
std::vector<std::uint64_t> Intervals(const std::vector<std::uint64_t>& starts)
{
    std::vector<std::uint64_t> out;
    for (std::size_t i = 1; i < starts.size(); ++i)
        out.push_back(starts[i] - starts[i - 1]);
    return out;
}

TEST_F(ShellCoreTest, FramesStartOnePeriodApart)
{
    // Each frame works for 3 ms, and the loop waits out the rest of the 30 ms. Six starts give
    // five gaps of 30000 microseconds, not 33000, because the period runs from start to start.
    const PacedRun run = RunPaced(6, [](int) { return 3000; });
    EXPECT_EQ(Intervals(run.starts), (std::vector<std::uint64_t>(5, 30000)));
    // StopMainLoop in the last frame: its swap still happens, then the loop returns 0.
    EXPECT_EQ(run.swaps, 6);
    EXPECT_EQ(run.status, 0);
}

TEST_F(ShellCoreTest, ALateFrameRestartsThePeriodWithoutABurst)
{
    // Frame 2 takes 100 ms: frame 3 starts as soon as it ends, and frame 4 a whole
    // period after frame 3, not sooner to make up the lost time.
    const PacedRun run = RunPaced(6, [](int n) { return n == 2 ? 100000 : 3000; });
    // Counted from the first frame, the starts are 0, 30000, 60000, 160000, 190000 and 220000.
    EXPECT_EQ(Intervals(run.starts), (std::vector<std::uint64_t>{30000, 30000, 100000, 30000, 30000}));
}

TEST_F(ShellCoreTest, ThePeriodIsReadAfreshForEveryFrame)
{
    // Frame 1 asks for 50 ms (the menu's pace), frame 3 for none at all, frame 4 for 30.
    const PacedRun run = RunPaced(7, [](int) { return 2000; }, [](int n) {
        if (n == 1)
            SetFramePeriod(50);
        if (n == 3)
            SetFramePeriod(0);
        if (n == 4)
            SetFramePeriod(30);
    });
    // A new period already applies to the gap after the frame that asked for it. Frame 1 asks for
    // 50 ms, so the gaps from frames 1 and 2 are 50000. With a period of 0 the gap after frame 3
    // is just its 2000 of work, and from frame 4 on it is 30000 again.
    EXPECT_EQ(Intervals(run.starts), (std::vector<std::uint64_t>{30000, 50000, 50000, 2000, 30000, 30000}));
}

TEST_F(ShellCoreTest, EveryPendingEventIsHandledBeforeAFrame)
{
    HeadlessQueueEvent(Key(Down, 'A'));
    HeadlessQueueEvent(Key(Up, 'A'));
    HeadlessQueueEvent(Key(Down, 'B'));
    std::vector<int> seen;
    RunPaced(1, [](int) { return 0; }, [&seen](int) {
        // Values in braces are worked out from left to right, so both keys are read before the
        // pump is tried. The pump must find nothing, since the loop emptied the queue before the
        // frame, and A still reads 1 because its release is waiting for this frame.
        seen = {IsKeyDown('A'), IsKeyDown('B'), HeadlessPumpEvent() ? 1 : 0};
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(IsKeyDown('A'), 0);  // let go once the frame has seen it
    // B was never let go, so it is still down after the loop has ended.
    EXPECT_EQ(IsKeyDown('B'), 1);
}

// A quit must stop the loop before another frame starts and hand back its own exit code. The press
// of A queued right behind it shows whether the loop went on taking events: A has to stay up.
TEST_F(ShellCoreTest, QuitEndsTheLoopAtOnceWithItsExitCode)
{
    ShellEvent quit;
    quit.kind = ShellEventKind::Quit;
    quit.exitCode = 7;
    // Before any frame, and after two; events queued behind it are never taken.
    for (int quitAfter : {0, 2}) {
        HeadlessReset();
        if (quitAfter == 0) {
            HeadlessQueueEvent(quit);
            HeadlessQueueEvent(Key(Down, 'A'));
        }
        const PacedRun run = RunPaced(10, [](int) { return 1000; }, [&](int n) {
            // Frames count from 0, so for a quitAfter of 2 the events are queued during frame 1,
            // the second one. For 0 this is never true, and the events queued before the loop do
            // the job.
            if (n + 1 == quitAfter) {
                HeadlessQueueEvent(quit);
                HeadlessQueueEvent(Key(Down, 'A'));
            }
        });
        EXPECT_EQ(static_cast<int>(run.starts.size()), quitAfter);
        // The frame that queued the quit still gets its swap, so swaps and frames agree.
        EXPECT_EQ(run.swaps, quitAfter);
        EXPECT_EQ(run.status, 7);
        EXPECT_FALSE(Shell.LoopRunning);
        EXPECT_EQ(IsKeyDown('A'), 0);
    }
}

class ScratchDirectory : public ShellCoreTest {
protected:
    void SetUp() override
    {
        ShellCoreTest::SetUp();
        // The working directory belongs to the whole process and some tests change it, so the old
        // one is kept for TearDown.
        previous = fs::current_path();
        // Each test gets a folder named after itself, and whatever an earlier run left there is
        // removed.
        root = fs::path(testing::TempDir()) /
               (std::string("norvex_shell_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        // The process goes back before the folder is deleted, or it would be left standing in a
        // directory that no longer exists.
        fs::current_path(previous);
        fs::remove_all(root);
        // A later test that runs the loop would otherwise still be asked for a ready file.
        unsetenv("NORVEX_READY_FILE");
        ShellCoreTest::TearDown();
    }
    fs::path previous;
    fs::path root;
};

// Reads the whole file as text. One that cannot be opened gives an empty string, so the
// comparisons fail instead of the read.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ScratchDirectory, ReadyFileAppearsWholeAfterTheSecondSwap)
{
    const fs::path ready = root / "ready";
    setenv("NORVEX_READY_FILE", ready.c_str(), 1);
    std::vector<bool> present;
    ShellLoopHooks hooks = HeadlessLoopHooks();
    hooks.processId = 4242;
    hooks.swapBuffers = [] {};
    hooks.frame = [&] {
        // Each frame looks before its own swap. The first two see no file, and the third is the
        // first to run after the second swap, which gives false, false, true, true.
        present.push_back(fs::exists(ready));
        if (present.size() == 4)
            StopMainLoop();
    };
    RunShellLoop(hooks);
    EXPECT_EQ(present, (std::vector<bool>{false, false, true, true}));
    // The file holds the process id from the hooks and a line end.
    EXPECT_EQ(ReadAll(ready), "4242\n");
    // The name used while writing must be gone once the real file is there.
    EXPECT_FALSE(fs::exists(root / "ready.partial"));
}

TEST_F(ScratchDirectory, ReadyFileReplacesAStaleOneAndReportsFailure)
{
    const fs::path ready = root / "ready";
    // The old text is longer than the new one, so writing over it without cutting the file first
    // would leave its tail behind "17".
    std::ofstream(ready) << "stale and longer\n";
    EXPECT_TRUE(WriteReadyFile(ready.string(), 17));
    EXPECT_EQ(ReadAll(ready), "17\n");
    // The folder does not exist, and the function has to say so by returning false.
    EXPECT_FALSE(WriteReadyFile((root / "no such dir" / "ready").string(), 17));
}

TEST_F(ScratchDirectory, DataDirectorySearch)
{
    // A game folder with its data, and an installed layout: games/ and share/games/norvex/Data.
    fs::create_directories(root / "game" / "Data");
    fs::create_directories(root / "prefix" / "games");
    fs::create_directories(root / "prefix" / "share" / "games" / "norvex" / "Data");
    fs::create_directories(root / "fixed" / "Data");
    fs::create_directories(root / "elsewhere");
    fs::create_directories(root / "has" / "Data");
    // A plain file called Data must not count as the data folder. Every search that starts in
    // elsewhere has to pass over it and go on.
    std::ofstream(root / "elsewhere" / "Data") << "a file, not a folder";
    // The rows follow the order of the search: the working directory, the executable's folder, the
    // share folder beside it, then the configured directory. From prefix/games/ the third step
    // leads to prefix/share/games/norvex. If nothing has a Data folder, the working directory
    // stays as it was.
    const struct {
        const char* name;
        fs::path start;
        std::string executable;
        std::string installed;
        fs::path expected;  // the working directory afterwards
    } cases[] = {
        {"data beside the working directory: stay", root / "has", (root / "game").string(), "", root / "has"},
        {"the executable's own folder", root / "elsewhere", (root / "game/").string(), "", root / "game"},
        {"installed under a prefix", root / "elsewhere", (root / "prefix/games/").string(), "",
         root / "prefix" / "share" / "games" / "norvex"},
        {"the configured data directory last", root / "elsewhere", (root / "prefix").string(),
         (root / "fixed").string(), root / "fixed"},
        {"nowhere: stay", root / "elsewhere", (root / "prefix").string(), "", root / "elsewhere"},
        {"no executable folder known", root / "elsewhere", "", (root / "fixed").string(), root / "fixed"},
    };
    for (const auto& c : cases) {
        // The case before may have moved the process, so the start is set afresh each time.
        fs::current_path(c.start);
        // A row without a configured directory passes a null pointer, not an empty path.
        EnterDataDirectory(c.executable, c.installed.empty() ? nullptr : c.installed.c_str());
        // Asks whether both paths lead to the same folder, so a symbolic link in the temporary
        // path does not matter.
        EXPECT_TRUE(fs::equivalent(fs::current_path(), c.expected)) << c.name << ": " << fs::current_path();
    }
}

// Fractions are cut off, so 1999 ticks at a thousand million per second are 1 microsecond. The
// large value is 21 days in nanoseconds: multiplied by a million first, it would be about 1.8e24,
// far beyond the 1.8e19 that 64 bits hold. A frequency of 0 gives 0 and must not be divided by.
TEST(ShellClock, MicrosecondsFromCounter)
{
    const struct {
        std::uint64_t ticks, frequency, expected;
    } cases[] = {
        {0, 1000000000, 0},
        {1999, 1000000000, 1},
        {3579545, 3579545, 1000000},  // the old PC timer: exactly one second
        {10000000, 10000000, 1000000},
        // Weeks of uptime on a nanosecond counter: ticks * 10^6 would overflow 64 bits.
        {1814400000000000000u, 1000000000, 1814400000000000u},
        {5, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MicrosecondsFromCounter(c.ticks, c.frequency), c.expected) << c.ticks << " / " << c.frequency;
}

// The millisecond clock starts again at 0 after 4294967295. From 4294967290, 11 ms later it reads
// 5, yet unsigned subtraction still gives 11. Code that measures time should compare differences,
// never the raw readings.
TEST(ShellClock, ReadClockMsWrapsAt32Bits)
{
    // This test does not use the fixture, so it resets the headless clock itself, here and at the
    // end.
    HeadlessReset();
    HeadlessSetClock(4294967290u);
    const std::uint32_t before = ReadClockMs();
    HeadlessAdvanceClock(11);
    EXPECT_EQ(ReadClockMs(), 5u);
    EXPECT_EQ(static_cast<std::uint32_t>(ReadClockMs() - before), 11u);
    HeadlessAdvanceClockUs(999);
    EXPECT_EQ(ReadClockMs(), 5u);  // whole milliseconds only
    HeadlessReset();
}

// Keep is a plain function and has nowhere of its own to store lines, so the list is global and
// the test empties it before use.
std::vector<std::string> Logged;
void Keep(const char* line)
{
    // The text is copied into a string, so the list does not depend on how long the pointer stays
    // valid.
    Logged.emplace_back(line);
}

TEST(LogLine, FormatsWholeLinesOfAnyLengthIntoTheSink)
{
    Logged.clear();
    SetLogSink(Keep);
    // A name of 1000 characters would show a line cut off at some fixed buffer size.
    const std::string longName(1000, 'x');
    LogLine("norvex: cannot read %s (%d)", "Data/House.3ds", 2);
    LogLine("norvex: %s!", longName.c_str());
    LogLine("%s", "");
    // The sink is taken out before the checks, because a failed ASSERT leaves the test early and
    // would keep it in place for later tests.
    SetLogSink(nullptr);
    ASSERT_EQ(Logged.size(), 3u);
    EXPECT_EQ(Logged[0], "norvex: cannot read Data/House.3ds (2)");
    EXPECT_EQ(Logged[1], "norvex: " + longName + "!");
    EXPECT_EQ(Logged[2], "");

    // Back to the default: one line each on stderr.
    testing::internal::CaptureStderr();
    // The default output adds the line end itself, whereas a sink gets the text without one, as
    // the checks above show.
    LogLine("to stderr %d", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr 1\n");
}

}  // namespace
