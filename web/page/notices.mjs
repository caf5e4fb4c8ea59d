// notices.mjs: short messages above the editor (an update, a second tab, a
// storage the browser refused, a deleted script's Undo), each with its
// buttons. A notice with a `key` is shown once per page load: the same
// trouble repeated on every keystroke is said once, plainly.
import { t } from './i18n.mjs';

const shownKeys = new Set();

// What a storage error means to the learner: 'full' (the quota) or
// 'refused' (private mode, a setting, a blocked origin).
export function problemOf(error) {
  return error?.name === 'QuotaExceededError' || error?.code === 22 ? 'full' : 'refused';
}

// Shows `text` in `host` with `actions` [{ label, run }]; the notice closes
// when an action is taken or after `ms` (0: stays until dismissed).
export function notify(host, text, { actions = [], key = null, ms = 0 } = {}) {
  if (key !== null) {
    if (shownKeys.has(key)) return null;
    shownKeys.add(key);
  }
  const notice = document.createElement('div');
  notice.className = 'notice';
  if (key) notice.dataset.notice = key;
  const words = document.createElement('span');
  words.textContent = text;
  notice.append(words);
  const close = () => notice.remove();
  for (const { label, run } of [...actions, { label: t('dismiss'), run: () => {} }]) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.addEventListener('click', () => {
      close();
      run();
    });
    notice.append(button);
  }
  host.append(notice);
  if (ms > 0) setTimeout(close, ms);
  return notice;
}
