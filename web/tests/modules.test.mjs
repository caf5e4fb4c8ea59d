// modules.test.mjs: the page's small pure parts under Node.js: the words for
// main, the share fragment's format, the joystick answers, the language.
import assert from 'node:assert/strict';
import { deflateRawSync, inflateRawSync } from 'node:zlib';
import { test } from 'node:test';
import { argumentString } from '../page/files.mjs';
import { pickLanguage } from '../page/i18n.mjs';
import { joystickAnswers, snapshotPads } from '../page/joysticks.mjs';
import { kMaxSharedBytes, scriptFromFragment, shareFragment } from '../page/share.mjs';
import { TextTail } from '../page/tail.mjs';

test('the words for main are joined as the command line joins them', () => {
  for (const [typed, joined] of [['', ''], ['10 20', '10,20,'], ['  7  ', '7,'], ['"1 + 2" x', '1 + 2,x,'], ['""', ',']]) {
    assert.equal(argumentString(typed), joined, typed);
  }
});

test('a share fragment is raw deflate in base64url and reads back', async () => {
  const text = '// 星\n@main() {\n    message(<b> & "x");\n}\n'.repeat(50);
  const fragment = await shareFragment(text);
  assert.match(fragment, /^#code=[A-Za-z0-9_-]+$/);
  assert.equal(inflateRawSync(Buffer.from(fragment.slice(6), 'base64url')).toString('utf8'), text);
  assert.deepEqual(await scriptFromFragment(fragment), { text });
  for (const [hash, read] of [['#other=1', null], ['', null], ['#code=@@', { problem: 'broken' }],
    ['#code=AAAA', { problem: 'broken' }]]) {
    assert.deepEqual(await scriptFromFragment(hash), read, hash);
  }
});

test('a share link inflates up to its limit and no further', async () => {
  const link = (bytes) => `#code=${deflateRawSync(bytes).toString('base64url')}`;
  const largest = Buffer.alloc(kMaxSharedBytes, 0x41);
  assert.equal((await scriptFromFragment(link(largest))).text.length, kMaxSharedBytes);
  // About 64 KB of link that would inflate to 64 MB.
  assert.deepEqual(await scriptFromFragment(link(Buffer.alloc(64 << 20, 0x41))), { problem: 'tooLarge' });
  assert.deepEqual(await scriptFromFragment(link(Buffer.alloc(kMaxSharedBytes + 1, 0x41))), { problem: 'tooLarge' });
});

test('the output tail keeps the latest text up to its limit and counts the rest', () => {
  // [pieces appended, text taken, characters dropped], with a limit of 8.
  const cases = [
    [['abc', 'de'], 'abcde', 0],
    [['abcdefgh'], 'abcdefgh', 0],
    [['abcdef', 'ghijkl'], 'efghijkl', 4],
    [['a', 'b', 'c', 'defghijklmnopq'], 'jklmnopq', 9],
    [['a\u{1F600}', 'bcdefgh'], 'bcdefgh', 3], // a cut inside the pair takes the pair
    [[''], '', 0],
  ];
  for (const [pieces, text, dropped] of cases) {
    const tail = new TextTail(8);
    for (const piece of pieces) tail.append(piece);
    assert.deepEqual(tail.take(), { text, dropped }, pieces.join('|'));
    assert.deepEqual(tail.take(), { text: '', dropped: 0 });
  }
  // Taken a little at a time: whole lines where they fit, in order.
  const tail = new TextTail(16);
  tail.append('ab\ncd\nefgh');
  assert.deepEqual([tail.take(5), tail.take(2), tail.take(9)],
    [{ text: 'ab\n', dropped: 0 }, { text: 'cd', dropped: 0 }, { text: '\nefgh', dropped: 0 }]);
});

test('joysticks: slots as on the desktop, no driver without the Gamepad API', () => {
  const noApi = joystickAnswers(() => null);
  assert.equal(noApi.numDevs(), 0);
  assert.deepEqual([0, 99].map((id) => noApi.getPos(id).code), [6, 6]);
  const noPad = joystickAnswers(() => snapshotPads([null, { connected: false, index: 1, buttons: [] }]));
  assert.equal(noPad.numDevs(), 16);
  assert.deepEqual([0, 15, 16].map((id) => noPad.getPos(id).code), [167, 167, 11]);

  const pressed = (bits) => bits.map((on) => ({ pressed: on }));
  const pads = [
    { connected: true, index: 3, buttons: pressed([false, true]) },
    { connected: true, index: 1, buttons: pressed([true, false, true]) },
  ];
  const answers = joystickAnswers(() => snapshotPads(pads));
  assert.equal(answers.numDevs(), 16);
  assert.deepEqual(answers.getPos(0), { code: 0, buttons: 0b101 });
  assert.deepEqual(answers.getPos(1), { code: 0, buttons: 0b10 });
  assert.deepEqual([2, 15, 16, 0xffffffff].map((id) => answers.getPos(id).code), [167, 167, 11, 11]);
});

test('the page speaks Japanese only when the browser prefers it', () => {
  for (const [languages, chosen] of [[['ja'], 'ja'], [['ja-JP', 'en'], 'ja'], [['fr', 'en-US', 'ja'], 'en'],
    [['fr'], 'en'], [[], 'en'], [undefined, 'en']]) {
    assert.equal(pickLanguage(languages), chosen, String(languages));
  }
});
