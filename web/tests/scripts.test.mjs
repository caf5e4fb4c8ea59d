// scripts.test.mjs: the user's script is never lost: a link, an example or a
// file opened over it keeps it as a version in History and aside (Undo
// brings it back, also after a reload; a link opens as a new script);
// storage that is full or refused is told and the editor keeps its text; a
// link too large or damaged opens nothing; invisible characters show.
import assert from 'node:assert/strict';
import { deflateRawSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { checkedClose, downloadsOf, editorLines, kEditor, openFile, openPage, startSite } from './browser.mjs';

let site;
before(async () => { site = await startSite(); });
after(async () => { await site?.close(); });

const typed = '// my work\n@main() {\n    message(mine);\n}\n';
const other = '// from elsewhere\n@main() {\n    message(theirs);\n}\n';
const link = (bytes) => `#code=${deflateRawSync(bytes).toString('base64url')}`;

const editorText = async (page) => (await editorLines(page)).join('\n');
const stored = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);

function showsText(page, want) {
  return page.waitForFunction((text) => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes(text),
    {}, want);
}

// A page whose saved script is `text` (and nothing else kept), as after
// typing it and coming back.
async function pageWithSaved(text, suffix = '') {
  const page = await newPage();
  // Set from a file of the page's origin that runs nothing, so that no save
  // of the page can come after.
  await page.goto(`${site.url}examples/index.json`);
  await page.evaluate((t) => {
    localStorage.clear();
    localStorage.setItem('quillpath.script', t);
  }, text);
  await page.goto(site.url + suffix);
  await page.waitForSelector('[data-testid=run]:not([disabled])');
  return page;
}

function newPage() {
  return site.browser.newPage().then((page) => {
    page.problems = [];
    page.on('pageerror', (error) => page.problems.push(`page error: ${error.message}`));
    return page;
  });
}

describe('a script opened over the typed one keeps it aside; Undo brings it back after a reload', () => {
  const openers = {
    example: (page) => page.select('[data-testid=examples]', 'spiral.txt'),
    file: (page) => openFile(page, 'other.txt', other),
    link: (page) => page.evaluate((hash) => { location.hash = hash; }, link(Buffer.from(other))),
  };
  for (const [name, open] of Object.entries(openers)) {
    test(name, async () => {
      const page = await pageWithSaved(typed);
      await showsText(page, 'my work');
      await open(page);
      await page.waitForFunction(() => !document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('my work'));
      assert.equal(await stored(page, 'quillpath.previous'), typed);
      await page.waitForFunction(() => !localStorage.getItem('quillpath.script').includes('my work'));
      await page.reload();
      await page.waitForSelector('[data-testid=kept-notice]:not([hidden])');
      await page.click('[data-testid=undo]');
      // Undo may first switch back to the script the text was kept from,
      // which takes a visit to the store: the text comes once that is done.
      await page.waitForFunction((want) => [...document.querySelector('[data-testid=editor]').shadowRoot
        .querySelectorAll('.cm-line')].map((line) => line.textContent).join('\n') === want, { timeout: 5000 }, typed)
        .catch(() => {});
      assert.equal(await editorText(page), typed);
      // Kept first as a version in the History of the script it came from.
      await page.waitForFunction(() => [...document.querySelectorAll('[data-testid=history-item]')]
        .some((row) => row.textContent.includes('// my work')));
      await page.waitForFunction((want) => localStorage.getItem('quillpath.script') === want, {}, typed);
      // What Undo replaced may be kept in its turn; Dismiss lets it go.
      if (await page.$eval('[data-testid=kept-notice]', (n) => !n.hidden)) await page.click('[data-testid=dismiss]');
      assert.equal(await stored(page, 'quillpath.previous'), null);
      assert.equal(await page.$eval('[data-testid=kept-notice]', (n) => n.hidden), true);
      await checkedClose(page, assert);
    });
  }
});

test('a link opened with the page comes beside the saved script; an unedited opened script is not kept over it', async () => {
  const page = await pageWithSaved(typed, link(Buffer.from(other)));
  await showsText(page, 'from elsewhere');
  assert.equal(await editorText(page), other);
  assert.equal(await stored(page, 'quillpath.previous'), typed);
  await page.select('[data-testid=examples]', 'spiral.txt');
  await page.waitForFunction(() => !document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('from elsewhere'));
  assert.equal(await stored(page, 'quillpath.previous'), typed);
  // Dismissed, it is gone for good.
  await page.click('[data-testid=dismiss]');
  assert.equal(await stored(page, 'quillpath.previous'), null);
  await checkedClose(page, assert);
});

describe('a link too large or damaged opens nothing and says so; the saved script stays', () => {
  const cases = [
    // About 50 KB of link for 50 MB of script.
    ['too large', link(Buffer.alloc(50 << 20, 0x20)), /larger than 1 MB/],
    ['damaged', '#code=@@@@', /damaged/],
  ];
  for (const [name, hash, told] of cases) {
    test(name, async () => {
      const page = await pageWithSaved(typed, hash);
      await page.waitForSelector('[data-testid=link-notice]:not([hidden])');
      assert.match(await page.$eval('[data-testid=link-notice]', (n) => n.textContent), told);
      assert.equal(await editorText(page), typed);
      assert.equal(await stored(page, 'quillpath.script'), typed);
      await checkedClose(page, assert);
    });
  }
});

test('storage over its quota: a notice, and the editor keeps the text', async () => {
  const page = await openPage(site);
  const line = `// ${'x'.repeat(77)}\n`;
  const big = `@main() {\n}\n${line.repeat(150000)}`; // 12 MB, past any browser's quota
  await openFile(page, 'big.txt', big);
  await page.waitForSelector('[data-notice=storage]', { timeout: 20000 });
  assert.match(await page.$eval('[data-notice=storage]', (n) => n.textContent), /full/);
  // Saved to a file, it is all there.
  const downloaded = await downloadsOf(page);
  await page.click('[data-testid=save]');
  assert.equal((await downloaded('big.txt')).toString('utf8'), big);
  await checkedClose(page, assert);
});

test('storage refused: a notice, and the example to start with', async () => {
  const page = await newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('Access is denied for this document.', 'SecurityError'); },
    });
  });
  await page.goto(site.url);
  await page.waitForSelector('[data-testid=run]:not([disabled])');
  await showsText(page, '@main');
  await page.waitForSelector('[data-notice=storage]');
  assert.match(await page.$eval('[data-notice=storage]', (n) => n.textContent), /refuses/);
  await checkedClose(page, assert);
});

test('invisible and direction characters show as marks', async () => {
  const page = await openPage(site);
  await openFile(page, 'hidden.txt', '@main() {\n    x\u200b = 1;\n    message(\u202eabc);\n    y\u200d = x\u2066;\n}\n');
  const marks = await page.$$eval(`${kEditor} .cm-specialChar`, (found) => found.map((mark) => mark.title));
  assert.equal(marks.length, 4, marks.join(' '));
  await checkedClose(page, assert);
});
