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
#include <vector>

#include "app/joystick_sdl.h"
#include "app/messagebox.h"
#include "app/pacekeys.h"
#include "app/png.h"
#include "app/recorders.h"
#include "app/report.h"
#include "app/screen.h"
#include "app/scriptwatch.h"
#include "app/sdl_library.h"
#include "app/snapshot.h"
#include "app/tickstats.h"
#include "app/windowclock.h"
#include "app/windowrun.h"
#include "app/windowtitle.h"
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
// How long a note (the keys at the start, a saved picture) stays in the title.
constexpr auto kKeysNoteTime = std::chrono::seconds(3);
constexpr auto kSavedNoteTime = std::chrono::seconds(5);

// The program's window: the canvas on screen and the event loop that drives
// it, the runs of the script and the end of the program.
class CTurtleWindow {
public:
    explicit CTurtleWindow(const CCommandLine& options)
        : m_options(options), m_wantStats(TickStatsWanted()), m_pace(options) {}

    // Opens the window; false (with the error on standard error) when there
    // is no display.
    bool Open();

    // Starts the first run; false when its thread cannot be started.
    bool StartScript();

    // Starts the pictures recorded as the turtle goes (--gif, --svg); false
    // after a one-line error when one cannot be started.
    bool StartRecorders() { return m_recorders.Start(m_options); }

    // Runs until the user closes the window, then ends the process.
    [[noreturn]] void RunUntilClosed();

private:
    bool StartRun(CClock::time_point start);
    void RunAgain(CClock::time_point now);
    void FreeStoppedRuns();

    // Script thread: reads the script and runs it.
    std::optional<CScriptError> RunScript(CWindowRun& run);

    // Script thread, on a script error: records it and writes the report to
    // standard error. False when the run has been replaced or the program is
    // already ending, too late for the report to change its exit code: then
    // nothing is reported.
    bool ScriptFailed(CWindowRun& run, const CScriptError& error);

    // Script thread: reports the error that ended the run, in the box when
    // one can be shown and the window is not watching the script: closing
    // the box ends the program.
    void ReportScriptError(CWindowRun& run, const CScriptError& error);

    EScriptState CurrentState();
    void WatchScript(CClock::time_point now);
    void ShowTitle();
    void SetNote(std::string note, CClock::time_point until);
    void WaitForEvents(CClock::time_point now);
    bool HandleEvent(const SDL_Event& event);  // false: the window closes
    void HandleKey(const SDL_Keysym& key, CClock::time_point now);
    void SaveSnapshotNow(CClock::time_point now);
    const CPixelBuffer& FrameToSave();
    [[noreturn]] void EndProgram();
    // Writes the recorded pictures as the run stands, once; false when one
    // could not be written.
    bool EndRecorders();
    bool RunEndsAt(EScriptState state) const;

    CCommandLine m_options;
    bool m_wantStats;
    SDL_Window* m_window = nullptr;
    CClock::duration m_refresh = kDefaultRefresh;
    std::optional<CTickStats> m_stats;
    // The run the window shows. Runs are not destroyed while their thread
    // may run: the window must be able to end the process while the script
    // still runs. Replaced runs wait in m_stoppedRuns until their thread
    // has ended.
    CWindowRun* m_run = nullptr;
    std::vector<CWindowRun*> m_stoppedRuns;
    int m_runNumber = 1;
    CScriptWatch m_watch;

    EScriptState m_state = EScriptState::Running;  // as the title shows it
    CPaceKeys m_pace;
    std::string m_note;     // after the state in the title, until m_noteUntil
    CClock::time_point m_noteUntil;
    // Fed by the first run's clock's steps, on whichever thread takes them,
    // under the clock's lock; ended under it too. The recorded pictures are
    // of the first run: they end when the script is run again.
    CPictureRecorders m_recorders;

    // Between the script thread's error report and the end of the program:
    // whichever comes first decides, so that a reported error always ends
    // with exit code 1 and an exit code 0 never follows a report.
    std::mutex m_outcomeMutex;
    bool m_ending = false;  // guarded by m_outcomeMutex; so is m_run's outcome
    // Set by the script thread once the user has closed the error box.
    std::atomic<bool> m_endRequested{false};
};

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
    const CClock::time_point start = CClock::now();
    if (m_wantStats) m_stats.emplace(start);
    PrepareMessageBoxes();
    if (m_options.m_watch) {
        std::string why;
        if (!m_watch.Start(m_options.m_sourcePath, why))
            std::fprintf(stderr, "quillpath: cannot watch %s: %s\n", m_options.m_sourcePath.c_str(), why.c_str());
    }
    m_run = new CWindowRun(m_options, start, m_refresh);
    if (m_recorders.Any())
        m_run->clock->WithSteps([this](CVirtualClock& steps) { steps.SetStepObserver(&m_recorders); });
    std::string keys = "keys: Ctrl+S save, Ctrl+R run again";
    if (m_options.HasSpeed()) keys += ", Space pause, +/- speed";
    SetNote(keys, start + kKeysNoteTime);
    return StartRun(start);
}

