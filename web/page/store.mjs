// store.mjs: the learner's scripts and their versions, kept in the
// browser's IndexedDB so that nothing typed or run is lost to a reload, a
// closed tab or a second script.
//
//   const store = await openStore()          (null: the browser refuses storage)
//   scripts:  list(), get(id), create(name, text), saveText(id, text),
//             rename(id, name), remove(id) -> { undo() }
//   versions: keepVersion(scriptId, text) -> id, setPicture(id, blob),
//             versions(scriptId) (newest first), version(id)
// A script keeps its last kVersionsKept versions; older ones are dropped as
// new ones come.
const kDatabase = 'quillpath';
const kVersionsKept = 100;

const done = (request) => new Promise((resolve, reject) => {
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});

const finished = (transaction) => new Promise((resolve, reject) => {
  transaction.oncomplete = () => resolve();
  transaction.onerror = () => reject(transaction.error);
  transaction.onabort = () => reject(transaction.error ?? new Error('storage aborted'));
});

export async function openStore(name = kDatabase) {
  try {
    const opening = indexedDB.open(name, 1);
    opening.onupgradeneeded = () => {
      const db = opening.result;
      db.createObjectStore('scripts', { keyPath: 'id', autoIncrement: true });
      db.createObjectStore('versions', { keyPath: 'id', autoIncrement: true }).createIndex('script', 'script');
    };
    return new ScriptStore(await done(opening));
  } catch {
    return null;
  }
}

// The first line with something on it, for a list's row.
export function firstLine(text) {
  return text.split('\n').map((line) => line.trim()).find(Boolean) ?? '';
}

class ScriptStore {
  constructor(db) {
    this.db = db;
  }

  // Runs `work(stores...)` in one transaction over `names`; resolves to what
  // work's promise gives once the transaction has committed.
  async within(names, mode, work) {
    const transaction = this.db.transaction(names, mode);
    const result = work(...names.map((n) => transaction.objectStore(n)));
    await finished(transaction);
    return result;
  }

  async list() {
    const all = await this.within(['scripts'], 'readonly', (scripts) => done(scripts.getAll()));
    return all.map(({ id, name, updated }) => ({ id, name, updated }));
  }

  get(id) {
    return this.within(['scripts'], 'readonly', (scripts) => done(scripts.get(id)));
  }

  create(name, text) {
    return this.within(['scripts'], 'readwrite', (scripts) => done(scripts.add({ name, text, updated: Date.now() })));
  }

  saveText(id, text) {
    return this.update(id, (script) => Object.assign(script, { text, updated: Date.now() }));
  }

  rename(id, name) {
    return this.update(id, (script) => Object.assign(script, { name }));
  }

  update(id, change) {
    return this.within(['scripts'], 'readwrite', async (scripts) => {
      const script = await done(scripts.get(id));
      if (script) await done(scripts.put(change(script)));
    });
  }

  // Deletes the script with its versions; undo() puts them all back.
  async remove(id) {
    const kept = await this.within(['scripts', 'versions'], 'readwrite', async (scripts, versions) => {
      const script = await done(scripts.get(id));
      const own = await done(versions.index('script').getAll(id));
      scripts.delete(id);
      for (const version of own) versions.delete(version.id);
      return { script, own };
    });
    return {
      undo: () => this.within(['scripts', 'versions'], 'readwrite', (scripts, versions) => {
        if (kept.script) scripts.put(kept.script);
        for (const version of kept.own) versions.put(version);
      }),
    };
  }

  keepVersion(scriptId, text) {
    return this.within(['versions'], 'readwrite', async (versions) => {
      const id = await done(versions.add({ script: scriptId, time: Date.now(), text, picture: null }));
      const keys = await done(versions.index('script').getAllKeys(scriptId));
      for (const old of keys.slice(0, Math.max(0, keys.length - kVersionsKept))) versions.delete(old);
      return id;
    });
  }

  setPicture(id, picture) {
    return this.within(['versions'], 'readwrite', async (versions) => {
      const version = await done(versions.get(id));
      if (version) await done(versions.put({ ...version, picture }));
    });
  }

  async versions(scriptId) {
    const own = await this.within(['versions'], 'readonly', (versions) => done(versions.index('script').getAll(scriptId)));
    return own.sort((a, b) => b.id - a.id);
  }

  version(id) {
    return this.within(['versions'], 'readonly', (versions) => done(versions.get(id)));
  }
}
