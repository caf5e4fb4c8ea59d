// lsp.test.mjs: the editor's hover, completion and go to definition, from
// the language server in the page's core, in headless Chromium.
//   node --test web/tests/lsp.test.mjs    (after tools/web has built build/web/)
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { checkedClose, kEditor, openFile, openPage, startSite } from './browser.mjs';

let site;
before(async () => { site = await startSite(); });
after(async () => { await site?.close(); });

const kScript = '// Doubles its argument.\n@twice(arg n) {\n    retValue = n * 2;\n}\n@main() {\n    twice(4);\n'
  + '    print(retValue);\n}\n';

// The middle of the character `column` of the editor's line `text`, on screen.
function pointAt(page, text, column) {
  return page.evaluate((wanted, at) => {
    const root = document.querySelector('[data-testid=editor]').shadowRoot;
    const line = [...root.querySelectorAll('.cm-line')].find((l) => l.textContent === wanted);
    const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
    let left = at;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (left < node.length) {
        const range = document.createRange();
        range.setStart(node, left);
        range.setEnd(node, left + 1);
        const box = range.getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
      }
      left -= node.length;
    }
    return null;
  }, text, column);
}

async function hoverText(page, text, column) {
  await page.mouse.move(0, 0);
  await page.waitForFunction(() => !document.querySelector('[data-testid=editor]').shadowRoot.querySelector('.cm-tooltip-hover'));
  const point = await pointAt(page, text, column);
  // The editor shows a hover once the pointer rests after moving over it.
  await page.mouse.move(point.x - 1, point.y);
  await page.mouse.move(point.x, point.y);
  // Polled: a change inside the editor's shadow root wakes no observer of the document.
  const tooltip = await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot
    .querySelector('.cm-tooltip-hover')?.textContent, { polling: 100 });
  return tooltip.jsonValue();
}

for (const { languages, printText } of [
  { languages: ['en-US'], printText: 'Writes the values of the expressions' },
  { languages: ['ja'], printText: '式の値を間をあけずに書き' },
]) {
  test(`hover on a built-in and a function (${languages[0]})`, async () => {
    const page = await openPage(site, { languages });
    await openFile(page, 'twice.txt', kScript);
    const onPrint = await hoverText(page, '    print(retValue);', 5);
    assert.ok(onPrint.startsWith('print(e1, e2, ...)'), onPrint);
    assert.ok(onPrint.includes(printText), onPrint);
    assert.equal(await hoverText(page, '    twice(4);', 6), '@twice(arg n)Doubles its argument.');
    await checkedClose(page, assert);
  });
}

test('completion offers built-ins, functions and names in scope', async () => {
  const page = await openPage(site);
  await openFile(page, 'twice.txt', kScript);
  const end = await pointAt(page, '    twice(4);', 12);
  await page.mouse.click(end.x + 20, end.y);
  await page.keyboard.press('Enter');
  await page.keyboard.type('setS');
  await page.waitForSelector(`${kEditor} .cm-tooltip-autocomplete`);
  const labels = await page.$$eval(`${kEditor} .cm-completionLabel`, (items) => items.map((i) => i.textContent));
  assert.ok(labels.includes('setStepSize'), labels.join(' '));
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('tw');
  await page.waitForFunction(() => [...document.querySelector('[data-testid=editor]').shadowRoot
    .querySelectorAll('.cm-completionLabel')].some((i) => i.textContent === 'twice'));
  await page.keyboard.press('Enter');
  assert.ok((await page.$$eval(`${kEditor} .cm-line`, (lines) => lines.map((l) => l.textContent)))
    .includes('    twice'));
  await checkedClose(page, assert);
});

test('F12 on a call goes to the function', async () => {
  const page = await openPage(site);
  await openFile(page, 'twice.txt', kScript);
  const call = await pointAt(page, '    twice(4);', 6);
  await page.mouse.click(call.x, call.y);
  await page.keyboard.press('F12');
  await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot
    .querySelector('.cm-activeLine')?.textContent === '@twice(arg n) {');
  await checkedClose(page, assert);
});
