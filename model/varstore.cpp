// varstore.cpp: the variable table.
#include "model/varstore.h"

// m_names may point at m_ownNames, which is declared and so initialized first. A table by id
// becomes the names' growing table, starting with a slot for each name already interned.
CVarTable::CVarTable(CTurtleSnapshot* publishTo, CNameTable* names, EVarLayout layout)
    : m_ownNames(names ? nullptr : std::make_unique<CNameTable>()),
      m_names(names ? names : m_ownNames.get()),
      m_publishTo(publishTo),
      m_layout(layout) {
    if (layout == EVarLayout::ById) {
        m_names->SetGrowingTable(this);
        m_byId.resize(static_cast<size_t>(m_names->Count()));
    }
}

CVarTable::CVarTable(CVarTable&& other) noexcept
    : m_ownNames(std::move(other.m_ownNames)),
      m_names(other.m_names),
      m_publishTo(other.m_publishTo),
      m_layout(other.m_layout),
      m_byId(std::move(other.m_byId)),
      m_list(std::move(other.m_list)) {
    // The names are pointed at this table, so ids interned after the move grow this table's array.
    if (m_layout == EVarLayout::ById) {
        m_names->SetGrowingTable(this);
        other.m_layout = EVarLayout::List;  // the moved-from table no longer answers for the names
    }
}

CVarTable::~CVarTable() {
    // Only a shared name table is told to drop this one; an owned one goes with the table.
    if (m_layout == EVarLayout::ById && !m_ownNames) m_names->SetGrowingTable(nullptr);
}

const CVariable* CVarTable::Find(std::string_view name) const {
    const int32_t id = m_names->Find(name);
    return id < 0 ? nullptr : FindId(id);
}

CVariable* CVarTable::Find(std::string_view name) {
    const int32_t id = m_names->Find(name);
    return id < 0 ? nullptr : FindId(id);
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

CVariable& CVarTable::SlotId(int32_t id) {
    if (m_layout == EVarLayout::ById) {
        CVariable& slot = m_byId[static_cast<size_t>(id)];
        // An empty slot means a variable is about to be created, so kept addresses are marked
        // stale.
        if (slot.kind == kKindNone) m_names->NoteVariableMove();
        return slot;
    }
    // A list adds the entry only when the search misses, so each id is listed once.
    if (CVariable* v = FindId(id)) return *v;
    return AddListed(id);
}

CVariable& CVarTable::GrowListed(int32_t id) { return m_list.emplace_back(CEntry{id, {}}).var; }

void CVarTable::Clear() {
    m_names->NoteVariableMove();
    // Slots are emptied, not removed, so every interned id still indexes the array.
    for (CVariable& v : m_byId) v = CVariable{};
    m_list.clear();
    if (m_publishTo) m_publishTo->Reset();
}

size_t CVarTable::Size() const {
    if (m_layout == EVarLayout::List) return m_list.size();
    size_t count = 0;
    for (const CVariable& v : m_byId) count += v.kind != kKindNone;
    return count;
}
