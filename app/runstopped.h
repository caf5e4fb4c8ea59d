// runstopped.h: how a run the window gives up on ends.
#pragma once

// Thrown out of a script's wait (and, once stopped, out of every call of
// the script to its host) when the window runs the script again: the old run
// unwinds like at --ticks' last step, and its thread ends.
struct CRunStopped {};
