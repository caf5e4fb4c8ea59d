// i18n.mjs: the page's own labels in English or Japanese, by the browser's
// preference. Only the page's words change; what the program writes (output,
// error reports, check findings) is shown exactly as the core gives it.

const kLabels = {
  en: {
    run: 'Run', stop: 'Stop', args: 'Words for main', speed: 'Speed', speedReal: 'Real time',
    speedMax: 'Max', ticks: 'Steps', examples: 'Examples', choose: '-', open: 'Open…', save: 'Save',
    png: 'Picture (PNG)', share: 'Share', checkTitle: 'Check', outputTitle: 'Output',
    loading: 'Loading…', ready: 'Ready', running: 'Running', returned: 'main returned',
    limit: (n) => `Stopped after ${n} steps`, failed: 'Stopped on an error',
    stopped: 'Stopped', loadFailed: 'The interpreter could not be loaded',
    copied: 'The link is copied.', notCopied: 'Copy the link from the field.',
    dropped: (n) => `The output before this is not kept: ${n} characters.`,
    kept: 'The script you had is kept aside.', undo: 'Undo', dismiss: 'Dismiss',
    storageFull: 'The browser\'s storage is full: this script is not kept. Save it to a file.',
    storageRefused: 'The browser refuses this page its storage: scripts are not kept. Save them to files.',
    linkTooLarge: 'The link holds a script larger than 1 MB: it is not opened.',
    linkBroken: 'The link is damaged: it holds no script.',
  },
  ja: {
    run: '実行', stop: '停止', args: 'main への引数', speed: '速さ', speedReal: '実時間',
    speedMax: '最高', ticks: 'ステップ数', examples: 'サンプル', choose: '-', open: '開く…', save: '保存',
    png: '画像 (PNG)', share: '共有', checkTitle: 'チェック', outputTitle: '出力',
    loading: '読み込み中…', ready: '準備完了', running: '実行中', returned: 'main が終わりました',
    limit: (n) => `${n} ステップで停止しました`, failed: 'エラーで停止しました',
    stopped: '停止しました', loadFailed: 'インタープリターを読み込めませんでした',
    copied: 'リンクをコピーしました。', notCopied: '欄のリンクをコピーしてください。',
    dropped: (n) => `これより前の出力 ${n} 文字は残していません。`,
    kept: '前のスクリプトを取っておきました。', undo: '元に戻す', dismiss: '閉じる',
    storageFull: 'ブラウザーの保存領域がいっぱいで、このスクリプトは保存されていません。ファイルに保存してください。',
    storageRefused: 'ブラウザーがこのページの保存を拒否しているため、スクリプトは保存されません。ファイルに保存してください。',
    linkTooLarge: 'リンクのスクリプトが 1 MB を超えるため、開きませんでした。',
    linkBroken: 'リンクが壊れていて、スクリプトを読み取れません。',
  },
};

// 'ja' when the first language the browser names that the page knows is
// Japanese, else 'en'.
export function pickLanguage(languages) {
  for (const tag of languages || []) {
    const primary = String(tag).toLowerCase().split('-')[0];
    if (primary in kLabels) return primary;
  }
  return 'en';
}

export const language = pickLanguage(globalThis.navigator?.languages);
const labels = kLabels[language];

// The label `key`; a function label is called with `args`.
export function t(key, ...args) {
  const label = labels[key];
  return typeof label === 'function' ? label(...args) : label;
}

// Fills every [data-label] element of `root` with its label.
export function applyLabels(root) {
  root.documentElement.lang = language;
  for (const element of root.querySelectorAll('[data-label]')) element.textContent = t(element.dataset.label);
}
