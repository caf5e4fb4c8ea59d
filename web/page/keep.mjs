// keep.mjs: the script kept in the browser's storage, and the one a share
// link, an example or a file replaced, kept aside under its own key until
// the user brings it back or dismisses it. Storage can be full or refused
// altogether; the page hears of it through `trouble` and tells the user,
// and the editor keeps its text whatever the storage does.

const kScriptKey = 'quillpath.script';
const kPreviousKey = 'quillpath.previous';

function problemOf(error) {
  return error?.name === 'QuotaExceededError' || error?.code === 22 ? 'full' : 'refused';
}

export class ScriptKeeper {
  // `openStorage()` gives the Storage (it may throw: storage refused);
  // `trouble(problem)`: 'full', 'refused', or null once a save succeeds.
  constructor(openStorage, trouble) {
    this.openStorage = openStorage;
    this.trouble = trouble;
    this.previous = null; // the script kept aside, also while storage fails
  }

  read(key) {
    try {
      return this.openStorage().getItem(key);
    } catch (error) {
      this.trouble(problemOf(error));
      return null;
    }
  }

  write(key, text) {
    try {
      if (text === null) this.openStorage().removeItem(key);
      else this.openStorage().setItem(key, text);
      return true;
    } catch (error) {
      this.trouble(problemOf(error));
      return false;
    }
  }

  // The script as last saved, or null.
  savedScript() {
    return this.read(kScriptKey);
  }

  save(text) {
    if (this.write(kScriptKey, text)) this.trouble(null);
  }

  // The script kept aside by an earlier visit, or null.
  loadPrevious() {
    this.previous = this.read(kPreviousKey);
    return this.previous;
  }

  // Keeps `text` aside before something else replaces it in the editor;
  // false when there is nothing worth keeping.
  keepAside(text) {
    if (!text.trim()) return false;
    this.previous = text;
    this.write(kPreviousKey, text);
    return true;
  }

  // Lets the kept script go.
  dropPrevious() {
    this.previous = null;
    this.write(kPreviousKey, null);
  }
}
