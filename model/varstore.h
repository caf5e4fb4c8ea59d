// varstore.h: a table of variables.
//
// A variable comes into being when a value is first stored under its name and
// is integer or real by the kind of the value stored last. The run has one
// global table and every call frame a table of locals; which of them a name
// reaches is decided in one place, CRunState's scope rule.
//
// Variables are reached by name id (names.h). The globals are a flat array
// indexed by id: one load tells whether a name is global. A frame's locals
// are a short list searched from the front: functions have few locals, and a
// per-frame array as long as all the script's names would make a deep
// recursion cost memory in proportion to the script's size. The by-name
// functions serve the host, the tests and other cold callers.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/names.h"
#include "model/turtle.h"

enum : int32_t { kKindNone = 0, kKindInt = 1, kKindReal = 2 };

// One record per name: the kind says which value is current, and the other
// value stays behind unread. Kind none marks an absent variable.
struct CVariable {
    int32_t kind = kKindNone;
    int32_t intValue = 0;
    double realValue = 0.0;

    // The value as a double, the way an operand reads it.
    double AsReal() const { return kind == kKindInt ? intValue : realValue; }
    void SetInt(int32_t value) {
        kind = kKindInt;
        intValue = value;
    }
    void SetReal(double value) {
        kind = kKindReal;
        realValue = value;
    }
};

enum class EVarLayout : uint8_t { ById, List };

class CVarTable {
public:
    // A table whose names are interned in `names` (its own table when null),
    // laid out by id (globals) or as a list (locals). Stores of the turtle
    // names are published to `publishTo` when it is given.
    explicit CVarTable(CTurtleSnapshot* publishTo = nullptr, CNameTable* names = nullptr,
                       EVarLayout layout = EVarLayout::ById);
    ~CVarTable();
    CVarTable(const CVarTable&) = delete;
    CVarTable& operator=(const CVarTable&) = delete;
    // A table laid out by id moves its place in the names' care along.
    CVarTable(CVarTable&& other) noexcept;

    // ---- by id: the executor's path ------------------------------------------
    CVariable* FindId(int32_t id) { return m_layout == EVarLayout::ById ? FindIndexed(id) : FindListed(id); }
    // FindId for a table known to be laid out by id. Such a table has a slot
    // for every id of its names (CoverId), so there is nothing to check.
    CVariable* FindIndexed(int32_t id) {
        CVariable& v = m_byId[static_cast<size_t>(id)];
        return v.kind != kKindNone ? &v : nullptr;
    }
    // Called by the names when `id` is new.
    void CoverId(int32_t id) { m_byId.resize(static_cast<size_t>(id) + 1); }
    // FindId for a table known to be a list. A name is listed once, so the
    // search may go either way; it goes from the newest, since a function's
    // inner loops tend to work on the variables it made last.
    CVariable* FindListed(int32_t id) {
        for (auto e = m_list.rbegin(); e != m_list.rend(); ++e)
            if (e->id == id) return &e->var;
        return nullptr;
    }
    const CVariable* FindId(int32_t id) const { return const_cast<CVarTable*>(this)->FindId(id); }
    const CVariable* FindListed(int32_t id) const { return const_cast<CVarTable*>(this)->FindListed(id); }
    const CVariable* FindIndexed(int32_t id) const { return const_cast<CVarTable*>(this)->FindIndexed(id); }
    // Adds a variable the list does not hold yet. A list that must grow for
    // it does so out of line: frames keep their lists, so that is rare.
    CVariable& AddListed(int32_t id) {
        m_names->NoteVariableMove();
        if (m_list.size() == m_list.capacity()) return GrowListed(id);
        return m_list.emplace_back(CEntry{id, {}}).var;
    }
    void SetIntId(int32_t id, int32_t value) { StoreInt(SlotId(id), id, value); }
    void SetRealId(int32_t id, double value) { StoreReal(SlotId(id), id, value); }
    CNameTable& Names() { return *m_names; }
    // Stores into a variable found in this table before.
    void StoreInt(CVariable& slot, int32_t id, int32_t value) {
        slot.SetInt(value);
        if (id < kTurtleNameCount && m_publishTo) m_publishTo->PublishId(id, static_cast<double>(value));
    }
    void StoreReal(CVariable& slot, int32_t id, double value) {
        slot.SetReal(value);
        if (id < kTurtleNameCount && m_publishTo) m_publishTo->PublishId(id, value);
    }

    // ---- by name ---------------------------------------------------------------
    // The variable of that name, or null; never null for a name stored once.
    const CVariable* Find(std::string_view name) const;
    CVariable* Find(std::string_view name);
    int32_t KindOf(std::string_view name) const;
    int32_t GetInt(std::string_view name) const;
    double GetReal(std::string_view name) const;
    void SetInt(std::string_view name, int32_t value) { SetIntId(m_names->Intern(name), value); }
    void SetReal(std::string_view name, double value) { SetRealId(m_names->Intern(name), value); }

    // Every variable that holds a value, with its id: a list's in the order
    // they were made, a table by id in id order. For whoever shows the
    // variables (a debugger); the run itself never walks a table.
    template <typename F>
    void ForEachVariable(F visit) const {
        if (m_layout == EVarLayout::List) {
            for (const CEntry& e : m_list) visit(e.id, e.var);
            return;
        }
        for (size_t id = 0; id < m_byId.size(); ++id)
            if (m_byId[id].kind != kKindNone) visit(static_cast<int32_t>(id), m_byId[id]);
    }

    // Empties the table; a list keeps its storage for the next call frame.
    void Clear();
    // Clear for a table known to be a list that publishes nothing: a call
    // frame's locals, emptied at every call.
    void ClearList() { m_list.clear(); }
    size_t Size() const;

private:
    struct CEntry {
        int32_t id;
        CVariable var;
    };
    CVariable& SlotId(int32_t id);
    [[gnu::noinline]] CVariable& GrowListed(int32_t id);

    std::unique_ptr<CNameTable> m_ownNames;  // only for a table on its own
    CNameTable* m_names;
    CTurtleSnapshot* m_publishTo;
    EVarLayout m_layout;
    std::vector<CVariable> m_byId;
    std::vector<CEntry> m_list;
};
