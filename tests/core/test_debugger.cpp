// The debugger's run: the statement about to run, the call stack, stepping
// in, over and out, breakpoints and runs to a count, and that a run moved
// by any of them goes on exactly as one never paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "exec/host.h"
#include "debugger/debugrun.h"
#include "debugger/timeline.h"
#include "program_generator.h"
#include "run_outcome.h"

namespace {

class CCaptureOutput : public COutputSink {
public:
    void Write(std::string_view bytes) override { m_text.append(bytes); }
    void EndLine() override { m_text += '\n'; }
    std::string m_text;
};

// A debugger's run with its output kept.
struct CDebugged {
    explicit CDebugged(const std::string& script, int64_t tickLimit = -1)
        : run(output, NoJoysticks(), tickLimit) {
        run.Start(script, "");
    }
    CCaptureOutput output;
    CDebugRun run;
};

// Everything a stop shows, to compare two stops.
struct CStopState {
    int64_t statements;
    CStatementPlace next;
    std::vector<CFrameView> stack;
    std::vector<CVariableView> globals;
    CTurtleView turtle;
    int64_t ms;
    std::string output;
    bool operator==(const CStopState&) const = default;
};

std::vector<uint32_t> PixelsOf(CDebugRun& run) {
    const CPixelBuffer& frame = run.Clock().Frame();
    const uint32_t* data = frame.Data();
    return {data, data + static_cast<size_t>(frame.Width()) * static_cast<size_t>(frame.Height())};
}

CStopState StateOf(CDebugged& d) {
    return {d.run.StatementsRun(), d.run.Next(),     d.run.CallStack(),  d.run.Globals(),
            d.run.Turtle(),        d.run.ClockMs(), d.output.m_text};
}

// Lines of the statements as stepping meets them, up to the end.
std::vector<int32_t> SteppedLines(const std::string& script) {
    CDebugged d(script);
    std::vector<int32_t> lines;
    while (!d.run.Ended()) {
        lines.push_back(d.run.Next().line);
        d.run.Step();
    }
    return lines;
}

// g is a global: a call's argument is evaluated in the callee's scope.
const std::string kCalls =
    "g = 0;\n"             // 1
    "@f(arg n){\n"         // 2
    "  if (n > 0) {\n"     // 3
    "    print(n);\n"      // 4
    "    g = n - 1;\n"     // 5
    "    f(g);\n"          // 6
    "  }\n"                // 7
    "}\n"                  // 8
    "@main(){\n"           // 9
    "  x = 0.5;\n"         // 10
    "  g = 2;\n"           // 11
    "  f(g);\n"            // 12
    "  print(9);\n"        // 13
    "}\n";

TEST(DebugRun, StepsMeetEveryStatementInOrderWithLoopTestsAtTheBrace) {
    const struct {
        std::string script;
        std::vector<int32_t> lines;
    } cases[] = {
        {kCalls, {10, 11, 12, 3, 4, 5, 6, 3, 4, 5, 6, 3, 13}},
        // The declarations before main are not statements; a test at the
        // end of each pass is, on the "}".
        {"x = 1;\n@main(){\n  for(i = 0, i < 2, i = i + 1) {\n    wait(10);\n  }\n  print(i);\n}\n",
         {3, 4, 5, 4, 5, 6}},
        // A wait as the last statement: the run ends after it has passed.
        {"@main(){ wait(30); }", {1}},
        {"@main(){ }", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(SteppedLines(c.script), c.lines);
    }
}

TEST(DebugRun, TheNextStatementIsGivenByItsOffsets) {
    const std::string script = "@main(){\n  a = 1;  print(a);\n}\n";
    CDebugged d(script);
    d.run.Step();
    const CStatementPlace place = d.run.Next();
    EXPECT_EQ(script.substr(static_cast<size_t>(place.start), static_cast<size_t>(place.end - place.start)),
              "print(a)");
    EXPECT_EQ(place.line, 2);
    EXPECT_FALSE(place.loopTest);
}

TEST(DebugRun, TheListenerSeesEachStatementWithItsNumberLineAndTime) {
    CCaptureOutput output;
    CDebugRun run(output, NoJoysticks());
    std::vector<std::string> seen;
    run.SetStatementListener([&](int64_t number, const CStatementPlace& place, int64_t ms) {
        seen.push_back(std::to_string(number) + " " + std::to_string(place.line) + " " + std::to_string(ms));
    });
    run.Start("@main(){\n wait(15);\n wait(10);\n print(1);\n}", "");
    run.Continue();
    EXPECT_EQ(seen, (std::vector<std::string>{"1 2 0", "2 3 15", "3 4 25"}));
    EXPECT_EQ(run.StatementsRun(), 3);
}

TEST(DebugRun, TheCallStackShowsEachFramesFunctionCallLineParametersAndLocals) {
    CDebugged d(kCalls);
    // Into the second call of f, before its print: x, g, f(2): if, print, g, f(1): if.
    d.run.RunTo(8);
    ASSERT_EQ(d.run.Next().line, 4);
    const std::vector<CFrameView> stack = d.run.CallStack();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[0], (CFrameView{"main", 0, 0, {}, {{"x", "0.5", false}}}));
    EXPECT_EQ(stack[1], (CFrameView{"f", 1, 12, {{"n", "2", true}}, {}}));
    EXPECT_EQ(stack[2], (CFrameView{"f", 2, 6, {{"n", "1", true}}, {}}));
    // The globals: the script's own among those every run declares.
    const std::vector<CVariableView> globals = d.run.Globals();
    EXPECT_NE(std::find(globals.begin(), globals.end(), CVariableView{"g", "1", true}), globals.end());
}

// A whole number and a real that print the same are told apart.
TEST(DebugRun, ValuesReadAsPrintWritesThemWholeAndRealApart) {
    CDebugged d("@main(){\n a = 3;\n b = 3.0 + 0;\n c = 1 / 3;\n d = 1e7 * 3;\n print(a, b, c, d);\n}");
    d.run.RunTo(4);
    const std::vector<CFrameView> stack = d.run.CallStack();
    const std::vector<CVariableView> locals = stack.at(0).locals;
    ASSERT_EQ(locals.size(), 4u);
    d.run.Continue();
    std::string shown;
    for (const CVariableView& v : locals) shown += v.value;
    EXPECT_EQ(shown + "\n", d.output.m_text);
    EXPECT_TRUE(locals[0].whole);
    EXPECT_FALSE(locals[1].whole);
}

TEST(DebugRun, StepOverRunsACallWholeAndStepOutLeavesTheFunction) {
    CDebugged d(kCalls);
    d.run.RunTo(2);
    ASSERT_EQ(d.run.Next().line, 12);
    EXPECT_EQ(d.run.StepOver(), CDebugRun::EStop::Paused);
    EXPECT_EQ(d.run.Next().line, 13);
    EXPECT_EQ(d.output.m_text, "2\n1\n");

    CDebugged out(kCalls);
    out.run.RunTo(4);  // in f, before its print
    ASSERT_EQ(out.run.Depth(), 1);
    EXPECT_EQ(out.run.StepOut(), CDebugRun::EStop::Paused);
    EXPECT_EQ(out.run.Depth(), 0);
    EXPECT_EQ(out.run.Next().line, 13);
    // Out of main is to the end.
    EXPECT_EQ(out.run.StepOut(), CDebugRun::EStop::Ended);
    EXPECT_EQ(out.output.m_text, "2\n1\n9\n");
}

TEST(DebugRun, ABreakpointInARecursiveFunctionStopsAtEachCall) {
    CDebugged d(kCalls);
    d.run.SetBreakpoint(4, true);
    std::vector<std::string> stops;
    while (d.run.Continue() == CDebugRun::EStop::Breakpoint) {
        const std::vector<CFrameView> stack = d.run.CallStack();
        stops.push_back(std::to_string(d.run.Next().line) + " depth " + std::to_string(stack.size() - 1) +
                        " n=" + stack.back().params.at(0).value);
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"4 depth 1 n=2", "4 depth 2 n=1"}));
    EXPECT_EQ(d.output.m_text, "2\n1\n9\n");
    // Stepping over a call stops at a breakpoint inside it.
    CDebugged over(kCalls);
    over.run.RunTo(2);
    over.run.SetBreakpoint(5, true);
    EXPECT_EQ(over.run.StepOver(), CDebugRun::EStop::Breakpoint);
    EXPECT_EQ(over.run.Next().line, 5);
}