bool CTurtleWindow::StartRun(CClock::time_point start) {
    CWindowRun* run = m_run;
    m_pace.StartRun(*run->clock, start);
    return run->worker.Start([this, run] {
        std::optional<CScriptError> error;
        try {
            error = RunScript(*run);
        } catch (const CHeadlessRunOver&) {
            // The last step --ticks allows came while the script waited: the
            // script stops where it stands.
        } catch (const CRunStopped&) {
            // The window runs the script again; this run is over.
        } catch (...) {
            // Nothing the interpreter does should throw; if it runs out of
            // memory the user still hears why the script stopped.
            error = ScriptStoppedError(std::current_exception());
        }
        if (error) ReportScriptError(*run, *error);
    });
}

// A fresh run on a clean canvas; the old one is stopped and freed once its
// thread has ended.
void CTurtleWindow::RunAgain(CClock::time_point now) {
    EndRecorders();
    m_run->clock->WithSteps([](CVirtualClock& steps) { steps.SetStepObserver(nullptr); });
    CWindowRun* fresh = new CWindowRun(m_options, now, m_refresh);
    CWindowRun* old = m_run;
    {
        std::lock_guard lock(m_outcomeMutex);
        m_run = fresh;
    }
    old->host.Stop();
    m_stoppedRuns.push_back(old);
    ++m_runNumber;
    m_state = EScriptState::Running;
    SetNote({}, now);
    if (!StartRun(now)) {
        std::fputs("quillpath: cannot start the script thread\n", stderr);
        EndProgram();
    }
}

void CTurtleWindow::FreeStoppedRuns() {
    std::erase_if(m_stoppedRuns, [](CWindowRun* run) {
        if (!run->worker.Finished()) return false;
        delete run;
        return true;
    });
}

std::optional<CScriptError> CTurtleWindow::RunScript(CWindowRun& run) {
    std::optional<CScriptFile> file = ReadScriptFile(m_options.m_sourcePath, m_options.m_encoding);
    if (!file) {
        run.unread.store(true);
        return UnreadableScriptError();
    }
    return run.script.RunText(std::move(file->bytes), m_options.m_args, file->encoding);
}

bool CTurtleWindow::ScriptFailed(CWindowRun& run, const CScriptError& error) {
    std::lock_guard lock(m_outcomeMutex);
    if (m_ending || &run != m_run) return false;
    run.failed = true;
    run.errorText = ScriptErrorText(error, m_options);
    WriteScriptErrorToStderr(error, m_options);
    return true;
}

void CTurtleWindow::ReportScriptError(CWindowRun& run, const CScriptError& error) {
    // No parent window: the box stands on its own, apart from the canvas. If
    // it cannot be shown, the title and standard error have to do, and the
    // program ends when the user closes the window. While watching, the
    // next save is the answer to an error, so there is no box.
    if (!ScriptFailed(run, error) || m_options.m_watch) return;
    if (!ShowErrorBox(ScriptErrorText(error, m_options))) return;
    std::lock_guard lock(m_outcomeMutex);
    if (&run == m_run) m_endRequested.store(true);
}

void CTurtleWindow::RunUntilClosed() {
    for (;;) {
        const CClock::time_point now = CClock::now();
        if (m_endRequested.load()) EndProgram();
        if (m_watch.SavedAndSettled(now)) RunAgain(now);
        FreeStoppedRuns();
        WatchScript(now);
        if (!m_note.empty() && now >= m_noteUntil) SetNote({}, now);
        const CAdvance advance = m_run->clock->Advance(now, WindowShown(m_window));
        if (m_stats) m_stats->Count(now, advance.steps);
        if (advance.showFrame) PresentFrame(m_window, m_run->clock->Frame());
        WaitForEvents(now);
    }
}

EScriptState CTurtleWindow::CurrentState() {
    {
        std::lock_guard lock(m_outcomeMutex);
        if (m_run->failed) return EScriptState::Failed;
    }
    if (m_run->clock->LimitReached()) return EScriptState::RunOver;
    if (m_run->worker.Finished()) return EScriptState::MainReturned;
    return EScriptState::Running;
}

void CTurtleWindow::WatchScript(CClock::time_point now) {
    const EScriptState state = CurrentState();
    if (state == m_state) return;
    // The turtle has not moved since the error was reported, as far as this
    // thread is concerned: this is the frame the error left.
    if (state == EScriptState::Failed) m_run->errorFrame = m_run->clock->Frame();
    if (RunEndsAt(state)) EndRecorders();
    if (state == EScriptState::Failed || m_run->worker.Finished()) m_run->clock->ScriptStopped(now);
    m_state = state;
    m_note.clear();
    ShowTitle();
}

