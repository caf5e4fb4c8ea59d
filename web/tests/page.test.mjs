// page.test.mjs: the page in headless Chromium, against the native program.
//   node --test web/tests/    (after tools/web has built build/web/)
import assert from 'node:assert/strict';
import { readdirSync, writeFileSync, mkdtempSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { inflateRawSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { PNG } from 'pngjs';
import {
  checkedClose, downloadsOf, editorLines, kEditor, native, nativeRun, openFile, openPage, root, runScript, startSite,
  stopTimed,
} from './browser.mjs';

let site;
before(async () => { site = await startSite(); });
after(async () => { await site?.close(); });

function scriptFile(name, text) {
  const file = path.join(mkdtempSync(path.join(os.tmpdir(), 'quillpath-script-')), name);
  writeFileSync(file, text);
  return file;
}

describe('examples at max speed draw the native headless picture', () => {
  const cases = readdirSync(path.join(root, 'examples')).filter((n) => n.endsWith('.txt')).sort()
    .map((name) => ({ name, words: name === 'tree.txt' ? ['7'] : [] }));
  for (const { name, words } of cases) {
    test(`${name} ${words.join(' ')}`, async () => {
      const page = await openPage(site);
      await page.select('[data-testid=examples]', name);
      await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('@main'));
      const shown = await runScript(page, { speed: 'max', args: words.join(' ') });
      assert.equal(shown.state === 'returned' || shown.state === 'limit', true, shown.error);
      // After main returns the turtle goes on at real time: a later frame is
      // the native run with the same number of steps.
      const script = path.join(root, 'examples', name);
      const reference = nativeRun(script, words, shown.steps === shown.returnSteps ? null : shown.steps);
      assert.equal(shown.output, nativeRun(script, words).stdout);
      assert.ok(Buffer.from(shown.pixels, 'base64').equals(reference.pixels), `pixels of ${name}`);
      await checkedClose(page, assert);
    });
  }
});

test('an error marks its line and shows the exact report; the drawing stays', async () => {
  const text = '@main() {\n    penDown();\n    setStepSize(64);\n    wait(200);\n    x = 1 / 0;\n    print(x);\n}\n';
  const script = scriptFile('divide.txt', text);
  // A Japanese page gives the program's messages in Japanese, as the native
  // program does by default.
  const page = await openPage(site, { languages: ['ja-JP'] });
  await openFile(page, 'divide.txt', text);
  const shown = await runScript(page, { speed: 'max' });
  const reference = nativeRun(script);
  assert.equal(shown.state, 'error');
  assert.equal(shown.error, reference.stderr.replace(/\n$/, ''));
  assert.ok(Buffer.from(shown.pixels, 'base64').equals(reference.pixels), 'the frame at the error');
  assert.equal(await page.$eval(`${kEditor} .cm-runError`, (line) => line.textContent), '    x = 1 / 0;');
  // The picture saved as PNG is the frame at the error.
  const downloaded = await downloadsOf(page);
  await page.click('[data-testid=png]');
  assert.ok(PNG.sync.read(await downloaded('divide.png')).data.equals(reference.pixels), 'the saved picture');
  assert.match(await page.$eval('[data-testid=status]', (s) => s.textContent), new RegExp(`${shown.error}$`));
  await checkedClose(page, assert);
});

test('the check runs while typing, with the texts of --check, and runs nothing', async () => {
  const page = await openPage(site, { languages: ['ja-JP'] });
  await openFile(page, 'typed.txt', '@main() {\n}\n');
  await page.waitForFunction(() => document.querySelector('[data-testid=check]').children.length === 0);
  await page.click(`${kEditor} .cm-content`);
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  // Inserted in one piece: typed key by key, the editor would indent it.
  const text = '@main() {\n    x = 1 != 2;\n}\n';
  await page.keyboard.sendCharacter(text);
  await page.waitForFunction(() => document.querySelector('[data-testid=check]').children.length > 0);
  // A row's first part is the finding; the second links its explanation.
  const listed = await page.$$eval('[data-testid=check] li', (items) => items.map((item) => item.firstChild.textContent));
  const folder = mkdtempSync(path.join(os.tmpdir(), 'quillpath-check-'));
  writeFileSync(path.join(folder, 'typed.txt'), (await editorLines(page)).join('\n'));
  const checked = spawnSync(native, ['--check', 'typed.txt'], { cwd: folder, encoding: 'utf8' });
  assert.deepEqual(listed, checked.stdout.split('\n').filter(Boolean));
  assert.ok(listed.some((line) => line.startsWith('typed.txt:2: error: ')), listed.join('\n'));
  await page.waitForSelector(`${kEditor} .cm-lint-marker-error`);
  assert.equal(await page.$eval('[data-testid=status]', (s) => s.dataset.state ?? null), null, 'nothing ran');
  await checkedClose(page, assert);
});

test('markup printed by a script appears as text and makes no element', async () => {
  const markup = '<img src=x onerror=alert(1)><b>bold</b>';
  const page = await openPage(site);
  await openFile(page, 'markup.txt', `@main() {\nmessage(${markup})\n}\n`);
  const shown = await runScript(page, { speed: 'max' });
  assert.equal(shown.output, `${markup}\n`);
  // The pane's only elements are its own blocks of text.
  assert.equal(await page.$eval('[data-testid=output]', (pane) => [...pane.querySelectorAll('*')]
    .every((element) => element.tagName === 'DIV' && element.attributes.length === 0)), true);
  assert.equal(await page.$$eval('img, b', (found) => found.length), 0);
  await checkedClose(page, assert);
});

describe('Stop ends an endless loop within 100 ms and the page stays responsive', () => {
  for (const speed of ['real', 'max']) {
    test(speed, async () => {
      const page = await openPage(site);
      await openFile(page, 'endless.txt', '@main() {\n    while(1) {\n        x = x + 1;\n    }\n}\n');
      await page.select('[data-testid=speed]', speed);
      await page.click('[data-testid=run]');
      await page.waitForFunction(() => document.querySelector('[data-testid=status]').dataset.state === 'running');
      await new Promise((resolve) => setTimeout(resolve, 300));
      const elapsed = await stopTimed(page);
      assert.ok(elapsed < 100, `stopped after ${elapsed} ms`);
      // The page answers at once: the editor takes typing, a new run starts.
      await page.click(`${kEditor} .cm-content`);
      await page.keyboard.type('// still here');
      assert.match((await editorLines(page)).join('\n'), /still here/);
      await page.waitForSelector('[data-testid=run]:not([disabled])');
      await checkedClose(page, assert);
    });
  }
});

test('a share link carries the script and opening it runs nothing', async () => {
  const text = '// 共有\n@main() {\n    message(こんにちは <b>);\n}\n';
  const first = await openPage(site);
  await openFile(first, 'shared.txt', text);
  await first.click('[data-testid=share]');
  await first.waitForFunction(() => document.querySelector('[data-testid=share-link]').value !== '');
  const link = await first.$eval('[data-testid=share-link]', (input) => input.value);
  await checkedClose(first, assert);

  const fragment = /#code=([A-Za-z0-9_-]+)$/.exec(link);
  assert.ok(fragment, link);
  assert.equal(inflateRawSync(Buffer.from(fragment[1], 'base64url')).toString('utf8'), text);

  const second = await openPage(site, { suffix: link.slice(link.indexOf('#')) });
  await second.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('@main'));
  assert.equal((await editorLines(second)).join('\n'), text);
  assert.equal(await second.$eval('[data-testid=status]', (s) => s.dataset.state ?? null), null, 'nothing ran');
  assert.equal(await second.$eval('[data-testid=output]', (o) => o.textContent), '');
  await checkedClose(second, assert);
});

