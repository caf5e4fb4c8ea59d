// app.test.mjs: the page as an app in headless Chromium: scripts and their
// versions survive reloads, closed tabs and second tabs; it works offline and
// is installable; the embedded drawing; small screens, the keyboard and an
// accessibility audit; the editor's indentation and the language switch.
//   node --test web/tests/app.test.mjs    (after tools/web and tools/run)
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { deflateRawSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { serve } from '../page/serve.mjs';
import { checkedClose, editorLines, kEditor, openPage, root, runScript, startSite } from './browser.mjs';

let site;
before(async () => { site = await startSite(); });
after(async () => { await site?.close(); });

const kShots = process.env.QP_SHOTS || os.tmpdir();

// Replaces the editor's text by typing it.
async function typeScript(page, text) {
  await page.click(`${kEditor} .cm-content`);
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  await page.keyboard.sendCharacter(text);
}

const editorText = async (page) => (await editorLines(page)).join('\n');
const canvasPixels = (page) => page.$eval('[data-testid=canvas]', (canvas) => {
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let sum = 0;
  for (let i = 0; i < data.length; i += 4) sum = (sum * 31 + data[i]) >>> 0;
  return sum;
});

// A page in a browser context of its own: storage starts empty.
async function freshPage(options = {}) {
  const context = await site.browser.createBrowserContext();
  const page = await openPage({ ...site, browser: context }, options);
  page.context = context;
  return page;
}

async function closeFresh(page) {
  assert.deepEqual(page.problems, [], 'no policy violation or page error');
  await page.context.close();
}

// Scripts whose turtle stands still once main returns, so that the picture
// at that moment stays.
const kSquare = '@main() {\n    penDown();\n    setStepSize(64);\n    addAngle(8);\n    wait(300);\n    setStepSize(0);\n    addAngle(0);\n}\n';
const kLine = '@main() {\n    penDown();\n    setStepSize(64);\n    wait(900);\n    setStepSize(0);\n}\n';

test('an edit survives a reload and a tab closed mid-typing', async () => {
  const context = await site.browser.createBrowserContext();
  const first = await openPage({ ...site, browser: context });
  await typeScript(first, '@main() {\n    message(kept);\n}\n');
  await first.keyboard.type('// typed last');
  await first.close(); // no unload handler gets a chance to save anything
  const second = await openPage({ ...site, browser: context });
  await second.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('typed last'));
  assert.match(await editorText(second), /message\(kept\);\n\}\n\/\/ typed last$/);
  await second.reload();
  await second.waitForSelector('[data-testid=run]:not([disabled])');
  assert.match(await editorText(second), /typed last$/);
  await context.close();
});

test('History keeps every Run and restores a version with its drawing, keeping the current text', async () => {
  const page = await freshPage();
  await typeScript(page, kSquare);
  await runScript(page, { speed: 'max' });
  const squarePixels = await canvasPixels(page);
  await typeScript(page, kLine);
  await runScript(page, { speed: 'max' });
  await page.waitForFunction(() => document.querySelectorAll('[data-testid=history-item]').length === 2);
  await typeScript(page, `${kLine}// not run\n`);
  // Newest first: the square is the second row.
  await page.click('[data-testid=history-item]:nth-child(2) button');
  await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('addAngle'));
  assert.equal(await editorText(page), kSquare);
  await page.waitForFunction((want) => {
    const canvas = document.querySelector('[data-testid=canvas]');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let sum = 0;
    for (let i = 0; i < data.length; i += 4) sum = (sum * 31 + data[i]) >>> 0;
    return sum === want;
  }, {}, squarePixels);
  // The unrun text was kept as a version before it was replaced.
  await page.waitForFunction(() => document.querySelectorAll('[data-testid=history-item]').length === 3);
  const rows = await page.$$eval('[data-testid=history-item] .first-line', (lines) => lines.map((l) => l.textContent));
  assert.deepEqual(rows, ['@main() {', '@main() {', '@main() {']);
  await page.click('[data-testid=history-item]:nth-child(1) button');
  await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('not run'));
  await closeFresh(page);
});

