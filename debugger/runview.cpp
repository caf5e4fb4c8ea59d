// runview.cpp: reading a paused run's state.
#include "debugger/runview.h"

#include "exec/decode.h"
#include "exec/statements.h"
#include "model/numconv.h"
#include "script/fatal.h"

namespace {

// The result is indexed by id, so each id must be below Count(). An id the name table never lists
// keeps an empty view.
std::vector<std::string_view> NamesById(const CScriptRun& run) {
    std::vector<std::string_view> names(static_cast<size_t>(run.Names().Count()));
    run.Names().ForEachName([&](std::string_view name, int32_t id) { names[static_cast<size_t>(id)] = name; });
    return names;
}

// The function whose body the frame runs: the one whose body's "}" it ends
// at (a name defined twice runs its last body, under the same name).
std::string FunctionOfFrame(const CScriptRun& run, const CFrame& frame, int32_t depth) {
    // Depth 0 is always main's frame, so no definition is looked up for it; a frame that no body's
    // end matches gets an empty name.
    if (depth == 0) return "main";
    for (const CFunctionDefinition& definition : run.Functions().Definitions())
        if (definition.bodyEnd == frame.m_end) return definition.name;
    return {};
}

// The scan does not stop at the first match, so the last definition with the name wins: with two
// bodies named f, it gives the second.
const CFunctionDefinition* DefinitionNamed(const CScriptRun& run, std::string_view name) {
    const CFunctionDefinition* found = nullptr;
    for (const CFunctionDefinition& definition : run.Functions().Definitions())
        if (definition.name == name) found = &definition;
    return found;
}

// Parameters first, in the order the function names them, then the locals
// in the order they were made.
void SortFrameVariables(const CScriptRun& run, const CFrame& frame, const std::vector<std::string_view>& names,
                        CFrameView& view) {
    const CFunctionDefinition* definition = DefinitionNamed(run, view.function);
    // Marking by id keeps each parameter from being listed again among the locals.
    std::vector<bool> isParam(names.size(), false);
    if (definition) {
        for (const CParameter& param : definition->params) {
            const int32_t id = run.Names().Find(param.name);
            // A parameter name missing from the name table, or one without a variable in this
            // frame, is left out.
            if (id < 0) continue;
            isParam[static_cast<size_t>(id)] = true;
            if (const CVariable* v = frame.m_locals.FindListed(id)) view.params.push_back(ViewOfVariable(param.name, *v));
        }
    }
    frame.m_locals.ForEachVariable([&](int32_t id, const CVariable& v) {
        if (!isParam[static_cast<size_t>(id)]) view.locals.push_back(ViewOfVariable(names[static_cast<size_t>(id)], v));
    });
}

}  // namespace

// The text comes from AsReal either way, so only `whole` records whether the variable's kind is
// integer.
CVariableView ViewOfVariable(std::string_view name, const CVariable& variable) {
    return {std::string(name), FormatPrintNumber(variable.AsReal()), variable.kind == kKindInt};
}

CStatementPlace NextStatement(const CScriptRun& run, bool mainReturned) {
    if (mainReturned || !run.HasFrame()) return {};
    const CFrame& frame = run.Top();
    const std::string_view text = run.Text().View();
    CStatementPlace place;
    // A position before the body's limit means a statement stands there. Otherwise the pass has
    // ended and the next statement is the loop's test.
    if (frame.m_pos < frame.m_limit) {
        place.start = frame.m_pos;
        CStatementShape shape;
        CDecodeFault fault;
        // A statement that cannot be decoded fails when it runs; until then
        // it is shown up to the end of its line.
        if (DecodeStatement(run.Text(), frame.m_pos, shape, fault)) {
            place.end = shape.next;
        } else {
            // For example, an undecodable statement at byte 10 with a newline at 25 ends at 25,
            // without the newline.
            const size_t lineEnd = text.find('\n', static_cast<size_t>(frame.m_pos));
            place.end = lineEnd == std::string_view::npos ? static_cast<int32_t>(text.size())
                                                          : static_cast<int32_t>(lineEnd);
        }
    } else {
        place.loopTest = true;
        // This uses the innermost open loop's "}", or the position itself when no loop is open.
        // The place spans that one byte.
        place.start = frame.m_loops.empty() ? frame.m_pos : frame.m_loops.back().close;
        place.end = place.start + 1;
    }
    place.line = LineNumberAt(text, place.start);
    return place;
}

std::vector<CFrameView> CallStack(const CScriptRun& run) {
    std::vector<CFrameView> stack;
    if (!run.HasFrame()) return stack;
    const std::vector<std::string_view> names = NamesById(run);
    const std::string_view text = run.Text().View();
    for (int32_t depth = 0; depth <= run.Depth(); ++depth) {
        const CFrame& frame = run.FrameAt(depth);
        CFrameView view;
        view.depth = depth;
        view.function = FunctionOfFrame(run, frame, depth);
        // The caller stands just past the call's ")".
        if (depth > 0) view.callLine = LineNumberAt(text, run.FrameAt(depth - 1).m_pos - 1);
        SortFrameVariables(run, frame, names, view);
        stack.push_back(std::move(view));
    }
    return stack;
}

std::vector<CVariableView> Globals(const CScriptRun& run) {
    const std::vector<std::string_view> names = NamesById(run);
    std::vector<CVariableView> globals;
    run.Globals().ForEachVariable([&](int32_t id, const CVariable& v) {
        globals.push_back(ViewOfVariable(names[static_cast<size_t>(id)], v));
    });
    return globals;
}

CTurtleView TurtleOf(const CScriptRun& run, const CTurtleCanvas& canvas) {
    const CTurtleSnapshot::Values values = run.Turtle().Read();
    const CTurtlePose& pose = canvas.Pose();
    // Position and heading come from the canvas; step size, angle and pen come from the script's
    // values. A pen value truncating to 0, such as 0.5, reads as up.
    return {pose.x, pose.y, pose.heading, values.stepSize, values.angle, TruncateToInt32(values.penDown) != 0};
}
