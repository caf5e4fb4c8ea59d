// files.mjs: what goes in and out of the page as files: a script opened
// from disk (read as `--encoding auto` reads it), a script saved as UTF-8,
// the picture as PNG, and the words for main as the command line joins them.

// The words typed for main, as the command line hands them on: each word
// followed by a comma. A double-quoted word keeps its blanks, as a quoted
// word does in a shell.
export function argumentString(typed) {
  let joined = '';
  for (const match of typed.matchAll(/"([^"]*)"|(\S+)/g)) joined += `${match[1] ?? match[2]},`;
  return joined;
}

// The script's text and how it was read, from the bytes of a file.
export function readScript(core, bytes) {
  const encoding = core.detectEncoding(bytes);
  return { text: core.decodeText(bytes, encoding), bytes, encoding };
}

export function download(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

export function saveText(text, name) {
  download(new Blob([text], { type: 'text/plain;charset=utf-8' }), name);
}

export function savePicture(canvas, name) {
  canvas.toBlob((blob) => blob && download(blob, name), 'image/png');
}
