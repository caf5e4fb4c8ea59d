// window.h: the program's window, where the user watches the turtle draw.
//
// A fixed-size window whose client area is the turtle canvas. The script runs
// on its own thread; the window never waits for it.
//
// Time. Without --speed the turtle takes a step every 10 ms of real time from
// the values the script last gave the three turtle variables; a tick that
// comes late takes every step that has come due (at most a second's worth),
// so the drawing does not depend on how busy the machine is. With --speed the
// window runs on the headless run's virtual clock instead, paced to N times
// real time or as fast as it can (pacedclock.h), and shows the very pictures
// the headless run gives.
//
// The title says how the script stands: "Quillpath - running", "Quillpath -
// main returned", "Quillpath - stopped after N steps" (--ticks), or
// "Quillpath - stopped on an error: " and the report. A script error is also
// written to standard error and shown in a message box; closing the box ends
// the program. Where no box can be shown, the window stays open with the
// error in its title.
//
// Keys: Ctrl+S saves the frame beside the script (snapshot.h), Ctrl+R runs
// the script again in a fresh run (windowrun.h), and with --speed Space, +
// and - change the pace (pacekeys.h). With --watch every save of the script
// runs it again (scriptwatch.h); an error then shows in the title alone and
// the window waits for the next save.
//
// Escape or closing the window ends the program at once, whatever the script
// is doing, as do SIGINT and SIGTERM. The exit code is 1 once the last run
// of the script has reported an error, however the program ends, and 0
// otherwise (or 1 when the PNG cannot be written or output was lost).
#pragma once

struct CCommandLine;

// Exit code when there is no display to open the window on.
inline constexpr int kExitNoWindow = 2;

// Opens the window, starts the script of the command line on the script
// thread and runs until the program ends, inside
// this function, without waiting for the script thread, so nothing is
// destroyed under its feet. With --png the frame on screen when the window
// closes (after an error: the frame as it stood at the error) is written
// there. It returns only when it could start nothing: kExitNoWindow after a
// one-line error on standard error when no window can be opened, 1 when the
// script thread cannot be started.
//
// With QUILLPATH_TICK_STATS=1 in the environment, the number of turtle steps
// and their rate are written to standard error when the window closes.
int RunWindow(const CCommandLine& options);
