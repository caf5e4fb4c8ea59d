// Tests of reading a script file and removing its comments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "script/source.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

TEST(LoadSourceFile, ReadsTheBytesUpToTheFirstNul) {
    const struct {
        std::string file;
        std::string text;
    } cases[] = {
        {"", ""},
        {"a = 1;\r\nb\xFF\x81\x40;\n", "a = 1;\r\nb\xFF\x81\x40;\n"},  // no conversion of any kind
        {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},                            // a byte-order mark stays
        {"ab\0cd"s, "ab"},
        {"\0"s, ""},
    };
    for (const auto& c : cases) {
        qptest::CTempFile file(c.file);
        std::string text = "stale";
        EXPECT_TRUE(LoadSourceFile(file.Path(), text));
        EXPECT_EQ(text, c.text);
    }
}

TEST(LoadSourceFile, ReadsAFileLargerThanOneReadBuffer) {
    std::string big(300000, 'x');
    big[299999] = 'y';
    qptest::CTempFile file(big);
    std::string text;
    ASSERT_TRUE(LoadSourceFile(file.Path(), text));
    EXPECT_EQ(text, big);
}

TEST(LoadSourceFile, FailsOnAMissingFileAndOnADirectory) {
    std::string text;
    EXPECT_FALSE(LoadSourceFile("/nonexistent/quillpath/script.txt", text));
    EXPECT_FALSE(LoadSourceFile(std::filesystem::temp_directory_path().string(), text));
}

// Offsets are signed 32-bit: a file of 2 GiB is refused by its size, before
// a byte is read (the file is sparse, so making it costs nothing).
TEST(LoadSourceFile, RefusesAFileOfTwoGiBUnread) {
    qptest::CTempFile file("@main(){}");
    std::filesystem::resize_file(file.Path(), std::uintmax_t{1} << 31);
    std::string text = "untouched";
    EXPECT_FALSE(LoadSourceFile(file.Path(), text));
    EXPECT_EQ(text, "untouched");
}

// An endless stream ends at the size limit; past its first NUL nothing is
// kept, so it costs no memory on the way.
TEST(LoadSourceFile, RefusesAnEndlessStream) {
    std::string text;
    EXPECT_FALSE(LoadSourceFile("/dev/zero", text));
}

class CFifo {
public:
    CFifo() : m_path(std::filesystem::temp_directory_path() /
                     ("quillpath_fifo_" + std::to_string(::getpid()))) {
        EXPECT_EQ(::mkfifo(m_path.c_str(), 0600), 0);
    }
    ~CFifo() { std::filesystem::remove(m_path); }
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// Opening a FIFO waits for nobody: without a writer it reads as empty.
TEST(LoadSourceFile, FifoWithoutWriterReadsAsEmpty) {
    CFifo fifo;
    std::string text = "stale";
    EXPECT_TRUE(LoadSourceFile(fifo.Path(), text));
    EXPECT_EQ(text, "");
}

// A writer that is already there is read to its end, however slowly it writes.
TEST(LoadSourceFile, FifoIsReadUntilItsWriterCloses) {
    CFifo fifo;
    std::thread writer([&] {
        const int fd = ::open(fifo.Path().c_str(), O_WRONLY);  // waits for the reader
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "@main(){", 8), 8);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(::write(fd, "}\n", 2), 2);
        ::close(fd);
    });
    // The writer's open counts it as a writer before it waits for a reader;
    // give it the time to get there.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string text;
    EXPECT_TRUE(LoadSourceFile(fifo.Path(), text));
    writer.join();
    EXPECT_EQ(text, "@main(){}\n");
}

TEST(StripLineComments, TableOfCases) {
    constexpr ETextEncoding kUtf8 = ETextEncoding::Utf8;
    const struct {
        std::string in;
        std::string out;
        ETextEncoding encoding = ETextEncoding::Cp932;
    } cases[] = {
        {"a = 1; // note\nb = 2;", "a = 1; \nb = 2;"},
        {"print(\"a//b\"); // c\n", "print(\"a//b\"); \n"},
        {"x; // last line", "x; "},
        {"x; // say \"hi\n\"y\n", "x; \n\"y\n"},  // a quote inside a comment means nothing
        {"x = 1;\ny = 2;\n", "x = 1;\ny = 2;\n"},
        {"// a\n// b\n", "\n\n"},
        {"// only", ""},
        {"a // one\r\nb // two\r\n", "a \nb \n"},  // the carriage return goes with the comment
        {"a = \"open; // kept\nb = 1; // kept too\n", "a = \"open; // kept\nb = 1; // kept too\n"},
        {"a = \"x\" // c1\n\"q\" // c2\nz", "a = \"x\" \n\"q\" \nz"},
        {"a///b\nc", "a\nc"},
        {"\x81//x\n", "\x81//x\n"},  // the first "/" is the second byte of a pair
        {"", ""},
        // UTF-8 carries no byte along: the comment ends at its line feed even
        // when its last character ends in a byte the code page takes as a lead.
        {"\x81//x\n", "\x81\n", kUtf8},
        {"x = 1; // グ\nx = 2;", "x = 1; ", ETextEncoding::Cp932},
        {"x = 1; // グ\nx = 2;", "x = 1; \nx = 2;", kUtf8},
        {"s = \"グ\"; // c\n", "s = \"グ\"; // c\n"},  // the closing quote is carried along
        {"s = \"グ\"; // c\n", "s = \"グ\"; \n", kUtf8},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        StripLineComments(text, c.encoding);
        EXPECT_EQ(text, c.out) << "input: " << c.in;
    }
}

}  // namespace