// A drawing with waits, calls and a loop: any mix of moves that reaches
// statement K shows the same state as a run straight to K, and a run
// continued from there ends as a run that never paused.
const std::string kDrawing =
    "@side(arg len){\n"
    "  sys_step_size = len;\n"
    "  wait(30);\n"
    "  sys_angle = sys_angle + 1.5;\n"
    "}\n"
    "@main(){\n"
    "  sys_pendown_flg = 1;\n"
    "  for (k = 0, k < 6, k = k + 1) {\n"
    "    side(k * 8 + 4);\n"
    "    print(k, sys_angle);\n"
    "  }\n"
    "  wait(40);\n"
    "}\n";

TEST(DebugRun, AnyWayToAPointShowsTheSameStateAndGoesOnAsAnUnpausedRun) {
    CDebugged whole(kDrawing);
    whole.run.Continue();
    ASSERT_TRUE(whole.run.MainReturned());
    const int64_t total = whole.run.StatementsRun();
    for (const int64_t k : {int64_t{0}, int64_t{1}, int64_t{5}, int64_t{17}, total - 1}) {
        SCOPED_TRACE(k);
        CDebugged straight(kDrawing);
        straight.run.RunTo(k);
        CDebugged stepped(kDrawing);
        while (stepped.run.StatementsRun() < k) stepped.run.Step();
        // Slices of one and of three.
        CDebugged mixed(kDrawing);
        while (mixed.run.StatementsRun() < k && !mixed.run.Ended()) {
            const int64_t at = mixed.run.StatementsRun();
            if (at % 2 == 0) mixed.run.Step();
            else mixed.run.RunTo(std::min(k, at + 3));
        }
        EXPECT_EQ(StateOf(mixed), StateOf(straight));
        EXPECT_EQ(StateOf(stepped), StateOf(straight));

        for (CDebugged* d : {&straight, &stepped, &mixed}) {
            d->run.ClearBreakpoints();
            d->run.Continue();
            EXPECT_EQ(StateOf(*d), StateOf(whole));
            EXPECT_EQ(PixelsOf(d->run), PixelsOf(whole.run));
        }
    }
}

