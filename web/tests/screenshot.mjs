// screenshot.mjs: the README's picture of the page: the tree example drawn
// at max speed, taken with headless Chromium.
//
//   node web/tests/screenshot.mjs [FILE]     (after tools/web; default docs/page.png)
import path from 'node:path';
import { openPage, root, startSite } from './browser.mjs';

const target = path.resolve(process.argv[2] || path.join(root, 'docs/page.png'));
const site = await startSite();
const page = await openPage(site);
await page.setViewport({ width: 1240, height: 760 });
await page.select('[data-testid=examples]', 'tree.txt');
await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('@tree'));
await page.select('[data-testid=speed]', 'max');
await page.$eval('[data-testid=args]', (input) => { input.value = '7'; });
await page.click('[data-testid=run]');
await page.waitForFunction(() => document.querySelector('[data-testid=status]').dataset.state === 'returned');
await page.screenshot({ path: target });
await site.close();
console.log(`wrote ${path.relative(process.cwd(), target)}`);
