// make_icons.cpp: writes the program's icon as PNG files for installing.
//
//   quillpath_make_icons DIR SIZE...
//
// Writes DIR/SIZExSIZE/apps/quillpath.png for every SIZE, the layout of an
// icon theme, from the same drawing the window uses as its icon.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/icon.h"
#include "app/png.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: quillpath_make_icons DIR SIZE...\n", stderr);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int32_t size = std::atoi(argv[i]);
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / sizeName / "apps";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        const std::string path = (dir / "quillpath.png").string();
        if (const std::optional<std::string> why =
                WritePngWithAlpha(path, DrawAppIcon(size), size, size)) {
            std::fprintf(stderr, "quillpath_make_icons: %s: %s\n", path.c_str(), why->c_str());
            return 1;
        }
    }
    return 0;
}