test('My scripts: new, switch, rename, delete and undo, each with its own text', async () => {
  const page = await freshPage();
  await typeScript(page, '// first\n');
  await page.click('[data-testid=new-script]');
  await page.waitForFunction(() => document.querySelectorAll('[data-testid=script-item]').length === 2);
  await typeScript(page, '// second\n');
  page.once('dialog', (dialog) => dialog.accept('Second one'));
  await page.click('[data-testid=script-item]:nth-child(2) button:nth-child(2)');
  await page.waitForFunction(() => document.querySelector('[data-testid=script-item]:nth-child(2) button').textContent === 'Second one');
  await page.click('[data-testid=script-item]:nth-child(1) button');
  await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('first'));
  // Deleting the open script opens the other; Undo brings it back with its text.
  await page.click('[data-testid=script-item]:nth-child(1) button:nth-child(3)');
  await page.waitForFunction(() => document.querySelectorAll('[data-testid=script-item]').length === 1);
  assert.equal(await editorText(page), '// second\n');
  const undo = await page.waitForSelector('[data-testid=notices] .notice button');
  await undo.click();
  await page.waitForFunction(() => document.querySelectorAll('[data-testid=script-item]').length === 2);
  await page.click('[data-testid=script-item]:nth-child(1) button');
  await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('first'));
  await page.reload();
  await page.waitForSelector('[data-testid=run]:not([disabled])');
  assert.equal(await editorText(page), '// first\n');
  await closeFresh(page);
});

test('a share link opens as a new script beside a typed one, and in place of the untouched first example', async () => {
  const link = (text) => `#code=${deflateRawSync(Buffer.from(text)).toString('base64url')}`;
  const scriptCount = (page) => page.$$eval('[data-testid=script-item]', (rows) => rows.length);
  const shows = (page, text) => page.waitForFunction((want) => document.querySelector('[data-testid=editor]').shadowRoot
    .textContent.includes(want), {}, text);
  const page = await freshPage({ suffix: link('// first link\n') });
  await shows(page, 'first link');
  await page.waitForSelector('[data-testid=script-item]');
  assert.equal(await scriptCount(page), 1);
  await typeScript(page, '// mine\n');
  await page.evaluate((hash) => { location.hash = hash; }, link('// second link\n'));
  await page.waitForFunction(() => document.querySelectorAll('[data-testid=script-item]').length === 2);
  assert.equal(await editorText(page), '// second link\n');
  await page.click('[data-testid=script-item]:nth-child(1) button');
  await shows(page, 'mine');
  assert.equal(await editorText(page), '// mine\n');
  await closeFresh(page);
});

test('a second tab on the same script is told, and so is the first when the second edits', async () => {
  const context = await site.browser.createBrowserContext();
  const first = await openPage({ ...site, browser: context });
  await typeScript(first, '// mine\n');
  await first.waitForSelector('[data-testid=script-item]');
  const second = await openPage({ ...site, browser: context });
  await second.waitForSelector('[data-notice=tabs]');
  assert.equal(await first.$('[data-notice=tabs]'), null, 'the earlier tab is not disturbed by a mere opening');
  await typeScript(second, '// theirs\n');
  await first.bringToFront();
  await first.waitForSelector('[data-notice=tabs]');
  // What the first tab had is kept as a version.
  await first.waitForFunction(() => [...document.querySelectorAll('[data-testid=history-item]')].some((row) => row.textContent.includes('// mine')));
  // On scripts of their own, each tab comes back to its own after a reload,
  // whichever typed last.
  await second.bringToFront();
  await second.click('[data-testid=new-script]');
  await second.waitForFunction(() => document.querySelectorAll('[data-testid=script-item]').length === 2);
  await typeScript(second, '// two\n');
  // A tab in the background draws nothing, which clicks wait for.
  await first.bringToFront();
  await typeScript(first, '// one\n');
  for (const [page, want] of [[first, '// one\n'], [second, '// two\n']]) {
    await page.bringToFront();
    await page.reload();
    await page.waitForSelector('[data-testid=script-item]');
    assert.equal(await editorText(page), want);
  }
  await context.close();
});

