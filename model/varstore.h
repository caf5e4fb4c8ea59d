// varstore.h: variable tables, the interpreter object and the scope rule.
//
// A variable comes into being when a value is first stored under its name and
// is integer or real by the kind of the value stored last. There are two kinds
// of table: the one global table g_globals, and the locals of each running
// function, held by that function's engine. Globals always win.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/namemap.h"
#include "model/text.h"

enum : int32_t { kKindNone = 0, kKindInt = 1, kKindReal = 2 };

// The canvas reads the three turtle variables about a hundred times a second
// from its own thread while the script thread writes the tables. Instead of
// reading the tables, it reads this snapshot: every store into g_globals under
// one of the three names also publishes the value here, as the double that
// evaluating the bare name would give. Neither side ever waits.
class CTurtleSnapshot {
public:
    struct Values {
        double penDown = 0.0;
        double stepSize = 0.0;
        double angle = 0.0;
    };
    void Publish(std::string_view name, double value);
    Values Read() const;
    void Reset();

private:
    std::atomic<double> m_penDown{0.0};
    std::atomic<double> m_stepSize{0.0};
    std::atomic<double> m_angle{0.0};
};

extern CTurtleSnapshot g_turtleSnapshot;

class CVarTable {
public:
    explicit CVarTable(CTurtleSnapshot* publishTo = nullptr) : m_publishTo(publishTo) {}

    int32_t KindOf(std::string_view name) const;
    int32_t GetInt(std::string_view name) const;
    double GetReal(std::string_view name) const;
    void SetInt(std::string_view name, int32_t value);
    void SetReal(std::string_view name, double value);

    void Clear();  // for tests and for a fresh run in the same process
    size_t Size() const { return m_vars.size(); }

private:
    // One record per name instead of three parallel maps: the kind says which
    // value is current, and the other value stays behind unread, as it would
    // in a separate map.
    struct CVariable {
        int32_t kind = kKindNone;
        int32_t intValue = 0;
        double realValue = 0.0;
    };
    const CVariable* Find(std::string_view name) const;
    CVariable& Slot(std::string_view name);

    CNameMap<CVariable> m_vars;
    CTurtleSnapshot* m_publishTo;
};

extern CVarTable g_globals;

// Interpreter state and call frame of one running script function.
class CScriptEngine {
public:
    CVarTable m_locals;
    CPreparedText m_text;     // shared prepared text; empty until RunFunction
    int32_t m_pos = 0;        // next statement; also the position errors report
    int32_t m_end = 0;        // the "}" closing the running function's body
    std::string m_sourcePath;
    std::string m_args;
    EEncodingChoice m_encodingChoice = EEncodingChoice::Auto;  // how m_sourcePath is read

    // Runs function `name` of `text` on this engine (exec/run.cpp).
    void RunFunction(const CPreparedText& text, std::string_view name, std::string_view argText,
                     int32_t callPos);

    // Value of an infix expression (expr/evaluate.cpp).
    double Evaluate(std::string_view expression);

    // Nesting depth of this frame: 0 for main, one more for each call.
    int32_t m_depth = 0;
};

extern CScriptEngine g_engine;

int32_t VariableKind(const CScriptEngine& engine, std::string_view name);
void AssignInt(CScriptEngine& engine, std::string_view name, int32_t value);
void AssignReal(CScriptEngine& engine, std::string_view name, double value);
