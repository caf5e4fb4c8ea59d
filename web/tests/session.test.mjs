// session.test.mjs: how a run is paced in the Worker, on a fake clock and a
// scripted stand-in for the core's run: the virtual clock never ahead of N
// times real time, real-time ticks while the script waits, the step limit,
// the end of a run.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { RunSession } from '../page/session.mjs';

// Timers on a clock that moves only when told.
function fakeTimers() {
  let now = 0;
  let queue = [];
  let next = 1;
  const timers = {
    now: () => now,
    soon: (run) => timers.later(run, 0),
    later(run, ms) {
      queue.push({ id: next, at: now + Math.max(0, ms), run });
      return next++;
    },
    cancel(id) { queue = queue.filter((timer) => timer.id !== id); },
    // Runs every timer due by `until`, moving the clock to each in turn.
    advanceTo(until) {
      for (;;) {
        queue.sort((a, b) => a.at - b.at || a.id - b.id);
        const timer = queue[0];
        if (!timer || timer.at > until) break;
        queue.shift();
        now = Math.max(now, timer.at);
        timer.run();
      }
      now = until;
    },
    // Moves the clock on without running any timer, as a suspended tab.
    jump(ms) { now += ms; },
  };
  return timers;
}

// A run that plays `script`: a list of slice results, then 'returned'. The
// virtual clock steps the turtle at every multiple of 10 ms; every step
// records the fake real time it was taken at.
function scriptedCore(script, timers) {
  const run = {
    clock: 0, count: 0, limit: null, at: 0, stepTimes: [], disposed: false, output: '',
    slice() { return script[run.at++] ?? { kind: 'returned' }; },
    advanceClock(ms) {
      const target = Math.floor((run.clock + ms) / 10);
      run.clock += ms;
      run.takeSteps(target - Math.floor((run.clock - ms) / 10));
      return run.limitReached();
    },
    takeSteps(n) {
      for (let i = 0; i < n && !run.limitReached(); i += 1) {
        run.count += 1;
        run.stepTimes.push(timers.now());
      }
    },
    steps: () => run.count,
    limitReached: () => run.limit !== null && run.count >= run.limit,
    takeOutput() { const text = run.output; run.output = ''; return text; },
    frame: () => new Uint8ClampedArray(4),
    turtle: () => ({ steps: run.count }),
    dispose() { run.disposed = true; },
  };
  return { run, prepare({ ticks }) { run.limit = ticks; return run; } };
}

function start(script, request) {
  const timers = fakeTimers();
  const core = scriptedCore(script, timers);
  const posted = [];
  const session = new RunSession(core, { bytes: new Uint8Array(), encoding: 'utf-8', args: '', ...request },
    (message) => posted.push(message), timers);
  const states = () => posted.filter((m) => m.type === 'state').map((m) => m.state);
  return { timers, run: core.run, session, posted, states };
}

test('N times real time: no step before its time, none late', () => {
  const { timers, run, states } = start([{ kind: 'wait', ms: 1000 }], { speed: 10, ticks: null });
  timers.advanceTo(50);
  assert.ok(run.count >= 49 && run.count <= 50, `${run.count} steps after 50 ms`);
  run.stepTimes.forEach((at, i) => assert.ok(at * 10 >= (i + 1) * 10, `step ${i + 1} at ${at} ms`));
  timers.advanceTo(100);
  assert.equal(run.count, 100);
  assert.deepEqual(states(), ['running', 'returned']);
  timers.advanceTo(110);
  assert.equal(run.count, 110, 'after main returned, the turtle goes on at N times real time');
});

test('max: the virtual clock at once; a limit not reached by main is made up', () => {
  const { timers, run, states, posted } = start(
    [{ kind: 'wait', ms: 200 }, { kind: 'wait', ms: 5 }], { speed: 'max', ticks: 50 });
  timers.advanceTo(0);
  assert.equal(run.count, 50);
  assert.deepEqual(states(), ['running', 'limit']);
  assert.equal(posted.at(-1).steps, 50);
  assert.ok(run.disposed);
});

