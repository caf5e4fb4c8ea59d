// test_canvas.cpp: the turtle's motion step, the pixel primitives and the
// composed frame.
#include "model/canvas.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "model/numconv.h"

namespace {

// Heading checks below compare exactly against degrees times this value over 180, so they pass
// only while the turtle code turns by this same truncated pi.
constexpr double kPi = 3.14159265358979;
// A background that is neither black nor white, so Picture shows untouched pixels as '-' and a
// filled white inside as '.'.
constexpr uint32_t kGrey = 0x808080;

// Takes the three values in the order of the Values aggregate: pen, step size, angle.
CTurtleSnapshot::Values Steer(double pen, double step, double angle) {
    return CTurtleSnapshot::Values{pen, step, angle};
}

// The pixels of a rectangle as text, one string per row: '#' black,
// '.' white, '-' anything else.
std::vector<std::string> Picture(const CPixelBuffer& image, int32_t left, int32_t top,
                                 int32_t width, int32_t height) {
    // Rows run top to bottom, each string covering columns left to left + width - 1.
    std::vector<std::string> rows;
    for (int32_t y = top; y < top + height; ++y) {
        std::string row;
        for (int32_t x = left; x < left + width; ++x) {
            const uint32_t p = image.Pixel(x, y);
            row += p == kColourBlack ? '#' : p == kColourWhite ? '.' : '-';
        }
        rows.push_back(row);
    }
    return rows;
}

// Scans the whole buffer; the trail tests use the count to see that dots are neither lost nor
// added.
int CountBlack(const CPixelBuffer& image) {
    int n = 0;
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) == kColourBlack;
    return n;
}

// The start is the canvas middle in whole units, heading 0, which the later tests show moving
// toward larger x.
TEST(TurtleStep, StartsInTheTruncatedMiddlePointingRight) {
    const CTurtlePose pose = StartingPose(kCanvasWidth, kCanvasHeight);
    EXPECT_EQ(pose.x, 346.0);
    EXPECT_EQ(pose.y, 239.0);  // 479 / 2 truncated
    EXPECT_EQ(pose.heading, 0.0);
}

TEST(TurtleStep, ClampsStepAndTurnAndTruncatesPen) {
    struct Case {
        CTurtleSnapshot::Values values;
        int32_t pen;
        double dx;
        double turnDegrees;
    };
    // Each row is pen, step, angle, then the expected pen, x move and turn: step 64 moves one unit
    // and 32 half of one, steps past 64 either way clamp to plus or minus one, turns clamp to plus
    // or minus 8 degrees while 2.5 passes unchanged, and the pen truncates toward zero (0.9 and
    // -0.9 give 0, 2.7 gives 2) with 1e12, out of int32 range, giving INT32_MIN.
    const Case cases[] = {
        {Steer(0, 64, 0), 0, 1.0, 0},
        {Steer(0, 100, 0), 0, 1.0, 0},
        {Steer(0, -100, 0), 0, -1.0, 0},
        {Steer(0, 32, 0), 0, 0.5, 0},
        {Steer(0, 0, 90), 0, 0.0, 8},
        {Steer(0, 0, -90), 0, 0.0, -8},
        {Steer(0, 0, 2.5), 0, 0.0, 2.5},
        {Steer(0.9, 0, 0), 0, 0.0, 0},
        {Steer(-0.9, 0, 0), 0, 0.0, 0},
        {Steer(-1, 0, 0), -1, 0.0, 0},
        {Steer(2.7, 0, 0), 2, 0.0, 0},
        {Steer(1e12, 0, 0), INT32_MIN, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pen " << c.values.penDown << " step "
                                        << c.values.stepSize << " angle " << c.values.angle);
        // Every case starts from the same pose with heading 0, so dx is the whole move and y must
        // stay 50.
        CTurtlePose pose{100.0, 50.0, 0.0};
        const CTurtleStep step = TurtleStep(pose, c.values, 479);
        EXPECT_EQ(step.pen, c.pen);
        EXPECT_EQ(pose.x, 100.0 + c.dx);
        EXPECT_EQ(pose.y, 50.0);
        // The heading is kept in radians, so 8 degrees is compared as 8 * kPi / 180.
        EXPECT_EQ(pose.heading, c.turnDegrees * kPi / 180.0);
    }
}

