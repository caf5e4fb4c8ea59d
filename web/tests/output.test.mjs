// output.test.mjs: output never buries the page. A script printing without
// end leaves the page answering, Stop working and the renderer's memory
// bounded; output that ends shows its last part whole, and how much went.
//   QP_SOAK_SECONDS sets how long the endless printer runs (default 12).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { checkedClose, native, openFile, openPage, startSite, stopTimed } from './browser.mjs';

const kSoakSeconds = Number(process.env.QP_SOAK_SECONDS || 12);
const kLimit = 1 << 20;
// The renderer of the idle page alone holds about 170 MB here, and its
// memory rises and falls with the garbage collector's rounds while output
// streams through: over a minute of endless printing it peaked at 240-390 MB
// on this shared machine, the more the busier. The bound catches memory that
// grows without limit, as it did before the output was bounded (0.9 GB
// within 4 s, then the tab died).
const kRendererLimitMb = 400;

let site;
before(async () => { site = await startSite(); });
after(async () => { await site?.close(); });

const endless = `@main() {\n    while(1) {\n        message(${'x'.repeat(80)});\n    }\n}\n`;

// The resident memory of the largest renderer, in MB: the page and its Worker.
async function rendererMegabytes() {
  const session = await site.browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  let largest = 0;
  for (const { type, id } of processInfo) {
    if (type !== 'renderer') continue;
    try {
      const rss = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${id}/status`, 'utf8'));
      largest = Math.max(largest, Number(rss[1]) / 1024);
    } catch { /* ended meanwhile */ }
  }
  return largest;
}

// How late the page's own timer fires at worst, from now on.
function watchLateness(page) {
  return page.evaluate(() => {
    window.worstLateMs = 0;
    let last = performance.now();
    setInterval(() => {
      const now = performance.now();
      window.worstLateMs = Math.max(window.worstLateMs, now - last - 20);
      last = now;
    }, 20);
  });
}

// The page's answers are timed from outside while the run goes on. On a
// machine shared with other work a process can wait its turn for a while
// whatever the page does, so nine answers in ten must come within 100 ms and
// none may take a second; a page that lays out its output on the main thread
// took seconds for every answer.
describe('an endless printer: the page answers within 100 ms, Stop works, memory stays bounded', () => {
  for (const speed of ['real', 'max']) {
    test(speed, async () => {
      const page = await openPage(site);
      await openFile(page, 'printer.txt', endless);
      await page.select('[data-testid=speed]', speed);
      await page.click('[data-testid=run]');
      await page.waitForFunction(() => document.querySelector('[data-testid=output]').textContent.length > 0);
      await watchLateness(page);
      const answersMs = [];
      let largestMb = 0;
      for (const end = Date.now() + kSoakSeconds * 1000; Date.now() < end;) {
        const asked = performance.now();
        await page.evaluate(() => document.querySelector('[data-testid=output]').childElementCount);
        answersMs.push(performance.now() - asked);
        largestMb = Math.max(largestMb, await rendererMegabytes());
        await new Promise((resolve) => setTimeout(resolve, 250));
      }
      answersMs.sort((a, b) => a - b);
      const ninthMs = answersMs[Math.floor(answersMs.length * 0.9)];
      const worstMs = answersMs.at(-1);
      const seen = await page.evaluate(() => ({
        late: window.worstLateMs,
        shown: document.querySelector('[data-testid=output]').textContent.length,
        note: document.querySelector('[data-testid=output-dropped]').textContent,
        state: document.querySelector('[data-testid=status]').dataset.state,
      }));
      console.log(`# ${speed}: answers ${ninthMs.toFixed(0)} ms (9 in 10), ${worstMs.toFixed(0)} ms (worst);`
        + ` timer late ${seen.late.toFixed(0)} ms; renderer ${largestMb.toFixed(0)} MB`);
      assert.equal(seen.state, 'running');
      assert.ok(ninthMs < 100 && worstMs < 1000 && seen.late < 1000,
        `answers ${ninthMs} ms (9 in 10), ${worstMs} ms (worst), timer ${seen.late} ms late`);
      assert.ok(largestMb < kRendererLimitMb, `renderer at ${largestMb} MB`);
      assert.ok(seen.shown <= kLimit + 16384, `${seen.shown} characters shown`);
      assert.match(seen.note, /\d+ characters/);
      const stoppedMs = await stopTimed(page);
      assert.ok(stoppedMs < 100, `stopped after ${stoppedMs} ms`);
      await checkedClose(page, assert);
    });
  }
});

test('5 MB of output that ends: its last part, whole, and the count of what went before', async () => {
  const text = `@main() {\n    for(i = 0, i < 60000, i = i + 1) {\n        print(i);\n        message(${'y'.repeat(80)});\n    }\n}\n`;
  const page = await openPage(site);
  const file = await openFile(page, 'lines.txt', text);
  const reference = spawnSync(native, ['--headless', file], { encoding: 'utf8', maxBuffer: 64 << 20 }).stdout;
  await page.select('[data-testid=speed]', 'max');
  await page.click('[data-testid=run]');
  await page.waitForFunction(() => document.querySelector('[data-testid=status]').dataset.state === 'returned'
    && !('behind' in document.querySelector('[data-testid=output]').dataset), { timeout: 60000 });
  const shown = await page.$eval('[data-testid=output]', (pane) => pane.textContent);
  const note = await page.$eval('[data-testid=output-dropped]', (n) => n.textContent);
  assert.ok(shown.length >= kLimit && shown.length <= kLimit + 16384, `${shown.length} characters shown`);
  assert.ok(reference.endsWith(shown), 'the last part of the output, without a gap');
  assert.match(note, new RegExp(`\\b${reference.length - shown.length} characters`));
  await checkedClose(page, assert);
});
