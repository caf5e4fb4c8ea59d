// core.test.mjs: the parts of web/core.mjs that the page uses and the
// Node.js program does not: slices that pause, encodings, the editor's text
// and the joystick source. Run with: node --test tests/web/
import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const corePath = process.env.QP_WEB_CORE ??
  path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../build/web/core.mjs');
const { loadCore, FRAME_WIDTH, FRAME_HEIGHT } = await import(pathToFileURL(corePath).href);
const core = await loadCore();
const bytesOf = (text) => new TextEncoder().encode(text);

test('a run pauses at each wait and at its budget, and resumes where it stopped', () => {
  const run = core.prepare({
    bytes: bytesOf('@main(arg n) {\n  print(n);\n  wait(25);\n  for(i = 0, i < 50, i = i + 1) {\n  }\n  print(2);\n}\n'),
    args: '7,', ticks: null,
  });
  assert.deepEqual(run.slice(1000), { kind: 'wait', ms: 25 });
  assert.equal(run.takeOutput(), '7\n');
  assert.equal(run.takeOutput(), '');
  assert.equal(run.advanceClock(25), false);
  assert.equal(run.steps(), 2);
  assert.deepEqual(run.slice(10), { kind: 'budget' });
  let end;
  do end = run.slice(10); while (end.kind === 'budget');
  assert.deepEqual(end, { kind: 'returned' });
  assert.equal(run.takeOutput(), '2\n');
  run.takeSteps(5);
  assert.equal(run.steps(), 7);
  const frame = run.frame();
  assert.ok(frame instanceof Uint8ClampedArray);
  assert.equal(frame.length, FRAME_WIDTH * FRAME_HEIGHT * 4);
  run.dispose();
});

test('the tick limit ends the clock, and steps never pass it', () => {
  const run = core.prepare({ bytes: bytesOf('@main() {\n  wait(1000);\n}\n'), ticks: 30 });
  assert.equal(run.slice(100).kind, 'wait');
  assert.equal(run.advanceClock(1000), true);
  assert.equal(run.limitReached(), true);
  run.takeSteps(100);
  assert.equal(run.steps(), 30);
  run.dispose();
});

test('an error gives the native report and its line; an unreadable file has none', () => {
  const run = core.prepare({ bytes: bytesOf('@main() {\n  x = 1 / 0;\n}\n') });
  assert.deepEqual(run.slice(100), { kind: 'error', report: '0 除算が行われました:  行数=2', line: 2 });
  run.dispose();
  const unread = core.prepare({ bytes: null });
  assert.deepEqual(unread.slice(100), { kind: 'error', report: 'ソースファイルが読み込めません', line: 0 });
  unread.dispose();
});

test('encodings are detected and decoded as --encoding auto does', () => {
  const cases = [
    { bytes: bytesOf('x = 1;'), detected: 'cp932', text: 'x = 1;' },
    { bytes: bytesOf('長さ = 5;'), detected: 'utf-8', text: '長さ = 5;' },
    { bytes: new Uint8Array([0x92, 0xB7, 0x82, 0xB3, 0x80]), detected: 'cp932', text: '長さ\uFFFD' },
    { bytes: new Uint8Array([0xEF, 0xBB, 0xBF, 0x61, 0, 0x62]), detected: 'utf-8', text: 'a' },
  ];
  for (const c of cases) {
    assert.equal(core.detectEncoding(c.bytes), c.detected);
    assert.equal(core.decodeText(c.bytes, 'auto'), c.text);
  }
  // Forced, the UTF-8 bytes of 長 read as a code-page pair and a half-width kana.
  assert.equal(core.decodeText(bytesOf('長'), 'cp932'), '髟ｷ');
});

