// messagebox.cpp: the error box, through SDL.
#include "app/messagebox.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "app/sdl_library.h"

namespace {

// Windows titles a message box that has no caption of its own "Error".
constexpr const char* kMessageBoxTitle = "Error";

pid_t g_forkingProcess = 0;

void RememberForkingProcess() { g_forkingProcess = getpid(); }

// In every child: die with the program. The check after the request covers a
// program that ended before the child could ask.
void DieWithParent() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != g_forkingProcess) _exit(1);
}

}  // namespace

void PrepareMessageBoxes() {
    static const bool registered =
        pthread_atfork(&RememberForkingProcess, nullptr, &DieWithParent) == 0;
    (void)registered;
}

bool ShowErrorBox(const std::string& utf8Text) {
    // SDL asks for message boxes without a parent to be shown from the main
    // thread, but that thread must go on moving the turtle. On X11 SDL shows
    // the box from a child process with a display connection of its own, and
    // this thread only waits for that child. Around it SDL also resets some
    // keyboard and cursor state of its own from this thread; the process ends
    // soon after the box is closed.
    if (!SdlLibrary()) return false;
    return Sdl().ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kMessageBoxTitle, utf8Text.c_str(), nullptr) == 0;
}
