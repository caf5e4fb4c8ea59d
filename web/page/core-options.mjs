// core-options.mjs: how the page and its Worker load the interpreter core,
// whose files sit beside the page's own in the same folder.
import { loadCore } from '../core.mjs';

export function loadPageCore() {
  const base = new URL('./', import.meta.url);
  return loadCore({ locateFile: (name) => new URL(name, base).href });
}
