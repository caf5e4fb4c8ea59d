// library.mjs: "My scripts" and "History" in the page. The open script's
// text is kept twice as it is typed: at once in localStorage (which a tab
// closed mid-word cannot cut short) and, a moment later, in its IndexedDB
// record (store.mjs); every Run also keeps a version with a picture of what
// it drew. Restoring a version first keeps the text it replaces, so no
// choice in these lists ever loses a script.
import { notify, problemOf } from './notices.mjs';
import { firstLine, openStore } from './store.mjs';
import { t } from './i18n.mjs';
import { TabWatch } from './tabs.mjs';

const kLiveKey = 'quillpath.script';
const kLiveOwnerKey = 'quillpath.script.of'; // the id of the script the live copy is of
const kCurrentKey = 'quillpath.current';
const kRecordDelayMs = 400;
const kUndoMs = 10000;
const kThumbWidth = 208; // shown at half size: sharp on high-density screens
const kThumbHeight = 144;
const kInkLevel = 250;   // a thumbnail pixel darker than this shows the trail

// Draws `picture` (a PNG of the canvas) into `thumb`. A one-pixel trail
// shrunk a few times over fades to a faint grey, so every pixel the trail
// touched is drawn black.
async function drawThumbnail(thumb, picture) {
  const bitmap = await createImageBitmap(picture).catch(() => null);
  if (!bitmap) return;
  const context = thumb.getContext('2d', { willReadFrequently: true });
  context.drawImage(bitmap, 0, 0, thumb.width, thumb.height);
  const image = context.getImageData(0, 0, thumb.width, thumb.height);
  const data = image.data;
  for (let i = 0; i < data.length; i += 4) {
    const ink = data[i] < kInkLevel || data[i + 1] < kInkLevel || data[i + 2] < kInkLevel ? 0 : 255;
    data[i] = ink;
    data[i + 1] = ink;
    data[i + 2] = ink;
  }
  context.putImageData(image, 0, 0);
}

// Keeps `text` as the live copy of script `id` (null: not known yet, the
// same as before); null, or the problem when the browser refuses (private
// mode) or its quota is full.
function keepLive(text, id) {
  try {
    localStorage.setItem(kLiveKey, text);
    if (id !== null) localStorage.setItem(kLiveOwnerKey, String(id));
    return null;
  } catch (error) {
    return problemOf(error);
  }
}

// The script this tab had open before a reload (sessionStorage is the
// tab's own), else the one any tab had open last.
function rememberedCurrent() {
  try {
    return sessionStorage.getItem(kCurrentKey) ?? localStorage.getItem(kCurrentKey);
  } catch {
    return null;
  }
}

// The live copy of the script this tab opens; null when there is none, or
// when another tab, on another script, wrote it last.
export function liveText() {
  try {
    const owner = localStorage.getItem(kLiveOwnerKey);
    const current = rememberedCurrent();
    if (owner !== null && current !== null && owner !== current) return null;
    return localStorage.getItem(kLiveKey);
  } catch {
    return null;
  }
}

function button(label, run, testId = null) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = label;
  if (testId) element.dataset.testid = testId;
  element.addEventListener('click', run);
  return element;
}