test('History keeps the last 100 runs', async () => {
  const page = await freshPage();
  await typeScript(page, '@main() {\n}\n');
  await page.select('[data-testid=speed]', 'max');
  await page.evaluate(async () => {
    const status = document.querySelector('[data-testid=status]');
    for (let run = 0; run < 103; run += 1) {
      document.querySelector('[data-testid=run]').click();
      while (status.dataset.state !== 'returned') await new Promise((resolve) => setTimeout(resolve, 2));
    }
  });
  await page.waitForFunction(() => document.querySelectorAll('[data-testid=history-item]').length === 100);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await page.$$eval('[data-testid=history-item]', (rows) => rows.length), 100);
  await closeFresh(page);
});

test('storage refused: told once, and the editor keeps the text', async () => {
  const context = await site.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    Storage.prototype.setItem = () => { throw new DOMException('refused', 'QuotaExceededError'); };
    indexedDB.open = () => { throw new DOMException('refused', 'SecurityError'); };
  });
  await page.goto(site.url);
  await page.waitForSelector('[data-testid=run]:not([disabled])');
  await typeScript(page, '@main() {\n    message(safe);\n}\n');
  await page.keyboard.type('// more');
  assert.equal(await page.$$eval('[data-notice=storage]', (found) => found.length), 1);
  assert.match(await editorText(page), /message\(safe\);\n\}\n\/\/ more$/);
  await context.close();
});

test('after one visit the page loads and runs offline; the manifest makes it installable', async () => {
  // Not in a context of its own: the browser offers no installing there.
  const page = await openPage(site);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const { errors } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(errors, []);

  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForSelector('[data-testid=run]:not([disabled])');
  await page.select('[data-testid=examples]', 'spiral.txt');
  await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('@main'));
  const shown = await runScript(page, { speed: 'max' });
  assert.equal(shown.state, 'returned', shown.error);
  assert.ok(shown.steps > 0);
  // The reference, linked from the header, is there offline too.
  await page.click('#reference');
  await page.waitForSelector('#W106');
  await page.setOfflineMode(false);
  await checkedClose(page, assert);
});

test('a new build takes over from the cached one at the next load, and the page says so', async () => {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'quillpath-site-'));
  cpSync(path.join(root, 'build/web'), folder, { recursive: true });
  const server = await serve(folder, 0);
  const context = await site.browser.createBrowserContext();
  try {
    const page = await openPage({ url: `http://127.0.0.1:${server.address().port}/`, browser: context });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    assert.equal(await page.$('[data-notice=updated]'), null, 'the first visit is no update');
    // A rebuild changes the worker's version.
    const worker = path.join(folder, 'sw.js');
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const kVersion = "[0-9a-f]+"/, 'const kVersion = "0new"'));
    await page.reload();
    await page.waitForSelector('[data-notice=updated]');
    // The old copy is dropped once the new one is in charge.
    await page.waitForFunction(async () => (await caches.keys()).join() === 'quillpath-0new');
  } finally {
    await context.close();
    server.close();
  }
});

test('embedded in a page of another origin: runs the shared script when asked, never before', async () => {
  const page = await freshPage();
  await typeScript(page, kSquare);
  await page.click('[data-testid=share]');
  await page.waitForFunction(() => document.querySelector('[data-testid=embed-code]').value !== '');
  const snippet = await page.$eval('[data-testid=embed-code]', (input) => input.value);
  assert.match(snippet, /^<iframe src="http:\/\/127\.0\.0\.1:\d+\/embed\.html#code=[A-Za-z0-9_-]+" title="[^"]+"/);
  const folder = mkdtempSync(path.join(os.tmpdir(), 'quillpath-host-'));
  writeFileSync(path.join(folder, 'index.html'), `<!doctype html><title>Course</title><h1>Course</h1>${snippet}`);
  const host = await serve(folder, 0);
  try {
    const course = await page.context.newPage();
    await course.goto(`http://127.0.0.1:${host.address().port}/`);
    const frame = await (await course.waitForSelector('iframe')).contentFrame();
    await frame.waitForSelector('[data-testid=run]:not([disabled])');
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await frame.$eval('[data-testid=status]', (s) => s.dataset.state ?? null), null, 'nothing ran');
    assert.equal(await frame.$eval('[data-testid=open-full]', (a) => new URL(a.href).pathname), '/');
    await frame.select('[data-testid=speed]', 'max');
    await frame.click('[data-testid=run]');
    await frame.waitForFunction(() => document.querySelector('[data-testid=status]').dataset.state === 'returned');
    assert.ok(Number(await frame.$eval('[data-testid=canvas]', (c) => c.dataset.steps)) >= 30);
    // The canvas fits the frame and keeps its shape.
    const box = await frame.$eval('[data-testid=canvas]', (c) => [c.clientWidth, c.clientHeight, innerWidth]);
    assert.ok(box[0] <= box[2] && Math.abs(box[0] / box[1] - 692 / 479) < 0.02, String(box));
    await course.close();
  } finally {
    host.close();
  }
  await closeFresh(page);
});

