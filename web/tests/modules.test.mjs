// modules.test.mjs: the page's small pure parts under Node.js: the words for
// main, the share fragment's format, the joystick answers, the language.
import assert from 'node:assert/strict';
import { inflateRawSync } from 'node:zlib';
import { test } from 'node:test';
import { argumentString } from '../page/files.mjs';
import { pickLanguage } from '../page/i18n.mjs';
import { joystickAnswers, snapshotPads } from '../page/joysticks.mjs';
import { scriptFromFragment, shareFragment } from '../page/share.mjs';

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
  assert.equal(await scriptFromFragment(fragment), text);
  for (const broken of ['#code=@@', '#code=AAAA', '#other=1', '']) assert.equal(await scriptFromFragment(broken), null, broken);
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
