// bench.mjs: the page's speed and size, measured (not a test): fib(27) at
// max speed against the native headless run, the tree example at depth 7 at
// max speed, and what the first load transfers, gzip-compressed.
//
//   node web/tests/bench.mjs [ROUNDS]     (after tools/web; default 5 rounds; medians, the ratio
// the median of the rounds' ratios)
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { native, openFile, openPage, root, startSite } from './browser.mjs';

const rounds = Number(process.argv[2] || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Milliseconds from Run to the end of `main`, as the page sees it.
async function pageRun(page, args) {
  await page.select('[data-testid=speed]', 'max');
  await page.$eval('[data-testid=args]', (input, value) => { input.value = value; }, args);
  return page.evaluate(() => new Promise((resolve) => {
    const status = document.querySelector('[data-testid=status]');
    let started = 0;
    const observer = new MutationObserver(() => {
      if (status.dataset.state === 'returned' || status.dataset.state === 'error') {
        observer.disconnect();
        resolve(performance.now() - started);
      }
    });
    observer.observe(status, { attributes: true });
    started = performance.now();
    document.querySelector('[data-testid=run]').click();
  }));
}

function nativeRun(script, words) {
  const started = process.hrtime.bigint();
  spawnSync(native, ['--headless', script, ...words]);
  return Number(process.hrtime.bigint() - started) / 1e6;
}

const site = await startSite();

// The first load: every response of a fresh page, gzip-compressed.
const loaded = [];
const first = await site.browser.newPage();
first.on('response', (response) => loaded.push(new URL(response.url()).pathname));
await first.goto(site.url);
await first.waitForSelector('[data-testid=run]:not([disabled])');
const files = [...new Set(loaded)].map((name) => path.join(root, 'build/web', name === '/' ? 'index.html' : name));
const raw = files.reduce((sum, file) => sum + readFileSync(file).length, 0);
const packed = files.reduce((sum, file) => sum + gzipSync(readFileSync(file), { level: 9 }).length, 0);

const fib = path.join(root, 'bench/peers/fib.txt');
const tree = path.join(root, 'examples/tree.txt');
const page = await openPage(site);
const result = {};
for (const [name, file, words] of [['fib(27)', fib, ['27']], ['tree, depth 7', tree, ['7']]]) {
  await openFile(page, path.basename(file), readFileSync(file));
  const inPage = [];
  const alone = [];
  for (let i = 0; i < rounds; i += 1) {
    inPage.push(await pageRun(page, words.join(' ')));
    alone.push(nativeRun(file, words));
  }
  // The machine's speed drifts: each round's ratio is taken within a second.
  result[name] = { page: median(inPage), native: median(alone), ratio: median(inPage.map((ms, i) => ms / alone[i])) };
}
await site.close();

for (const [name, { page: inPage, native: alone, ratio }] of Object.entries(result)) {
  console.log(`${name}: page ${inPage.toFixed(0)} ms, native headless ${alone.toFixed(0)} ms, ratio ${ratio.toFixed(2)}`);
}
console.log(`first load: ${files.length} files, ${(raw / 1024).toFixed(0)} KiB, gzip -9 ${(packed / 1024).toFixed(0)} KiB`);
for (const file of files) console.log(`  ${path.relative(path.join(root, 'build/web'), file)}`);
