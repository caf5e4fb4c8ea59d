// test_install.cpp: cmake --install into a temporary prefix, and the
// installed program run from there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "app/png.h"
#include "quillpath_version.h"
#include "tests/app/e2e_support.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

TEST(Install, GivesAProgramAMenuCanStart) {
    CTempDir prefix;
    const CProcessResult install =
        RunProcess(QP_CMAKE, {"--install", QP_BUILD_DIR, "--prefix", prefix.Path()}, prefix.Path());
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

    const std::string binary = prefix.File("bin/quillpath");
    const std::string examples = prefix.File("share/quillpath/examples");
    EXPECT_TRUE(Executable(binary));
    for (const char* example : {"spiral.txt", "flower.txt", "tree.txt", "joystick.txt"})
        EXPECT_TRUE(std::filesystem::is_regular_file(examples + "/" + example)) << example;

    // The menu entry starts the installed program on an installed example,
    // and it is one that desktops accept.
    const std::string desktop = prefix.File("share/applications/org.quillpath.Quillpath.desktop");
    const std::string entry = ReadText(desktop);
    // From the menu (%f empty) the spiral runs; from the file manager, the
    // script opened.
    EXPECT_NE(entry.find("\nExec=" + binary + " --default-script " + examples + "/spiral.txt %f\n"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("\nMimeType=text/x-quillpath;text/plain;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=quillpath\n"), std::string::npos) << entry;
    const CProcessResult validate = RunProcess("/usr/bin/desktop-file-validate", {desktop},
                                               prefix.Path());
    EXPECT_EQ(validate.exitCode, 0) << validate.out << validate.err;
    EXPECT_EQ(validate.out + validate.err, "");  // not even a hint

    // The software centres' metadata names the menu entry and this build's
    // version, written at install time.
    const std::string metainfo =
        ReadText(prefix.File("share/metainfo/org.quillpath.Quillpath.metainfo.xml"));
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">org.quillpath.Quillpath.desktop<"),
              std::string::npos);
    EXPECT_NE(metainfo.find(std::string("<release version=\"") + QP_VERSION + "\""), std::string::npos)
        << metainfo;

    // The script type, in a form the MIME database takes.
    const std::string mime = prefix.File("share/mime/packages/quillpath.xml");
    EXPECT_NE(ReadText(mime).find("<glob pattern=\"*.qp\"/>"), std::string::npos);
    const CProcessResult database =
        RunProcess("/usr/bin/update-mime-database", {prefix.File("share/mime")}, prefix.Path());
    EXPECT_EQ(database.exitCode, 0) << database.err;
    EXPECT_NE(ReadText(prefix.File("share/mime/globs")).find("text/x-quillpath:*.qp"),
              std::string::npos);

    // The icon at every size of the theme, square and of that size.
    std::istringstream sizes(QP_ICON_SIZES);
    std::string size;
    int icons = 0;
    while (std::getline(sizes, size, ',')) {
        const std::string path =
            prefix.File("share/icons/hicolor/" + size + "x" + size + "/apps/quillpath.png");
        const std::optional<CPixelBuffer> icon = ReadPng(path);
        ASSERT_TRUE(icon) << path;
        EXPECT_EQ(icon->Width(), std::stoi(size));
        EXPECT_EQ(icon->Height(), std::stoi(size));
        ++icons;
    }
    EXPECT_GE(icons, 4);

    // The manual page, formatted without a warning.
    const std::string manual = prefix.File("share/man/man1/quillpath.1");
    ASSERT_TRUE(std::filesystem::is_regular_file(manual));
    EXPECT_NE(ReadText(manual).find(std::string("\"Quillpath ") + QP_VERSION + "\""),
              std::string::npos);
    const CProcessResult groff =
        RunProcess("/usr/bin/groff", {"-man", "-ww", "-z", manual}, prefix.Path());
    EXPECT_EQ(groff.exitCode, 0);
    EXPECT_EQ(groff.err, "");
    // The language reference it points to.
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix.File("share/doc/quillpath/language.md")));

    // The installed program draws what the built one draws.
    const CProcessResult installed = RunProcess(
        binary, {"--headless", "--png", "installed.png", examples + "/tree.txt", "5"}, prefix.Path());
    EXPECT_EQ(installed.exitCode, 0) << installed.err;
    const CProcessResult built = RunQuillpath(
        {"--headless", "--png", "built.png", examples + "/tree.txt", "5"}, prefix.Path());
    EXPECT_EQ(built.exitCode, 0) << built.err;
    const std::optional<CPixelBuffer> a = ReadPng(prefix.File("installed.png"));
    const std::optional<CPixelBuffer> b = ReadPng(prefix.File("built.png"));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(*a == *b);
}

// The README's two commands, in its order, in a copy of the sources with no
// build yet: tools/run builds (there is no display here, so the program
// itself stops at once), and the install that follows is complete.
TEST(Install, FollowsTheReadmeInAFreshCopy) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The copy builds its own plain Release program whatever this build is,
    // so the plain build's run of this test says all there is to say.
    GTEST_SKIP() << "run by the plain build";
#endif
    CTempDir dir;
    const std::string copy = dir.File("quillpath");
    const CProcessResult copied = RunProcess(
        "/bin/sh",
        {"-c", "mkdir -p \"$1\" && cd \"$0\" && git ls-files -z --cached --others --exclude-standard"
               " | xargs -0 cp --parents -t \"$1\" 2>/dev/null; test -f \"$1/tools/run\"",
         QP_SOURCE_DIR, copy},
        dir.Path());
    ASSERT_EQ(copied.exitCode, 0) << copied.err;

    const CProcessResult run = RunProcess(
        "/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
                         copy + "/tools/run", "examples/spiral.txt"},
        copy, 1800);
    ASSERT_EQ(run.exitCode, 2) << run.err;  // built, and no window to open
    const CProcessResult install = RunProcess(
        QP_CMAKE, {"--install", "build/release", "--prefix", dir.File("prefix")}, copy);
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    for (const std::string path :
         {"bin/quillpath", "share/applications/org.quillpath.Quillpath.desktop", "share/man/man1/quillpath.1",
          "share/mime/packages/quillpath.xml", "share/icons/hicolor/48x48/apps/quillpath.png",
          "share/quillpath/examples/spiral.txt"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("prefix/" + path))) << path;
}

}  // namespace