// How the script stands, then the pace when the user changed it, and a
// passing note.
void CTurtleWindow::ShowTitle() {
    std::string errorText;
    if (m_state == EScriptState::Failed) {
        std::lock_guard lock(m_outcomeMutex);
        errorText = m_run->errorText;
    }
    std::string title = StateTitle(m_runNumber, m_state, m_options.m_ticks, errorText) + m_pace.TitleText();
    if (!m_note.empty()) title += " - " + m_note;
    Sdl().SetWindowTitle(m_window, title.c_str());
}

void CTurtleWindow::SetNote(std::string note, CClock::time_point until) {
    m_note = std::move(note);
    m_noteUntil = until;
    ShowTitle();
}

void CTurtleWindow::WaitForEvents(CClock::time_point now) {
    CClock::time_point wake = std::min(m_run->clock->NextWake(now), now + kLongestSleep);
    if (const std::optional<CClock::time_point> check = m_watch.NextCheck()) wake = std::min(wake, *check);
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
            // Escape closes the window; Enter, and every key without a job,
            // does nothing.
            if (event.key.keysym.sym == SDLK_ESCAPE) return false;
            HandleKey(event.key.keysym, CClock::now());
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            // Showing the window again repaints the last frame; only the
            // clock moves the turtle, so its speed does not depend on how
            // often the window is uncovered.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) PresentFrame(m_window, m_run->clock->Frame());
            return true;
        default:
            return true;
    }
}

// Ctrl+S and Ctrl+R; Space, + and - on the virtual clock.
void CTurtleWindow::HandleKey(const SDL_Keysym& key, CClock::time_point now) {
    const bool control = (key.mod & KMOD_CTRL) != 0;
    if (control && key.sym == SDLK_s) return SaveSnapshotNow(now);
    if (control && key.sym == SDLK_r) return RunAgain(now);
    if (!control && m_pace.Handle(key.sym, *m_run->clock, now)) ShowTitle();
}

void CTurtleWindow::SaveSnapshotNow(CClock::time_point now) {
    if (m_run->unread.load()) return;  // nothing ran: there is no picture
    if (std::optional<std::string> path = SaveSnapshot(FrameToSave(), m_options.m_sourcePath))
        SetNote("saved " + *path, now + kSavedNoteTime);
    else
        SetNote("could not save the picture", now + kSavedNoteTime);
}

// What --png would write now: after an error, the frame as it stood then.
const CPixelBuffer& CTurtleWindow::FrameToSave() {
    bool failed = false;
    {
        std::lock_guard lock(m_outcomeMutex);
        failed = m_run->failed;
    }
    return failed && m_run->errorFrame ? *m_run->errorFrame : m_run->clock->Frame();
}

// The recorded pictures end at an error, and on the virtual clock where a
// headless run of the script ends, so that both make the same files: at the
// last step --ticks allows, or without it when main returns. In real time
// they end as the PNG does, when the window closes.
bool CTurtleWindow::RunEndsAt(EScriptState state) const {
    if (state == EScriptState::Failed) return true;
    if (!m_options.HasSpeed()) return false;
    return state == EScriptState::RunOver ||
           (state == EScriptState::MainReturned && !m_options.HasTicks());
}

// A script that could not be read made no run to show.
bool CTurtleWindow::EndRecorders() {
    bool written = true;
    m_run->clock->WithSteps([&](CVirtualClock& steps) {
        if (m_run->unread.load()) m_recorders.Abandon();
        else written = m_recorders.Finish(steps.Frame(), steps.Canvas().Marker(), steps.Steps());
    });
    return written;
}

void CTurtleWindow::EndProgram() {
    bool failed = false;
    {
        // From here on a script error is too late to be reported.
        std::lock_guard lock(m_outcomeMutex);
        m_ending = true;
        failed = m_run->failed;
    }
    // The script thread is neither told nor waited for: it may be stuck in
    // a loop or a long wait, and it ends with the process.
    if (m_stats) m_stats->Print();
    int exitCode = failed ? 1 : 0;
    if (!m_options.m_pngPath.empty() && !m_run->unread.load()) {
        if (!SaveFramePng(m_options.m_pngPath, FrameToSave(), m_options.m_sourcePath)) exitCode = 1;
    }
    if (!EndRecorders()) exitCode = 1;
    EndProcess(exitCode);
}

}  // namespace

int RunWindow(const CCommandLine& options) {
    // Lives as long as the process: the process ends inside RunUntilClosed.
    static CTurtleWindow window(options);
    if (!window.StartRecorders()) return 1;
    if (!window.Open()) return kExitNoWindow;
    if (!window.StartScript()) {
        std::fputs("quillpath: cannot start the script thread\n", stderr);
        return 1;
    }
    window.RunUntilClosed();
}
