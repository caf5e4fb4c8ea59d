// invocation.h: the state of one running script function besides its engine.
//
// The position m_pos is nearly all the control state there is; the rest is
// this: the open loops and the if/else flag, both private to one invocation
// (a called function starts with its own), and the statement's arguments.
// Texts are views into the prepared text, which outlives every invocation,
// so a frame holds no copy of any statement's text however long it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CScriptEngine;

// A statement's argument list: the pieces of its argument text.
using CArgList = std::vector<std::string_view>;

struct CLoopEntry {
    int32_t open = 0;             // offset of the "{" opening the loop's block
    int32_t close = 0;            // offset of its matching "}"
    std::string_view condition;   // re-tested at the end of every pass
    std::string_view step;        // the for statement's step; empty for while
};

struct CInvocation {
    std::vector<CLoopEntry> LoopStack;
    // One flag for the whole function, not one per if: the last if or else
    // executed leaves its value for the next else.
    bool branchTaken = false;
    CArgList args;  // argument list of the built-in statement being run
};

// Control statements (control.cpp).
void RunIf(CScriptEngine& engine, CInvocation& inv);
void RunElse(CScriptEngine& engine, CInvocation& inv);
void RunFor(CScriptEngine& engine, CInvocation& inv);
void RunWhile(CScriptEngine& engine, CInvocation& inv);
void RunBreak(CScriptEngine& engine, CInvocation& inv);
void CheckLoopEnd(CScriptEngine& engine, CInvocation& inv);

// Built-in commands (builtins.cpp).
void RunPrint(CScriptEngine& engine, const CArgList& args);
void RunMessage(CScriptEngine& engine, const CArgList& args);
void RunWait(CScriptEngine& engine, const CArgList& args);
void RunPenUp(CScriptEngine& engine, const CArgList& args);
void RunPenDown(CScriptEngine& engine, const CArgList& args);
void RunSetStepSize(CScriptEngine& engine, const CArgList& args);
void RunAddAngle(CScriptEngine& engine, const CArgList& args);
void RunPlim(CScriptEngine& engine, const CArgList& args);

// print's number form: C's %g with six significant digits, exponent written
// with a sign and at least three digits (1.23457e+006, 1e-005).
std::string FormatPrintNumber(double value);

// Deepest nesting of script function calls before the run is stopped.
inline constexpr int32_t kMaxCallDepth = 100000;
