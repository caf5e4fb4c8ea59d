// test_png.cpp: the canvas written as PNG and read back with libpng.
#include "app/png.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

// Gives each test its own directory, named by process id and test name so parallel runs never
// share files, and removes it with all it holds afterwards.
class PngFiles : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("quillpath_png_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

// A canvas ticked 200 times is written, and the frame must come back unchanged.
TEST_F(PngFiles, FrameRoundTripsAsEightBitRgb) {
    CTurtleCanvas canvas;
    for (int i = 0; i < 200; ++i) canvas.Tick(CTurtleSnapshot::Values{1, 64, 3});
    const std::string path = PathOf("frame.png");
    // WritePng returns no value on success and the reason as text on failure.
    ASSERT_EQ(WritePng(path, canvas.Frame()), std::nullopt);

    // The file's own header, as any viewer would see it.
    png_image header{};
    // The simplified libpng reader needs version set before it reads the header.
    header.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&header, path.c_str()));
    EXPECT_EQ(header.width, 692u);
    EXPECT_EQ(header.height, 479u);
    EXPECT_EQ(header.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    // Only the header was read, so the image is freed here rather than by a finish call.
    png_image_free(&header);

    const std::optional<CPixelBuffer> back = ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == canvas.Frame());
}

// Pure red, green and blue each sit in their own pixel beside a mixed value and black, so an
// exchanged channel would break the equality; pixel (2, 1) keeps the buffer's initial value.
TEST_F(PngFiles, ColoursSurviveTheRoundTrip) {
    CPixelBuffer image(3, 2);
    image.SetPixel(0, 0, 0xFF0000);
    image.SetPixel(1, 0, 0x00FF00);
    image.SetPixel(2, 0, 0x0000FF);
    image.SetPixel(0, 1, 0x123456);
    image.SetPixel(1, 1, kColourBlack);
    const std::string path = PathOf("colours.png");
    ASSERT_EQ(WritePng(path, image), std::nullopt);
    const std::optional<CPixelBuffer> back = ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == image);
}

TEST_F(PngFiles, FailuresSayWhyAndAreNotFatal) {
    const CPixelBuffer image(4, 4);
    // The reason for a missing directory is the system's error text.
    EXPECT_EQ(WritePng(PathOf("no/such/dir/x.png"), image), "No such file or directory");
    EXPECT_EQ(WritePng(m_dir.string(), image), "it is a directory, not a regular file");
    // A 0 by 0 image is refused with a reason.
    EXPECT_TRUE(WritePng(PathOf("empty.png"), CPixelBuffer(0, 0)));

    EXPECT_FALSE(ReadPng(PathOf("missing.png")).has_value());
    // A file that is not a PNG reads as no value rather than failing the run.
    std::ofstream(PathOf("text.png")) << "not a picture";
    EXPECT_FALSE(ReadPng(PathOf("text.png")).has_value());
}

// Targets that must never be replaced by a picture, and targets that may.
TEST_F(PngFiles, RefusesTargetsThatAreNotPlainPictureFiles) {
    // The script, an old picture, a named pipe, a hard link to the script and a symbolic link to
    // it.
    const std::string script = PathOf("s.txt");
    std::ofstream(script) << "@main() { }\n";
    std::ofstream(PathOf("old.png")) << "old";
    ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0644), 0);
    ASSERT_EQ(link(script.c_str(), PathOf("hard.txt").c_str()), 0);
    std::filesystem::create_symlink(script, PathOf("soft.png"));

    struct {
        std::string path;
        std::optional<std::string> refusal;
    } const cases[] = {
        {PathOf("new.png"), std::nullopt},
        {PathOf("old.png"), std::nullopt},
        {m_dir.string(), "it is a directory, not a regular file"},
        {"/dev/null", "it is a character device, not a regular file"},
        {PathOf("pipe"), "it is a named pipe, not a regular file"},
        {script, "it is the script being run"},
        {m_dir.string() + "/./s.txt", "it is the script being run"},
        {PathOf("hard.txt"), "it is the script being run"},
        {PathOf("soft.png"), "it is the script being run"},
    };
    // Every case is checked both by asking for the refusal and by writing, and the two must agree.
    // The script is recognised as the same file by a "./" path, a hard link and a symbolic link,
    // not only by its spelling.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PngTargetRefusal(c.path, script), c.refusal);
        EXPECT_EQ(WritePng(c.path, CPixelBuffer(4, 4), script), c.refusal);
    }
    // After the refused writes, /dev/null and the pipe are still what they were and the script
    // keeps its text.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_fifo(PathOf("pipe")));
    std::ifstream in(script);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "@main() { }\n");
}

// Writing through a symbolic link replaces the picture it points at, keeps the link a link and the
// picture's 0640 permissions, and leaves only the two names in the directory.
TEST_F(PngFiles, ALinkKeepsPointingAtTheReplacedPicture) {
    std::ofstream(PathOf("real.png")) << "old";
    std::filesystem::permissions(PathOf("real.png"), std::filesystem::perms(0640));
    std::filesystem::create_symlink("real.png", PathOf("link.png"));
    const CPixelBuffer image(3, 3, 0x123456);
    ASSERT_EQ(WritePng(PathOf("link.png"), image), std::nullopt);

    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link.png")));
    const std::optional<CPixelBuffer> back = ReadPng(PathOf("real.png"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == image);
    EXPECT_EQ(std::filesystem::status(PathOf("real.png")).permissions(),
              std::filesystem::perms(0640));
    // Nothing left behind but the two names.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 2);
}

}  // namespace