test('a CP932 file opens and runs as on the desktop', async () => {
  // "// ソース\n@main() {\n    message(テスト);\n    x = 1 / 0;\n}\n" in the code page; the
  // 0x5C trail byte of ソ must not count as a backslash.
  const bytes = Buffer.concat([
    Buffer.from('// '), Buffer.from([0x83, 0x5c, 0x81, 0x5b, 0x83, 0x58]), Buffer.from('\n@main() {\n    message('),
    Buffer.from([0x83, 0x65, 0x83, 0x58, 0x83, 0x67]), Buffer.from(');\n    x = 1 / 0;\n}\n'),
  ]);
  const page = await openPage(site, { languages: ['ja-JP'] });
  const downloaded = await downloadsOf(page);
  const file = await openFile(page, 'sjis.txt', bytes);
  assert.match((await editorLines(page)).join('\n'), /ソース[\s\S]*テスト/);
  const shown = await runScript(page, { speed: 'max' });
  const reference = nativeRun(file);
  assert.equal(shown.output, reference.stdout);
  assert.equal(shown.error, reference.stderr.replace(/\n$/, ''));
  // Saved, it is the same script in UTF-8.
  await page.click('[data-testid=save]');
  assert.equal((await downloaded('sjis.txt')).toString('utf8'), (await editorLines(page)).join('\n'));
  assert.match((await editorLines(page)).join('\n'), /^\/\/ ソース\n/);
  await checkedClose(page, assert);
});

