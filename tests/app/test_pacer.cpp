// Tests of the step grid that keeps the turtle's steps in time.
#include "app/pacer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using CClock = CStepPacer::CClock;

TEST(StepPacer, LateAsksGetEveryStepThatFellDueUpToOneSecond) {
    const CClock::time_point start{};
    CStepPacer pacer(start);
    struct {
        CClock::duration at;
        int64_t steps;
    } const sequence[] = {
        {9ms, 0},    {10ms, 1},  {10ms, 0},   {19999us, 0}, {45ms, 3},
        {545ms, 50},         // half a second late: all of it
        {3545ms, 100},       // three seconds late: one second's worth
        {3550ms, 1},         // and the grid goes on where it was
    };
    for (const auto& s : sequence) {
        EXPECT_EQ(pacer.TakeDue(start + s.at), s.steps)
            << "at " << std::chrono::duration<double, std::milli>(s.at).count() << " ms";
    }
    EXPECT_EQ(pacer.NextDue(), start + 3560ms);
}

TEST(StepPacer, RateShortensTheGrid) {
    const CClock::time_point start{};
    CStepPacer tenTimes(start, 10);
    EXPECT_EQ(tenTimes.NextDue(), start + 1ms);
    EXPECT_EQ(tenTimes.TakeDue(start + 100ms), 100);
    // One second's worth at a thousand times real time is 100,000 steps.
    CStepPacer fastest(start, 1000);
    EXPECT_EQ(fastest.TakeDue(start + 1s), 100000);
    EXPECT_EQ(fastest.TakeDue(start + 5s), 100000);
    EXPECT_EQ(fastest.NextDue(), start + 5s + 10us);
}

TEST(StepPacer, RestartForgetsWhatFellDueBefore) {
    const CClock::time_point start{};
    CStepPacer pacer(start);
    pacer.Restart(start + 2s);
    EXPECT_EQ(pacer.TakeDue(start + 2s + 5ms), 0);
    EXPECT_EQ(pacer.TakeDue(start + 2s + 30ms), 3);
}

}  // namespace
