// check_kinds.cpp: which globals surely hold whole numbers, and which surely
// hold real ones, wherever a script reads them.
//
// An expression computes in integer mode when its first operand is an
// integer variable, and then truncates every operand: `len * 0.7` is 0 when
// `len` holds 1. The warning on that must be sure of the variable's kind, so
// only declared globals are judged: they exist before main runs, so their
// kind is never "no such variable yet" (which computes in real mode), and a
// name that is global is the global in every function. A global is whole
// when every value stored into it anywhere is whole: a declaration or
// assignment whose expression computes in integer mode, or an argument bound
// to a parameter of that name. Stores whose kind cannot be known (main's
// parameters, bound from the command line; a parameter a call leaves out; a
// built-in's receiver) rule a name out; a for loop's variable is always real.
// The survey starts from every declared global and drops those with a store
// that is not surely of the kind until nothing changes, so that a store
// copying another global of the kind (or itself, in a recursion) counts.
#include <algorithm>

#include "exec/checker.h"
#include "exec/builtin_table.h"
#include "expr/operand.h"
#include "model/turtle.h"

namespace checker {

namespace {

// The globals the built-ins store into, whatever the script declares.
bool IsStoredByBuiltins(std::string_view name) {
    return name == "retValue" || std::find(kTurtleNames.begin(), kTurtleNames.end(), name) != kTurtleNames.end();
}

}  // namespace

// A declaration runs before main, in order: a global it reads that is not
// declared yet is no variable, which makes real mode.
void CChecker::NoteDeclaration(std::string_view name, std::string_view expression) {
    TokenizeExpression({expression, Encoding()}, m_tokens);
    const std::string_view* decider = KindDecidingToken(m_tokens);
    const bool readsUndeclared = decider && !IsNumberText(*decider) && m_declared.count(*decider) == 0;
    NoteStore(name, expression, readsUndeclared ? EStoredKind::Real : EStoredKind::OfExpression);
    m_declared.insert(name);
}

// A call binds each piece to the callee's arg parameter at its position,
// worked out in the callee's scope; a parameter left out gets 0.
void CChecker::NoteCallStores(const CStep& step, const CCallTarget& callee) {
    CCommaPieces pieces(step.shape.argText);
    for (const CParameter& param : callee.params) {
        std::string_view piece;
        const bool given = pieces.Next(piece);
        if (param.kind != EParamKind::Arg) continue;
        if (given) NoteStore(param.name, piece);
        else NoteStore(param.name, {}, EStoredKind::Unknown);
    }
}

// Whether `store` surely stores a value of `kind` (Whole or Real), given the
// globals `sure` of that kind so far.
bool CChecker::StoresOnly(const CStore& store, EStoredKind kind, const CNameSet& sure) {
    if (store.kind != EStoredKind::OfExpression) return store.kind == kind;
    TokenizeExpression({store.expression, Encoding()}, m_tokens);
    const std::string_view* decider = KindDecidingToken(m_tokens);
    if (!decider) return kind == EStoredKind::Whole;
    if (IsNumberText(*decider))
        return (NumberExpressionKind(store.expression) == kKindInt) == (kind == EStoredKind::Whole);
    return sure.count(*decider) != 0;
}

void CChecker::SurveyKinds(const CCallTarget* main) {
    if (main)
        for (const CParameter& param : main->params) NoteStore(param.name, {}, EStoredKind::Unknown);
    for (const std::string_view name : kPlimNames) NoteStore(name, {}, EStoredKind::Whole);
    for (const EStoredKind kind : {EStoredKind::Whole, EStoredKind::Real}) {
        CNameSet& sure = kind == EStoredKind::Whole ? m_wholeGlobals : m_realGlobals;
        for (const std::string_view name : m_declared)
            if (!IsStoredByBuiltins(name)) sure.insert(name);
        for (bool changed = true; changed;) {
            changed = false;
            for (const CStore& store : m_stores)
                if (sure.count(store.name) != 0 && !StoresOnly(store, kind, sure)) {
                    sure.erase(store.name);
                    changed = true;
                }
        }
    }
}

}  // namespace checker