describe('the layout keeps the canvas\'s shape and needs no sideways scrolling', () => {
  for (const [name, width, height] of [['phone', 390, 844], ['wide', 1400, 1000]]) {
    test(`${name} ${width}x${height}`, async () => {
      const page = await freshPage();
      await page.setViewport({ width, height });
      await page.select('[data-testid=examples]', 'tree.txt');
      await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('@tree'));
      await runScript(page, { speed: 'max', args: '5' });
      const layout = await page.evaluate(() => {
        const box = (id) => document.querySelector(`[data-testid=${id}]`).getBoundingClientRect().toJSON();
        return { scroll: document.documentElement.scrollWidth, view: innerWidth, canvas: box('canvas'),
          editor: box('editor'), run: box('run'), scrolled: scrollY };
      });
      await page.screenshot({ path: path.join(kShots, `quillpath-${name}.png`), fullPage: true });
      assert.ok(layout.scroll <= layout.view, `page ${layout.scroll} px wide in ${layout.view}`);
      for (const part of ['canvas', 'editor', 'run']) assert.ok(layout[part].right <= layout.view + 0.5, part);
      assert.ok(Math.abs(layout.canvas.width / layout.canvas.height - 692 / 479) < 0.02, JSON.stringify(layout.canvas));
      if (name === 'phone') {
        assert.ok(layout.run.height >= 40, 'a button for a thumb');
        assert.ok(layout.canvas.top < height && layout.canvas.bottom > 0, 'Run brought the canvas into view');
      }
      await closeFresh(page);
    });
  }
});

test('keyboard only: Tab reaches Run, Enter runs, and the result is described in text', async () => {
  const page = await freshPage();
  await typeScript(page, kLine);
  await page.select('[data-testid=speed]', 'max');
  await page.evaluate(() => document.activeElement.blur());
  let focused = '';
  for (let presses = 0; presses < 10 && focused !== 'run'; presses += 1) {
    await page.keyboard.press('Tab');
    focused = await page.evaluate(() => document.activeElement?.dataset?.testid ?? '');
  }
  assert.equal(focused, 'run');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('[data-testid=status]').dataset.state === 'returned');
  const described = await page.$eval('[data-testid=canvas-text]', (p) => p.textContent);
  assert.match(described, /\(436, 240\).*heading 0°, pen down; 90 of its 90 steps/);
  // Ctrl+Enter from inside the editor runs too.
  await page.click(`${kEditor} .cm-content`);
  await page.keyboard.down('Control');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.querySelector('[data-testid=status]').dataset.state === 'returned');
  await closeFresh(page);
});

