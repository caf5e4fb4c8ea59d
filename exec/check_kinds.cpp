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
#include <functional>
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

int32_t CountBraces(std::string_view text) {
    return static_cast<int32_t>(std::count(text.begin(), text.end(), '{') - std::count(text.begin(), text.end(), '}'));
}

// addAngle and setStepSize take a real number.
bool IsTurtleSetting(const CStep& step) {
    return step.shape.kind == EStatementKind::Builtin && !step.args.empty() &&
           (step.shape.builtin == EBuiltin::AddAngle || step.shape.builtin == EBuiltin::SetStepSize);
}

// A name is real here too when the statement at `at` stores into it the
// only value that is not surely real: `term = 0 - term * x` truncates the
// real `term` it reads. `real` holds the names surely real everywhere; each
// name's count of other stores is kept, so that asking costs no pass.
void CountRealStores(const std::vector<CStore>& stores, const CNameSet& real, CRealStores& counts) {
    for (const CStore& store : stores) {
        CRealStoreCount& count = counts[store.name];
        const bool isReal = store.kind == EStoredKind::Real || (store.kind == EStoredKind::OfExpression &&
                                                                store.expression != store.name &&
                                                                real.count(store.expression) != 0);
        if (isReal) {
            ++count.real;
        } else {
            ++count.other;
            count.otherAt = store.at;
        }
    }
}

