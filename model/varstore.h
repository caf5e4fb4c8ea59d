// varstore.h: a table of variables.
//
// A variable comes into being when a value is first stored under its name and
// is integer or real by the kind of the value stored last. The run has one
// global table and every call frame a table of locals; which of them a name
// reaches is decided in one place, CRunState's scope rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/namemap.h"
#include "model/turtle.h"

enum : int32_t { kKindNone = 0, kKindInt = 1, kKindReal = 2 };

// One record per name: the kind says which value is current, and the other
// value stays behind unread.
struct CVariable {
    int32_t kind = kKindNone;
    int32_t intValue = 0;
    double realValue = 0.0;

    // The value as a double, the way an operand reads it.
    double AsReal() const { return kind == kKindInt ? intValue : realValue; }
};

class CVarTable {
public:
    // A table that publishes stores of the turtle names to `publishTo`.
    explicit CVarTable(CTurtleSnapshot* publishTo = nullptr) : m_publishTo(publishTo) {}

    // The variable of that name, or null; never null for a name stored once.
    const CVariable* Find(std::string_view name) const;
    CVariable* Find(std::string_view name);

    int32_t KindOf(std::string_view name) const;
    int32_t GetInt(std::string_view name) const;
    double GetReal(std::string_view name) const;
    void SetInt(std::string_view name, int32_t value);
    void SetReal(std::string_view name, double value);

    // Stores into a variable found in this table before.
    void StoreInt(CVariable& slot, std::string_view name, int32_t value);
    void StoreReal(CVariable& slot, std::string_view name, double value);

    void Clear();
    size_t Size() const { return m_vars.size(); }

private:
    CVariable& Slot(std::string_view name);

    CNameMap<CVariable> m_vars;
    CTurtleSnapshot* m_publishTo;
};
