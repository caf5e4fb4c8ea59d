// runview.h: what a paused run looks like from outside, read without
// changing it: the statement about to run, the call stack with each frame's
// parameters and locals, the globals and the turtle.
//
// The run must stand between two statements as a debugger leaves it
// (CDebugRun, debugrun.h): before the statement itself, past the filler
// that leads to it, or at the "}" of a loop whose pass has ended, whose test
// is the next statement. Nothing here is called while a slice runs, so
// reading costs the run nothing when nobody reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exec/run.h"
#include "model/canvas.h"

// The statement about to run: its first byte, just past its last one, and
// its line (from 1). A loop's test at the end of a pass is the loop's "}".
// `line` is 0 when nothing is about to run (main has returned).
struct CStatementPlace {
    int32_t start = -1;
    int32_t end = -1;
    int32_t line = 0;
    bool loopTest = false;
    bool operator==(const CStatementPlace&) const = default;
};

// One variable as print would show its value; `whole` tells an integer from
// a real of the same text.
struct CVariableView {
    std::string name;
    std::string value;
    bool whole = false;
    bool operator==(const CVariableView&) const = default;
};

// One frame of the call stack: main's at depth 0.
struct CFrameView {
    std::string function;
    int32_t depth = 0;
    int32_t callLine = 0;  // the line of the call that made it; 0 for main's
    std::vector<CVariableView> params;  // in the order the function names them
    std::vector<CVariableView> locals;  // in the order they were made
    bool operator==(const CFrameView&) const = default;
};

struct CTurtleView {
    double x = 0.0;
    double y = 0.0;
    double heading = 0.0;   // radians, as the canvas keeps it
    double stepSize = 0.0;  // sys_step_size as the turtle reads it
    double angle = 0.0;     // sys_angle: the turn at every step
    bool penDown = false;
    bool operator==(const CTurtleView&) const = default;
};

// The statement about to run in `run`, which has main's frame.
CStatementPlace NextStatement(const CScriptRun& run, bool mainReturned);
// The call stack from main's frame up.
std::vector<CFrameView> CallStack(const CScriptRun& run);
// The globals in the order of their names' first appearance.
std::vector<CVariableView> Globals(const CScriptRun& run);
CTurtleView TurtleOf(const CScriptRun& run, const CTurtleCanvas& canvas);
// A value as print writes it.
CVariableView ViewOfVariable(std::string_view name, const CVariable& variable);
