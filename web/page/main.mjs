// main.mjs: the page: wires the editor, the run Worker, the canvas, the
// check as you type, files, examples, sharing and the joysticks together.
// Everything a script or the core produces goes into the page as text.
import { loadPageCore } from './core-options.mjs';
import { ScriptEditor } from './editor.mjs';
import { argumentString, readScript, savePicture, saveText } from './files.mjs';
import { applyLabels, language, t } from './i18n.mjs';
import { snapshotPads } from './joysticks.mjs';
import { PageLanguageServer, languageServerExtensions } from './lsp.mjs';
import { Runner } from './runner.mjs';
import { scriptFromFragment, shareFragment } from './share.mjs';

const kWidth = 692;
const kHeight = 479;
const kStorageKey = 'quillpath.script';
const kCheckDelayMs = 300;
const kSaveDelayMs = 500;
const kPadPollMs = 16;
const kOutputLimit = 1 << 20; // characters kept in the output pane, the latest ones

const $ = (id) => document.getElementById(id);
const ui = {
  run: $('run'), stop: $('stop'), args: $('args'), speed: $('speed'), ticks: $('ticks'), examples: $('examples'),
  open: $('open'), file: $('file'), save: $('save'), png: $('png'), share: $('share'), shareLink: $('share-link'),
  canvas: $('canvas'), status: $('status'), error: $('error'), output: $('output'), check: $('check'),
};
const context = ui.canvas.getContext('2d', { alpha: false });

let core = null;            // the page's own core, for the check and for reading files
let languageServer = null;  // in that core: the editor's hover, completion and definitions
let fileName = 'script.txt';
let opened = null;          // { text, bytes, encoding } of the file as opened, until edited
let checkTimer = null;
let saveTimer = null;
let padTimer = null;

applyLabels(document);
setStatus(t('loading'));
clearCanvas();

const runner = new Runner(new URL('worker.js', import.meta.url), {
  ready: () => {
    // A fresh Worker after a forced Stop leaves the status saying so.
    if (!ui.status.dataset.state) setStatus(t('ready'));
    updateButtons();
  },
  failed: (message) => {
    setStatus(runner.ready ? t('stopped') : t('loadFailed'));
    ui.status.dataset.state = 'stopped';
    ui.error.textContent = message;
    updateButtons();
  },
  frame: showFrame,
  output: appendOutput,
  state: showState,
});

const editor = new ScriptEditor($('editor'), '', (text) => {
  if (opened && text !== opened.text) opened = null;
  clearTimeout(saveTimer);
  saveTimer = setTimeout(() => localStorage.setItem(kStorageKey, text), kSaveDelayMs);
  scheduleCheck();
}, languageServerExtensions(() => languageServer));

function setStatus(text) {
  ui.status.textContent = text;
}

function updateButtons() {
  ui.run.disabled = !runner.ready;
  ui.stop.disabled = !runner.active;
}

function clearCanvas() {
  context.fillStyle = '#fff';
  context.fillRect(0, 0, kWidth, kHeight);
  delete ui.canvas.dataset.steps;
}

function showFrame(pixels, steps) {
  context.putImageData(new ImageData(pixels, kWidth, kHeight), 0, 0);
  ui.canvas.dataset.steps = String(steps);
}

function appendOutput(text) {
  const pane = ui.output;
  const atBottom = pane.scrollTop + pane.clientHeight >= pane.scrollHeight - 4;
  pane.append(document.createTextNode(text));
  if (pane.textContent.length > kOutputLimit) pane.textContent = pane.textContent.slice(-kOutputLimit);
  if (atBottom) pane.scrollTop = pane.scrollHeight;
}

function showState(message) {
  const texts = {
    running: () => t('running'),
    returned: () => t('returned'),
    limit: () => t('limit', message.steps),
    error: () => `${t('failed')}: ${message.report}`,
    stopped: () => t('stopped'),
  };
  setStatus(texts[message.state]());
  ui.status.dataset.state = message.state;
  ui.status.dataset.steps = message.steps ?? '';
  if (message.state === 'error') {
    ui.error.textContent = message.report;
    editor.setRunError({ line: message.line, report: message.report });
  }
  if (!runner.active) stopPadPolling();
  updateButtons();
}

// The bytes to run or check, and how to read them: the file as opened while
// it is unedited (a code-page file runs from its own bytes), else the
// editor's text in UTF-8.
function currentSource() {
  if (opened) return { bytes: opened.bytes, encoding: opened.encoding };
  return { bytes: new TextEncoder().encode(editor.text()), encoding: 'utf-8' };
}

function ticksWanted() {
  const value = ui.ticks.value.trim();
  if (!/^[0-9]+$/.test(value)) return null;
  const ticks = Number(value);
  return ticks >= 1 && ticks <= 2147483647 ? ticks : null;
}

