// joystick_sdl.cpp: the joystick queries of scripts over SDL2's joystick API.
//
// Every GetPos() first brings SDL up to date (SDL_JoystickUpdate detects
// plugged and unplugged devices and reads the open ones), then makes sure
// every listed device is open, and then reads the slot asked for. Opening all
// listed devices rather than only the one asked for keeps the bookkeeping to
// one pass; there are rarely more than a handful.
#include "app/joystick_sdl.h"

#include <set>

#include <SDL.h>

#include "app/sdl_library.h"

namespace {

// SDL's axes run from -32768 to 32767, the classic record's from 0 to 65535
// with the stick at rest near the middle.
uint32_t AxisToRecord(Sint16 value) {
    return static_cast<uint32_t>(static_cast<int32_t>(value) + 32768);
}

// The joystick lock of SDL, held for the lifetime of the guard. SDL's mutexes
// are recursive, so SDL functions that take the lock themselves may be called
// while it is held.
class CSdlJoystickLock {
public:
    CSdlJoystickLock() { Sdl().LockJoysticks(); }
    ~CSdlJoystickLock() { Sdl().UnlockJoysticks(); }
    CSdlJoystickLock(const CSdlJoystickLock&) = delete;
    CSdlJoystickLock& operator=(const CSdlJoystickLock&) = delete;
};

}  // namespace

CSdlJoysticks::~CSdlJoysticks() { Close(); }

bool CSdlJoysticks::Open() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open) return true;
    if (!SdlLibrary()) return false;  // no SDL, no driver

    // Buttons must read the same whether or not the window has the focus,
    // and in headless runs there is no window at all.
    Sdl().SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
#ifdef SDL_HINT_AUTO_UPDATE_JOYSTICKS
    // Only this layer updates joystick state, on the thread that asks; the
    // window's event loop must not do it as well behind our back.
    Sdl().SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
#endif

    // Starting the joystick subsystem starts SDL's event subsystem, which
    // turns SIGINT and SIGTERM into quit events. With no window to read them
    // (headless runs), Ctrl+C would then no longer stop the program, so the
    // handlers are kept out when this is the first part of SDL to start.
    const bool eventsStarted = Sdl().WasInit(SDL_INIT_EVENTS) != 0;
    const bool signalHintSet = Sdl().GetHint(SDL_HINT_NO_SIGNAL_HANDLERS) != nullptr;
    if (!eventsStarted && !signalHintSet) Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool started = Sdl().InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!eventsStarted && !signalHintSet) {
#if SDL_VERSION_ATLEAST(2, 24, 0)
        Sdl().ResetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
#else
        Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, nullptr);
#endif
    }
    if (!started) return false;

    // Joystick events would pile up in a queue that nobody reads; the state
    // is read directly instead. With the events off, older SDL versions also
    // stop updating joysticks from the event loop.
    Sdl().JoystickEventState(SDL_IGNORE);
    m_open = true;
    return true;
}

void CSdlJoysticks::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open) return;
    CloseAllLocked();
    Sdl().QuitSubSystem(SDL_INIT_JOYSTICK);
    m_open = false;
}

bool CSdlJoysticks::IsOpen() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

uint32_t CSdlJoysticks::NumDevs() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open ? kSlotCount : 0;
}

uint32_t CSdlJoysticks::GetPos(uint32_t id, CJoyInfo& info) {
    if (id >= kSlotCount) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open) return MMSYSERR_NODRIVER;

    // Held from the update to the last read, so that the device list and the
    // states read belong to the same moment.
    CSdlJoystickLock sdlLock;
    RefreshLocked();
    SDL_Joystick* joystick = JoystickAtLocked(static_cast<int>(id));
    if (joystick == nullptr) return JOYERR_UNPLUGGED;

    uint32_t buttons = 0;
    const int buttonCount = Sdl().JoystickNumButtons(joystick);
    for (int n = 0; n < buttonCount && n < 32; ++n) {
        if (Sdl().JoystickGetButton(joystick, n) != 0) buttons |= uint32_t{1} << n;
    }
    // Axes the device lacks read as a stick at rest.
    const int axisCount = Sdl().JoystickNumAxes(joystick);
    auto axis = [&](int n) { return AxisToRecord(n < axisCount ? Sdl().JoystickGetAxis(joystick, n) : 0); };
    info.x = axis(0);
    info.y = axis(1);
    info.z = axis(2);
    info.buttons = buttons;
    return JOYERR_NOERROR;
}

// Brings SDL's device list and states up to date, forgets devices that went
// away and opens those that arrived. Called with both locks held.
void CSdlJoysticks::RefreshLocked() {
    Sdl().JoystickUpdate();

    const int count = Sdl().NumJoysticks();
    std::set<SDL_JoystickID> listed;
    for (int index = 0; index < count; ++index) listed.insert(Sdl().JoystickGetDeviceInstanceID(index));

    for (auto it = m_handles.begin(); it != m_handles.end();) {
        SDL_Joystick* handle = it->second;
        const bool gone = listed.count(it->first) == 0 || (handle != nullptr && !Sdl().JoystickGetAttached(handle));
        if (gone) {
            if (handle != nullptr) Sdl().JoystickClose(handle);
            it = m_handles.erase(it);
        } else {
            ++it;
        }
    }

    bool opened = false;
    for (int index = 0; index < count && index < static_cast<int>(kSlotCount); ++index) {
        const SDL_JoystickID instance = Sdl().JoystickGetDeviceInstanceID(index);
        if (instance < 0 || m_handles.count(instance) != 0) continue;
        // A device that cannot be opened (no permission, say) is remembered
        // as null so that it is not retried on every call; its slot reads as
        // unplugged until it goes away and comes back.
        SDL_Joystick* handle = Sdl().JoystickOpen(index);
        m_handles[instance] = handle;
        opened = opened || handle != nullptr;
    }
    // A device opened just now has not been read yet.
    if (opened) Sdl().JoystickUpdate();
}

// The open joystick in slot `deviceIndex`, or null when the slot is empty.
SDL_Joystick* CSdlJoysticks::JoystickAtLocked(int deviceIndex) {
    if (deviceIndex >= Sdl().NumJoysticks()) return nullptr;
    const auto it = m_handles.find(Sdl().JoystickGetDeviceInstanceID(deviceIndex));
    if (it == m_handles.end() || it->second == nullptr) return nullptr;
    return Sdl().JoystickGetAttached(it->second) ? it->second : nullptr;
}

void CSdlJoysticks::CloseAllLocked() {
    CSdlJoystickLock sdlLock;
    for (auto& [instance, handle] : m_handles) {
        if (handle != nullptr) Sdl().JoystickClose(handle);
    }
    m_handles.clear();
}

CSdlJoysticks& SdlJoysticks() {
    static CSdlJoysticks* const s_joysticks = new CSdlJoysticks;
    return *s_joysticks;
}
