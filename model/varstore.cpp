// varstore.cpp: variable tables, the scope rule and the turtle snapshot.
#include "model/varstore.h"

CTurtleSnapshot g_turtleSnapshot;
CVarTable g_globals(&g_turtleSnapshot);
CScriptEngine g_engine;

// ---- turtle snapshot -------------------------------------------------------

void CTurtleSnapshot::Publish(std::string_view name, double value) {
    // Cheap rejection first: every global store passes through here.
    if (name.size() < 9 || name.compare(0, 4, "sys_") != 0) return;
    if (name == "sys_pendown_flg") m_penDown.store(value, std::memory_order_relaxed);
    else if (name == "sys_step_size") m_stepSize.store(value, std::memory_order_relaxed);
    else if (name == "sys_angle") m_angle.store(value, std::memory_order_relaxed);
}

CTurtleSnapshot::Values CTurtleSnapshot::Read() const {
    return {m_penDown.load(std::memory_order_relaxed), m_stepSize.load(std::memory_order_relaxed),
            m_angle.load(std::memory_order_relaxed)};
}

void CTurtleSnapshot::Reset() {
    m_penDown.store(0.0, std::memory_order_relaxed);
    m_stepSize.store(0.0, std::memory_order_relaxed);
    m_angle.store(0.0, std::memory_order_relaxed);
}

// ---- CVarTable ---------------------------------------------------------------

const CVarTable::CVariable* CVarTable::Find(std::string_view name) const {
    auto it = m_vars.find(name);
    return it == m_vars.end() ? nullptr : &it->second;
}

CVarTable::CVariable& CVarTable::Slot(std::string_view name) {
    auto it = m_vars.find(name);
    if (it != m_vars.end()) return it->second;
    return m_vars.emplace(std::string(name), CVariable{}).first->second;
}

int32_t CVarTable::KindOf(std::string_view name) const {
    const CVariable* v = Find(name);
    return v ? v->kind : kKindNone;
}

int32_t CVarTable::GetInt(std::string_view name) const {
    const CVariable* v = Find(name);
    return v ? v->intValue : 0;
}

double CVarTable::GetReal(std::string_view name) const {
    const CVariable* v = Find(name);
    return v ? v->realValue : 0.0;
}

void CVarTable::SetInt(std::string_view name, int32_t value) {
    CVariable& v = Slot(name);
    v.kind = kKindInt;
    v.intValue = value;
    if (m_publishTo) m_publishTo->Publish(name, static_cast<double>(value));
}

void CVarTable::SetReal(std::string_view name, double value) {
    CVariable& v = Slot(name);
    v.kind = kKindReal;
    v.realValue = value;
    if (m_publishTo) m_publishTo->Publish(name, value);
}

void CVarTable::Clear() {
    m_vars.clear();
    if (m_publishTo) m_publishTo->Reset();
}

// ---- scope rule --------------------------------------------------------------

int32_t VariableKind(const CScriptEngine& engine, std::string_view name) {
    int32_t kind = g_globals.KindOf(name);
    return kind != kKindNone ? kind : engine.m_locals.KindOf(name);
}

void AssignInt(CScriptEngine& engine, std::string_view name, int32_t value) {
    if (g_globals.KindOf(name) != kKindNone) g_globals.SetInt(name, value);
    else engine.m_locals.SetInt(name, value);
}

void AssignReal(CScriptEngine& engine, std::string_view name, double value) {
    if (g_globals.KindOf(name) != kKindNone) g_globals.SetReal(name, value);
    else engine.m_locals.SetReal(name, value);
}