function startRun() {
  if (!runner.ready) return;
  ui.output.textContent = '';
  ui.error.textContent = '';
  editor.setRunError(null);
  const speed = ui.speed.value === 'real' || ui.speed.value === 'max' ? ui.speed.value : Number(ui.speed.value);
  startPadPolling(); // the pads reach the Worker before the run
  runner.start({ ...currentSource(), args: argumentString(ui.args.value), speed, ticks: ticksWanted() });
  setStatus(t('running'));
  ui.status.dataset.state = 'running';
  updateButtons();
}

function scheduleCheck() {
  clearTimeout(checkTimer);
  checkTimer = setTimeout(runCheck, kCheckDelayMs);
}

// The check of the script as `quillpath --check` gives it, line by line,
// in the list and in the editor's gutter.
function runCheck() {
  if (!core) return;
  const { bytes, encoding } = currentSource();
  const { stdout } = core.check([{ name: fileName, bytes }], { strict: false, encoding });
  const findings = [];
  const items = [];
  for (const text of stdout.split('\n')) {
    if (!text) continue;
    const found = /^:(\d+): (error|warning): (.*)$/.exec(text.slice(fileName.length));
    const item = document.createElement('li');
    item.textContent = text;
    if (found) {
      const finding = { line: Number(found[1]), severity: found[2], text: found[3] };
      findings.push(finding);
      item.className = finding.severity;
      item.addEventListener('click', () => editor.goToLine(finding.line));
    }
    items.push(item);
  }
  ui.check.replaceChildren(...items);
  editor.setFindings(findings);
}

// Shows a script from a file or an example; nothing runs by itself.
function showScript(script, name) {
  fileName = name;
  editor.setText(script.text);
  opened = script.bytes ? script : null;
  scheduleCheck();
}

async function openExample(name) {
  const response = await fetch(`examples/${encodeURIComponent(name)}`);
  if (!response.ok || !core) return;
  showScript(readScript(core, new Uint8Array(await response.arrayBuffer())), name);
}

async function loadExampleMenu() {
  const response = await fetch('examples/index.json');
  if (!response.ok) return [];
  const names = await response.json();
  for (const name of names) {
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    ui.examples.append(option);
  }
  return names;
}

async function share() {
  const link = `${location.origin}${location.pathname}${await shareFragment(editor.text())}`;
  ui.shareLink.hidden = false;
  ui.shareLink.value = link;
  ui.shareLink.title = t('notCopied');
  try {
    await navigator.clipboard.writeText(link);
    ui.shareLink.title = t('copied');
  } catch {
    ui.shareLink.select();
  }
}

function pollPads() {
  const pads = navigator.getGamepads ? snapshotPads(navigator.getGamepads()) : null;
  if (JSON.stringify(pads) !== JSON.stringify(runner.pads)) runner.sendPads(pads);
}

function startPadPolling() {
  pollPads();
  if (padTimer === null) padTimer = setInterval(pollPads, kPadPollMs);
}

function stopPadPolling() {
  clearInterval(padTimer);
  padTimer = null;
}

// The step limit belongs to the virtual clock, as --ticks does.
function updateTicks() {
  ui.ticks.disabled = ui.speed.value === 'real';
}

updateTicks();
ui.speed.addEventListener('change', updateTicks);
ui.run.addEventListener('click', startRun);
ui.stop.addEventListener('click', () => runner.stop());
ui.open.addEventListener('click', () => ui.file.click());
ui.file.addEventListener('change', async () => {
  const file = ui.file.files[0];
  ui.file.value = '';
  if (file && core) showScript(readScript(core, new Uint8Array(await file.arrayBuffer())), file.name);
});
ui.save.addEventListener('click', () => saveText(editor.text(), fileName));
ui.png.addEventListener('click', () => savePicture(ui.canvas, fileName.replace(/\.[^.]*$/, '') + '.png'));
ui.share.addEventListener('click', share);
ui.examples.addEventListener('change', async () => {
  if (!ui.examples.value) return;
  await openExample(ui.examples.value);
  // Back to the blank choice, so that the same example can be taken again.
  ui.examples.value = '';
});
window.addEventListener('hashchange', async () => {
  const text = await scriptFromFragment(location.hash);
  if (text !== null) showScript({ text }, 'script.txt');
});

async function initialScript(exampleNames) {
  const shared = await scriptFromFragment(location.hash);
  if (shared !== null) return showScript({ text: shared }, 'script.txt');
  const stored = localStorage.getItem(kStorageKey);
  if (stored !== null) return showScript({ text: stored }, 'script.txt');
  if (exampleNames.includes('spiral.txt')) return openExample('spiral.txt');
  return undefined;
}

try {
  core = await loadPageCore();
  languageServer = new PageLanguageServer(core, language);
} catch (error) {
  setStatus(t('loadFailed'));
  ui.error.textContent = String(error && error.message ? error.message : error);
}
await initialScript(await loadExampleMenu().catch(() => []));
