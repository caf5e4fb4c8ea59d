// joystick_sdl.h: the two joystick queries of scripts, answered by SDL2.
//
// Scripts count joysticks and read a joystick's buttons through two platform
// calls that return the classic multimedia result codes. This layer provides
// them over SDL's joystick subsystem, so USB and Bluetooth game controllers
// work, with or without a window:
//
//   NumDevs()       16 device slots (identifiers 0 to 15) while the subsystem
//                   is open, 0 when it is not.
//   GetPos(id, r)   MMSYSERR_INVALPARAM for an identifier outside 0..15,
//                   MMSYSERR_NODRIVER when the subsystem is not open,
//                   JOYERR_UNPLUGGED when no joystick sits in that slot, else
//                   JOYERR_NOERROR with bit n of r.buttons set while button n
//                   (0..31) is held and the first three axes in r.x,
//                   r.y, r.z, mapped from -32768..32767 to 0..65535.
//                   On a failure the record is left as it was.
//
// Slot n is SDL's device index n: slots follow SDL's enumeration order, and a
// controller plugged in while a script runs shows up on the next call.
//
// Threads. Open() and Close() belong to the main thread: call Open() after
// any SDL_Init of the window and before the script thread starts, and Close()
// (if at all) after the script thread has finished. NumDevs() and GetPos() may
// be called from any thread; in the program that is the script thread. Every
// GetPos() brings SDL's joystick state up to date itself, under SDL's joystick
// lock, so this layer is the one place that calls SDL_JoystickUpdate. Open()
// switches off SDL's automatic joystick update in the event loop and the
// joystick events, so the window's event loop needs to do nothing for
// joysticks and the headless runner needs no event loop at all.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include <SDL_joystick.h>

#include "exec/host.h"

class CSdlJoysticks {
public:
    // Identifiers 0 to kSlotCount - 1 name device slots.
    static constexpr uint32_t kSlotCount = 16;

    CSdlJoysticks() = default;
    ~CSdlJoysticks();
    CSdlJoysticks(const CSdlJoysticks&) = delete;
    CSdlJoysticks& operator=(const CSdlJoysticks&) = delete;

    // Starts SDL's joystick subsystem; true when it is available. Calling it
    // again while open does nothing and returns true.
    bool Open();
    // Closes the joysticks this layer opened and stops the subsystem.
    void Close();
    bool IsOpen() const;

    uint32_t NumDevs();
    uint32_t GetPos(uint32_t id, CJoyInfo& info);

private:
    void RefreshLocked();
    SDL_Joystick* JoystickAtLocked(int deviceIndex);
    void CloseAllLocked();

    mutable std::mutex m_mutex;
    bool m_open = false;
    // Joysticks opened by GetPos, by SDL instance id; an instance id is never
    // reused, so a controller unplugged and plugged back in gets a new entry.
    std::map<SDL_JoystickID, SDL_Joystick*> m_handles;
};

// The program's one instance, shared by the window and the headless run. It
// is never destroyed, because the script thread may still be reading it while
// the process ends.
CSdlJoysticks& SdlJoysticks();

// The joystick part of a script host, answered by a CSdlJoysticks.
class CSdlJoystickSource final : public CJoystickSource {
public:
    explicit CSdlJoystickSource(CSdlJoysticks& joysticks = SdlJoysticks()) : m_joysticks(joysticks) {}

    // Opens the joysticks at the script's first query instead of before the
    // run; only for a run whose script runs on the main thread.
    void OpenOnFirstQuery() { m_openOnFirstQuery = true; }

    uint32_t JoyGetNumDevs() override {
        OpenIfDue();
        return m_joysticks.NumDevs();
    }
    uint32_t JoyGetPos(uint32_t id, CJoyInfo& info) override {
        OpenIfDue();
        return m_joysticks.GetPos(id, info);
    }

private:
    CSdlJoysticks& m_joysticks;
    bool m_openOnFirstQuery = false;

    void OpenIfDue() {
        if (!m_openOnFirstQuery) return;
        m_openOnFirstQuery = false;
        m_joysticks.Open();
    }
};