test('the joystick source answers the script; without one there is no driver', () => {
  const script = bytesOf('@main() {\n  joyGetNumDevs();\n  print(retValue);\n  joyGetKeyCode(b, 1);\n' +
    '  print(retValue);\n  print(b);\n}\n');
  const outputOf = () => {
    const run = core.prepare({ bytes: script });
    run.slice(1000);
    const out = run.takeOutput();
    run.dispose();
    return out;
  };
  assert.equal(outputOf(), '0\n6\n0\n');
  core.setJoysticks({ numDevs: () => 16, getPos: (id) => ({ code: 0, buttons: id * 5 }) });
  assert.equal(outputOf(), '16\n0\n5\n');
  core.setJoysticks(null);
  assert.equal(outputOf(), '0\n6\n0\n');
});

test('check gives the command line\'s lines and exit code over several files', () => {
  const result = core.check([
    { name: 'good.txt', bytes: bytesOf('@main() {\n}\n') },
    { name: 'bad.txt', bytes: bytesOf('@main() {\n  x = 2 * -3;\n  y = !;\n}\n') },
    { name: 'gone.txt', bytes: null },
  ], { strict: false, encoding: 'auto' });
  assert.equal(result.exitCode, 1);
  const lines = result.stdout.split('\n');
  assert.match(lines[0], /^bad\.txt:2: warning: /);
  assert.equal(lines[1], 'bad.txt:3: error: 一項演算子は未対応です');
  assert.equal(lines.at(-2), 'gone.txt: error: ソースファイルが読み込めません');
});

test('in English the run\'s report and the checker\'s errors name the file; a wrong language is refused', () => {
  const script = bytesOf('@main() {\n  x = 1 / 0;\n}\n');
  const cases = [
    { bytes: script, file: 'dir/tri.txt', report: 'dir/tri.txt:2: error: division by zero', line: 2 },
    { bytes: null, file: 'gone.txt', report: 'gone.txt: error: cannot read the script file', line: 0 },
    // Without a name the report names the script a run reads by default.
    { bytes: null, file: undefined, report: 'test.txt: error: cannot read the script file', line: 0 },
  ];
  for (const { bytes, file, report, line } of cases) {
    const run = core.prepare({ bytes, language: 'en', file });
    assert.deepEqual(run.slice(100), { kind: 'error', report, line });
    run.dispose();
  }
  const result = core.check([
    { name: 'bad.txt', bytes: bytesOf('@main() {\n  y = !;\n}\n') },
    { name: 'gone.txt', bytes: null },
  ], { language: 'en' });
  assert.equal(result.stdout,
    'bad.txt:2: error: unary operators are not supported\ngone.txt: error: cannot read the script file\n');
  assert.throws(() => core.prepare({ bytes: script, language: 'fr' }), /unknown language 'fr'/);
});

test('the turtle summary: its pixel, heading, pen, and the steps drawn with the pen down', () => {
  // 20 steps pen up to the right, then a quarter turn (8 degrees a step) and
  // 30 steps pen down; the turn happens after each step's move.
  const run = core.prepare({
    bytes: bytesOf('@main() {\n  setStepSize(64);\n  wait(200);\n  penDown();\n  addAngle(3);\n  wait(300);\n  addAngle(0);\n  setStepSize(0);\n  penUp();\n}\n'),
  });
  assert.deepEqual(run.turtle(), { shown: false, x: 0, y: 0, heading: 0, pen: false, steps: 0, penSteps: 0 });
  let end;
  while ((end = run.slice(1000)).kind === 'wait') run.advanceClock(end.ms);
  assert.equal(end.kind, 'returned');
  const summary = run.turtle();
  assert.deepEqual({ ...summary, x: undefined, y: undefined },
    { shown: true, x: undefined, y: undefined, heading: 90, pen: false, steps: 50, penSteps: 30 });
  assert.equal(summary.x > 346 + 20 && summary.y < 240, true, JSON.stringify(summary));
  run.dispose();
});

test('a script of more than half the module\'s memory is taken in whole', () => {
  // 1.1 GB: held once it fits in the 2 GiB the module may grow to; held
  // twice (a copy to pass it, another for the run) it did not.
  const bytes = new Uint8Array(1100 * 1000 * 1000).fill(0x20);
  bytes.set(bytesOf('@main() {\n}\n'));
  const run = core.prepare({ bytes, ticks: null });
  run.dispose();
});
