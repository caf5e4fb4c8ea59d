// Tests of the thread that runs the script in the window.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/worker.h"

namespace {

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
    ASSERT_TRUE(worker.Start([&runs] { ++runs; }));
    worker.Join();
    EXPECT_EQ(runs, 2);
}

}  // namespace
