// keep.mjs: the script a share link, an example or a file replaced. It is
// kept as a version in the library's History (library.mjs), and aside under
// its own key, with the script it was kept from, until the user brings it
// back (Undo, also after a reload) or dismisses it. Storage can be full or
// refused altogether; the page hears of it through `trouble` and tells the
// user, and the editor keeps its text whatever the storage does.
import { problemOf } from './notices.mjs';

const kPreviousKey = 'quillpath.previous';
const kPreviousOwnerKey = 'quillpath.previous.of'; // the id of the script it was kept from

export class ScriptKeeper {
  // `openStorage()` gives the Storage (it may throw: storage refused);
  // `trouble(problem)`: 'full' or 'refused'; `library` keeps the versions.
  constructor(openStorage, trouble, library) {
    this.openStorage = openStorage;
    this.trouble = trouble;
    this.library = library;
    this.previous = null; // the script kept aside, also while storage fails
    this.owner = null;    // the id of the script it was kept from, or null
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

  // The script kept aside by an earlier visit, or null.
  loadPrevious() {
    this.previous = this.read(kPreviousKey);
    const owner = this.previous === null ? null : Number(this.read(kPreviousOwnerKey));
    this.owner = owner ? owner : null;
    return this.previous;
  }

  // { text, owner } of the script kept aside (text null: none).
  kept() {
    return { text: this.previous, owner: this.owner };
  }

  // Keeps `text`, the text of script `owner` (null: not known), before
  // something else replaces it in the editor: a version in its History,
  // and aside for Undo; false when there is nothing worth keeping.
  keepAside(text, owner) {
    if (!text.trim()) return false;
    this.previous = text;
    this.owner = owner ?? null;
    this.write(kPreviousKey, text);
    this.write(kPreviousOwnerKey, this.owner === null ? null : String(this.owner));
    this.library.keepVersion(text, this.owner);
    return true;
  }

  // Lets the kept script go (its version stays in History).
  dropPrevious() {
    this.previous = null;
    this.owner = null;
    this.write(kPreviousKey, null);
    this.write(kPreviousOwnerKey, null);
  }
}
