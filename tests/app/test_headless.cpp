// Tests of the headless run's virtual clock and of the script thread.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/headless.h"
#include "app/worker.h"
#include "model/turtle.h"

namespace {

class HeadlessHost : public testing::Test {
protected:
    // Shared turtle values that each host reads at every step; tests publish into it to change
    // what later steps do.
    CTurtleSnapshot m_turtle;
};

TEST_F(HeadlessHost, StepsAtEveryTenMillisecondsReachedOrPassed) {
    CHeadlessHost host(m_turtle);
    // Each row is a wait and the clock and step count expected after it; steps are the clock
    // divided by ten, rounded down, so 25 ms on from 10 gives 35 ms and 3 steps.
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

TEST_F(HeadlessHost, StepsUseThePublishedTurtleValues) {
    CHeadlessHost host(m_turtle);
    const double startX = host.Canvas().Pose().x;
    // The expected positions imply a step size of 64 moves x by one per step: 30 ms gives three
    // steps and +3, then two steps at -32 take half each, back to +2.
    m_turtle.Publish("sys_step_size", 64.0);
    host.Wait(30);
    EXPECT_DOUBLE_EQ(host.Canvas().Pose().x, startX + 3.0);
    m_turtle.Publish("sys_step_size", -32.0);
    host.Wait(20);
    EXPECT_DOUBLE_EQ(host.Canvas().Pose().x, startX + 2.0);
}

TEST_F(HeadlessHost, RunEndsRightAfterTheLastAllowedStep) {
    CHeadlessHost host(m_turtle, 3);
    host.Wait(25);
    EXPECT_EQ(host.Steps(), 2);
    // With a limit of 3, the wait that reaches the third step throws there instead of running the
    // whole 1000 ms.
    EXPECT_THROW(host.Wait(1000), CHeadlessRunOver);
    EXPECT_EQ(host.Steps(), 3);

    CHeadlessHost exact(m_turtle, 2);
    // A wait landing exactly on the limit still throws.
    EXPECT_THROW(exact.Wait(20), CHeadlessRunOver);
    EXPECT_EQ(exact.Steps(), 2);
}

TEST_F(HeadlessHost, RemainingStepsAreTakenOnlyUpToTheLimit) {
    m_turtle.Publish("sys_step_size", 64.0);
    CHeadlessHost limited(m_turtle, 5);
    const double startX = limited.Canvas().Pose().x;
    limited.Wait(20);
    // Two steps are taken by the clock, so three more reach the limit of 5 and x moves by 5; with
    // no limit none are added.
    limited.TakeRemainingSteps();
    EXPECT_EQ(limited.Steps(), 5);
    EXPECT_DOUBLE_EQ(limited.Canvas().Pose().x, startX + 5.0);

    CHeadlessHost unlimited(m_turtle);
    unlimited.Wait(20);
    unlimited.TakeRemainingSteps();
    EXPECT_EQ(unlimited.Steps(), 2);
}

TEST(WorkerThread, HandsAnEscapedExceptionToJoin) {
    CWorkerThread worker;
    ASSERT_TRUE(worker.Start([] { throw std::runtime_error("stop"); }));
    EXPECT_THROW(worker.Join(), std::runtime_error);
    // The exception is handed over once; the thread is gone afterwards.
    EXPECT_NO_THROW(worker.Join());
}

TEST(WorkerThread, CanBeStartedAgainAfterJoin) {
    CWorkerThread worker;
    int runs = 0;
    ASSERT_TRUE(worker.Start([&runs] { ++runs; }));
    worker.Join();
    // The same worker starts a second function once the first has been joined.
    ASSERT_TRUE(worker.Start([&runs] { ++runs; }));
    worker.Join();
    EXPECT_EQ(runs, 2);
}

}  // namespace
