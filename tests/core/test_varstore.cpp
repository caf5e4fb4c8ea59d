// Tests of the variable tables, the scope rule and the turtle snapshot.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>

#include "model/numconv.h"
#include "model/varstore.h"

namespace {

class VarStore : public testing::Test {
protected:
    void SetUp() override { g_globals.Clear(); }
    void TearDown() override { g_globals.Clear(); }
};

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
    CScriptEngine engine;
    AssignInt(engine, "x", 1);  // no global yet: a local
    EXPECT_EQ(engine.m_locals.KindOf("x"), kKindInt);
    EXPECT_EQ(g_globals.KindOf("x"), kKindNone);
    EXPECT_EQ(VariableKind(engine, "x"), kKindInt);

    g_globals.SetReal("x", 9.5);
    EXPECT_EQ(VariableKind(engine, "x"), kKindReal);
    AssignInt(engine, "x", 7);  // reaches the global, turning it integer
    EXPECT_EQ(g_globals.KindOf("x"), kKindInt);
    EXPECT_EQ(g_globals.GetInt("x"), 7);
    AssignReal(engine, "x", 0.25);
    EXPECT_EQ(g_globals.GetReal("x"), 0.25);
    EXPECT_EQ(engine.m_locals.GetInt("x"), 1);  // the local is left behind, unreachable

    AssignReal(engine, "y", 3.0);
    EXPECT_EQ(engine.m_locals.KindOf("y"), kKindReal);
    EXPECT_EQ(VariableKind(engine, "nothing"), kKindNone);
}

TEST_F(VarStore, SnapshotFollowsStoresOfTheTurtleNamesIntoTheGlobals) {
    g_globals.SetInt("sys_pendown_flg", 1);
    g_globals.SetReal("sys_step_size", 64.0);
    g_globals.SetInt("sys_angle", -3);  // an integer store publishes its value too
    CTurtleSnapshot::Values v = g_turtleSnapshot.Read();
    EXPECT_EQ(v.penDown, 1.0);
    EXPECT_EQ(v.stepSize, 64.0);
    EXPECT_EQ(v.angle, -3.0);

    // Locals and other tables never publish; nor do names that only look alike.
    CScriptEngine engine;
    engine.m_locals.SetReal("sys_step_size", 5.0);
    CVarTable other;
    other.SetReal("sys_angle", 5.0);
    g_globals.SetReal("sys_angle ", 5.0);
    g_globals.SetReal("Sys_angle", 5.0);
    v = g_turtleSnapshot.Read();
    EXPECT_EQ(v.stepSize, 64.0);
    EXPECT_EQ(v.angle, -3.0);

    g_globals.Clear();
    v = g_turtleSnapshot.Read();
    EXPECT_EQ(v.penDown, 0.0);
    EXPECT_EQ(v.stepSize, 0.0);
    EXPECT_EQ(v.angle, 0.0);
}

// The canvas reads the snapshot on its own thread while the script thread
// stores into g_globals, inserting new names as it goes. Run under the thread
// sanitizer this must report nothing; every value read must be one written.
TEST(TurtleSnapshotConcurrency, ReaderSeesOnlyStoredValuesWhileTheScriptWrites) {
    g_globals.Clear();
    constexpr int kStores = 20000;
    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};
    std::thread canvas([&] {
        while (!done.load()) {
            const CTurtleSnapshot::Values v = g_turtleSnapshot.Read();
            // Written values: pen 0 or 1, step i, angle -i, all whole numbers.
            if (v.penDown != 0.0 && v.penDown != 1.0) ++badReads;
            if (v.stepSize < 0.0 || v.stepSize > kStores || v.stepSize != static_cast<int>(v.stepSize)) ++badReads;
            if (v.angle > 0.0 || v.angle < -kStores) ++badReads;
        }
    });
    for (int i = 0; i <= kStores; ++i) {
        g_globals.SetInt("sys_pendown_flg", i % 2);
        g_globals.SetReal("sys_step_size", i);
        g_globals.SetReal("sys_angle", -i);
        if (i % 100 == 0) g_globals.SetInt("filler" + std::to_string(i), i);  // table grows meanwhile
    }
    done = true;
    canvas.join();
    EXPECT_EQ(badReads.load(), 0);
    const CTurtleSnapshot::Values last = g_turtleSnapshot.Read();
    EXPECT_EQ(last.penDown, 0.0);
    EXPECT_EQ(last.stepSize, kStores);
    EXPECT_EQ(last.angle, -kStores);
    g_globals.Clear();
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
