// main.mjs: the page: wires the editor, the run Worker, the canvas, the
// check as you type, files, examples, sharing, the joysticks, the kept
// scripts and their history, and the offline copy together.
// Everything a script or the core produces goes into the page as text.
import { loadPageCore } from './core-options.mjs';
import { ScriptEditor } from './editor.mjs';
import { argumentString, readScript, savePicture, saveText } from './files.mjs';
import { applyLabels, language, setLanguage, t, turtleText } from './i18n.mjs';
import { snapshotPads } from './joysticks.mjs';
import { ScriptKeeper } from './keep.mjs';
import { ScriptLibrary, liveText } from './library.mjs';
import { notify } from './notices.mjs';
import { registerOffline } from './offline/register.mjs';
import { OutputPane } from './output.mjs';
import { PageLanguageServer, languageServerExtensions } from './lsp.mjs';
import { Runner } from './runner.mjs';
import { embedSnippet } from './embed-snippet.mjs';
import { fillSpeeds, speedOf } from './speeds.mjs';
import { problemLabel, scriptFromFragment, shareFragment } from './share.mjs';
import { kOutputLimit } from './tail.mjs';

const kWidth = 692;
const kHeight = 479;
const kCheckDelayMs = 300;
const kPadPollMs = 16;

const $ = (id) => document.getElementById(id);
const ui = {
  run: $('run'), stop: $('stop'), args: $('args'), speed: $('speed'), ticks: $('ticks'), examples: $('examples'),
  open: $('open'), file: $('file'), save: $('save'), png: $('png'), share: $('share'), shareLink: $('share-link'),
  canvas: $('canvas'), status: $('status'), error: $('error'), output: $('output'), dropped: $('output-dropped'),
  check: $('check'), language: $('language'), shareBox: $('share-box'), embedCode: $('embed-code'),
  notices: $('notices'), canvasText: $('canvas-text'), linkNotice: $('link-notice'), keptNotice: $('kept-notice'),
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
let padTimer = null;
let lastState = null;       // the last run state shown, to show it again in another language
let lastTurtle = null;      // where the last frame left the turtle
let pictureVersion = null;  // adds the drawing to the version the current run kept
let framesShown = true;     // false while a restored version's drawing is shown
let pristine = false;       // the editor shows an opened script, unedited: nothing to keep when it is replaced
let replacing = false;      // the page itself is changing the editor's text

fillSpeeds(ui.speed);
applyLabels(document);
ui.language.value = language;
showTurtle();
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
  if (!replacing) pristine = false;
  library.edited(text);
  scheduleCheck();
}, languageServerExtensions(() => languageServer));

editor.setLabel(t('editorLabel'));

// Storage full or refused, from the library or the keeper alike: one
// notice, shown once; the editor keeps its text whatever the storage does.
function showStorageTrouble(problem) {
  if (problem) notify(ui.notices, t(problem === 'full' ? 'storageFull' : 'storageRefused'), { key: 'storage' });
}

const library = new ScriptLibrary({
  editor, notices: ui.notices, scriptsList: $('scripts'), historyList: $('history'), newScript: $('new-script'),
  trouble: showStorageTrouble,
  // A restored version's drawing replaces the run's, which is stopped so
  // that its frames do not paint over it.
  showPicture: async (blob) => {
    framesShown = false;
    runner.stop();
    context.drawImage(await createImageBitmap(blob), 0, 0);
    lastTurtle = null;
    showTurtle();
  },
});

// The script a link, an example or a file replaces: a version in the
// library's History, and aside under its own key for the Undo notice.
const keeper = new ScriptKeeper(() => window.localStorage, showStorageTrouble, library);

function showNotice(element, text) {
  element.hidden = !text;
  element.textContent = text || '';
}