describe('labels follow the browser language until the switch is used', () => {
  for (const [languages, run] of [[['ja-JP', 'en'], '実行'], [['en-GB', 'ja'], 'Run']]) {
    test(languages.join(','), async () => {
      const page = await openPage(site, { languages });
      assert.equal(await page.$eval('[data-testid=run]', (button) => button.textContent), run);
      await checkedClose(page, assert);
    });
  }
});

test('the last script comes back when the page is opened again', async () => {
  const text = '// 前回\n@main() {\n    message(again);\n}\n';
  const page = await openPage(site);
  await openFile(page, 'kept.txt', text);
  await page.waitForFunction((want) => localStorage.getItem('quillpath.script') === want, {}, text);
  await page.reload();
  await page.waitForSelector('[data-testid=run]:not([disabled])');
  await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('again'));
  assert.equal((await editorLines(page)).join('\n'), text);
  await checkedClose(page, assert);
});

describe('real time and N times real time keep the pace of the window', () => {
  const text = '@main() {\n    penDown();\n    setStepSize(64);\n    wait(500);\n    message(half);\n    wait(500);\n}\n';
  // [speed, shortest and longest plausible run in ms]; the longest is loose,
  // for a machine shared with other work.
  for (const [speed, shortest, longest] of [['real', 1000, 3000], ['5', 200, 2000]]) {
    test(speed, async () => {
      const script = path.join(mkdtempSync(path.join(os.tmpdir(), 'quillpath-pace-')), 'pace.txt');
      writeFileSync(script, text);
      const page = await openPage(site);
      await openFile(page, 'pace.txt', text);
      await page.select('[data-testid=speed]', speed);
      const seen = await page.evaluate(() => new Promise((resolve) => {
        const status = document.querySelector('[data-testid=status]');
        const output = document.querySelector('[data-testid=output]');
        const canvas = document.querySelector('[data-testid=canvas]');
        const started = performance.now();
        const seen = {};
        const observer = new MutationObserver(() => {
          if (!seen.half && output.textContent === 'half\n') seen.half = { ms: performance.now() - started, steps: Number(canvas.dataset.steps) };
          if (status.dataset.state === 'returned') {
            observer.disconnect();
            resolve({ ...seen, returned: performance.now() - started, steps: Number(status.dataset.steps) });
          }
        });
        observer.observe(document.body, { attributes: true, childList: true, subtree: true, characterData: true });
        document.querySelector('[data-testid=run]').click();
      }));
      assert.ok(seen.returned >= shortest - 5 && seen.returned < longest, `main returned after ${seen.returned} ms`);
      assert.ok(seen.half.ms >= shortest / 2 - 5, `half way after ${seen.half.ms} ms`);
      if (speed !== 'real') {
        assert.equal(seen.steps, 100);
        const shown = await runScript(page, { speed });
        const reference = nativeRun(script, [], shown.steps === shown.returnSteps ? null : shown.steps);
        assert.ok(Buffer.from(shown.pixels, 'base64').equals(reference.pixels), 'the headless picture');
      } else {
        // A step for every 10 ms that passed, late ticks made up.
        assert.ok(seen.steps >= 95 && seen.steps <= seen.returned / 10 + 5, `${seen.steps} steps in ${seen.returned} ms`);
      }
      await checkedClose(page, assert);
    });
  }
});
