// files.mjs: the Node.js program's files, under the native program's rules:
// a script read as the native program reads it, and a PNG that replaces its
// target only once complete, never over a directory, a device, a pipe or the
// script itself.

// Node.js's own modules, taken as they are: the ES module wrapper an import
// gives reads every export, which loads modules no run uses (streams,
// fs/promises), about 2 ms of every start. process.getBuiltinModule is
// Node.js 20.16's; before it, the CommonJS loader hands out the same object.
export const nodeModule = process.getBuiltinModule
  ? (name) => process.getBuiltinModule(name)
  : (await import('node:module')).createRequire(import.meta.url);

const fs = nodeModule('node:fs');
const path = nodeModule('node:path');

// Offsets into a script are signed 32-bit: a longer file is unreadable.
const MAX_SOURCE_BYTES = 2147483647;

// The C library's words for the system errors a file operation meets, as
// the native program shows them.
const SYSTEM_REASONS = {
  ENOENT: 'No such file or directory', EACCES: 'Permission denied', EPERM: 'Operation not permitted',
  ENOTDIR: 'Not a directory', EISDIR: 'Is a directory', EROFS: 'Read-only file system',
  ENOSPC: 'No space left on device', EDQUOT: 'Disk quota exceeded', ELOOP: 'Too many levels of symbolic links',
  ENAMETOOLONG: 'File name too long', EEXIST: 'File exists', EXDEV: 'Invalid cross-device link',
  EIO: 'Input/output error', EBUSY: 'Device or resource busy', EINVAL: 'Invalid argument',
  ETXTBSY: 'Text file busy', EBADF: 'Bad file descriptor', EMFILE: 'Too many open files', EFBIG: 'File too large', EPIPE: 'Broken pipe',
};

export function systemReason(error) {
  return SYSTEM_REASONS[error?.code] ?? error?.message ?? 'Unknown error';
}

function pause(milliseconds) {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, milliseconds);
}

// Reads everything, keeping the bytes before the first NUL; the rest is only
// counted, so an endless stream ends at the size limit without using memory.
function readUpToNul(fd) {
  const chunk = Buffer.alloc(65536);
  const kept = [];
  let total = 0;
  let cut = false;
  for (;;) {
    let n;
    try {
      n = fs.readSync(fd, chunk, 0, chunk.length, null);
    } catch (error) {
      // Opened without waiting (a pipe nobody writes to yet); reads wait.
      if (error.code === 'EAGAIN') { pause(1); continue; }
      n = 0;  // a read error after opening ends the text there
    }
    if (n <= 0) return Buffer.concat(kept);
    total += n;
    if (total > MAX_SOURCE_BYTES) return null;
    if (cut) continue;
    const nul = chunk.subarray(0, n).indexOf(0);
    kept.push(Buffer.from(chunk.subarray(0, nul < 0 ? n : nul)));
    cut = nul >= 0;
  }
}

// The size a regular file says it has, which the native program reserves
// before reading; 0 for anything else.
export function regularFileSize(file) {
  try {
    const info = fs.statSync(file);
    return info.isFile() ? info.size : 0;
  } catch {
    return 0;
  }
}

// The script's bytes, or null when it cannot be read (missing, a directory,
// too large). A pipe with no writer opens at once and reads as empty.
export function loadSourceFile(file) {
  let fd;
  try {
    fd = fs.openSync(file, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
  } catch {
    return null;
  }
  try {
    const info = fs.fstatSync(fd);
    if (info.isDirectory() || (info.isFile() && info.size > MAX_SOURCE_BYTES)) return null;
    return readUpToNul(fd);
  } catch {
    return null;
  } finally {
    fs.closeSync(fd);
  }
}

const FILE_KINDS = [
  ['isDirectory', 'a directory'], ['isCharacterDevice', 'a character device'],
  ['isBlockDevice', 'a block device'], ['isFIFO', 'a named pipe'], ['isSocket', 'a socket'],
];

function notARegularFile(info) {
  for (const [test, name] of FILE_KINDS) if (info[test]()) return `it is ${name}, not a regular file`;
  return 'it is not a regular file';
}

// The file the picture replaces (a symbolic link's file, so that the link
// stays a link): {status: 'writable'|'refused'|'unreachable', target, existing, why}.
function resolveTarget(file, keep) {
  let info;
  let target = file;
  try {
    info = fs.lstatSync(file);
  } catch (error) {
    if (error.code === 'ENOENT') return { status: 'writable', target, existing: null };
    return { status: 'unreachable', why: systemReason(error) };
  }
  if (info.isSymbolicLink()) {
    try {
      target = fs.realpathSync(file);
      info = fs.statSync(target);
    } catch (error) {
      return { status: 'unreachable', why: systemReason(error) };
    }
  }
  if (!info.isFile()) return { status: 'refused', why: notARegularFile(info) };
  if (keep) {
    try {
      const kept = fs.statSync(keep);
      if (kept.dev === info.dev && kept.ino === info.ino) return { status: 'refused', why: 'it is the script being run' };
    } catch { /* a script that cannot be found protects nothing */ }
  }
  return { status: 'writable', target, existing: info };
}

// Why `file` may not be replaced by a picture, or null.
export function pngTargetRefusal(file, keep) {
  const resolved = resolveTarget(file, keep);
  return resolved.status === 'refused' ? resolved.why : null;
}

export function pngFailureText(file, why) {
  return `quillpath: cannot write the PNG file '${file}': ${why}`;
}

// A new file gets the usual permissions of a created file; a replaced one
// keeps its own, and its owner where the system allows.
function takeOverPermissions(fd, existing) {
  if (existing) {
    try { fs.fchownSync(fd, existing.uid, existing.gid); } catch { /* not allowed: keep ours */ }
    fs.fchmodSync(fd, existing.mode & 0o7777);
    return;
  }
  const mask = process.umask();
  fs.fchmodSync(fd, 0o666 & ~mask);
}

// Puts `bytes` in place of `file` all at once, or leaves it alone; returns
// why it failed, or null.
export function replaceFile(file, bytes, keep) {
  const resolved = resolveTarget(file, keep);
  if (resolved.status !== 'writable') return resolved.why;
  const directory = path.dirname(resolved.target);
  const { randomBytes } = nodeModule('node:crypto');  // loaded by the runs that save a picture only
  let temporary;
  let fd;
  try {
    for (;;) {
      temporary = path.join(directory, `.${path.basename(resolved.target)}.${randomBytes(4).toString('hex').slice(0, 6)}`);
      try {
        fd = fs.openSync(temporary, 'wx', 0o600);
        break;
      } catch (error) {
        if (error.code !== 'EEXIST') throw error;
      }
    }
  } catch (error) {
    return systemReason(error);
  }
  try {
    takeOverPermissions(fd, resolved.existing);
    for (let done = 0; done < bytes.length;) done += fs.writeSync(fd, bytes, done);
    fs.fsyncSync(fd);
    fs.closeSync(fd);
    fd = undefined;
    fs.renameSync(temporary, resolved.target);
    return null;
  } catch (error) {
    if (fd !== undefined) try { fs.closeSync(fd); } catch { /* already failed */ }
    try { fs.unlinkSync(temporary); } catch { /* nothing to remove */ }
    return systemReason(error);
  }
}
