// records.h: what the executor keeps of a decoded statement.
//
// The prepared text never changes during a run, so everything the scans find
// depends only on the text and the offset where they start. The first visit
// of a statement decodes it into a record; later visits read the record
// instead of searching the text again. A record holds the statement's shape,
// its compiled expressions, the call's parameter binding, and targets that
// are worked out only when first needed (a branch that is never skipped
// never searches for where it would have gone on).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>

#include "exec/decode.h"
#include "expr/evaluate.h"
#include "expr/operators.h"
#include "model/frame.h"
#include "model/functable.h"

// One "arg" parameter of a call and the argument piece bound to it.
struct CBinding {
    int32_t name = -1;
    bool given = false;      // false: the call has fewer pieces, and it is bound to 0
    std::string_view piece;  // the argument text, trimmed
    const CCompiledExpr* expr = nullptr;  // its compiled expression, or null
    int32_t copyOf = -1;      // compiled to a bare name: the name copied
    bool firstOfName = true;  // no earlier parameter of the call has the name
};

struct CStatementRecord;

// A way from one statement to the next one run, found once: from a position
// the run goes on at, the first statement past the filler there, and its
// record. Both depend on the text alone.
struct CLink {
    int32_t at = -1;  // -1: not worked out yet
    CStatementRecord* record = nullptr;
};

// A for loop that counts: its condition compares the step variable with a
// number or another variable (i < n), and its step adds, subtracts or
// multiplies the variable by a number (i = i + 1). While the variable holds a
// real, as the for's first assignment and its step leave it, the end of a
// pass is worked out on the variable's own slot: the two tests and the step
// can then neither fail nor change any variable but the counter, so one
// lookup serves all three.
struct CCountingPass {
    COp test = COp::Unknown;
    COperandRef bound;  // the test's right operand, never the counter
    // The step: counter * stepBy, or counter + stepBy (a subtraction adds
    // the negated number, which IEEE arithmetic makes the same to the bit).
    bool stepMultiplies = false;
    double stepBy = 0.0;
};

// A for or while statement, planned on its first run. The checks are all
// made at once, but a fault is reported where the statement's run meets it:
// an early one before the for's first assignment is evaluated, a late one
// after it.
struct CLoopPlan {
    std::string_view earlyFault;
    std::string_view lateFault;
    int32_t initName = -1;  // the for's first assignment; -1 for while
    std::string_view init;
    const CCompiledExpr* initExpr = nullptr;
    CLoopEntry entry;       // what the loop pushes when it is entered
    CLink round;            // from the "{": the block's first statement
    CLink out;              // from the "}": the statement after the loop
    CCountingPass counting;  // when entry.counting points at it
};

// What the executor does with a record. if and else, the commonest
// built-ins, have their condition in the record (compiled when the run
// keeps records), and run in line, without a handler.
// Update: an assignment `a = a op ...` whose expression has an updater
// (evaluate.h), which stores into a's variable in place when it exists.
enum class ERecordOp : uint8_t { Assign, Update, Call, If, Else, Handler };

struct CStatementRecord {
    CStatementShape shape;
    ERecordOp op = ERecordOp::Assign;
    bool hasCondition = false;                 // if and else: the first argument, when there is one,
    std::string_view conditionText;            // as text
    const CCompiledExpr* condition = nullptr;  // and compiled, when the run keeps records
    int32_t target = -1;  // assignment: the name and the compiled expression
    const CCompiledExpr* expr = nullptr;
    int32_t copyOf = -1;    // assignment of a bare name, compiled: the name copied
    std::string_view* args = nullptr;           // built-in: its argument pieces,
    const CCompiledExpr** argExprs = nullptr;   // their compiled expressions (null with the cache off)
    int32_t argsCount = 0;
    const CCallTarget* callee = nullptr;  // call: null when no function has the name
    CBinding* bindings = nullptr;         // its bindings
    int32_t bindCount = 0;
    int32_t skipTo = -1;             // if and else: where the run goes on past the branch; -1 not yet known
    CLoopPlan* loopPlan = nullptr;   // for and while: null until made
    CLink fallThrough;  // from shape.next
    CLink skip;         // if and else: from skipTo
    CLink entry;        // call: from the start of the callee's body
};

// One entry per text offset, all zero at first. The entries come from
// calloc, whose large blocks the system hands out untouched: only the pages
// of offsets where statements actually run ever take memory, so a huge
// script with a small hot part costs no more to start than a small one.
class COffsetTable {
public:
    void Reset(size_t size) {
        m_entries.reset(static_cast<int32_t*>(std::calloc(size, sizeof(int32_t))));
        if (!m_entries && size > 0) throw std::bad_alloc();
    }
    int32_t& operator[](size_t offset) { return m_entries.get()[offset]; }

private:
    struct CFree {
        void operator()(int32_t* p) const { std::free(p); }
    };
    std::unique_ptr<int32_t[], CFree> m_entries;
};
