// invocation.h: the state of one running script function besides its engine.
//
// The position m_pos is nearly all the control state there is; the rest is
// this: the open loops and the if/else flag, both private to one invocation
// (a called function starts with its own), and the statement's arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CScriptEngine;

struct CLoopEntry {
    int32_t open = 0;        // offset of the "{" opening the loop's block
    int32_t close = 0;       // offset of its matching "}"
    std::string condition;   // re-tested at the end of every pass
    std::string step;        // the for statement's step; empty for while
};

struct CInvocation {
    std::vector<CLoopEntry> LoopStack;
    // One flag for the whole function, not one per if: the last if or else
    // executed leaves its value for the next else.
    bool branchTaken = false;
    std::vector<std::string> args;  // argument list of the statement being run
};

// Control statements (control.cpp).
void RunIf(CScriptEngine& engine, CInvocation& inv);
void RunElse(CScriptEngine& engine, CInvocation& inv);
void RunFor(CScriptEngine& engine, CInvocation& inv);
void RunWhile(CScriptEngine& engine, CInvocation& inv);
void RunBreak(CScriptEngine& engine, CInvocation& inv);
void CheckLoopEnd(CScriptEngine& engine, CInvocation& inv);

// Built-in commands (builtins.cpp).
void RunPrint(CScriptEngine& engine, const std::vector<std::string>& args);
void RunMessage(CScriptEngine& engine, const std::vector<std::string>& args);
void RunWait(CScriptEngine& engine, const std::vector<std::string>& args);
void RunPenUp(CScriptEngine& engine, const std::vector<std::string>& args);
void RunPenDown(CScriptEngine& engine, const std::vector<std::string>& args);
void RunSetStepSize(CScriptEngine& engine, const std::vector<std::string>& args);
void RunAddAngle(CScriptEngine& engine, const std::vector<std::string>& args);
void RunPlim(CScriptEngine& engine, const std::vector<std::string>& args);

// print's number form: C's %g with six significant digits, exponent written
// with a sign and at least three digits (1.23457e+006, 1e-005).
std::string FormatPrintNumber(double value);

// Deepest nesting of script function calls before the run is stopped.
inline constexpr int32_t kMaxCallDepth = 100000;