TEST(TurtleStep, MovesAlongTheHeadingFromBeforeTheTurn) {
    // Heading pi/2 points up; a step of 64 must move y by +1 before the 8 degree turn is added,
    // and x stays only near 10 because cos of the truncated pi/2 is not exactly 0.
    CTurtlePose pose{10.0, 10.0, kPi / 2};
    TurtleStep(pose, Steer(0, 64, 8), 100);
    EXPECT_NEAR(pose.x, 10.0, 1e-12);
    EXPECT_EQ(pose.y, 11.0);
    EXPECT_EQ(pose.heading, kPi / 2 + 8 * kPi / 180.0);
}

TEST(TurtleStep, FortyFiveTurnsOfEightDegreesCloseThePolygon) {
    const CTurtlePose start = StartingPose(kCanvasWidth, kCanvasHeight);
    CTurtlePose pose = start;
    double farthest = 0.0;
    // 45 turns of 8 degrees make 360; the heading is expected near 2 * kPi, not wrapped back to 0.
    for (int i = 0; i < 45; ++i) {
        TurtleStep(pose, Steer(1, 64, 8), kCanvasHeight);
        farthest = std::max(farthest, std::hypot(pose.x - start.x, pose.y - start.y));
    }
    EXPECT_NEAR(pose.x, start.x, 1e-9);
    EXPECT_NEAR(pose.y, start.y, 1e-9);
    EXPECT_NEAR(pose.heading, 2 * kPi, 1e-12);
    // Sides of one pixel: the polygon's diameter is 45 / pi pixels.
    EXPECT_NEAR(farthest, 45 / kPi, 0.01);
}

TEST(TurtleStep, HalfStepsMoveOnePixelEverySecondTick) {
    CTurtlePose pose = StartingPose(kCanvasWidth, kCanvasHeight);
    std::vector<int32_t> columns;
    // The returned column is that of the position after the move: 346.5, 347, 347.5, 348, 348.5,
    // 349 truncate to the listed columns.
    for (int i = 0; i < 6; ++i) columns.push_back(TurtleStep(pose, Steer(1, 32, 0), 479).px);
    EXPECT_EQ(columns, (std::vector<int32_t>{346, 347, 347, 348, 348, 349}));
}