TEST(DebugRun, ErrorsAndTheTickLimitEndTheRun) {
    CDebugged error("@main(){\n a = 1;\n nosuch(a);\n}");
    EXPECT_EQ(error.run.Continue(), CDebugRun::EStop::Ended);
    ASSERT_TRUE(error.run.Error());
    EXPECT_EQ(error.run.StatementsRun(), 2);  // the statement that failed began
    EXPECT_EQ(error.run.Next().line, 0);

    CDebugged ticks("@main(){ wait(1000); print(1); }", 5);
    EXPECT_EQ(ticks.run.Step(), CDebugRun::EStop::Ended);
    EXPECT_TRUE(ticks.run.TickLimitReached());
    EXPECT_EQ(ticks.output.m_text, "");

    CDebugged unprepared("@main( { }");
    EXPECT_TRUE(unprepared.run.Ended());
    EXPECT_TRUE(unprepared.run.Error());
}

}  // namespace

namespace {

// The joysticks of the recording host, which the unpaused run reads.
class CRecordingJoysticks : public CJoystickSource {
public:
    uint32_t JoyGetNumDevs() override { return m_host.JoyGetNumDevs(); }
    uint32_t JoyGetPos(uint32_t id, CJoyInfo& info) override { return m_host.JoyGetPos(id, info); }

private:
    CTurtleSnapshot m_turtle;
    qptest::CRecordingHost m_host{m_turtle};
};

// Generated scripts driven by a seeded mix of moves (steps in, over and out,
// runs on to breakpoints set and cleared on the way, runs to a count) end
// with the output and error of a run that never paused, within the same
// number of statements.
TEST(DebugRun, GeneratedScriptsDrivenByAnyMovesEndAsUnpausedRuns) {
    constexpr int64_t kBudget = 3000;
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        const std::string script = qptest::CProgramGenerator(seed).Script();
        const qptest::CRunOutcome whole =
            qptest::RunOneWay(script, ETextEncoding::Cp932, "3,2.5,", {true, 0, kBudget});
        CCaptureOutput output;
        CRecordingJoysticks joysticks;
        CDebugRun run(output, joysticks);
        run.SetStatementLimit(kBudget);
        run.Start(script, "3,2.5,");
        uint64_t dice = seed * 0x9E3779B97F4A7C15u;
        while (!run.Ended() && run.StatementsRun() < kBudget) {
            dice = dice * 6364136223846793005u + 1442695040888963407u;
            const uint32_t roll = static_cast<uint32_t>(dice >> 33);
            switch (roll % 6) {
                case 0: run.Step(); break;
                case 1: run.StepOver(); break;
                case 2: run.StepOut(); break;
                case 3: run.SetBreakpoint(static_cast<int32_t>(roll / 6 % 40), roll % 4 != 0); break;
                case 4: run.Continue(); break;
                default: run.RunTo(run.StatementsRun() + roll / 6 % 50); break;
            }
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + script);
        EXPECT_EQ(output.m_text, whole.out);
        EXPECT_EQ(run.Error() ? run.Error()->Text() : "", whole.error);
        EXPECT_EQ(!run.Ended(), whole.budgetSpent);
    }
}

}  // namespace

