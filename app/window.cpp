// window.cpp: the window's program: its event loop, the script thread, the
// title and how the program ends.
//
// One thread, the main one, owns the window (screen.h) and shows the frames.
// In real time it also owns the turtle and both canvases, and reads the
// turtle variables only through the run's turtle snapshot, which the script
// thread publishes to without locks. With --speed the script thread moves the
// turtle on the virtual clock, and the two threads share the canvas under the
// paced clock's lock (windowclock.h). Either way the script thread never
// waits for the window.
#include "app/window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/joystick_sdl.h"
#include "app/messagebox.h"
#include "app/png.h"
#include "app/report.h"
#include "app/screen.h"
#include "app/sdl_library.h"
#include "app/tickstats.h"
#include "app/windowclock.h"
#include "app/worker.h"
#include "exec/clock.h"
#include "exec/cmdline.h"
#include "exec/run.h"
#include "exec/scriptfile.h"
#include "model/canvas.h"

namespace {

using CClock = std::chrono::steady_clock;

constexpr const char* kRunningTitle = "Quillpath - running";
// How often the frame is shown on the virtual clock when the display does not
// say how often it refreshes.
constexpr auto kDefaultRefresh = std::chrono::microseconds(16667);
// The longest the loop sleeps without looking at the script's state.
constexpr auto kLongestSleep = std::chrono::milliseconds(20);

enum class EScriptState { Running, MainReturned, RunOver, Failed };

// The program's window: the canvas on screen and the event loop that drives
// it, the turtle and the end of the program.
class CTurtleWindow {
public:
    explicit CTurtleWindow(const CCommandLine& options)
        : m_options(options), m_wantStats(TickStatsWanted()) {}

    // Opens the window; false (with the error on standard error) when there
    // is no display.
    bool Open();

    // Starts the clock and the script thread; false when the thread cannot
    // be started.
    bool StartScript();

    // Runs until the user closes the window, then ends the process.
    [[noreturn]] void RunUntilClosed();

private:
    // Script thread: reads the script and runs it.
    std::optional<CScriptError> RunScript();

    // Script thread, on a script error: records it and writes the report to
    // standard error. False when the program is already ending, too late
    // for the report to change its exit code: then nothing is reported.
    bool ScriptFailed(const CScriptError& error);

    // Script thread: reports the error that ended the run, in the box when
    // one can be shown, and waits for the end of the process.
    [[noreturn]] void ReportScriptError(const CScriptError& error);

    EScriptState CurrentState();
    void WatchScript(CClock::time_point now);
    void ShowTitle(EScriptState state);
    void WaitForEvents(CClock::time_point now);
    bool HandleEvent(const SDL_Event& event);  // false: the window closes
    [[noreturn]] void EndProgram();

    CCommandLine m_options;
    bool m_wantStats;
    SDL_Window* m_window = nullptr;
    CClock::duration m_refresh = kDefaultRefresh;
    std::unique_ptr<CTurtleClock> m_clock;
    std::optional<CTickStats> m_stats;
    // Neither is ever destroyed: destroying the worker would join the script
    // thread, and the window must be able to end the process while the
    // script still runs.
    CScriptRun* m_run = nullptr;
    CWorkerThread* m_worker = nullptr;

    EScriptState m_state = EScriptState::Running;  // as the title shows it
    std::optional<CPixelBuffer> m_errorFrame;      // the frame when the error came

