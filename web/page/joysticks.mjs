// joysticks.mjs: the two joystick queries of scripts, answered from the
// browser's Gamepad API.
//
// The page reads the pads (a Worker cannot) and sends a snapshot, the button
// bits of each connected pad, to the Worker, whose core asks `joystickAnswers`.
// A browser with the Gamepad API answers as the desktop does with its
// joystick layer: 16 slots, filled in the browser's order of the pads as the
// desktop fills them in its device order, and "unplugged" for an empty one,
// so a script with no pad hears what it hears on the desktop with none
// plugged in. (A browser shows a pad to a page only once a button has been
// pressed.) A browser without the API answers as a system without joystick
// support: no slots, and every query "no driver".

export const JOYERR_NOERROR = 0;
export const MMSYSERR_NODRIVER = 6;
export const MMSYSERR_INVALPARAM = 11;
export const JOYERR_UNPLUGGED = 167;
const kSlotCount = 16;
const kButtonBits = 32;

// The button bits of every connected pad, in slot order, from what
// navigator.getGamepads() gave.
export function snapshotPads(gamepads) {
  const pads = Array.from(gamepads || []).filter((pad) => pad && pad.connected);
  pads.sort((a, b) => a.index - b.index);
  return pads.slice(0, kSlotCount).map((pad) => {
    let bits = 0;
    pad.buttons.forEach((button, n) => {
      if (n < kButtonBits && button.pressed) bits |= 1 << n;
    });
    return bits >>> 0;
  });
}

// The core's joystick source over `readPads()`, the latest snapshot; null
// when the browser has no Gamepad API.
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