TEST(TurtleStep, PixelsTruncateTowardZeroAndRowsCountFromTheBottom) {
    struct Case {
        double x, y;
        int32_t px, py;
    };
    // The row is the height minus the truncated y: with height 100, y 99.5 gives 100 - 99 = 1, y
    // -0.99 truncates to 0 and gives 100, y -1.0 gives 101, and y 200.2 gives -100.
    const Case cases[] = {
        {0.99, 0.99, 0, 100},   {-0.99, -0.99, 0, 100}, {-1.0, -1.0, -1, 101},
        {1.5, 99.5, 1, 1},      {5.0, 100.0, 5, 0},     {691.9, 478.9, 691, -378},
        {-2.5, 200.2, -2, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        CTurtlePose pose{c.x, c.y, 0.0};
        const CTurtleStep step = TurtleStep(pose, Steer(0, 0, 0), 100);
        EXPECT_EQ(step.px, c.px);
        EXPECT_EQ(step.py, c.py);
    }
}

TEST(TurtleStep, FarAwayAndNotANumberStayDefined) {
    CTurtlePose far{1e300, -1e300, 0.0};
    // x 1e300 is beyond int32, so the column becomes INT32_MIN; the row is 479 minus that, worked
    // in 64 bits and folded back into 32 by WrapInt32.
    const CTurtleStep step = TurtleStep(far, Steer(0, 0, 0), 479);
    EXPECT_EQ(step.px, INT32_MIN);
    EXPECT_EQ(step.py, WrapInt32(479LL - INT32_MIN));

    CTurtlePose pose{1.0, 1.0, 0.0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN in every input must come through into the pose as NaN rather than trap.
    TurtleStep(pose, Steer(nan, nan, nan), 479);
    EXPECT_TRUE(std::isnan(pose.x));
    EXPECT_TRUE(std::isnan(pose.heading));
}

TEST(PixelBuffer, TwoByTwoEllipseIsABlackDot) {
    CPixelBuffer image(8, 8);
    // The box's right and bottom edges are exclusive: (3,4) to (5,6) fills columns 3 and 4 of rows
    // 4 and 5.
    image.Ellipse(3, 4, 5, 6);
    EXPECT_EQ(Picture(image, 0, 0, 8, 8), (std::vector<std::string>{
                                               "........",
                                               "........",
                                               "........",
                                               "........",
                                               "...##...",
                                               "...##...",
                                               "........",
                                               "........",
                                           }));
}

TEST(PixelBuffer, MarkerCircleHasABlackRimAndAWhiteInside) {
    CPixelBuffer image(30, 30, kGrey);
    // Box 5..25 is 20 pixels wide, so the rim spans rows and columns 5..24; the inside is filled
    // white and everything outside keeps the grey.
    image.Ellipse(5, 5, 25, 25);  // radius 10 around (15, 15)
    const std::vector<std::string> expected = {
        "------------------------------",
        "------------------------------",
        "------------------------------",
        "------------------------------",
        "------------------------------",
        "------------######------------",
        "----------##......##----------",
        "--------##..........##--------",
        "-------#..............#-------",
        "-------#..............#-------",
        "------#................#------",
        "------#................#------",
        "-----#..................#-----",
        "-----#..................#-----",
        "-----#..................#-----",
        "-----#..................#-----",
        "-----#..................#-----",
        "-----#..................#-----",
        "------#................#------",
        "------#................#------",
        "-------#..............#-------",
        "-------#..............#-------",
        "--------##..........##--------",
        "----------##......##----------",
        "------------######------------",
        "------------------------------",
        "------------------------------",
        "------------------------------",
        "------------------------------",
        "------------------------------",
    };
    EXPECT_EQ(Picture(image, 0, 0, 30, 30), expected);
}

TEST(PixelBuffer, EllipsesAreSymmetricInTheirBox) {
    // Each buffer is exactly its box, so every pixel has a mirror pixel in the box; 1 by 1 and
    // thin boxes test the odd sizes.
    const int32_t boxes[][4] = {{0, 0, 20, 20}, {0, 0, 7, 7}, {0, 0, 13, 6}, {0, 0, 3, 9},
                                {0, 0, 1, 1},   {0, 0, 2, 5}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(testing::Message() << b[2] << " x " << b[3]);
        CPixelBuffer image(b[2], b[3], kGrey);
        image.Ellipse(b[0], b[1], b[2], b[3]);
        const int32_t w = b[2];
        const int32_t h = b[3];
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                EXPECT_EQ(image.Pixel(x, y), image.Pixel(w - 1 - x, y));
                EXPECT_EQ(image.Pixel(x, y), image.Pixel(x, h - 1 - y));
            }
        }
        // The box's middle row and column reach its edges.
        EXPECT_EQ(image.Pixel(0, h / 2), kColourBlack);
        // For the 13 by 6 box this is pixel (6,0), and (0,3) above.
        EXPECT_EQ(image.Pixel(w / 2, 0), kColourBlack);
    }
}

