// names.h: the names of a run, interned to small integer ids.
//
// Every name a run meets (a variable in an expression, an assignment's
// target, a parameter) gets an id the first time it is seen; from then on
// the variable tables are reached by id, so running a statement compares no
// bytes and hashes nothing. Only decoding and the by-name interface of the
// tables look names up. Ids are dense, start at 0 and are never reused, so a
// table indexed by id stays as small as the number of names in the script.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/namemap.h"
#include "model/turtle.h"  // the turtle names' fixed ids

class CVarTable;

class CNameTable {
public:
    CNameTable();
    CNameTable(const CNameTable&) = delete;
    CNameTable& operator=(const CNameTable&) = delete;

    // The table laid out by id that grows with the names: every new id is
    // given a slot in it at once, so an id indexes it without a check.
    void SetGrowingTable(CVarTable* table) { m_growing = table; }

    // The id of `name`, given a new one if it has none yet.
    int32_t Intern(std::string_view name);
    // The id of `name`, or -1 when it has never been interned.
    int32_t Find(std::string_view name) const;
    int32_t Count() const { return static_cast<int32_t>(m_ids.size()); }
    // Every name with its id, in no particular order: for whoever shows the
    // variables by name.
    template <typename F>
    void ForEachName(F visit) const {
        for (const auto& [name, id] : m_ids) visit(std::string_view(name), id);
    }

    // A count of the events after which a variable found before may stand
    // elsewhere or no longer be the one a name reaches: a variable created
    // (which can also move its table's storage), a table grown for a new
    // name or emptied. A caller that keeps a variable's address keeps this
    // count with it, and looks the name up again when it has moved on.
    uint64_t VariableMoves() const { return m_variableMoves; }
    void NoteVariableMove() { ++m_variableMoves; }

private:
    uint64_t m_variableMoves = 0;
    CNameMap<int32_t> m_ids;
    CVarTable* m_growing = nullptr;
};
