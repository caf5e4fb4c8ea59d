// main.mjs: the page: wires the editor, the run Worker, the canvas, the
// check as you type, files, examples, sharing and the joysticks together.
// Everything a script or the core produces goes into the page as text.
import { loadPageCore } from './core-options.mjs';
import { ScriptEditor } from './editor.mjs';
import { argumentString, readScript, savePicture, saveText } from './files.mjs';
import { applyLabels, language, t } from './i18n.mjs';
import { snapshotPads } from './joysticks.mjs';
import { ScriptKeeper } from './keep.mjs';
import { OutputPane } from './output.mjs';
import { PageLanguageServer, languageServerExtensions } from './lsp.mjs';
import { Runner } from './runner.mjs';
import { scriptFromFragment, shareFragment } from './share.mjs';
import { kOutputLimit } from './tail.mjs';

const kWidth = 692;
const kHeight = 479;
const kCheckDelayMs = 300;
const kSaveDelayMs = 500;
const kPadPollMs = 16;

const $ = (id) => document.getElementById(id);
const ui = {
  run: $('run'), stop: $('stop'), args: $('args'), speed: $('speed'), ticks: $('ticks'), examples: $('examples'),
  open: $('open'), file: $('file'), save: $('save'), png: $('png'), share: $('share'), shareLink: $('share-link'),
  canvas: $('canvas'), status: $('status'), error: $('error'), output: $('output'), dropped: $('output-dropped'),
  check: $('check'), storageNotice: $('storage-notice'), linkNotice: $('link-notice'), keptNotice: $('kept-notice'),
  undo: $('undo'), dismiss: $('dismiss'),
};
const context = ui.canvas.getContext('2d', { alpha: false });
// The Worker sends the next batch of output once this one is in the pane,
// so that output never comes faster than the page can show it.
const output = new OutputPane(ui.output, ui.dropped, kOutputLimit, (count) => t('dropped', count),
  () => runner.outputShown());

let core = null;            // the page's own core, for the check and for reading files
let languageServer = null;  // in that core: the editor's hover, completion and definitions
let fileName = 'script.txt';
let opened = null;          // { text, bytes, encoding } of the file as opened, until edited
let checkTimer = null;
let saveTimer = null;
let padTimer = null;
let pristine = false;       // the editor shows an opened script, unedited: nothing to keep when it is replaced
let replacing = false;      // the page itself is changing the editor's text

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

const keeper = new ScriptKeeper(() => window.localStorage, showStorageTrouble);

const editor = new ScriptEditor($('editor'), '', (text) => {
  if (opened && text !== opened.text) opened = null;
  if (!replacing) pristine = false;
  clearTimeout(saveTimer);
  saveTimer = setTimeout(() => keeper.save(text), kSaveDelayMs);
  scheduleCheck();
}, languageServerExtensions(() => languageServer));

function showNotice(element, text) {
  element.hidden = !text;
  element.textContent = text || '';
}

function showStorageTrouble(problem) {
  showNotice(ui.storageNotice, problem && t(problem === 'full' ? 'storageFull' : 'storageRefused'));
}

function showLinkProblem(problem) {
  showNotice(ui.linkNotice, problem && t(problem === 'tooLarge' ? 'linkTooLarge' : 'linkBroken'));
}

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

function appendOutput(text, dropped) {
  output.append(text, dropped);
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
  output.clear();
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

// Shows a script; nothing runs by itself.
function showScript(script, name) {
  fileName = name;
  replacing = true;
  try {
    editor.setText(script.text);
  } finally {
    replacing = false;
  }
  opened = script.bytes ? script : null;
  scheduleCheck();
}

// Shows a script from a file, an example or a link in place of the
// editor's, which is kept aside first unless it is itself an opened script
// left as it was (that one can be opened again).
function openScript(script, name) {
  const current = editor.text();
  if (!pristine && current !== script.text && keeper.keepAside(current)) ui.keptNotice.hidden = false;
  showScript(script, name);
  pristine = true;
}

// Undo: the kept script comes back, and what it replaces is kept in turn
// if it was edited.
function bringBackKept() {
  const kept = keeper.previous;
  keeper.dropPrevious();
  ui.keptNotice.hidden = true;
  if (kept === null) return;
  openScript({ text: kept }, 'script.txt');
  pristine = false;
}

function dismissKept() {
  keeper.dropPrevious();
  ui.keptNotice.hidden = true;
}

// A share link's script, or its problem told; true when it was opened.
async function openLink(hash) {
  const shared = await scriptFromFragment(hash);
  if (shared === null) return false;
  showLinkProblem(shared.problem);
  if (shared.problem) return false;
  openScript({ text: shared.text }, 'script.txt');
  return true;
}

async function openExample(name) {
  const response = await fetch(`examples/${encodeURIComponent(name)}`);
  if (!response.ok || !core) return;
  openScript(readScript(core, new Uint8Array(await response.arrayBuffer())), name);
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
  if (file && core) openScript(readScript(core, new Uint8Array(await file.arrayBuffer())), file.name);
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
ui.undo.addEventListener('click', bringBackKept);
ui.dismiss.addEventListener('click', dismissKept);
window.addEventListener('hashchange', () => openLink(location.hash));

// The saved script comes first, so that a link or the example opened over
// it keeps it aside; a script kept aside on an earlier visit is offered
// again.
async function initialScript(exampleNames) {
  const kept = keeper.loadPrevious();
  const stored = keeper.savedScript();
  if (stored !== null) showScript({ text: stored }, 'script.txt');
  if (!(await openLink(location.hash)) && stored === null && exampleNames.includes('spiral.txt')) {
    await openExample('spiral.txt');
  }
  // Offered once the editor holds its first script, which Undo would replace.
  if (kept !== null) ui.keptNotice.hidden = false;
}

try {
  core = await loadPageCore();
  languageServer = new PageLanguageServer(core, language);
} catch (error) {
  setStatus(t('loadFailed'));
  ui.error.textContent = String(error && error.message ? error.message : error);
}
await initialScript(await loadExampleMenu().catch(() => []));
