// Tests of the virtual clock: the steps it times and the one stepping rule.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "exec/clock.h"
#include "model/turtle.h"

namespace {

class VirtualClock : public testing::Test {
protected:
    CTurtleSnapshot m_turtle;
};

TEST_F(VirtualClock, StepsAtEveryTenMillisecondsReachedOrPassed) {
    CVirtualClock host(m_turtle);
    struct {
        int32_t wait;
        int64_t clock;
        int64_t steps;
    } const sequence[] = {
        {0, 0, 0},   {9, 9, 0},   {1, 10, 1},  {25, 35, 3}, {5, 40, 4},
        {-50, 40, 4},  // a negative wait takes no time
        {1000, 1040, 104},
    };
    for (const auto& s : sequence) {
        host.Wait(s.wait);
        EXPECT_EQ(host.ClockMs(), s.clock) << "after wait(" << s.wait << ")";
        EXPECT_EQ(host.Steps(), s.steps) << "after wait(" << s.wait << ")";
    }
}

TEST_F(VirtualClock, StepsUseThePublishedTurtleValues) {
    CVirtualClock host(m_turtle);
    const double startX = host.Canvas().Pose().x;
    m_turtle.Publish("sys_step_size", 64.0);
    host.Wait(30);
    EXPECT_DOUBLE_EQ(host.Canvas().Pose().x, startX + 3.0);
    m_turtle.Publish("sys_step_size", -32.0);
    host.Wait(20);
    EXPECT_DOUBLE_EQ(host.Canvas().Pose().x, startX + 2.0);
}

TEST_F(VirtualClock, RunEndsRightAfterTheLastAllowedStep) {
    CVirtualClock host(m_turtle, 3);
    host.Wait(25);
    EXPECT_EQ(host.Steps(), 2);
    EXPECT_THROW(host.Wait(1000), CHeadlessRunOver);
    EXPECT_EQ(host.Steps(), 3);

    CVirtualClock exact(m_turtle, 2);
    EXPECT_THROW(exact.Wait(20), CHeadlessRunOver);
    EXPECT_EQ(exact.Steps(), 2);
}

TEST_F(VirtualClock, RemainingStepsAreTakenOnlyUpToTheLimit) {
    m_turtle.Publish("sys_step_size", 64.0);
    CVirtualClock limited(m_turtle, 5);
    const double startX = limited.Canvas().Pose().x;
    limited.Wait(20);
    limited.TakeRemainingSteps();
    EXPECT_EQ(limited.Steps(), 5);
    EXPECT_DOUBLE_EQ(limited.Canvas().Pose().x, startX + 5.0);

    CVirtualClock unlimited(m_turtle);
    unlimited.Wait(20);
    unlimited.TakeRemainingSteps();
    EXPECT_EQ(unlimited.Steps(), 2);
}

// What the steps give when each one is taken: the reference for the steps a
// virtual clock counts without taking.
CTurtleCanvas SteppedOneByOne(const std::vector<std::pair<CTurtleSnapshot::Values, int64_t>>& stretches) {
    CTurtleCanvas canvas;
    for (const auto& [values, steps] : stretches)
        for (int64_t i = 0; i < steps; ++i) canvas.Advance(values);
    canvas.ComposeFrame();
    return canvas;
}

void Publish(CTurtleSnapshot& turtle, const CTurtleSnapshot::Values& v) {
    turtle.Publish("sys_pendown_flg", v.penDown);
    turtle.Publish("sys_step_size", v.stepSize);
    turtle.Publish("sys_angle", v.angle);
}

TEST_F(VirtualClock, LongWaitsGiveThePictureOfEveryStepTaken) {
    // Standing still with the pen down after a curve; turning on the spot,
    // either way, pen down or up, with a step size of -0.0, or by a turn
    // that is not a number or beyond the bound; a turn too small to change
    // the heading any more; a step along the heading that is too small to
    // move the turtle.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CTurtleSnapshot::Values curve{1.0, 64.0, 3.0}, still{1.0, 0.0, 0.0}, turning{1.0, 0.0, 8.0},
        back{0.0, -0.0, -1.7}, over{1.0, 0.0, 1e9}, lost{0.0, 0.0, nan}, tiny{1.0, 1e-300, 1e-300};
    const std::vector<std::pair<CTurtleSnapshot::Values, int64_t>> stretches = {
        {curve, 50}, {still, 3000}, {turning, 2000}, {back, 777}, {over, 30}, {curve, 9},
        {tiny, 1000}, {curve, 7}, {still, 10}, {lost, 20}, {curve, 3}};
    CVirtualClock host(m_turtle);
    for (const auto& [values, steps] : stretches) {
        Publish(m_turtle, values);
        host.Wait(static_cast<int32_t>(steps * 10));
    }
    CTurtleCanvas reference = SteppedOneByOne(stretches);
    EXPECT_EQ(host.Steps(), 6906);
    EXPECT_EQ(std::bit_cast<uint64_t>(host.Canvas().Pose().x), std::bit_cast<uint64_t>(reference.Pose().x));
    EXPECT_EQ(std::bit_cast<uint64_t>(host.Canvas().Pose().y), std::bit_cast<uint64_t>(reference.Pose().y));
    EXPECT_EQ(std::bit_cast<uint64_t>(host.Canvas().Pose().heading),
              std::bit_cast<uint64_t>(reference.Pose().heading));
    EXPECT_TRUE(host.Frame() == reference.Frame());
}

TEST_F(VirtualClock, ATurtleStandingStillWaitsTheLongestWaitAtOnce) {
    CVirtualClock unlimited(m_turtle);
    unlimited.Wait(INT32_MAX);
    unlimited.Wait(INT32_MAX);
    EXPECT_EQ(unlimited.ClockMs(), 2 * int64_t{INT32_MAX});
    EXPECT_EQ(unlimited.Steps(), 2 * int64_t{INT32_MAX} / 10);

    // The step limit still ends the run where it falls.
    CVirtualClock limited(m_turtle, 1000);
    limited.Wait(5);
    EXPECT_THROW(limited.Wait(INT32_MAX), CHeadlessRunOver);
    EXPECT_EQ(limited.Steps(), 1000);

    // Turning on the spot: the heading is summed step by step, which for
    // the longest wait is over in a fraction of a second.
    Publish(m_turtle, {1.0, 0.0, 1.0});
    CVirtualClock turning(m_turtle);
    turning.Wait(INT32_MAX);
    EXPECT_EQ(turning.Steps(), int64_t{INT32_MAX} / 10);
    EXPECT_GT(turning.Canvas().Pose().heading, 3.7e6);
    Publish(m_turtle, {});

    CVirtualClock afterMain(m_turtle, 2000000000);
    afterMain.TakeRemainingSteps();
    EXPECT_EQ(afterMain.Steps(), 2000000000);
}

}  // namespace
