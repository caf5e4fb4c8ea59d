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
// that is not surely of the kind, and with them those whose stores copy a
// dropped one, so that a store copying another global of the kind (or
// itself, in a recursion) counts.
#include <algorithm>
#include <unordered_map>
#include <vector>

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

// What decides a store's kind: the kind itself, or the global its
// expression starts with (the store is of that global's kind).
void CChecker::SettleStore(CStore& store) {
    if (store.kind != EStoredKind::OfExpression) return;
    TokenizeExpression({store.expression, Encoding()}, m_tokens);
    const std::string_view* decider = KindDecidingToken(m_tokens);
    if (!decider) store.kind = EStoredKind::Whole;
    else if (IsNumberText(*decider))
        store.kind = NumberExpressionKind(store.expression) == kKindInt ? EStoredKind::Whole : EStoredKind::Real;
    else store.expression = *decider;  // still OfExpression: it copies that name's kind
}

// `sure` starts as every candidate; a store that is not surely of `kind`
// drops its name, and a dropped name drops the names whose stores copy it,
// each name once, so that the survey costs one pass over the stores.
void CChecker::DropUnsure(EStoredKind kind, CNameSet& sure) {
    std::unordered_map<std::string_view, std::vector<std::string_view>> copiers;
    std::vector<std::string_view> dropped;
    const auto drop = [&](std::string_view name) {
        if (sure.erase(name) != 0) dropped.push_back(name);
    };
    for (const CStore& store : m_stores) {
        if (store.kind != EStoredKind::OfExpression) {
            if (store.kind != kind) drop(store.name);
        } else if (sure.count(store.expression) == 0) {
            drop(store.name);
        } else {
            copiers[store.expression].push_back(store.name);
        }
    }
    while (!dropped.empty()) {
        const std::string_view name = dropped.back();
        dropped.pop_back();
        const auto found = copiers.find(name);
        if (found == copiers.end()) continue;
        for (const std::string_view copier : found->second) drop(copier);
    }
}

void CChecker::SurveyKinds(const CCallTarget* main) {
    if (main)
        for (const CParameter& param : main->params) NoteStore(param.name, {}, EStoredKind::Unknown);
    for (const std::string_view name : kPlimNames) NoteStore(name, {}, EStoredKind::Whole);
    for (CStore& store : m_stores) SettleStore(store);
    for (const EStoredKind kind : {EStoredKind::Whole, EStoredKind::Real}) {
        CNameSet& sure = kind == EStoredKind::Whole ? m_wholeGlobals : m_realGlobals;
        for (const std::string_view name : m_declared)
            if (!IsStoredByBuiltins(name)) sure.insert(name);
        DropUnsure(kind, sure);
    }
}

}  // namespace checker
