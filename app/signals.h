// signals.h: what SIGINT, SIGTERM and SIGHUP do to a run: the pictures being
// written are given up.
//
// A picture goes to a hidden temporary file beside its target until it is
// complete (filetarget.h). When the program is interrupted, the user did not
// get to the end they asked for, so nothing is put in place: every temporary
// file still open is removed, the targets keep what they held, and the
// program ends by the same signal with its default action, so that the shell
// sees 128 + N and a script calling the program can tell an interruption
// from success. This holds in the window too: closing it (Escape, the close
// button) is the way to end a run and keep its pictures.
//
// A signal that was ignored when the program started (a background job's
// SIGINT, nohup's SIGHUP) stays ignored.
#pragma once

// Installs the handlers. Called first thing in main, before any thread
// starts and before SDL, which then leaves these signals to us.
void InstallInterruptHandlers();

// Temporary files the handlers remove. A file is registered before it is
// created, so that no moment exists where it is on disk and unknown to the
// handlers; removing a name never created does nothing. Returns a ticket for
// Forget, or -1 when the table is full or the name too long (the file then
// works as before, but an interruption may leave it behind).
int RegisterTemporaryFile(const char* path);

// After the file was renamed into place or removed.
void ForgetTemporaryFile(int ticket);
