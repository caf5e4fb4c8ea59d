// session.mjs: one run of a script in the Worker, paced like the window.
//
// The core runs the script in slices that never block; this object decides
// when the next slice runs and when the turtle steps, so that the Worker
// stays free to hear Stop between slices:
//   real  the script sleeps through its waits on real timers, and the turtle
//         takes a step every 10 ms tick (late ticks made up, as the window).
//   N     the virtual clock of a headless run, no faster than N times real
//         time: a wait moves the clock on only as far as the pacer allows.
//   max   the virtual clock as fast as the machine goes.
// Once main has returned the turtle goes on alone: at N times real time, or
// at real time after max; with a step limit, up to the limit and no further.

import { StepPacer, kStepMs } from './pacer.mjs';
import { TextTail, kOutputLimit } from './tail.mjs';

const kSliceMs = 8;       // the longest the Worker computes without looking at its messages
const kFrameMs = 16;      // frames are posted about once per display refresh
const kFirstBudget = 20000;

export class RunSession {
  // `request`: { bytes, encoding, args, speed: 'real'|'max'|N, ticks: N|null,
  // language: 'ja'|'en' of the error report, file: the name it gives }.
  // `post(message, transfer)` sends to the page; `timers`: { now, soon, later }.
  constructor(core, request, post, timers) {
    this.post = post;
    this.timers = timers;
    this.speed = request.speed;
    this.limit = this.speed === 'real' ? null : request.ticks;
    this.run = core.prepare({
      bytes: request.bytes, encoding: request.encoding, args: request.args, ticks: this.limit,
      language: request.language ?? 'ja', file: request.file ?? 'test.txt',
    });
    const start = timers.now();
    // Real time and N: the turtle's grid. Max: none until main returns.
    this.pacer = this.speed === 'max' ? null : new StepPacer(start, this.speed === 'real' ? 1 : this.speed);
    this.budget = kFirstBudget;
    this.virtualMs = 0;      // the virtual clock, N and max
    this.pendingMs = 0;      // what is left of the current wait on the virtual clock
    this.allowance = 0;      // steps the pacer allowed that the script has not taken
    this.wakeAt = null;      // real time: when the current wait ends
    this.scriptDone = false; // main returned: the turtle goes on alone
    this.ended = false;
    this.timer = null;
    this.lastFrameAt = -Infinity;
    this.framedSteps = -1;
    // Output waits here, bounded, until the page has shown the last batch:
    // a script printing without end can never bury the page in text.
    this.output = new TextTail(kOutputLimit);
    this.outputSeen = true;
    this.lastOutputAt = -Infinity;
    this.post({ type: 'state', state: 'running' });
    this.schedule(0);
  }

  stop() {
    if (this.ended) return;
    this.finish({ state: 'stopped' });
  }

  schedule(delayMs) {
    if (this.ended) return;
    if (this.timer !== null) this.timers.cancel(this.timer);
    this.timer = delayMs <= 0 ? this.timers.soon(() => this.pump()) : this.timers.later(() => this.pump(), delayMs);
  }

  pump() {
    this.timer = null;
    if (this.ended) return;
    const deadline = this.timers.now() + kSliceMs;
    let wake = 0;
    try {
      while (!this.ended) {
        wake = this.scriptDone ? this.stepAlone() : this.stepScript();
        if (wake !== 0 || this.timers.now() >= deadline) break;
      }
    } catch (error) {
      // Not the script's doing (the core reports the script's own errors):
      // the page shows what broke, and the run is over.
      this.ended = true;
      this.post({ type: 'failed', message: String(error && error.message ? error.message : error) });
      return;
    }
    if (this.ended) return;
    this.flush(false);
    this.schedule(wake === 0 ? 0 : wake - this.timers.now());
  }

  // One piece of the script's work; 0 to go on, else when to come back.
  stepScript() {
    const now = this.timers.now();
    if (this.speed === 'real') this.takeDueSteps(now);
    if (this.wakeAt !== null) {
      if (now < this.wakeAt) return Math.min(this.wakeAt, this.pacer.nextDue());
      this.wakeAt = null;
    }
    if (this.pendingMs > 0) return this.advancePaced(now);
    const started = this.timers.now();
    const result = this.run.slice(this.budget);
    // Only a slice that used its whole budget says how long a budget takes.
    if (result.kind === 'budget') this.tuneBudget(this.timers.now() - started);
    switch (result.kind) {
      case 'wait': this.startWait(result.ms, this.timers.now()); break; // the wait starts once the slice is over
      case 'returned': this.mainReturned(); break;
      case 'error': this.finish({ state: 'error', report: result.report, line: result.line }); break;
      default: break; // 'budget': the script goes on computing
    }
    return 0;
  }

