// sdl_library.cpp: loading SDL2 and finding its functions.
#include "app/sdl_library.h"

#include <dlfcn.h>

#include <string>

namespace {

// The library's name as the distributions install it for programs (the
// unversioned name belongs to the development package).
constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

struct CLoaded {
    CSdlLibrary functions;
    bool ok = false;
    std::string error;
};

CLoaded Load() {
    CLoaded loaded;
    // Never unloaded: the window and joystick layers use it until the end.
    void* handle = dlopen(kSdlLibraryName, RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.error = why ? why : kSdlLibraryName;
        return loaded;
    }
    bool complete = true;
#define QP_SDL_FIND(name)                                                                           \
    loaded.functions.name = reinterpret_cast<decltype(loaded.functions.name)>(dlsym(handle, "SDL_" #name)); \
    if (loaded.functions.name == nullptr && complete) {                                             \
        complete = false;                                                                           \
        loaded.error = std::string(kSdlLibraryName) + " has no SDL_" #name;                         \
    }
    QP_SDL_FUNCTIONS(QP_SDL_FIND)
#undef QP_SDL_FIND
    loaded.ok = complete;
    return loaded;
}

const CLoaded& Loaded() {
    static const CLoaded loaded = Load();
    return loaded;
}

}  // namespace

const CSdlLibrary* SdlLibrary() { return Loaded().ok ? &Loaded().functions : nullptr; }

const char* SdlLoadError() { return Loaded().error.c_str(); }