namespace {

// A joystick whose buttons change at every query, so that a replay that
// asked the device again would draw differently.
class CChangingJoystick final : public CJoystickSource {
public:
    uint32_t JoyGetNumDevs() override { return 1; }
    uint32_t JoyGetPos(uint32_t, CJoyInfo& info) override {
        info.buttons = ++m_queries % 4;
        return JOYERR_NOERROR;
    }

private:
    uint32_t m_queries = 0;
};

// Turns by the buttons it reads, prints them, draws.
const std::string kJoystickDrawing =
    "@main(){\n"
    "  sys_pendown_flg = 1;\n"
    "  sys_step_size = 40;\n"
    "  for (k = 0, k < 8, k = k + 1) {\n"
    "    joyGetKeyCode(b, 0);\n"
    "    sys_angle = b;\n"
    "    print(k, b);\n"
    "    wait(30);\n"
    "  }\n"
    "}\n";

struct CTimelineState {
    CStopState stop;
    std::vector<uint32_t> pixels;
    bool operator==(const CTimelineState&) const = default;
};

CTimelineState StateOf(CTimeline& timeline) {
    CDebugRun& run = timeline.Run();
    return {{run.StatementsRun(), run.Next(), run.CallStack(), run.Globals(), run.Turtle(), run.ClockMs(),
             timeline.Output()},
            PixelsOf(run)};
}

TEST(Timeline, AnyEarlierPointShowsTheRunAsItWasThenWithTheRecordedJoystick) {
    CChangingJoystick joystick;
    CTimeline timeline(kJoystickDrawing, "", ETextEncoding::Cp932, joystick);
    // The states met on the way, by stepping.
    std::vector<CTimelineState> met;
    while (!timeline.Run().Ended()) {
        met.push_back(StateOf(timeline));
        timeline.GoOn().Step();
        timeline.Moved();
    }
    met.push_back(StateOf(timeline));
    const int64_t end = timeline.Furthest();
    ASSERT_EQ(static_cast<int64_t>(met.size()), end + 1);
    for (const int64_t k : {int64_t{0}, end / 3, end - 1, end, int64_t{5}}) {
        SCOPED_TRACE(k);
        timeline.GoTo(k);
        EXPECT_EQ(StateOf(timeline), met[static_cast<size_t>(k)]);
    }
    // Back one and forward one restores the state.
    timeline.GoTo(end / 2);
    timeline.StepBack();
    EXPECT_EQ(StateOf(timeline), met[static_cast<size_t>(end / 2 - 1)]);
    timeline.StepForward();
    EXPECT_EQ(StateOf(timeline), met[static_cast<size_t>(end / 2)]);
}

TEST(Timeline, RunningOnFromAnEarlierPointDropsTheLaterHistory) {
    CChangingJoystick joystick;
    CTimeline timeline(kJoystickDrawing, "", ETextEncoding::Cp932, joystick);
    timeline.GoOn().Continue();
    timeline.Moved();
    const std::string first = timeline.Output();
    timeline.GoTo(10);
    timeline.GoOn().Continue();
    timeline.Moved();
    // The joystick is asked again for the later queries: new buttons.
    EXPECT_NE(timeline.Output(), first);
    const size_t firstLine = first.find('\n') + 1;
    EXPECT_EQ(timeline.Output().substr(0, firstLine), first.substr(0, firstLine));
    timeline.GoTo(timeline.Furthest() + 5);
    EXPECT_EQ(timeline.Run().StatementsRun(), timeline.Furthest());
}

}  // namespace
