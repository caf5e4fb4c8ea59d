// names.cpp: interning names.
#include "model/names.h"

#include <string>

#include "model/varstore.h"

// Interned first, the turtle names take ids 0, 1 and 2 in kTurtleNames order.
CNameTable::CNameTable() {
    for (std::string_view turtleName : kTurtleNames) Intern(turtleName);
}

int32_t CNameTable::Intern(std::string_view name) {
    auto it = m_ids.find(name);
    if (it != m_ids.end()) return it->second;
    // A new id is the count before insertion, so ids stay dense from 0.
    const int32_t id = Count();
    m_ids.emplace(std::string(name), id);
    if (m_growing) m_growing->CoverId(id);
    NoteVariableMove();
    return id;
}

int32_t CNameTable::Find(std::string_view name) const {
    auto it = m_ids.find(name);
    return it == m_ids.end() ? -1 : it->second;
}