export class ScriptLibrary {
  // `page`: { editor, notices (element), scriptsList, historyList,
  // newScript (button), showPicture(blob), trouble(problem) (storage full
  // or refused: 'full', 'refused') }.
  constructor(page) {
    this.page = page;
    this.store = null;
    this.currentId = null;
    this.recordTimer = null;
    this.pendingRecord = null; // () => the save the timer will make
    this.tabs = null;
    // The live copy is one for all tabs: once another tab is typed in, it
    // speaks for that tab's script. A record still waiting for its timer
    // when this tab goes to the background (where timers are held back) is
    // written at once, so that the edit survives a later reload.
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') this.flushRecord();
    });
    addEventListener('pagehide', () => this.flushRecord());
    this.started = new Promise((resolve) => { this.startDone = resolve; });
  }

  // Opens the script this tab was on, after the page has shown a text from
  // `source` ('live': the live copy, which becomes the script's text, the
  // record's differing text kept as a version first; 'example': the
  // script's own record is shown, if it has one). A link comes later, as a
  // new script (openNew).
  async start(source) {
    try {
      await this.open(source);
    } finally {
      this.startDone();
    }
  }

  async open(source) {
    this.store = await openStore();
    if (!this.store) {
      this.warnRefused();
      return;
    }
    const remembered = Number(rememberedCurrent());
    const existing = remembered ? await this.store.get(remembered) : null;
    this.currentId = existing ? existing.id : await this.store.create(t('untitled'), this.page.editor.text());
    this.rememberCurrent();
    if (existing && source !== 'live') this.page.editor.setText(existing.text);
    else if (existing && existing.text !== this.page.editor.text()) await this.store.keepVersion(existing.id, existing.text);
    await this.store.saveText(this.currentId, this.page.editor.text());
    this.tabs = new TabWatch(this.currentId, () => this.otherTab());
    this.page.newScript.addEventListener('click', () => this.newScript());
    await this.refresh();
  }

  warnRefused(problem = 'refused') {
    this.page.trouble(problem);
  }

  rememberCurrent() {
    try {
      sessionStorage.setItem(kCurrentKey, String(this.currentId));
      localStorage.setItem(kCurrentKey, String(this.currentId));
    } catch {
      this.warnRefused();
    }
  }

  // Every edit: the live copy now, the record soon.
  edited(text) {
    const problem = keepLive(text, this.currentId);
    if (problem) this.warnRefused(problem);
    if (!this.store || this.currentId === null) return;
    this.tabs?.edited();
    clearTimeout(this.recordTimer);
    const id = this.currentId;
    this.pendingRecord = () => this.store.saveText(id, text).catch((error) => this.warnRefused(problemOf(error)));
    this.recordTimer = setTimeout(() => this.flushRecord(), kRecordDelayMs);
  }

  // Writes the record an edit is waiting to make, if any, now.
  flushRecord() {
    clearTimeout(this.recordTimer);
    const save = this.pendingRecord;
    this.pendingRecord = null;
    save?.();
  }

  // Another tab has this script: what this tab shows is kept as a version
  // before either tab writes again, and the learner is told.
  async otherTab() {
    if (!notify(this.page.notices, t('otherTab'), { key: 'tabs', actions: [{ label: t('reload'), run: () => location.reload() }] })) return;
    await this.keepVersion(this.page.editor.text());
  }

  // A Run, or a text about to be replaced: a version of the text in script
  // `scriptId` (null: the open one, once the page has opened it); resolves
  // to a function that adds the drawing to it once the run has ended.
  async keepVersion(text, scriptId = null) {
    await this.started; // a Run right after the page opened
    const script = scriptId ?? this.currentId;
    if (!this.store || script === null) return () => {};
    const id = await this.store.keepVersion(script, text).catch((error) => {
      this.warnRefused(problemOf(error));
      return null;
    });
    await this.refreshHistory();
    if (id === null) return () => {};
    return async (canvas) => {
      const picture = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
      if (picture) await this.store.setPicture(id, picture);
      await this.refreshHistory();
    };
  }

  async refresh() {
    await Promise.all([this.refreshScripts(), this.refreshHistory()]);
  }

  async refreshScripts() {
    const scripts = (await this.store.list()).sort((a, b) => a.id - b.id);
    this.page.scriptsList.replaceChildren(...scripts.map((script) => this.scriptRow(script)));
  }

  scriptRow(script) {
    const row = document.createElement('li');
    row.dataset.testid = 'script-item';
    const open = button(script.name, () => this.openScript(script.id));
    open.className = 'script-name';
    if (script.id === this.currentId) open.setAttribute('aria-current', 'true');
    const rename = button(t('rename'), () => this.renameScript(script));
    rename.setAttribute('aria-label', `${t('rename')}: ${script.name}`);
    const remove = button(t('remove'), () => this.removeScript(script));
    remove.setAttribute('aria-label', `${t('remove')}: ${script.name}`);
    row.append(open, rename, remove);
    return row;
  }

  async refreshHistory() {
    if (!this.store || this.currentId === null) return;
    const versions = await this.store.versions(this.currentId);
    const rows = await Promise.all(versions.map((version) => this.versionRow(version)));
    if (rows.length === 0) {
      const empty = document.createElement('li');
      empty.textContent = t('noHistory');
      rows.push(empty);
    }
    this.page.historyList.replaceChildren(...rows);
  }

  async versionRow(version) {
    const row = document.createElement('li');
    row.dataset.testid = 'history-item';
    const when = new Date(version.time).toLocaleString(document.documentElement.lang);
    const restore = button('', () => this.restore(version.id));
    restore.setAttribute('aria-label', `${t('restore')}: ${when} ${firstLine(version.text)}`);
    const thumb = document.createElement('canvas');
    thumb.width = kThumbWidth;
    thumb.height = kThumbHeight;
    thumb.setAttribute('aria-hidden', 'true');
    if (version.picture) await drawThumbnail(thumb, version.picture);
    const time = document.createElement('time');
    time.dateTime = new Date(version.time).toISOString();
    time.textContent = when;
    const line = document.createElement('span');
    line.className = 'first-line';
    line.textContent = firstLine(version.text);
    restore.append(thumb, time, line);
    row.append(restore);
    return row;
  }

  // Shows a version and its drawing; the text it replaces is kept first
  // unless the newest version already holds it.
  async restore(versionId) {
    const version = await this.store.version(versionId);
    if (!version) return;
    const current = this.page.editor.text();
    const [newest] = await this.store.versions(this.currentId);
    if (current !== version.text && (!newest || newest.text !== current)) await this.store.keepVersion(this.currentId, current);
    this.page.editor.setText(version.text);
    if (version.picture) await this.page.showPicture(version.picture);
    await this.refreshHistory();
  }

  async openScript(id) {
    if (!this.store || id === this.currentId) return;
    const script = await this.store.get(id);
    if (!script) return;
    clearTimeout(this.recordTimer);
    this.pendingRecord = null; // written just below, with the text as it is now
    await this.store.saveText(this.currentId, this.page.editor.text());
    this.currentId = id;
    this.rememberCurrent();
    this.tabs?.switchTo(id);
    this.page.editor.setText(script.text);
    await this.refresh();
  }

  // Opens `text` as a new script, beside the open one; false when storage
  // is refused (nothing to open it in).
  async openNew(text) {
    await this.started;
    if (!this.store || this.currentId === null) return false;
    const id = await this.store.create(t('untitled'), text);
    await this.openScript(id);
    return true;
  }

  async newScript() {
    const id = await this.store.create(t('untitled'), '@main() {\n    \n}\n');
    await this.openScript(id);
  }

  async renameScript(script) {
    const name = prompt(t('renamePrompt'), script.name);
    if (name === null || !name.trim()) return;
    await this.store.rename(script.id, name.trim());
    await this.refreshScripts();
  }

  // Deletes a script, with an Undo for a while; the open script moves to
  // another one (a new one when none is left).
  async removeScript(script) {
    if (script.id === this.currentId) {
      const others = (await this.store.list()).filter((other) => other.id !== script.id);
      if (others.length) await this.openScript(others[0].id);
      else await this.newScript();
    }
    const { undo } = await this.store.remove(script.id);
    await this.refreshScripts();
    notify(this.page.notices, t('deleted', script.name), {
      ms: kUndoMs,
      actions: [{ label: t('undo'), run: async () => { await undo(); await this.refreshScripts(); } }],
    });
  }
}
