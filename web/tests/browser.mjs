// browser.mjs: what the browser tests share: the built page served on a
// free port, headless Chromium driven by puppeteer-core, the native program
// for the reference pictures, and a few page actions.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';
import { serve } from '../page/serve.mjs';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const native = path.join(root, 'build/release/quillpath');
const builtSite = path.join(root, 'build/web');

export async function startSite() {
  for (const file of ['core.mjs', 'page.js', native]) {
    if (!existsSync(path.resolve(builtSite, file))) throw new Error(`${file} is missing: build with tools/web and tools/run`);
  }
  const server = await serve(builtSite, 0);
  const browser = await puppeteer.launch({
    executablePath: process.env.QP_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Chromium's sandbox cannot start as root (CI containers run as root).
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-dev-shm-usage'],
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    browser,
    async close() {
      await browser.close();
      server.close();
    },
  };
}

// Opens the page (at `url` plus `suffix`) and waits until it can run. Every
// policy violation and uncaught error is collected in page.problems.
export async function openPage(site, { suffix = '', languages = null } = {}) {
  const page = await site.browser.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (/Content.Security.Policy|Refused to/i.test(message.text())) page.problems.push(message.text());
  });
  await page.evaluateOnNewDocument((wanted) => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`Refused to load: Content Security Policy ${event.violatedDirective} ${event.blockedURI} at ${event.sourceFile}:${event.lineNumber}:${event.columnNumber} ${event.sample}`);
    });
    if (wanted) Object.defineProperty(navigator, 'languages', { get: () => wanted });
  }, languages);
  await page.goto(site.url + suffix);
  await page.waitForSelector('[data-testid=run]:not([disabled])');
  return page;
}

// Opens a script through the page's file input, as a user picks a file.
export async function openFile(page, name, bytes) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'quillpath-file-'));
  const file = path.join(folder, name);
  writeFileSync(file, bytes);
  const input = await page.$('[data-testid=file]');
  await input.uploadFile(file);
  await page.waitForFunction(() => document.querySelector('[data-testid=editor]').shadowRoot.textContent.includes('@main'));
  return file;
}

// The editor sits in a shadow root: selectors reach into it through this.
export const kEditor = '[data-testid=editor] >>>';

// The editor's text, line by line.
export function editorLines(page) {
  return page.$$eval(`${kEditor} .cm-line`, (lines) => lines.map((line) => line.textContent));
}

const kFinalStates = ['returned', 'limit', 'error', 'stopped'];

// Runs the editor's script at `speed` with `args`; resolves once the run has
// returned or ended, with the state, the output, the error and the canvas
// (RGBA bytes and the steps it shows), read at one moment.
export async function runScript(page, { speed = 'max', args = '' } = {}) {
  await page.select('[data-testid=speed]', speed);
  await page.$eval('[data-testid=args]', (input, value) => { input.value = value; }, args);
  await page.click('[data-testid=run]');
  await page.waitForFunction((finals) => finals.includes(document.querySelector('[data-testid=status]').dataset.state),
    { timeout: 60000 }, kFinalStates);
  return page.evaluate(() => {
    const canvas = document.querySelector('[data-testid=canvas]');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
    const status = document.querySelector('[data-testid=status]');
    return {
      state: status.dataset.state,
      returnSteps: Number(status.dataset.steps),
      steps: Number(canvas.dataset.steps),
      pixels: btoa(binary),
      output: document.querySelector('[data-testid=output]').textContent,
      error: document.querySelector('[data-testid=error]').textContent,
    };
  });
}

// Clicks Stop; resolves to the milliseconds until the page says the run
// has stopped.
export function stopTimed(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const status = document.querySelector('[data-testid=status]');
    const started = performance.now();
    new MutationObserver(() => {
      if (status.dataset.state === 'stopped') resolve(performance.now() - started);
    }).observe(status, { attributes: true });
    document.querySelector('[data-testid=stop]').click();
  }));
}

// The native program's headless run of `script`: output, error line, and
// the picture's RGBA bytes.
export function nativeRun(script, words = [], ticks = null) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'quillpath-native-'));
  const png = path.join(folder, 'picture.png');
  const options = ['--headless', '--png', png, ...(ticks ? ['--ticks', String(ticks)] : [])];
  const result = spawnSync(native, [...options, script, ...words], { encoding: 'utf8' });
  return {
    status: result.status,
    stdout: result.stdout,
    stderr: result.stderr,
    pixels: PNG.sync.read(readFileSync(png)).data,
  };
}

// Lets `page` download into a fresh folder; resolves to a function that
// waits for the file `name` there and gives its bytes.
export async function downloadsOf(page) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'quillpath-download-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  return async (name) => {
    const file = path.join(folder, name);
    for (let waited = 0; !existsSync(file); waited += 50) {
      if (waited > 10000) throw new Error(`no download ${name}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return readFileSync(file);
  };
}

export function checkedClose(page, assert) {
  assert.deepEqual(page.problems, [], 'no policy violation or page error');
  return page.close();
}
