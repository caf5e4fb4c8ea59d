// test_export.cpp: --gif, --gif-every, --svg and --svg-pixels end to end,
// and the rules all pictures share. The animation is decoded with giflib and
// each frame checked against the PNG of a headless run stopped at that
// frame's step; the SVG files are checked as XML, the squares drawn back into
// pixels, which must be the PNG's, and the lines rasterised by rsvg-convert,
// which must cover the PNG's trail to within a pixel.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/png.h"
#include "exec/cmdline.h"
#include "tests/app/e2e_support.h"
#include "tests/app/gif_reader.h"

namespace {

// Curves with the pen down, a stretch with it up, a stand, a turn on the
// spot: 180 steps in all.
constexpr const char* kDrawing = R"qp(@main() {
  penDown();
  setStepSize(80);
  addAngle(4);
  wait(600);
  penUp();
  addAngle(0);
  wait(300);
  setStepSize(0);
  wait(400);
  addAngle(-7);
  penDown();
  wait(100);
  setStepSize(-64);
  addAngle(2);
  wait(400);
}
)qp";
constexpr int64_t kDrawingSteps = 180;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t EntriesIn(const std::string& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

// The PNG of the headless run of `script` stopped after `ticks` steps.
std::optional<CPixelBuffer> PictureAfter(const CTempDir& dir, int64_t ticks) {
    const CProcessResult run = RunQuillpath(
        {"--headless", "--ticks", std::to_string(ticks), "--png", "at.png", "s.txt"}, dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadPng(dir.File("at.png"));
}

TEST(GifExport, EachFrameIsTheHeadlessPictureAtItsStepAndTheLastIsHeld) {
    for (const std::string every : {"2", "5"}) {
        SCOPED_TRACE(every);
        CTempDir dir;
        dir.Write("s.txt", kDrawing);
        const CProcessResult run = RunQuillpath(
            {"--headless", "--gif-every", every, "--gif", "a.gif", "--png", "a.png", "s.txt"}, dir.Path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");

        // A few frames near the start, some after the stand, and the last.
        const std::set<int64_t> checked = {0, 10, 20, 30, 110, 150, 160, 170};
        const auto gif =
            ReadGif(dir.File("a.gif"), [&](int64_t start) { return checked.count(start) > 0; });
        ASSERT_TRUE(gif);
        EXPECT_EQ(gif->width, kCanvasWidth);
        EXPECT_EQ(gif->height, kCanvasHeight);
        EXPECT_TRUE(gif->loopsForever);
        EXPECT_EQ(gif->palette, (std::vector<uint32_t>{kColourWhite, kColourBlack}));
        int64_t total = 0;
        for (int32_t delay : gif->delays) total += delay;
        EXPECT_EQ(total, kDrawingSteps + 200);
        EXPECT_EQ(gif->delays.back(), 200);
        // A frame for every N steps, less the stand's, which adds none.
        const int64_t n = std::stoi(every);
        EXPECT_EQ(static_cast<int64_t>(gif->delays.size()), (kDrawingSteps - 40) / n + 1);

        EXPECT_GE(gif->kept.size(), 6u);
        for (const auto& [start, picture] : gif->kept) {
            SCOPED_TRACE(start);
            if (start == 0) {
                EXPECT_TRUE(picture == CPixelBuffer(kCanvasWidth, kCanvasHeight));
                continue;
            }
            const std::optional<CPixelBuffer> expected = PictureAfter(dir, start);
            ASSERT_TRUE(expected);
            EXPECT_TRUE(picture == *expected);
        }
        const std::optional<CPixelBuffer> last = ReadPng(dir.File("a.png"));
        ASSERT_TRUE(last && gif->last);
        EXPECT_TRUE(*gif->last == *last);
    }
}

TEST(GifExport, AScriptErrorEndsTheAnimationAtTheError) {
    CTempDir dir;
    dir.Write("s.txt", "@main() {\n  penDown();\n  setStepSize(64);\n  addAngle(5);\n"
                       "  wait(333);\n  x = 1 / 0;\n}\n");
    const CProcessResult run =
        RunQuillpath({"--headless", "--gif", "a.gif", "--png", "a.png", "s.txt"}, dir.Path());
    EXPECT_EQ(run.exitCode, 1);
    const auto gif = ReadGif(dir.File("a.gif"));
    const std::optional<CPixelBuffer> atError = ReadPng(dir.File("a.png"));
    ASSERT_TRUE(gif && atError);
    EXPECT_TRUE(*gif->last == *atError);
    int64_t total = 0;
    for (int32_t delay : gif->delays) total += delay;
    EXPECT_EQ(total, 33 + 200);
}

TEST(GifExport, TheTreeExampleStaysSmall) {
    CTempDir dir;
    const CProcessResult run = RunQuillpath(
        {"--headless", "--gif", "tree.gif", std::string(QP_SOURCE_DIR) + "/examples/tree.txt", "7"},
        dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_LE(std::filesystem::file_size(dir.File("tree.gif")), 500'000u);
}

// A long run needs no more memory than a short one: the frames go to the
// file as they come, not into memory, even compressed (the long run's file
// is over 2 MB).
TEST(GifExport, MemoryStaysFlatHoweverLongTheRun) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer builds keep shadow memory; measured in the plain build";
#endif
    CTempDir dir;
    dir.Write("s.txt", "@main() {\n  penDown();\n  setStepSize(200);\n  addAngle(1.3);\n}\n");
    long peakKb[2] = {};
    const char* ticks[2] = {"2000", "60000"};
    for (int i = 0; i < 2; ++i) {
        const CProcessResult run =
            RunQuillpath({"--headless", "--ticks", ticks[i], "--gif", "a.gif", "s.txt"}, dir.Path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        peakKb[i] = run.maxRssKb;
    }
    EXPECT_GT(std::filesystem::file_size(dir.File("a.gif")), 2'000'000u);
    EXPECT_LT(peakKb[1] - peakKb[0], 1000) << peakKb[0] << " KB, then " << peakKb[1] << " KB";
}

// The same refusals as --png, before the run; a GIF file that cannot be
// started fails before the run too, since its frames are written during it.
TEST(PictureExport, UnwritableOrRefusedTargetsAreErrorsThatSayWhy) {
    struct {
        std::string option, kind, target, why, out;
    } const cases[] = {
        {"--gif", "GIF", "no/such/dir/a.gif", "No such file or directory", ""},
        {"--gif", "GIF", "s.txt", "it is the script being run", ""},
        {"--gif", "GIF", "/dev/null", "it is a character device, not a regular file", ""},
        {"--svg", "SVG", "no/such/dir/a.svg", "No such file or directory", "ran\n"},
        {"--svg", "SVG", "./s.txt", "it is the script being run", ""},
        {"--svg", "SVG", ".", "it is a directory, not a regular file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option + " " + c.target);
        CTempDir dir;
        dir.Write("s.txt", "@main() {\n  message(ran);\n}\n");
        const CProcessResult run = RunQuillpath({"--headless", c.option, c.target, "s.txt"}, dir.Path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "quillpath: cannot write the " + c.kind + " file '" + c.target + "': " + c.why + "\n");
        EXPECT_EQ(ReadFile(dir.File("s.txt")), "@main() {\n  message(ran);\n}\n");
        EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    }
}

TEST(PictureExport, AFailedWriteOrAnUnreadableScriptLeavesTheOldFilesAlone) {
    CTempDir dir;
    dir.Write("s.txt", kDrawing);
    dir.Write("old.gif", "the old animation");
    dir.Write("old.svg", "the old drawing");
    // A file size limit of 512 bytes stands for a full disk.
    const CProcessResult full = RunProcess(
        "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", QP_BINARY, "--headless", "--gif",
                    "old.gif", "s.txt"},
        dir.Path());
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "quillpath: cannot write the GIF file 'old.gif': File too large\n");

    const CProcessResult unread =
        RunQuillpath({"--headless", "--gif", "old.gif", "--svg", "old.svg", "missing.txt"}, dir.Path());
    EXPECT_EQ(unread.exitCode, 1);
    EXPECT_EQ(ReadFile(dir.File("old.gif")), "the old animation");
    EXPECT_EQ(ReadFile(dir.File("old.svg")), "the old drawing");
    EXPECT_EQ(EntriesIn(dir.Path()), 3u) << "a temporary file was left behind";
}

// The SVG's pen-down squares, marker and heading line, drawn back with the
// canvas's own primitives.
struct CSvgDrawing {
    CPixelBuffer pixels{kCanvasWidth, kCanvasHeight};
    size_t paths = 0;
};

CSvgDrawing DrawSvg(const std::string& svg) {
    CSvgDrawing drawing;
    const std::string group = svg.substr(svg.find("<g "), svg.find("</g>") - svg.find("<g "));
    const std::regex path("<path d=\"([^\"]*)\"");
    const std::regex move("([Mm])(-?\\d+) (-?\\d+)h2v2h-2z");
    for (std::sregex_iterator p(group.begin(), group.end(), path), end; p != end; ++p) {
        ++drawing.paths;
        const std::string d = (*p)[1];
        int32_t x = 0, y = 0;
        for (std::sregex_iterator m(d.begin(), d.end(), move); m != end; ++m) {
            const int32_t dx = std::stoi((*m)[2]), dy = std::stoi((*m)[3]);
            x = (*m)[1] == "M" ? dx : x + dx;
            y = (*m)[1] == "M" ? dy : y + dy;
            for (int32_t i = 0; i < 4; ++i) drawing.pixels.SetPixel(x + i % 2, y + i / 2, kColourBlack);
        }
    }
    std::smatch marker;
    const std::regex circle("<circle cx=\"(-?\\d+)\" cy=\"(-?\\d+)\" r=\"9.5\"[^>]*/>\\s*"
                            "<path d=\"M(-?\\d+)\\.5 (-?\\d+)\\.5L(-?\\d+)\\.5 (-?\\d+)\\.5\"");
    if (std::regex_search(svg, marker, circle)) {
        const int32_t x = std::stoi(marker[1]), y = std::stoi(marker[2]);
        drawing.pixels.Ellipse(x - kTurtleMarkerRadius, y - kTurtleMarkerRadius, x + kTurtleMarkerRadius,
                               y + kTurtleMarkerRadius);
        drawing.pixels.Line(std::stoi(marker[3]), std::stoi(marker[4]), std::stoi(marker[5]),
                            std::stoi(marker[6]));
    }
    return drawing;
}

// Drawings both SVG forms are checked on, with the paths each should have.
struct CSvgCase {
    std::string name;
    std::string script;
    size_t squarePaths;
    size_t linePaths;
};
const CSvgCase kSvgCases[] = {
    {"two stretches", kDrawing, 2, 2},
    // Off the canvas and back: the squares outside are left out, and a line
    // ends where it leaves the canvas and another starts where it comes back.
    {"off the canvas", "@main() {\n  penDown();\n  setStepSize(-64);\n  wait(4000);\n"
                       "  setStepSize(64);\n  wait(9000);\n}\n", 1, 2},
    {"a dot", "@main() {\n  penDown();\n  setStepSize(64);\n  wait(10);\n  penUp();\n  wait(50);\n}\n", 1, 1},
    {"pen never down", "@main() {\n  setStepSize(64);\n  wait(100);\n}\n", 0, 0},
};

TEST(SvgExport, PixelsAreXmlWhosePenDownSquaresAndMarkerAreThePicture) {
    for (const CSvgCase& c : kSvgCases) {
        SCOPED_TRACE(c.name);
        CTempDir dir;
        dir.Write("s.txt", c.script);
        const CProcessResult run =
            RunQuillpath({"--headless", "--svg-pixels", "a.svg", "--png", "a.png", "s.txt"}, dir.Path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(std::filesystem::exists("/usr/bin/xmllint"))
            << "xmllint is not installed (Debian package libxml2-utils; tools/packages lists it)";
        const CProcessResult lint = RunProcess("/usr/bin/xmllint", {"--noout", "a.svg"}, dir.Path());
        EXPECT_EQ(lint.exitCode, 0) << lint.err;

        const std::string svg = ReadFile(dir.File("a.svg"));
        EXPECT_NE(svg.find("version=\"1.1\""), std::string::npos);
        EXPECT_NE(svg.find("viewBox=\"0 0 692 479\""), std::string::npos);
        const CSvgDrawing drawing = DrawSvg(svg);
        EXPECT_EQ(drawing.paths, c.squarePaths);
        const std::optional<CPixelBuffer> png = ReadPng(dir.File("a.png"));
        ASSERT_TRUE(png);
        EXPECT_TRUE(drawing.pixels == *png);
    }
}

// Dark pixels of a picture: the trail's black, or a rasteriser's grey that
// covers most of a pixel.
bool Dark(const CPixelBuffer& picture, int32_t x, int32_t y) {
    const uint32_t c = picture.Pixel(x, y);
    return ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 128;
}

bool DarkWithinAPixel(const CPixelBuffer& picture, int32_t x, int32_t y) {
    for (int32_t i = 0; i < 9; ++i)
        if (Dark(picture, x + i % 3 - 1, y + i / 3 - 1)) return true;
    return false;
}

struct CRasterComparison {
    double differing = 0;  // share of the canvas's pixels dark in one picture only
    int64_t strays = 0;    // dark pixels of either with nothing dark within a pixel in the other
};

CRasterComparison Compare(const CPixelBuffer& lines, const CPixelBuffer& png) {
    CRasterComparison result;
    int64_t differing = 0;
    for (int32_t y = 0; y < png.Height(); ++y) {
        for (int32_t x = 0; x < png.Width(); ++x) {
            const bool line = Dark(lines, x, y), trail = Dark(png, x, y);
            differing += line != trail;
            result.strays += (line && !DarkWithinAPixel(png, x, y)) || (trail && !DarkWithinAPixel(lines, x, y));
        }
    }
    result.differing = static_cast<double>(differing) / (double{kCanvasWidth} * kCanvasHeight);
    return result;
}

constexpr const char* kRsvgConvert = "/usr/bin/rsvg-convert";

// The SVG drawn at 1x on white by rsvg-convert, against the PNG: no dark
// pixel of either further than a pixel from the other's. Returns the share
// of the canvas's pixels that differ.
double RasterisedDifference(const CTempDir& dir, const std::string& svg, const std::string& png) {
    const CProcessResult run = RunProcess(kRsvgConvert, {"-b", "white", "-o", "raster.png", svg}, dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::optional<CPixelBuffer> raster = ReadPng(dir.File("raster.png"));
    const std::optional<CPixelBuffer> picture = ReadPng(dir.File(png));
    EXPECT_TRUE(raster && picture);
    if (!raster || !picture) return 1;
    const CRasterComparison comparison = Compare(*raster, *picture);
    EXPECT_EQ(comparison.strays, 0);
    return comparison.differing;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(SvgExport, LinesAreOnePathEachStretchThatRasterisesToThePng) {
    ASSERT_TRUE(std::filesystem::exists(kRsvgConvert))
        << "rsvg-convert is not installed (Debian package librsvg2-bin; tools/packages lists it)";
    for (const CSvgCase& c : kSvgCases) {
        SCOPED_TRACE(c.name);
        CTempDir dir;
        dir.Write("s.txt", c.script);
        // With the marker, which the PNG shows too.
        const CProcessResult run = RunQuillpath(
            {"--headless", "--svg", "a.svg", "--svg-marker", "--png", "a.png", "s.txt"}, dir.Path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const CProcessResult lint = RunProcess("/usr/bin/xmllint", {"--noout", "a.svg"}, dir.Path());
        EXPECT_EQ(lint.exitCode, 0) << lint.err;
        const std::string svg = ReadFile(dir.File("a.svg"));
        const std::string group = svg.substr(svg.find("<g "), svg.find("</g>") - svg.find("<g "));
        EXPECT_NE(group.find("stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\""),
                  std::string::npos);
        EXPECT_EQ(Count(group, "<path "), c.linePaths);
        // No background: a plotter would draw its outline.
        EXPECT_EQ(Count(svg, "<rect"), 0u);

        EXPECT_LT(RasterisedDifference(dir, "a.svg", "a.png"), 0.002);
    }
}

// --svg-marker adds the marker of --svg-pixels over the same lines.
TEST(SvgExport, TheMarkerOnlyWhenAskedFor) {
    CTempDir dir;
    dir.Write("s.txt", kDrawing);
    const CProcessResult marked = RunQuillpath(
        {"--headless", "--svg", "marked.svg", "--svg-marker", "--svg-pixels", "pixels.svg", "s.txt"}, dir.Path());
    ASSERT_EQ(marked.exitCode, 0) << marked.err;
    const CProcessResult plain = RunQuillpath({"--headless", "--svg", "plain.svg", "s.txt"}, dir.Path());
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const std::string withMarker = ReadFile(dir.File("marked.svg"));
    const std::string without = ReadFile(dir.File("plain.svg"));
    const std::string pixels = ReadFile(dir.File("pixels.svg"));
    const std::string marker = pixels.substr(pixels.find("<circle"), pixels.find("</svg>") - pixels.find("<circle"));
    EXPECT_EQ(Count(without, "<circle"), 0u);
    EXPECT_EQ(Count(marker, "\n"), 2u) << marker;
    EXPECT_EQ(withMarker, without.substr(0, without.find("</svg>")) + marker + "</svg>\n");
}

// The tree at depth 7 as lines: a fraction of the squares' bytes, and the
// PNG's picture to within a pixel.
TEST(SvgExport, TheTreeAsLinesIsSmallAndMatchesThePng) {
    CTempDir dir;
    const CProcessResult run =
        RunQuillpath({"--headless", "--svg", "lines.svg", "--svg-marker", "--svg-pixels", "pixels.svg", "--png",
                      "tree.png", std::string(QP_SOURCE_DIR) + "/examples/tree.txt", "7"},
                     dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const uintmax_t lines = std::filesystem::file_size(dir.File("lines.svg"));
    const uintmax_t pixels = std::filesystem::file_size(dir.File("pixels.svg"));
    EXPECT_LT(lines * 2, pixels) << lines << " bytes of lines, " << pixels << " of squares";
    const double differing = RasterisedDifference(dir, "lines.svg", "tree.png");
    EXPECT_LT(differing, 0.002);
    std::printf("tree: %ju bytes of lines, %ju of squares; %.4f%% of the pixels differ\n", lines, pixels,
                100 * differing);
}

// Two pictures into one file, however the file is named, are refused before
// the run, like any other command line the program cannot use.
TEST(PictureExport, TwoPicturesIntoOneFileAreRefusedBeforeTheRun) {
    struct {
        std::vector<std::string> words;
        std::string clash;  // empty: accepted
    } const cases[] = {
        {{"--png", "same", "--svg", "same"}, "--png 'same' and --svg 'same'"},
        {{"--png", "x", "--gif", "x"}, "--png 'x' and --gif 'x'"},
        {{"--gif", "a.gif", "--svg", "a.svg", "--svg-pixels", "./out/../a.svg"},
         "--svg 'a.svg' and --svg-pixels './out/../a.svg'"},
        // An existing file through a symbolic link.
        {{"--png", "old.png", "--svg", "link.png"}, "--png 'old.png' and --svg 'link.png'"},
        {{"--png", "t.png", "--trace", "t.png"}, "--png 't.png' and --trace 't.png'"},
        {{"--png", "a.png", "--svg", "out/a.png", "--svg-pixels", "a.svg"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clash);
        CTempDir dir;
        dir.Write("s.txt", "@main() {\n  message(ran);\n}\n");
        dir.Write("old.png", "the old picture");
        std::filesystem::create_directory(dir.File("out"));
        std::filesystem::create_symlink("old.png", dir.File("link.png"));
        std::vector<std::string> words = {"--headless"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        words.push_back("s.txt");
        const CProcessResult run = RunQuillpath(words, dir.Path());
        if (c.clash.empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            continue;
        }
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "quillpath: options " + c.clash +
                               " name the same file: each picture needs a file of its own (try --help)\n");
        EXPECT_EQ(ReadFile(dir.File("old.png")), "the old picture");
        EXPECT_EQ(EntriesIn(dir.Path()), 4u);
    }
}

// Interrupted while the GIF is being written: the hidden temporary file is
// removed, the old GIF stays as it was, and the program ends by the signal,
// which the shell shows as 128 + N.
TEST(PictureExport, AnInterruptionRemovesTheTemporaryFileAndKeepsTheTarget) {
    if (TestingOtherProgram()) GTEST_SKIP() << "the other program writes no GIF";
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        CTempDir dir;
        dir.Write("s.txt", "@main() {\n  penDown();\n  setStepSize(300);\n  while (1) {\n"
                           "    addAngle(7);\n    wait(100);\n  }\n}\n");
        dir.Write("old.gif", "the old animation");
        CRunningProcess run(QP_BINARY, {"--headless", "--gif", "old.gif", "--png", "old.png", "s.txt"},
                            dir.Path());
        ASSERT_TRUE(run.Started());
        // Until the temporary file has frames in it.
        bool writing = false;
        for (int i = 0; i < 2000 && !writing; ++i) {
            for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
                writing = writing || (entry.path().filename().string().starts_with(".old.gif.") &&
                                      entry.file_size() > 100'000);
            if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(writing) << run.Err();
        run.Signal(number);
        const std::optional<int> status = run.WaitForStatus(20);
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == number) << *status;
        EXPECT_EQ(ReadFile(dir.File("old.gif")), "the old animation");
        EXPECT_FALSE(std::filesystem::exists(dir.File("old.png")));
        EXPECT_EQ(EntriesIn(dir.Path()), 2u) << "a temporary file was left behind";
    }
}

TEST(PictureExport, CommandLineRules) {
    struct {
        std::vector<std::string_view> words;
        std::string error;  // empty: accepted
    } const cases[] = {
        {{"--headless", "--gif", "a.gif", "s.txt"}, ""},
        {{"--speed", "max", "--gif=a.gif", "--gif-every=1000", "s.txt"}, ""},
        {{"--svg", "a.svg", "s.txt"}, ""},
        {{"--svg", "a.svg", "--svg-marker", "--svg-pixels", "b.svg", "s.txt"}, ""},
        {{"--svg-marker", "--svg-pixels", "b.svg", "s.txt"}, "option --svg-marker needs --svg"},
        {{"--check", "--svg-pixels", "b.svg"}, "option --check runs nothing and does not go with --svg-pixels"},
        {{"--gif", "a.gif", "s.txt"}, "option --gif needs --headless or --speed"},
        {{"--headless", "--gif-every", "3", "s.txt"}, "option --gif-every needs --gif"},
        {{"--headless", "--gif", "a.gif", "--gif-every", "0"},
         "option --gif-every needs a whole number from 1 to 1000, not '0'"},
        {{"--headless", "--gif", "a.gif", "--gif-every", "1001"},
         "option --gif-every needs a whole number from 1 to 1000, not '1001'"},
        {{"--headless", "--gif", "a.gif", "--gif-every"},
         "option --gif-every needs a whole number from 1 to 1000, not ''"},
        {{"--headless", "--gif="}, "option --gif needs a file name"},
        {{"--check", "--gif", "a.gif"}, "option --check runs nothing and does not go with --gif"},
    };
    for (const auto& c : cases) {
        const CCommandLine line = ParseCommandLine(c.words);
        if (c.error.empty()) {
            EXPECT_EQ(line.m_action, ECommandAction::Run) << line.m_error;
            continue;
        }
        EXPECT_EQ(line.m_error, "quillpath: " + c.error + " (try --help)");
    }
    const CCommandLine every = ParseCommandLine({"--headless", "--gif", "a.gif", "--gif-every", "7"});
    EXPECT_EQ(every.m_gifEvery, 7);
    EXPECT_EQ(ParseCommandLine({"--headless", "--gif", "a.gif"}).m_gifEvery, 2);
}

}  // namespace