TEST(PixelBuffer, EllipseClippedAtTheEdgesKeepsItsShape) {
    CPixelBuffer whole(60, 60, kGrey);
    whole.Ellipse(20, 20, 40, 40);
    // The same circle with its centre on each corner of a small buffer.
    const int32_t shifts[][2] = {{-30, -30}, {-30, -10}, {-10, -30}, {-10, -10}};
    for (const auto& s : shifts) {
        SCOPED_TRACE(testing::Message() << "shift " << s[0] << ", " << s[1]);
        CPixelBuffer part(20, 20, kGrey);
        part.Ellipse(20 + s[0], 20 + s[1], 40 + s[0], 40 + s[1]);
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 20; ++x)
                EXPECT_EQ(part.Pixel(x, y), whole.Pixel(x - s[0], y - s[1]));
    }

    CPixelBuffer untouched(20, 20, kGrey);
    CPixelBuffer farOff = untouched;
    farOff.Ellipse(-1000, 5, -980, 25);
    // A box at the int32 limits, where its size or centre could overflow if worked in 32 bits,
    // must draw nothing either.
    farOff.Ellipse(INT32_MAX - 20, INT32_MIN, INT32_MAX, INT32_MIN + 20);
    EXPECT_EQ(farOff, untouched);
}

TEST(PixelBuffer, LinesLeaveOutTheirEndPoint) {
    struct Case {
        int32_t x0, y0, x1, y1;
        std::vector<std::string> picture;
    };
    // The start pixel is drawn and the end pixel is not: 1 to 5 fills columns 1..4, while 5 to 1
    // fills 2..5, so a reversed line covers different pixels, and a zero-length line draws
    // nothing.
    const Case cases[] = {
        {1, 1, 5, 1, {"......", ".####.", "......", "......", "......", "......"}},
        {5, 1, 1, 1, {"......", "..####", "......", "......", "......", "......"}},
        {1, 1, 4, 4, {"......", ".#....", "..#...", "...#..", "......", "......"}},
        {4, 0, 2, 5, {"....#.", "....#.", "...#..", "...#..", "..#...", "......"}},
        {3, 3, 3, 3, {"......", "......", "......", "......", "......", "......"}},
        {0, 2, 6, 2, {"......", "......", "######", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x0 << "," << c.y0 << ") to (" << c.x1 << ","
                                        << c.y1 << ")");
        CPixelBuffer image(6, 6);
        image.Line(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Picture(image, 0, 0, 6, 6), c.picture);
    }
}

TEST(PixelBuffer, LinesAreClippedToTheBuffer) {
    CPixelBuffer image(6, 6);
    // The clipped part must land where the unclipped line would: columns 0..2 here, 4 and 5 on the
    // next line, all of row 0 for the last.
    image.Line(-1000, 2, 3, 2);          // from far left
    image.Line(4, 4, INT32_MAX, 4);      // to far right
    image.Line(-5, -5, -5, 100);         // wholly outside
    image.Line(-100, 0, 100, 0);
    EXPECT_EQ(Picture(image, 0, 0, 6, 6), (std::vector<std::string>{
                                               "######",
                                               "......",
                                               "###...",
                                               "......",
                                               "....##",
                                               "......",
                                           }));
}

TEST(TurtleCanvas, FirstTickDrawsTheMarkerOverTheDotWithTheHeadingLine) {
    CTurtleCanvas canvas(40, 40);
    // A 40 by 40 canvas starts at pixel (20,20); with pen 1 and step 0 the tick draws one dot
    // there without moving.
    const CTurtleStep step = canvas.Tick(Steer(1, 0, 0));
    EXPECT_EQ(step.px, 20);
    EXPECT_EQ(step.py, 20);

    // The dot lies on the trail only; in the frame the marker's white inside
    // hides it, and the heading line runs right from the turtle's pixel.
    CPixelBuffer trail(40, 40);
    // The dot covers the turtle's pixel and the ones left of and above it: columns and rows 19 and
    // 20.
    trail.Ellipse(19, 19, 21, 21);
    EXPECT_EQ(canvas.Trail(), trail);

    CPixelBuffer frame(40, 40);
    frame.Ellipse(10, 10, 30, 30);
    // The heading line is 10 long and leaves out its end, so it fills columns 20..29 of row 20.
    frame.Line(20, 20, 30, 20);
    EXPECT_EQ(canvas.Frame(), frame);
    EXPECT_EQ(canvas.Frame().Pixel(19, 19), kColourWhite);
    EXPECT_EQ(canvas.Frame().Pixel(29, 20), kColourBlack);
}

TEST(TurtleCanvas, HeadingLineUsesTheHeadingAfterTheTurn) {
    CTurtleCanvas canvas(40, 40);
    CTurtleStep step;
    // Pen 0 draws no dots, so the frame holds only the marker and the line.
    for (int i = 0; i < 12; ++i) step = canvas.Tick(Steer(0, 0, 8));  // 96 degrees
    CPixelBuffer frame(40, 40);
    frame.Ellipse(step.px - 10, step.py - 10, step.px + 10, step.py + 10);
    // 10 cos 96 degrees is about -1.05 and 10 sin 96 about 9.95; rows count downward, so the sine
    // is subtracted.
    frame.Line(step.px, step.py, step.px - 1, step.py - 9);  // trunc(10 cos), trunc(10 sin)
    EXPECT_EQ(canvas.Frame(), frame);
}

TEST(TurtleCanvas, TrailKeepsGrowingAndShowsAroundTheMarker) {
    CTurtleCanvas canvas;
    // Each pen-down tick moves one unit, then draws a dot at the new pixel: the dot at 347 covers
    // 346 and 347, the 30th at 376 covers 375 and 376, hence 31 columns.
    for (int i = 0; i < 30; ++i) canvas.Tick(Steer(1, 64, 0));
    for (int i = 0; i < 30; ++i) canvas.Tick(Steer(0, 64, 0));
    // A straight run of 30 dots: columns 346..376 of rows 239 and 240.
    for (int32_t x = 346; x <= 376; ++x) {
        EXPECT_EQ(canvas.Trail().Pixel(x, 239), kColourBlack) << x;
        EXPECT_EQ(canvas.Trail().Pixel(x, 240), kColourBlack) << x;
    }
    EXPECT_EQ(CountBlack(canvas.Trail()), 2 * 31);
    // The turtle has moved on by 30 pixels; the run shows in the frame.
    EXPECT_EQ(canvas.Pose().x, 406.0);
    for (int32_t x = 346; x <= 376; ++x) EXPECT_EQ(canvas.Frame().Pixel(x, 240), kColourBlack);
}

TEST(TurtleCanvas, TurtleOffTheCanvasIsClippedAndComesBack) {
    CTurtleCanvas canvas;
    // Pen -1 truncates to -1, which still draws; step -64 moves one unit left per tick, so 400
    // ticks end at 346 - 400 = -54, with dots covering columns 0..345.
    for (int i = 0; i < 400; ++i) canvas.Tick(Steer(-1, -64, 0));
    EXPECT_EQ(canvas.Pose().x, -54.0);
    // With radius 10 around x -54 no marker pixel reaches column 0, so the frame equals the trail.
    EXPECT_EQ(canvas.Frame(), canvas.Trail());  // marker wholly outside
    const int blackAway = CountBlack(canvas.Trail());
    EXPECT_EQ(blackAway, 2 * 346);  // columns 0..345 of two rows

    // 60 pen-up ticks bring x to 6, putting the marker back in view without touching the trail.
    for (int i = 0; i < 60; ++i) canvas.Tick(Steer(0, 64, 0));
    EXPECT_NE(canvas.Frame(), canvas.Trail());  // the marker is back in view
    EXPECT_EQ(CountBlack(canvas.Trail()), blackAway);
}

TEST(TurtleCanvas, NotANumberNeitherCrashesNorHangs) {
    CTurtleCanvas canvas;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only reaching the end is checked: NaN steps and angles must not crash or loop, and normal
    // ticks after them must still run.
    for (int i = 0; i < 5; ++i) canvas.Tick(Steer(1, nan, nan));
    for (int i = 0; i < 5; ++i) canvas.Tick(Steer(1, 64, 8));
    SUCCEED();
}

}  // namespace