bool IsRealButFor(const CRealStores& counts, std::string_view name, int32_t at) {
    const auto found = counts.find(name);
    return found != counts.end() && found->second.real > 0 && found->second.other == 1 && found->second.otherAt == at;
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
void CChecker::DropUnsure(const std::vector<CStore>& stores, EStoredKind kind, CNameSet& sure) {
    std::unordered_map<std::string_view, std::vector<std::string_view>> copiers;
    std::vector<std::string_view> dropped;
    const auto drop = [&](std::string_view name) {
        if (sure.erase(name) != 0) dropped.push_back(name);
    };
    for (const CStore& store : stores) {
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
        DropUnsure(m_stores, kind, sure);
    }
    CountRealStores(m_stores, m_realGlobals, m_realStores);
}

// ---- a function's locals ----------------------------------------------------
//
// A local is judged like a global, with the function's own stores: its
// assignments, its for loops, and each call's binding of its parameters.
// Unlike a global it may not exist yet when it is read (a name of no variable
// computes in real mode), so it is judged only past a store that a run
// entering the body surely passes: a parameter's binding, or an assignment
// in the body's outermost block.


// The kind of a value stored into a local, from the expression's first
// operand; `inScope` tells the names that surely exist there.
CStore CChecker::LocalStore(std::string_view name, std::string_view expression,
                            const std::function<bool(std::string_view)>& inScope,
                            const std::function<bool(std::string_view)>& mayExist) {
    TokenizeExpression({expression, Encoding()}, m_tokens);
    const std::string_view* decider = KindDecidingToken(m_tokens);
    if (!decider) return {name, {}, EStoredKind::Whole};
    if (IsNumberText(*decider))
        return {name, {}, NumberExpressionKind(expression) == kKindInt ? EStoredKind::Whole : EStoredKind::Real};
    if (m_wholeGlobals.count(*decider) != 0) return {name, {}, EStoredKind::Whole};
    if (m_realGlobals.count(*decider) != 0) return {name, {}, EStoredKind::Real};
    if (IsGlobal(*decider)) return {name, {}, EStoredKind::Unknown};
    if (inScope(*decider)) return {name, *decider, EStoredKind::OfExpression};
    if (mayExist(*decider)) return {name, {}, EStoredKind::Unknown};
    return {name, {}, EStoredKind::Real};  // a name of no variable computes in real mode
}

// Every function's parameters and locals: what each call binds, then what
// each body stores. One pass over the calls, whatever the number of bodies.
void CChecker::NoteLocalStores(std::vector<CBody>& bodies) {
    std::unordered_map<const CCallTarget*, CBody*> bodyOf;
    const CCallTarget* main = m_run.Functions().Find("main");
    for (CBody& body : bodies) {
        bodyOf[body.target] = &body;
        for (const CParameter& param : body.target->params) {
            if (param.kind != EParamKind::Arg || IsGlobal(param.name)) continue;
            body.surelyStoredAt.emplace(param.name, body.target->bodyStart);
            // main's parameters come from the command line.
            if (body.target == main) body.localStores.push_back({param.name, {}, EStoredKind::Unknown});
        }
    }
    for (const CBody& caller : bodies)
        for (const CStep& step : caller.steps) {
            if (step.shape.kind != EStatementKind::Call) continue;
            const auto callee = bodyOf.find(m_run.Functions().Find(step.shape.keyword));
            if (callee != bodyOf.end()) NoteBindings(*callee->second, step);
        }
    for (CBody& body : bodies) NoteBodyStores(body);
}

// A call binds the parameters in order, in the callee's scope: only the
// parameters bound before exist there; one left out gets 0.
void CChecker::NoteBindings(CBody& callee, const CStep& call) {
    const auto never = [](std::string_view) { return false; };
    CCommaPieces pieces(call.shape.argText);
    CNameSet bound;
    const auto isBound = [&bound](std::string_view n) { return bound.count(n) != 0; };
    for (const CParameter& param : callee.target->params) {
        std::string_view piece;
        const bool given = pieces.Next(piece);
        if (param.kind != EParamKind::Arg) continue;
        if (!IsGlobal(param.name))
            callee.localStores.push_back(given ? LocalStore(param.name, piece, isBound, never)
                                               : CStore{param.name, {}, EStoredKind::Whole});
        bound.insert(param.name);
    }
}

// The body's own stores, in order; those in its outermost block are surely
// passed. On the way, the locals an angle or a step is worked out from.
void CChecker::NoteBodyStores(CBody& body) {
    const std::string_view text = Text();
    const auto storedBefore = [&body](std::string_view n) { return body.surelyStoredAt.count(n) != 0; };
    const auto storedSomewhere = [&body](std::string_view n) { return body.locals.count(n) != 0; };
    const auto start = static_cast<size_t>(body.target->bodyStart);
    int32_t depth = start < text.size() && text[start] == '{' ? -1 : 0;  // the body's own "{" is no block
    int32_t previousEnd = body.target->bodyStart;
    for (const CStep& step : body.steps) {
        depth += CountBraces(text.substr(static_cast<size_t>(previousEnd),
                                         static_cast<size_t>(std::max(step.shape.start - previousEnd, 0))));
        previousEnd = step.shape.next;
        std::string_view name, expression;
        CStore store;
        if (step.shape.kind == EStatementKind::Assignment) {
            name = step.shape.target;
            if (IsGlobal(name)) continue;
            store = LocalStore(name, step.shape.expression, storedBefore, storedSomewhere);
        } else if (IsTurtleSetting(step)) {
            TokenizeExpression({step.args[0], Encoding()}, m_tokens);
            for (const std::string_view t : m_tokens)
                if (IsOperandToken(t) && !IsNumberText(t) && !IsGlobal(t)) body.turtleReads.emplace(t, &step);
            continue;
        } else if (step.shape.kind == EStatementKind::Builtin && step.shape.builtin == EBuiltin::For &&
                   !step.args.empty() && SplitAtEquals(step.args[0], name, expression)) {
            store = {name, {}, EStoredKind::Real};  // a loop variable is always real
        } else if (step.shape.kind == EStatementKind::Builtin &&
                   BuiltinOf(step.shape.builtin).stores == EBuiltinStores::Receiver && !step.args.empty()) {
            name = step.args[0];
            store = {name, {}, EStoredKind::Unknown};
        } else {
            continue;
        }
        if (IsGlobal(name)) continue;
        store.at = step.shape.start;
        body.localStores.push_back(store);
        if (depth <= 0) body.surelyStoredAt.emplace(name, step.shape.start);
    }
}

void CChecker::SurveyLocalKinds(CBody& body) {
    for (const EStoredKind kind : {EStoredKind::Whole, EStoredKind::Real}) {
        CNameSet& sure = kind == EStoredKind::Whole ? body.wholeLocals : body.realLocals;
        for (const CStore& store : body.localStores) sure.insert(store.name);
        DropUnsure(body.localStores, kind, sure);
    }
    CountRealStores(body.localStores, body.realLocals, body.realStores);
}

// A name read at `at` of the body being checked (arguments of a call, read
// in the callee, judge globals only).
bool CChecker::IsSurelyWhole(std::string_view name, int32_t at) const {
    if (IsGlobal(name)) return m_wholeGlobals.count(name) != 0;
    if (!m_scope || m_scope->wholeLocals.count(name) == 0) return false;
    const auto stored = m_scope->surelyStoredAt.find(name);
    return stored != m_scope->surelyStoredAt.end() && stored->second < at;
}

bool CChecker::IsSurelyReal(std::string_view name, int32_t at) const {
    if (IsGlobal(name))
        return m_realGlobals.count(name) != 0 ||
               (m_declared.count(name) != 0 && !IsStoredByBuiltins(name) && IsRealButFor(m_realStores, name, at));
    if (!m_scope) return false;
    const auto stored = m_scope->surelyStoredAt.find(name);
    if (stored == m_scope->surelyStoredAt.end() || stored->second >= at) return false;
    return m_scope->realLocals.count(name) != 0 || IsRealButFor(m_scope->realStores, name, at);
}

}  // namespace checker
