// joysticks.mjs: the two joystick queries of scripts, answered from the
// browser's Gamepad API.
//
// The page reads the pads (a Worker cannot) and sends a snapshot, the button
// bits of each connected pad, to the Worker, whose core asks `joystickAnswers`.
// With no pad connected the answers are those of a system without joystick
// support, as the desktop gives them with no joystick driver: no slots, and
// every query "no driver". With pads there are 16 slots, filled in the
// browser's order of the pads, as the desktop fills them in its device order.

export const JOYERR_NOERROR = 0;
export const MMSYSERR_NODRIVER = 6;
export const MMSYSERR_INVALPARAM = 11;
export const JOYERR_UNPLUGGED = 167;
const kSlotCount = 16;
const kButtonBits = 32;

// The button bits of every connected pad, in slot order; null when none.
export function snapshotPads(gamepads) {
  const pads = Array.from(gamepads || []).filter((pad) => pad && pad.connected);
  if (pads.length === 0) return null;
  pads.sort((a, b) => a.index - b.index);
  return pads.slice(0, kSlotCount).map((pad) => {
    let bits = 0;
    pad.buttons.forEach((button, n) => {
      if (n < kButtonBits && button.pressed) bits |= 1 << n;
    });
    return bits >>> 0;
  });
}

// The core's joystick source over `readPads()`, the latest snapshot.
export function joystickAnswers(readPads) {
  return {
    numDevs: () => (readPads() ? kSlotCount : 0),
    getPos(id) {
      const pads = readPads();
      if (!pads) return { code: MMSYSERR_NODRIVER, buttons: 0 };
      if (!(id >= 0 && id < kSlotCount)) return { code: MMSYSERR_INVALPARAM, buttons: 0 };
      if (id >= pads.length) return { code: JOYERR_UNPLUGGED, buttons: 0 };
      return { code: JOYERR_NOERROR, buttons: pads[id] };
    },
  };
}
