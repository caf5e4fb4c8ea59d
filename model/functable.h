// functable.h: the table of script functions.
//
// Built once per run from the prepared text. A call looks its name up once
// and gets everything it needs in one record. A name defined more than once
// takes its body from its last definition and its parameter names and kinds
// from its first, as many of them as the last definition has: scripts were
// written against that rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/namemap.h"
#include "script/text.h"

enum class EParamKind : int32_t {
    Arg = 1,  // bound to the call's argument
    Var = 2,  // never bound: the name reads whatever the callee's scope gives
};

struct CParameter {
    std::string name;
    EParamKind kind = EParamKind::Arg;

    bool operator==(const CParameter&) const = default;
};

// One "@ name ( parameters ) { body }" as written.
struct CFunctionDefinition {
    std::string name;
    int32_t bodyStart = 0;  // just after the body's "{"
    int32_t bodyEnd = 0;    // the body's closing "}"
    std::vector<CParameter> params;
};

// What a call of a name uses.
struct CCallTarget {
    int32_t bodyStart = 0;
    int32_t bodyEnd = 0;
    std::vector<CParameter> params;
};

class CFunctionTable {
public:
    // Records the definitions of `text`, replacing any earlier ones; script
    // errors are thrown as CScriptError.
    void Build(const CPreparedText& text);
    void Clear();

    // The definitions in source order.
    const std::vector<CFunctionDefinition>& Definitions() const { return m_definitions; }

    // The call target of `name`, or null when no function has that name.
    const CCallTarget* Find(std::string_view name) const;

private:
    std::vector<CFunctionDefinition> m_definitions;
    CNameMap<CCallTarget> m_targets;
};