describe('axe-core finds no serious or critical problem', () => {
  const axe = readFileSync(path.join(root, 'node_modules/axe-core/axe.min.js'), 'utf8');
  for (const [name, suffix, dark] of [['page', '', false], ['page, dark', '', true], ['embed', 'embed.html#code=', false]]) {
    test(name, async () => {
      const context = await site.browser.createBrowserContext();
      const page = await context.newPage();
      await page.setBypassCSP(true); // the audit's own script is inline
      if (dark) await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
      await page.goto(site.url + suffix);
      await page.waitForSelector('[data-testid=stop][disabled]');
      await page.waitForFunction(() => !document.querySelector('[data-testid=run]').disabled || location.hash);
      if (!suffix) {
        // The check's list and a run's results are part of what is audited.
        await typeScript(page, '@main() {\n    x = 10 / 0;\n}\n');
        await page.waitForSelector('[data-testid=check] li');
        await runScript(page, { speed: 'max' });
      }
      await page.addScriptTag({ content: axe });
      const violations = await page.evaluate(async () => (await axe.run()).violations
        .filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
      assert.deepEqual(violations, []);
      await context.close();
    });
  }
});

describe('the editor indents by the braces, four spaces a level, and Ctrl+/ comments a line', () => {
  // [what is typed after an empty editor, the text it gives]
  const cases = [
    ['@main() {\nx = 1;\n}', '@main() {\n    x = 1;\n}'],
    ['@main() {\nif (1) {\nx = 1;\n}\n}', '@main() {\n    if (1) {\n        x = 1;\n    }\n}'],
  ];
  for (const [typed, want] of cases) {
    test(JSON.stringify(typed), async () => {
      const page = await freshPage();
      await typeScript(page, '');
      await page.keyboard.type(typed);
      assert.equal(await editorText(page), want);
      await closeFresh(page);
    });
  }
  test('Tab and Ctrl+/', async () => {
    const page = await freshPage();
    await typeScript(page, 'x = 1;');
    await page.keyboard.press('Home');
    await page.keyboard.press('Tab');
    assert.equal(await editorText(page), '    x = 1;');
    await page.keyboard.down('Control');
    await page.keyboard.press('/');
    await page.keyboard.up('Control');
    assert.equal(await editorText(page), '    // x = 1;');
    await closeFresh(page);
  });
});

test('the check lists each finding whole, goes to its line and links its code to the reference', async () => {
  const page = await freshPage();
  await page.setViewport({ width: 1400, height: 1000 });
  await typeScript(page, `@main() {\n${'    x = 10 / 0;\n'.repeat(6)}}\n`);
  await page.waitForFunction(() => document.querySelectorAll('[data-testid=check] li').length === 6);
  const rows = await page.$$eval('[data-testid=check] li', (items) => items.map((item) => {
    const box = item.getBoundingClientRect();
    const list = item.parentElement.getBoundingClientRect();
    return { inside: box.top >= list.top && box.bottom <= list.bottom + 1, href: item.querySelector('a').getAttribute('href') };
  }));
  assert.ok(rows.every((row) => row.inside), 'every finding shown whole');
  assert.deepEqual(new Set(rows.map((row) => row.href)), new Set(['language.html#W106']));
  await page.click('[data-testid=check] li:nth-child(4) button');
  const line = await page.evaluate(() => {
    const root = document.querySelector('[data-testid=editor]').shadowRoot;
    return root.querySelector('.cm-activeLineGutter').textContent;
  });
  assert.equal(line, '5');
  await closeFresh(page);
});

test('the switch sets the labels and the messages together and is remembered; Examples names what is loaded', async () => {
  const page = await freshPage({ languages: ['ja-JP'] });
  assert.equal(await page.$eval('[data-testid=run]', (b) => b.textContent), '実行');
  await page.select('[data-testid=language]', 'en');
  assert.equal(await page.$eval('[data-testid=run]', (b) => b.textContent), 'Run');
  await page.select('[data-testid=examples]', 'spiral.txt');
  await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('@main'));
  assert.equal(await page.$eval('[data-testid=examples]', (s) => s.value), 'spiral.txt');
  await typeScript(page, '@main() {\n    x = 1 / 0;\n}\n');
  const shown = await runScript(page, { speed: 'max' });
  // As `quillpath --lang en --headless spiral.txt` reports it.
  assert.equal(shown.error, 'spiral.txt:2: error: division by zero');
  await page.reload();
  await page.waitForSelector('[data-testid=run]:not([disabled])');
  assert.equal(await page.$eval('[data-testid=run]', (b) => b.textContent), 'Run');
  await closeFresh(page);
});
