// doc-entry.mjs: the language reference page's only script: it keeps the
// site's offline copy installed when the reference is the first page seen.
import { registerOffline } from './register.mjs';

registerOffline(null);
