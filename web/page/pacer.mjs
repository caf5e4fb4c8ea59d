// pacer.mjs: turtle steps that keep time, as the desktop window takes them.
//
// The turtle takes one step for every 10 ms of a clock running `rate` times
// as fast as real time. Steps fall due on a fixed grid, so a late timer gets
// every step that came due since it last asked, and the drawing follows the
// time that has passed however busy the browser is; after a stall of more
// than a second (a tab in the background, a debugger) only one second's
// worth is made up, so the turtle does not race through minutes at once.

export const kStepMs = 10;
const kStepsPerSecond = 100;

export class StepPacer {
  // `start` in milliseconds (performance.now()); `rate` >= 1.
  constructor(start, rate = 1) {
    this.origin = start;
    this.rate = Math.max(1, rate);
    this.handedOut = 0; // steps since origin
  }

  // The steps due by `now` not handed out before, at most a second's worth.
  takeDue(now) {
    if (now <= this.origin) return 0;
    const due = Math.floor(((now - this.origin) * this.rate) / kStepMs);
    let count = due - this.handedOut;
    const oneSecond = kStepsPerSecond * this.rate;
    if (count > oneSecond) {
      // The steps beyond the last second are skipped, not owed.
      this.handedOut += count - oneSecond;
      count = oneSecond;
    }
    if (count < 0) count = 0;
    this.handedOut += count;
    return count;
  }

  // When the next step falls due.
  nextDue() {
    return this.origin + ((this.handedOut + 1) * kStepMs) / this.rate;
  }
}
