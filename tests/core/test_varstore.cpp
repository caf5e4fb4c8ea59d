// Tests of the variable tables, the scope rule and the turtle snapshot.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>

#include "model/numconv.h"
#include "model/state.h"

namespace {

class VarStore : public testing::Test {};

// The kind of what `name` reaches in the run's scope.
int32_t KindInScope(const CRunState& run, std::string_view name) {
    const CVariable* v = run.FindVariable(name);
    return v ? v->kind : kKindNone;
}

TEST_F(VarStore, KindFollowsTheLastStore) {
    CVarTable t;
    EXPECT_EQ(t.KindOf("x"), kKindNone);
    EXPECT_EQ(t.GetInt("x"), 0);
    EXPECT_EQ(t.GetReal("x"), 0.0);
    t.SetReal("x", 1.5);
    EXPECT_EQ(t.KindOf("x"), kKindReal);
    t.SetInt("x", 2);
    EXPECT_EQ(t.KindOf("x"), kKindInt);
    EXPECT_EQ(t.GetInt("x"), 2);
    t.SetReal("x", 2.5);
    EXPECT_EQ(t.KindOf("x"), kKindReal);
    EXPECT_EQ(t.GetReal("x"), 2.5);
}

TEST_F(VarStore, NamesAreExactByteStrings) {
    CVarTable t;
    t.SetInt("Name", 1);
    t.SetInt("name", 2);
    t.SetInt("name ", 3);
    t.SetInt("", 4);
    t.SetInt(std::string_view("n\0a", 3), 5);
    t.SetInt("\x83\x41", 6);
    EXPECT_EQ(t.GetInt("Name"), 1);
    EXPECT_EQ(t.GetInt("name"), 2);
    EXPECT_EQ(t.GetInt("name "), 3);
    EXPECT_EQ(t.GetInt(""), 4);
    EXPECT_EQ(t.GetInt(std::string_view("n\0a", 3)), 5);
    EXPECT_EQ(t.KindOf("n"), kKindNone);
    EXPECT_EQ(t.GetInt("\x83\x41"), 6);
    EXPECT_EQ(t.Size(), 6u);
}

TEST_F(VarStore, GlobalsWinOverLocalsForReadingAndWriting) {
    CRunState run;
    run.PushFrame(0, 0);
    CVarTable& globals = run.Globals();
    const CVarTable& locals = run.Top().m_locals;
    run.AssignInt("x", 1);  // no global yet: a local
    EXPECT_EQ(locals.KindOf("x"), kKindInt);
    EXPECT_EQ(globals.KindOf("x"), kKindNone);
    EXPECT_EQ(KindInScope(run, "x"), kKindInt);

    globals.SetReal("x", 9.5);
    EXPECT_EQ(KindInScope(run, "x"), kKindReal);
    run.AssignInt("x", 7);  // reaches the global, turning it integer
    EXPECT_EQ(globals.KindOf("x"), kKindInt);
    EXPECT_EQ(globals.GetInt("x"), 7);
    run.AssignReal("x", 0.25);
    EXPECT_EQ(globals.GetReal("x"), 0.25);
    EXPECT_EQ(locals.GetInt("x"), 1);  // the local is left behind, unreachable

    run.AssignReal("y", 3.0);
    EXPECT_EQ(locals.KindOf("y"), kKindReal);
    EXPECT_EQ(KindInScope(run, "nothing"), kKindNone);

    // A called function's frame sees the globals, not its caller's locals.
    run.PushFrame(0, 0);
    EXPECT_EQ(KindInScope(run, "x"), kKindReal);
    EXPECT_EQ(KindInScope(run, "y"), kKindNone);
    run.PopFrame();
    EXPECT_EQ(KindInScope(run, "y"), kKindReal);
}

TEST_F(VarStore, SnapshotFollowsStoresOfTheTurtleNamesIntoTheGlobals) {
    CRunState run;
    CVarTable& globals = run.Globals();
    globals.SetInt("sys_pendown_flg", 1);
    globals.SetReal("sys_step_size", 64.0);
    globals.SetInt("sys_angle", -3);  // an integer store publishes its value too
    CTurtleSnapshot::Values v = run.Turtle().Read();
    EXPECT_EQ(v.penDown, 1.0);
    EXPECT_EQ(v.stepSize, 64.0);
    EXPECT_EQ(v.angle, -3.0);

    // Locals and other tables never publish; nor do names that only look alike.
    run.PushFrame(0, 0);
    run.Top().m_locals.SetReal("sys_step_size", 5.0);
    CVarTable other;
    other.SetReal("sys_angle", 5.0);
    globals.SetReal("sys_angle ", 5.0);
    globals.SetReal("Sys_angle", 5.0);
    v = run.Turtle().Read();
    EXPECT_EQ(v.stepSize, 64.0);
    EXPECT_EQ(v.angle, -3.0);

    // Nor does another run.
    CRunState second;
    second.Globals().SetReal("sys_angle", 5.0);
    EXPECT_EQ(run.Turtle().Read().angle, -3.0);

    globals.Clear();
    v = run.Turtle().Read();
    EXPECT_EQ(v.penDown, 0.0);
    EXPECT_EQ(v.stepSize, 0.0);
    EXPECT_EQ(v.angle, 0.0);
}

// The canvas reads the snapshot on its own thread while the script thread
// stores into the globals, inserting new names as it goes. Run under the
// thread sanitizer this must report nothing; every value read must be one
// written.
TEST(TurtleSnapshotConcurrency, ReaderSeesOnlyStoredValuesWhileTheScriptWrites) {
    CRunState run;
    CVarTable& globals = run.Globals();
    const CTurtleSnapshot& turtle = run.Turtle();
    constexpr int kStores = 20000;
    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};
    std::thread canvas([&] {
        while (!done.load()) {
            const CTurtleSnapshot::Values v = turtle.Read();
            // Written values: pen 0 or 1, step i, angle -i, all whole numbers.
            if (v.penDown != 0.0 && v.penDown != 1.0) ++badReads;
            if (v.stepSize < 0.0 || v.stepSize > kStores || v.stepSize != static_cast<int>(v.stepSize)) ++badReads;
            if (v.angle > 0.0 || v.angle < -kStores) ++badReads;
        }
    });
    for (int i = 0; i <= kStores; ++i) {
        globals.SetInt("sys_pendown_flg", i % 2);
        globals.SetReal("sys_step_size", i);
        globals.SetReal("sys_angle", -i);
        if (i % 100 == 0) globals.SetInt("filler" + std::to_string(i), i);  // table grows meanwhile
    }
    done = true;
    canvas.join();
    EXPECT_EQ(badReads.load(), 0);
    const CTurtleSnapshot::Values last = turtle.Read();
    EXPECT_EQ(last.penDown, 0.0);
    EXPECT_EQ(last.stepSize, kStores);
    EXPECT_EQ(last.angle, -kStores);
}

TEST(IntegerConversion, TruncatesTowardZeroAndMapsTheRestToTheSmallestInteger) {
    const struct {
        double in;
        int32_t out;
    } cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {0.99, 0},
        {-0.99, 0},
        {1.9, 1},
        {-1.9, -1},
        {2147483647.0, 2147483647},
        {2147483647.9, 2147483647},
        {2147483648.0, INT32_MIN},
        {-2147483648.0, INT32_MIN},
        {-2147483648.9, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {1e300, INT32_MIN},
        {-1e300, INT32_MIN},
        {std::numeric_limits<double>::infinity(), INT32_MIN},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncateToInt32(c.in), c.out) << c.in;
    EXPECT_EQ(WrapInt32(int64_t{2147483647} + 1), INT32_MIN);
    EXPECT_EQ(WrapInt32(int64_t{INT32_MIN} * -1), INT32_MIN);
    EXPECT_EQ(WrapInt32(int64_t{65536} * 65536 + 5), 5);
}

}  // namespace
