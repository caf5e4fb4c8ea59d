// i18n.mjs: the page's own labels in English or Japanese, by the switch in
// the header, else by the browser's preference. The same choice picks the
// language of the program's messages (error reports and the check's errors,
// as --lang gives them); what a script writes is shown exactly as it is.

const kLabels = {
  en: {
    run: 'Run', stop: 'Stop', args: 'Words for main', speed: 'Speed', speedReal: 'Real time',
    speedMax: 'Max', ticks: 'Steps', examples: 'Examples', choose: '-', open: 'Open…', save: 'Save',
    png: 'Picture (PNG)', share: 'Share', checkTitle: 'Check', outputTitle: 'Output',
    loading: 'Loading…', ready: 'Ready', running: 'Running', returned: 'main returned',
    limit: (n) => `Stopped after ${n} steps`, failed: 'Stopped on an error',
    stopped: 'Stopped', loadFailed: 'The interpreter could not be loaded',
    copied: 'The link is copied.', notCopied: 'Copy the link from the field.',
    reference: 'Language reference', languageSwitch: 'Language', editorLabel: 'Script',
    shareLinkLabel: 'Link to this script', embedCodeLabel: 'Code to embed the drawing in a page',
    canvasLabel: 'The drawing', canvasIdle: 'Nothing drawn yet.',
    turtle: (s) => `The turtle is at (${s.x}, ${s.y}) from the top left, heading ${s.heading}°, pen ${s.pen ? 'down' : 'up'}; ${s.penSteps} of its ${s.steps} steps drawn with the pen down.`,
    turtleHidden: (s) => `The turtle has not moved yet; pen ${s.pen ? 'down' : 'up'}.`,
    updated: 'Quillpath was updated: the new version is in use from the next load.', reload: 'Reload',
    dismiss: 'Dismiss', otherTab: 'This script is also open in another tab. Edits here are kept in History; reload to see the other tab\'s text.',
    historyTitle: 'History', scriptsTitle: 'My scripts', newScript: 'New script', rename: 'Rename', remove: 'Delete',
    undo: 'Undo', deleted: (name) => `Deleted ${name}.`, renamePrompt: 'New name of the script',
    untitled: 'Untitled', restore: 'Restore', noHistory: 'Every Run keeps a version here.',
    openFull: 'Open in Quillpath', embedTitle: 'Quillpath drawing', findingAt: (n) => `Go to line ${n}`,
    explain: (code) => `What ${code} means`,
    editorHint: 'Tab indents; Esc then Tab moves on. Ctrl+Enter runs.',
    restoredDrawing: 'The drawing of the version restored from History.',
    checkSummary: (errors, warnings) => (errors + warnings === 0 ? 'Check: no findings.'
      : `Check: ${errors} error${errors === 1 ? '' : 's'}, ${warnings} warning${warnings === 1 ? '' : 's'}.`),
    dropped: (n) => `The output before this is not kept: ${n} characters.`,
    kept: 'The script you had is kept in History.',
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
    reference: '言語リファレンス', languageSwitch: '言語', editorLabel: 'スクリプト',
    shareLinkLabel: 'このスクリプトへのリンク', embedCodeLabel: 'ページに絵を埋め込むコード',
    canvasLabel: '描画', canvasIdle: 'まだ何も描かれていません。',
    turtle: (s) => `タートルは左上から (${s.x}, ${s.y}) にいて、向きは ${s.heading}°、ペンは${s.pen ? '下りています' : '上がっています'}。${s.steps} ステップのうち ${s.penSteps} ステップをペンを下ろして描きました。`,
    turtleHidden: (s) => `タートルはまだ動いていません。ペンは${s.pen ? '下りています' : '上がっています'}。`,
    updated: 'Quillpath が更新されました。次の読み込みから新しい版になります。', reload: '再読み込み',
    dismiss: '閉じる', otherTab: 'このスクリプトは別のタブでも開かれています。ここでの編集は履歴に残ります。別のタブの内容を見るには再読み込みしてください。',
    historyTitle: '履歴', scriptsTitle: 'マイスクリプト', newScript: '新しいスクリプト', rename: '名前の変更', remove: '削除',
    undo: '元に戻す', deleted: (name) => `${name} を削除しました。`, renamePrompt: 'スクリプトの新しい名前',
    untitled: '無題', restore: '復元', noHistory: '実行するたびに版がここに残ります。',
    openFull: 'Quillpath で開く', embedTitle: 'Quillpath の描画', findingAt: (n) => `${n} 行目へ`,
    explain: (code) => `${code} の説明`,
    editorHint: 'Tab で字下げ、Esc の後に Tab で次へ移ります。Ctrl+Enter で実行します。',
    restoredDrawing: '履歴から復元した版の描画です。',
    checkSummary: (errors, warnings) => (errors + warnings === 0 ? 'チェック: 指摘はありません。'
      : `チェック: エラー ${errors} 件、警告 ${warnings} 件。`),
    dropped: (n) => `これより前の出力 ${n} 文字は残していません。`,
    kept: '前のスクリプトを履歴に残しました。',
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

const kChoiceKey = 'quillpath.lang';

function storedChoice() {
  try {
    const stored = globalThis.localStorage?.getItem(kChoiceKey);
    return stored in kLabels ? stored : null;
  } catch {
    return null;
  }
}

export let language = storedChoice() ?? pickLanguage(globalThis.navigator?.languages);
let labels = kLabels[language];

// Switches the page's language and remembers the choice for later visits.
export function setLanguage(chosen) {
  if (!(chosen in kLabels)) return;
  language = chosen;
  labels = kLabels[chosen];
  try {
    localStorage.setItem(kChoiceKey, chosen);
  } catch {
    // Not remembered: the page still switches.
  }
}

// The label `key`; a function label is called with `args`.
export function t(key, ...args) {
  const label = labels[key];
  return typeof label === 'function' ? label(...args) : label;
}

// The canvas's text alternative for the turtle summary of a run (null:
// nothing drawn yet).
export function turtleText(turtle) {
  if (!turtle) return t('canvasIdle');
  return turtle.shown ? t('turtle', turtle) : t('turtleHidden', turtle);
}

// Fills every [data-label] element of `root` with its label, and the
// accessible name of every [data-label-aria] element.
export function applyLabels(root) {
  root.documentElement.lang = language;
  for (const element of root.querySelectorAll('[data-label]')) element.textContent = t(element.dataset.label);
  for (const element of root.querySelectorAll('[data-label-aria]')) {
    element.setAttribute('aria-label', t(element.dataset.labelAria));
  }
}