test('max: once main has returned, the turtle goes on at real time', () => {
  const { timers, run, states } = start([{ kind: 'wait', ms: 2000 }], { speed: 'max', ticks: null });
  timers.advanceTo(0);
  assert.equal(run.count, 200);
  assert.deepEqual(states(), ['running', 'returned']);
  timers.advanceTo(100);
  assert.equal(run.count, 210);
});

test('max: the limit reached inside a wait ends the run there', () => {
  const { timers, run, states } = start(
    [{ kind: 'wait', ms: 1000 }, { kind: 'error', report: 'never', line: 9 }], { speed: 'max', ticks: 30 });
  timers.advanceTo(0);
  assert.equal(run.count, 30);
  assert.deepEqual(states(), ['running', 'limit']);
});

test('real time: the turtle ticks while the script waits, and goes on after main returns', () => {
  const { timers, run, states } = start([{ kind: 'wait', ms: 55 }, { kind: 'budget' }], { speed: 'real', ticks: 5 });
  timers.advanceTo(54);
  assert.equal(run.count, 5, 'steps at 10 ms ticks; the limit is not for real time');
  assert.equal(run.at, 1, 'the script still waits');
  timers.advanceTo(56);
  assert.deepEqual(states(), ['running', 'returned']);
  timers.advanceTo(200);
  assert.equal(run.count, 20);
});

test('a late tick makes up at most one second', () => {
  const { timers, run } = start([{ kind: 'wait', ms: 10 }], { speed: 'real', ticks: null });
  timers.advanceTo(20);
  const before = run.count;
  timers.jump(5000);
  timers.advanceTo(5020);
  assert.equal(run.count - before, 100);
});

test('an error ends the run with its report after the output, the drawing as it stood', () => {
  const { timers, run, posted } = start([{ kind: 'wait', ms: 30 }, { kind: 'error', report: 'E:  行数=2', line: 2 }],
    { speed: 'max', ticks: null });
  run.output = 'before\n';
  timers.advanceTo(0);
  const kinds = posted.map((m) => (m.type === 'state' ? m.state : m.type));
  assert.deepEqual(kinds.filter((k) => k !== 'frame'), ['running', 'output', 'error']);
  assert.deepEqual(posted.at(-1), { type: 'state', steps: 3, state: 'error', report: 'E:  行数=2', line: 2 });
  timers.advanceTo(1000);
  assert.equal(run.count, 3);
});

test('stop ends the run at once, even after main returned', () => {
  const { timers, run, session, states } = start([], { speed: 'real', ticks: null });
  timers.advanceTo(15);
  session.stop();
  timers.advanceTo(500);
  assert.deepEqual(states(), ['running', 'returned', 'stopped']);
  assert.ok(run.disposed);
  assert.equal(run.count, 1);
});

test('output waits, bounded, until the page has shown the last batch; the last goes out at the end', () => {
  const { timers, run, session, posted, states } = start([], { speed: 'max', ticks: null });
  const line = `${'x'.repeat(16383)}\n`;
  let slices = 0;
  run.slice = () => {
    slices += 1;
    run.output += line;
    timers.jump(4);
    return slices < 1000 ? { kind: 'budget' } : { kind: 'returned' };
  };
  const batches = () => posted.filter((m) => m.type === 'output');
  timers.advanceTo(1000);
  assert.equal(batches().length, 1, 'one batch until the page has shown it');
  session.outputShown();
  timers.advanceTo(2000);
  assert.equal(batches().length, 2);
  assert.ok(batches()[1].text.length <= 1 << 20 && batches()[1].dropped > 0, 'the latest MiB, the rest counted');
  timers.advanceTo(10000);
  assert.deepEqual(states(), ['running', 'returned']);
  assert.equal(batches().length, 3, 'the end sends what is left without waiting');
  const sent = batches().reduce((sum, m) => sum + m.text.length + m.dropped, 0);
  assert.equal(sent, 1000 * line.length);
  assert.ok(batches()[2].text.endsWith(line));
});
