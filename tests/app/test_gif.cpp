// test_gif.cpp: the GIF recorder driven step by step over a small canvas and
// read back with giflib's decoder: each frame, drawn over the ones before,
// must be the canvas's frame at the step where the frame starts.
#include "app/gif.h"

#include <gtest/gtest.h>
#include <gif_lib.h>

#include <filesystem>
#include <map>

#include "tests/app/e2e_support.h"
#include "tests/app/gif_reader.h"

namespace {

constexpr int32_t kWidth = 90;
constexpr int32_t kHeight = 60;

// A stretch of the turtle's run: its values, for `steps` steps; `still`
// stretches are counted without being taken, as the headless clock does with
// a turtle standing still.
struct CLeg {
    CTurtleSnapshot::Values values;
    int64_t steps;
    bool still = false;
};

// Runs the legs through a canvas and the recorder; returns the canvas's
// frame after every step taken or counted.
std::map<int64_t, CPixelBuffer> Record(CGifRecorder& gif, const std::vector<CLeg>& legs,
                                       int64_t& steps) {
    CTurtleCanvas canvas(kWidth, kHeight);
    std::map<int64_t, CPixelBuffer> frames;
    frames.emplace(0, CPixelBuffer(kWidth, kHeight));
    steps = 0;
    for (const CLeg& leg : legs) {
        if (leg.still) {
            gif.AfterSteps(steps, steps + leg.steps, nullptr, canvas);
            steps += leg.steps;
            continue;
        }
        for (int64_t i = 0; i < leg.steps; ++i) {
            const CTurtleStep step = canvas.Advance(leg.values);
            gif.AfterSteps(steps, steps + 1, &step, canvas);
            ++steps;
            canvas.ComposeFrame();
            frames.insert_or_assign(steps, canvas.Frame());
        }
    }
    canvas.ComposeFrame();
    EXPECT_EQ(gif.Finish(canvas.Frame(), steps), std::nullopt);
    return frames;
}

// The picture at a step counted without being taken is the one before it.
const CPixelBuffer& PictureAt(const std::map<int64_t, CPixelBuffer>& frames, int64_t step) {
    return std::prev(frames.upper_bound(step))->second;
}

TEST(GifRecorder, EveryFrameIsTheCanvasAtItsStartAndTheLastIsHeld) {
    // Pen down in a curve, pen up straight on, a long stand (longer than one
    // frame's delay can say), then a turn on the spot and a curve back.
    const std::vector<CLeg> legs = {
        {{1, 64, 3}, 45},  {{0, 128, 0}, 9},  {{0, 0, 0}, 70000, true},
        {{1, 0, 6}, 3},    {{1, -96, -2}, 31}, {{1, 0, 0}, 5, true},
    };
    for (const int32_t every : {1, 2, 7}) {
        SCOPED_TRACE(every);
        CTempDir dir;
        CGifRecorder gif(every);
        ASSERT_EQ(gif.Open(dir.File("a.gif"), "", kWidth, kHeight), std::nullopt);
        int64_t steps = 0;
        const auto frames = Record(gif, legs, steps);

        const auto read = ReadGif(dir.File("a.gif"), [](int64_t) { return true; });
        ASSERT_TRUE(read);
        EXPECT_EQ(read->width, kWidth);
        EXPECT_EQ(read->height, kHeight);
        EXPECT_EQ(read->palette, (std::vector<uint32_t>{kColourWhite, kColourBlack}));
        EXPECT_TRUE(read->loopsForever);
        int64_t total = 0;
        for (size_t i = 0; i < read->delays.size(); ++i) {
            EXPECT_GT(read->delays[i], 0);
            EXPECT_EQ(read->disposals[i], DISPOSE_DO_NOT);
            total += read->delays[i];
        }
        EXPECT_EQ(total, steps + kGifFinalHold);
        EXPECT_GE(read->delays.back(), kGifFinalHold);
        for (const auto& [start, picture] : read->kept) {
            SCOPED_TRACE(start);
            ASSERT_TRUE(picture == PictureAt(frames, start));
        }
        EXPECT_TRUE(*read->last == PictureAt(frames, steps));
        // Frames for every N steps while the turtle moves, none for the stand
        // beyond those its length needs.
        const int64_t moving = 45 + 9 + 3 + 31;
        EXPECT_LE(read->delays.size(), static_cast<size_t>(moving / every + 6));
    }
}

TEST(GifRecorder, FramesHoldOnlyWhatChanged) {
    CTempDir dir;
    CGifRecorder gif(2);
    ASSERT_EQ(gif.Open(dir.File("a.gif"), "", kCanvasWidth, kCanvasHeight), std::nullopt);
    CTurtleCanvas canvas;
    for (int64_t step = 0; step < 400; ++step) {
        const CTurtleStep taken = canvas.Advance({1, 64, 1});
        gif.AfterSteps(step, step + 1, &taken, canvas);
    }
    canvas.ComposeFrame();
    ASSERT_EQ(gif.Finish(canvas.Frame(), 400), std::nullopt);
    // 201 frames of a marker moving a pixel at a time: a whole canvas per
    // frame would take far more.
    const auto read = ReadGif(dir.File("a.gif"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->delays.size(), 201u);
    EXPECT_LT(std::filesystem::file_size(dir.File("a.gif")), 40'000u);
}

TEST(GifRecorder, RefusedTargetsAreLeftAloneAndAnUnfinishedFileLeavesNothing) {
    CTempDir dir;
    dir.Write("s.txt", "@main() { }\n");
    for (const std::string& target : {dir.Path(), std::string("/dev/null"), dir.File("s.txt")}) {
        CGifRecorder gif;
        EXPECT_NE(gif.Open(target, dir.File("s.txt"), kWidth, kHeight), std::nullopt) << target;
    }
    EXPECT_EQ(CGifRecorder().Open(dir.File("no/dir/a.gif"), "", kWidth, kHeight),
              "No such file or directory");
    {
        CGifRecorder gif;
        ASSERT_EQ(gif.Open(dir.File("a.gif"), "", kWidth, kHeight), std::nullopt);
        CTurtleCanvas canvas(kWidth, kHeight);
        const CTurtleStep taken = canvas.Advance({1, 64, 0});
        gif.AfterSteps(0, 2, &taken, canvas);
    }  // never finished
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