// Composing copies only the rows that can have changed; however seldom or
// often it is asked for, the frame must be the trail with the marker drawn
// fresh over it. The legs go off the canvas, turn the heading to NaN, and
// come back.
TEST(TurtleCanvas, ComposingOnlyChangedRowsGivesTheWholeFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        CTurtleSnapshot::Values values;
        int steps;
        int composeEvery;
    } legs[] = {
        {Steer(1, 64, 4), 90, 1},   {Steer(1, 64, 0), 400, 7},  {Steer(0, -64, 3), 200, 13},
        {Steer(1, 64, -2), 150, 1}, {Steer(1, 64, nan), 3, 1},  {Steer(1, 64, 0), 20, 5},
    };
    // Advance moves the turtle without composing; composeEvery above 1 lets several moves pass
    // between frames, so the composer must catch up on rows changed by moves it never saw.
    CTurtleCanvas canvas(200, 120);
    for (const auto& leg : legs) {
        for (int i = 1; i <= leg.steps; ++i) {
            canvas.Advance(leg.values);
            if (i % leg.composeEvery != 0) continue;
            canvas.ComposeFrame();
            CPixelBuffer expected(200, 120);
            expected.CopyFrom(canvas.Trail());
            const CTurtleCanvas::CMarker m = canvas.Marker();
            // The expected frame is built from scratch: the whole trail, then the marker at the
            // canvas's own marker position.
            expected.Ellipse(m.x - kTurtleMarkerRadius, m.y - kTurtleMarkerRadius,
                             m.x + kTurtleMarkerRadius, m.y + kTurtleMarkerRadius);
            expected.Line(m.x, m.y, m.headX, m.headY);
            // ASSERT stops at the first wrong frame, so one fault is reported once rather than on
            // every later step.
            ASSERT_TRUE(canvas.Frame() == expected) << "step " << i;
        }
    }
}