function showLinkProblem(problem) {
  showNotice(ui.linkNotice, problem && t(problemLabel(problem)));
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

function showFrame(pixels, steps, turtle) {
  if (!framesShown) return;
  context.putImageData(new ImageData(pixels, kWidth, kHeight), 0, 0);
  ui.canvas.dataset.steps = String(steps);
  lastTurtle = turtle ?? null;
}

// The canvas's text alternative: where the turtle is and what it has drawn,
// said when a run pauses or ends (not at every frame, which would drown a
// screen reader).
function showTurtle() {
  ui.canvasText.textContent = framesShown ? turtleText(lastTurtle) : t('restoredDrawing');
}

function appendOutput(text, dropped) {
  output.append(text, dropped);
}

function stateText(message) {
  const texts = {
    running: () => t('running'),
    returned: () => t('returned'),
    limit: () => t('limit', message.steps),
    error: () => `${t('failed')}: ${message.report}`,
    stopped: () => t('stopped'),
  };
  return texts[message.state]();
}

function showState(message) {
  lastState = message;
  setStatus(stateText(message));
  ui.status.dataset.state = message.state;
  ui.status.dataset.steps = message.steps ?? '';
  if (message.state === 'error') {
    ui.error.textContent = message.report;
    editor.setRunError({ line: message.line, report: message.report });
  }
  if (!runner.active) stopPadPolling();
  if (message.state !== 'running') {
    // The version this run kept gets the drawing as main left it.
    pictureVersion?.(ui.canvas);
    pictureVersion = null;
    showTurtle();
  }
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
  const speed = speedOf(ui.speed);
  framesShown = true;
  startPadPolling(); // the pads reach the Worker before the run
  runner.start({
    ...currentSource(), args: argumentString(ui.args.value), speed, ticks: ticksWanted(), language, file: fileName,
  });
  setStatus(t('running'));
  ui.status.dataset.state = 'running';
  updateButtons();
  // On a narrow screen the canvas is below the editor: the drawing is what
  // the learner wants to see now.
  ui.canvas.scrollIntoView({ block: 'nearest' });
  let pictured = false;
  pictureVersion = () => { pictured = true; };
  library.keepVersion(editor.text()).then((add) => {
    if (pictured) add(ui.canvas);
    else pictureVersion = add;
  });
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
  const { stdout } = core.check([{ name: fileName, bytes }], { strict: false, encoding, language });
  const findings = [];
  const items = [];
  for (const text of stdout.split('\n')) {
    if (!text) continue;
    const found = /^:(\d+): (error|warning): (.*)$/.exec(text.slice(fileName.length));
    const finding = found ? { line: Number(found[1]), severity: found[2], text: found[3] } : null;
    if (finding) findings.push(finding);
    items.push(findingRow(text, finding));
  }
  ui.check.replaceChildren(...items);
  editor.setFindings(findings);
  // Said to a screen reader when the counts change, not at every keystroke.
  const errors = findings.filter((finding) => finding.severity === 'error').length;
  const summary = t('checkSummary', errors, findings.length - errors);
  if ($('check-summary').textContent !== summary) $('check-summary').textContent = summary;
}

// Where the reference explains a finding: its code's section, the errors'
// section for an error, the other warnings' for a warning without a code.
function explanationOf(finding) {
  const code = /^(W\d{3}):/.exec(finding.text)?.[1];
  if (code) return { code, href: `language.html#${code}` };
  return finding.severity === 'error' ? { code: 'error', href: 'language.html#errors' }
    : { code: 'warning', href: 'language.html#other-warnings' };
}

// One row of the check: the finding whole, as a button that goes to its
// line, and a link to its explanation.
function findingRow(text, finding) {
  const item = document.createElement('li');
  if (!finding) {
    item.textContent = text;
    return item;
  }
  item.className = finding.severity;
  const go = document.createElement('button');
  go.type = 'button';
  go.className = 'finding';
  go.textContent = text;
  go.title = t('findingAt', finding.line);
  go.addEventListener('click', () => editor.goToLine(finding.line));
  const { code, href } = explanationOf(finding);
  const explain = document.createElement('a');
  explain.href = href;
  explain.target = '_blank';
  explain.className = 'explain';
  explain.textContent = code;
  explain.setAttribute('aria-label', t('explain', code));
  item.append(go, explain);
  return item;
}

// Shows a script; nothing runs by itself.
function showScript(script, name) {
  fileName = name;
  ui.examples.value = '';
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
// editor's, which is kept first (a version in History, and aside for the
// Undo notice) unless it is itself an opened script left as it was (that one
// can be opened again). A link's script comes as a new script in My
// scripts, beside the one it would have replaced; over nothing worth
// keeping it takes that one's place, so that a first visit by a link leaves
// no stray example behind.
async function openScript(script, name, { asNew = false } = {}) {
  const current = editor.text();
  const kept = !pristine && current !== script.text && keeper.keepAside(current, library.currentId);
  if (kept) ui.keptNotice.hidden = false;
  if (asNew && kept && await library.openNew(script.text)) {
    fileName = name;
    opened = null;
    scheduleCheck();
  } else {
    showScript(script, name);
  }
  pristine = true;
}

// Undo: the kept script comes back, in the script it was kept from when
// that one is still in My scripts; what it replaces is kept in turn if it
// was edited.
async function bringBackKept() {
  const { text: kept, owner } = keeper.kept();
  keeper.dropPrevious();
  ui.keptNotice.hidden = true;
  if (kept === null) return;
  if (owner !== null) await library.openScript(owner);
  if (editor.text() !== kept) await openScript({ text: kept }, 'script.txt');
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
  await openScript({ text: shared.text }, 'script.txt', { asNew: true });
  return true;
}

async function openExample(name) {
  const response = await fetch(`examples/${encodeURIComponent(name)}`);
  if (!response.ok || !core) return;
  await openScript(readScript(core, new Uint8Array(await response.arrayBuffer())), name);
  ui.examples.value = name; // the menu names the example shown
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
  const fragment = await shareFragment(editor.text());
  const link = `${location.origin}${location.pathname}${fragment}`;
  ui.shareBox.hidden = false;
  ui.shareLink.value = link;
  ui.embedCode.value = embedSnippet(new URL(`embed.html${fragment}`, location.href).href, t('embedTitle'));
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
  if (ui.examples.value) await openExample(ui.examples.value);
});
ui.language.addEventListener('change', () => {
  setLanguage(ui.language.value);
  applyLabels(document);
  editor.setLabel(t('editorLabel'));
  // Hovers speak the page's language: the server takes it when it starts.
  if (core) languageServer = new PageLanguageServer(core, language);
  if (lastState) setStatus(stateText(lastState));
  else if (ui.status.textContent) setStatus(t(runner.ready ? 'ready' : 'loading'));
  showTurtle();
  runCheck();
});
// Ctrl+Enter (Cmd+Enter) runs from anywhere, the editor included.
document.addEventListener('keydown', (event) => {
  if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
    event.preventDefault();
    startRun();
  }
});
registerOffline(() => notify(ui.notices, t('updated'), { key: 'updated', actions: [{ label: t('reload'), run: () => location.reload() }] }));
ui.undo.addEventListener('click', bringBackKept);
ui.dismiss.addEventListener('click', dismissKept);
window.addEventListener('hashchange', () => openLink(location.hash));

// Shows the script to start with: the open script as last typed, else (a
// first visit, or a live copy that belongs to another tab's script) the
// example; the library then opens its record. A link comes after, as a new
// script beside it, which keeps it aside; a script kept aside on an earlier
// visit is offered again.
async function initialScript(exampleNames) {
  const kept = keeper.loadPrevious();
  const stored = liveText();
  if (stored !== null) showScript({ text: stored }, 'script.txt');
  else if (exampleNames.includes('spiral.txt')) await openExample('spiral.txt');
  await library.start(stored !== null ? 'live' : 'example');
  await openLink(location.hash);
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