  tuneBudget(elapsedMs) {
    if (elapsedMs < kSliceMs / 4 && this.budget < 1e8) this.budget *= 2;
    else if (elapsedMs > kSliceMs && this.budget > 1000) this.budget = Math.floor(this.budget / 2);
  }

  startWait(ms, now) {
    if (!(ms > 0)) return;
    if (this.speed === 'real') this.wakeAt = now + ms;
    else if (this.speed === 'max') this.advanceClock(ms);
    else this.pendingMs = ms;
  }

  // N times real time: the wait goes on only as far as the steps the pacer
  // has allowed; a step is never taken before its time.
  advancePaced(now) {
    this.allowance += this.pacer.takeDue(now);
    const stepsBefore = Math.floor(this.virtualMs / kStepMs);
    const room = (stepsBefore + this.allowance + 1) * kStepMs - 1 - this.virtualMs;
    const ms = Math.min(this.pendingMs, room);
    if (ms > 0) {
      this.pendingMs -= ms;
      this.allowance -= Math.floor((this.virtualMs + ms) / kStepMs) - stepsBefore;
      this.advanceClock(ms);
    }
    return this.pendingMs > 0 && !this.ended ? this.pacer.nextDue() : 0;
  }

  advanceClock(ms) {
    this.virtualMs += ms;
    if (this.run.advanceClock(ms)) this.finish({ state: 'limit' });
  }

  mainReturned() {
    this.scriptDone = true;
    if (this.limit !== null && this.speed === 'max') {
      this.run.takeSteps(Math.max(0, this.limit - this.run.steps()));
    }
    if (this.limit !== null && this.run.limitReached()) {
      this.finish({ state: 'limit' });
      return;
    }
    this.flush(true);
    this.post({ type: 'state', state: 'returned', steps: this.run.steps() });
    // What came due while the script computed is made up like a late tick;
    // after max, the turtle goes on at real time from now.
    this.allowance = 0;
    if (this.pacer === null) this.pacer = new StepPacer(this.timers.now(), 1);
  }

  // After main returned: the steps due, up to the limit; when to come back.
  stepAlone() {
    this.takeDueSteps(this.timers.now());
    if (this.limit !== null && this.run.limitReached()) {
      this.finish({ state: 'limit' });
      return 0;
    }
    return this.pacer.nextDue();
  }

  takeDueSteps(now) {
    let due = this.pacer.takeDue(now);
    if (this.limit !== null) due = Math.min(due, this.limit - this.run.steps());
    if (due > 0) this.run.takeSteps(due);
  }

  // The page has shown the last batch of output: the next may go.
  outputShown() {
    this.outputSeen = true;
  }

  // Posts the output kept so far, once the page has shown the last batch,
  // and the frame when the turtle has moved (each at most once per refresh
  // unless `force`).
  flush(force) {
    const now = this.timers.now();
    this.output.append(this.run.takeOutput());
    if (this.output.length > 0 && (force || (this.outputSeen && now - this.lastOutputAt >= kFrameMs))) {
      this.outputSeen = false;
      this.lastOutputAt = now;
      this.post({ type: 'output', ...this.output.take() });
    }
    const steps = this.run.steps();
    if (steps === this.framedSteps || (!force && now - this.lastFrameAt < kFrameMs)) return;
    this.lastFrameAt = now;
    this.framedSteps = steps;
    const pixels = new Uint8ClampedArray(this.run.frame());
    this.post({ type: 'frame', pixels, steps, turtle: this.run.turtle() }, [pixels.buffer]);
  }

  // Ends the session: the last output and frame, then the final state; the
  // drawing stays as it stood.
  finish(state) {
    this.flush(true);
    this.ended = true;
    if (this.timer !== null) this.timers.cancel(this.timer);
    this.timer = null;
    this.post({ type: 'state', steps: this.run.steps(), ...state });
    this.run.dispose();
  }
}
