// varstore.cpp: the variable table.
#include "model/varstore.h"

const CVariable* CVarTable::Find(std::string_view name) const {
    auto it = m_vars.find(name);
    return it == m_vars.end() ? nullptr : &it->second;
}

CVariable* CVarTable::Find(std::string_view name) {
    auto it = m_vars.find(name);
    return it == m_vars.end() ? nullptr : &it->second;
}

CVariable& CVarTable::Slot(std::string_view name) {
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

void CVarTable::SetInt(std::string_view name, int32_t value) { StoreInt(Slot(name), name, value); }

void CVarTable::SetReal(std::string_view name, double value) { StoreReal(Slot(name), name, value); }

void CVarTable::StoreInt(CVariable& slot, std::string_view name, int32_t value) {
    slot.kind = kKindInt;
    slot.intValue = value;
    if (m_publishTo) m_publishTo->Publish(name, static_cast<double>(value));
}

void CVarTable::StoreReal(CVariable& slot, std::string_view name, double value) {
    slot.kind = kKindReal;
    slot.realValue = value;
    if (m_publishTo) m_publishTo->Publish(name, value);
}

void CVarTable::Clear() {
    m_vars.clear();
    if (m_publishTo) m_publishTo->Reset();
}