    // Between the script thread's error report and the end of the program:
    // whichever comes first decides, so that a reported error always ends
    // with exit code 1 and an exit code 0 never follows a report.
    std::mutex m_outcomeMutex;
    bool m_failed = false;       // guarded by m_outcomeMutex
    bool m_ending = false;       // guarded by m_outcomeMutex
    std::string m_errorText;     // UTF-8; guarded by m_outcomeMutex
    // Set by the script thread once the user has closed the error box.
    std::atomic<bool> m_endRequested{false};
    // Set by the script thread when the script cannot be read: nothing ran,
    // so there is no picture of the run to write. Set before the error is
    // reported, so that the end of the program sees it whenever it sees the
    // error.
    std::atomic<bool> m_scriptUnread{false};
};

// The script thread waits here for the end of the process, which only the
// window's thread brings about.
[[noreturn]] void WaitForTheEnd() {
    for (;;) pause();
}

bool CTurtleWindow::Open() {
    m_window = OpenCanvasWindow(kRunningTitle);
    if (!m_window) return false;
    m_refresh = RefreshPeriod(m_window, kDefaultRefresh);
    // The joystick layer opens after the video subsystem and before the
    // script can ask for a joystick.
    SdlJoysticks().Open();
    return true;
}

bool CTurtleWindow::StartScript() {
    m_run = new CScriptRun;
    const CClock::time_point start = CClock::now();
    m_clock = MakeTurtleClock(m_run->Turtle(), m_options, start, m_refresh);
    if (m_wantStats) m_stats.emplace(start);

    m_run->SetHost(m_clock->Host());
    PrepareMessageBoxes();

    m_worker = new CWorkerThread;
    return m_worker->Start([this] {
        std::optional<CScriptError> error;
        try {
            error = RunScript();
        } catch (const CHeadlessRunOver&) {
            // The last step --ticks allows came while the script waited: the
            // script stops where it stands.
        } catch (...) {
            // Nothing the interpreter does should throw; if it runs out of
            // memory the user still hears why the script stopped.
            error = ScriptStoppedError(std::current_exception());
        }
        if (error) ReportScriptError(*error);
    });
}

std::optional<CScriptError> CTurtleWindow::RunScript() {
    std::optional<CScriptFile> file = ReadScriptFile(m_options.m_sourcePath, m_options.m_encoding);
    if (!file) {
        m_scriptUnread.store(true);
        return UnreadableScriptError();
    }
    return m_run->RunText(std::move(file->bytes), m_options.m_args, file->encoding);
}

bool CTurtleWindow::ScriptFailed(const CScriptError& error) {
    std::lock_guard lock(m_outcomeMutex);
    if (m_ending) return false;
    m_failed = true;
    m_errorText = error.Text();
    WriteScriptErrorToStderr(error);
    return true;
}

void CTurtleWindow::ReportScriptError(const CScriptError& error) {
    // No parent window: the box stands on its own, apart from the canvas. If
    // it cannot be shown, the title and standard error have to do, and the
    // program ends when the user closes the window.
    if (ScriptFailed(error) && ShowErrorBox(error.Text())) m_endRequested.store(true);
    WaitForTheEnd();
}

void CTurtleWindow::RunUntilClosed() {
    for (;;) {
        const CClock::time_point now = CClock::now();
        if (m_endRequested.load()) EndProgram();
        WatchScript(now);
        const CAdvance advance = m_clock->Advance(now, WindowShown(m_window));
        if (m_stats) m_stats->Count(now, advance.steps);
        if (advance.showFrame) PresentFrame(m_window, m_clock->Frame());
        WaitForEvents(now);
    }
}

EScriptState CTurtleWindow::CurrentState() {
    {
        std::lock_guard lock(m_outcomeMutex);
        if (m_failed) return EScriptState::Failed;
    }
    if (m_clock->LimitReached()) return EScriptState::RunOver;
    if (m_worker->Finished()) return EScriptState::MainReturned;
    return EScriptState::Running;
}

void CTurtleWindow::WatchScript(CClock::time_point now) {
    const EScriptState state = CurrentState();
    if (state == m_state) return;
    // The turtle has not moved since the error was reported, as far as this
    // thread is concerned: this is the frame the error left.
    if (state == EScriptState::Failed) m_errorFrame = m_clock->Frame();
    if (state == EScriptState::Failed || m_worker->Finished()) m_clock->ScriptStopped(now);
    m_state = state;
    ShowTitle(state);
}

void CTurtleWindow::ShowTitle(EScriptState state) {
    std::string title;
    switch (state) {
        case EScriptState::Running:
            title = kRunningTitle;
            break;
        case EScriptState::MainReturned:
            title = "Quillpath - main returned";
            break;
        case EScriptState::RunOver:
            title = "Quillpath - stopped after " + std::to_string(m_options.m_ticks) + " steps";
            break;
        case EScriptState::Failed: {
            std::lock_guard lock(m_outcomeMutex);
            title = "Quillpath - stopped on an error: " + m_errorText;
            break;
        }
    }
    Sdl().SetWindowTitle(m_window, title.c_str());
}


void CTurtleWindow::WaitForEvents(CClock::time_point now) {
    const CClock::time_point wake = std::min(m_clock->NextWake(now), now + kLongestSleep);
    const auto untilWake = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    SDL_Event event;
    if (Sdl().WaitEventTimeout(&event, static_cast<int>(std::max<int64_t>(untilWake.count(), 0))) &&
        !HandleEvent(event)) {
        EndProgram();
    }
}

bool CTurtleWindow::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:  // also SIGINT and SIGTERM
            return false;
        case SDL_KEYDOWN:
            // Escape closes the window; Enter, and every other key, does nothing.
            return event.key.keysym.sym != SDLK_ESCAPE;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            // Showing the window again repaints the last frame; only the
            // clock moves the turtle, so its speed does not depend on how
            // often the window is uncovered.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) PresentFrame(m_window, m_clock->Frame());
            return true;
        default:
            return true;
    }
}


void CTurtleWindow::EndProgram() {
    bool failed = false;
    {
        // From here on a script error is too late to be reported.
        std::lock_guard lock(m_outcomeMutex);
        m_ending = true;
        failed = m_failed;
    }
    // The script thread is neither told nor waited for: it may be stuck in
    // a loop or a long wait, and it ends with the process.
    if (m_stats) m_stats->Print();
    int exitCode = failed ? 1 : 0;
    if (!m_options.m_pngPath.empty() && !m_scriptUnread.load()) {
        const CPixelBuffer& frame = failed && m_errorFrame ? *m_errorFrame : m_clock->Frame();
        if (!SaveFramePng(m_options.m_pngPath, frame, m_options.m_sourcePath)) exitCode = 1;
    }
    EndProcess(exitCode);
}

}  // namespace

int RunWindow(const CCommandLine& options) {
    // Lives as long as the process: the process ends inside RunUntilClosed.
    static CTurtleWindow window(options);
    if (!window.Open()) return kExitNoWindow;
    if (!window.StartScript()) {
        std::fputs("quillpath: cannot start the script thread\n", stderr);
        return 1;
    }
    window.RunUntilClosed();
}