// A canvas without pixels moves the turtle exactly as one with them (the
// pose and marker depend on the size alone), off the canvas and back, and
// with a heading that is not a number.
TEST(TurtleCanvas, WithoutPixelsTheTurtleMovesTheSame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CTurtleSnapshot::Values legs[] = {Steer(1, 64, 4), Steer(1, 64, 0), Steer(0, -64, 3), Steer(1, 64, nan)};
    CTurtleCanvas drawn(200, 120);
    CTurtleCanvas bare(200, 120, ECanvasPixels::None);
    for (const CTurtleSnapshot::Values& values : legs) {
        for (int i = 0; i < 150; ++i) {
            drawn.Tick(values);
            bare.Tick(values);
            // Compared by bits, so a NaN in both passes and 0.0 against -0.0 fails, which a plain
            // == would not do.
            ASSERT_EQ(std::bit_cast<uint64_t>(bare.Pose().x), std::bit_cast<uint64_t>(drawn.Pose().x));
            ASSERT_EQ(std::bit_cast<uint64_t>(bare.Pose().y), std::bit_cast<uint64_t>(drawn.Pose().y));
            const CTurtleCanvas::CMarker a = bare.Marker(), b = drawn.Marker();
            ASSERT_EQ(std::tie(a.x, a.y, a.headX, a.headY), std::tie(b.x, b.y, b.headX, b.headY));
        }
    }
    // The bare canvas keeps a pose and marker but a frame with no pixels.
    EXPECT_EQ(bare.Frame().Width() * bare.Frame().Height(), 0);
}
