// test_png.cpp: the canvas written as PNG and read back with libpng.
#include "app/png.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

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

TEST_F(PngFiles, FrameRoundTripsAsEightBitRgb) {
    CTurtleCanvas canvas;
    for (int i = 0; i < 200; ++i) canvas.Tick(CTurtleSnapshot::Values{1, 64, 3});
    const std::string path = PathOf("frame.png");
    ASSERT_TRUE(WritePng(path, canvas.Frame()));

    // The file's own header, as any viewer would see it.
    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&header, path.c_str()));
    EXPECT_EQ(header.width, 692u);
    EXPECT_EQ(header.height, 479u);
    EXPECT_EQ(header.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    png_image_free(&header);

    const std::optional<CPixelBuffer> back = ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == canvas.Frame());
}

TEST_F(PngFiles, ColoursSurviveTheRoundTrip) {
    CPixelBuffer image(3, 2);
    image.SetPixel(0, 0, 0xFF0000);
    image.SetPixel(1, 0, 0x00FF00);
    image.SetPixel(2, 0, 0x0000FF);
    image.SetPixel(0, 1, 0x123456);
    image.SetPixel(1, 1, kColourBlack);
    const std::string path = PathOf("colours.png");
    ASSERT_TRUE(WritePng(path, image));
    const std::optional<CPixelBuffer> back = ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == image);
}

TEST_F(PngFiles, FailuresAreReportedNotFatal) {
    const CPixelBuffer image(4, 4);
    EXPECT_FALSE(WritePng(PathOf("no/such/dir/x.png"), image));
    EXPECT_FALSE(WritePng(m_dir.string(), image));  // a directory
    EXPECT_FALSE(WritePng(PathOf("empty.png"), CPixelBuffer(0, 0)));

    EXPECT_FALSE(ReadPng(PathOf("missing.png")).has_value());
    std::ofstream(PathOf("text.png")) << "not a picture";
    EXPECT_FALSE(ReadPng(PathOf("text.png")).has_value());
}

}  // namespace
