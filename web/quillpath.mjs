#!/usr/bin/env node
// quillpath.mjs: the native program's command line under Node.js, for
// everything that needs no window: --headless runs (with --ticks, --png,
// --encoding and --lang), --check, --help and --version, with the same
// output, reports, exit codes and pictures. It writes PNG pictures only:
// --gif and --svg are parsed as the native program parses them, then refused. The run goes through slices and never blocks on
// a wait: the virtual clock takes each wait at once.
import { loadCore, FRAME_WIDTH, FRAME_HEIGHT, STRAIGHT_SLICE } from './core.mjs';
import {
  loadSourceFile, nodeModule, pngTargetRefusal, pngFailureText, regularFileSize, replaceFile, systemReason,
} from './files.mjs';

const fs = nodeModule('node:fs');

const EXIT_USAGE = 2;
const EXIT_SCRIPT_ERROR = 1;

let lostOutput = null;

// Standard output written at once, as the script produces it; a loss is told
// once, at the end, and turns a clean exit into 1.
function writeOut(fd, text) {
  if (!text) return;
  const bytes = Buffer.from(text, 'utf8');
  let done = 0;
  while (done < bytes.length) {
    try {
      done += fs.writeSync(fd, bytes, done);
    } catch (error) {
      if (error.code === 'EAGAIN') continue;
      if (fd === 1) lostOutput ??= error;
      return;
    }
  }
}

function refuseWindow() {
  writeOut(2, 'quillpath: this program has no window: use --headless or --check (try --help)\n');
  return EXIT_USAGE;
}

// The picture formats this program does not write, by option.
const UNWRITTEN_PICTURES = [['gif', '--gif'], ['svg', '--svg']];

function refuseUnwrittenPicture(options) {
  const found = UNWRITTEN_PICTURES.find(([field]) => options[field]);
  if (!found) return null;
  writeOut(2, `quillpath: option ${found[1]} is not available here: this program writes PNG pictures only\n`);
  return EXIT_USAGE;
}

function runCheck(core, options) {
  const files = options.checkPaths.map((file, i) => ({ name: options.shownPaths[i], bytes: loadSourceFile(file) }));
  const { stdout, exitCode } = core.check(files, {
    strict: options.strict, encoding: options.encoding, language: options.language,
  });
  writeOut(1, stdout);
  return exitCode;
}

// pngjs writes the picture; it is loaded only when one is asked for.
function encodePng(rgba) {
  const { PNG } = nodeModule('node:module').createRequire(import.meta.url)('pngjs');
  const png = new PNG({ width: FRAME_WIDTH, height: FRAME_HEIGHT });
  png.data = Buffer.from(rgba.buffer, rgba.byteOffset, rgba.byteLength);
  return PNG.sync.write(png, { colorType: 2, inputColorType: 6, inputHasAlpha: true });
}

function savePng(options, run) {
  const why = replaceFile(options.png, encodePng(run.frame()), options.source);
  if (why === null) return true;
  writeOut(2, pngFailureText(options.png, why) + '\n');
  return false;
}

// The whole run on the virtual clock: a wait advances it at once. Output
// that cannot be written (a closed pipe, a full disk) ends the run there,
// as a line the script prints ends it in the native program: a script
// printing without end would otherwise run on for nobody.
function runSlices(run) {
  for (;;) {
    const end = run.slice(STRAIGHT_SLICE);
    writeOut(1, run.takeOutput());
    if (lostOutput) return { kind: 'lost' };
    if (end.kind === 'wait') {
      if (run.advanceClock(end.ms)) return end;  // the last allowed step came while waiting
    } else if (end.kind !== 'budget') {
      return end;
    }
  }
}

const MAX_SOURCE_BYTES = 2147483647;  // a larger file is refused unread
const OUT_OF_MEMORY = 'quillpath: the script stopped: out of memory\n';

function runHeadless(core, options) {
  // The native program sets aside a regular file's whole size before
  // reading it: a file larger than memory can hold ends the run there.
  const size = regularFileSize(options.source);
  if (size <= MAX_SOURCE_BYTES && !core.canHold(size)) {
    writeOut(2, OUT_OF_MEMORY);
    return EXIT_SCRIPT_ERROR;
  }
  const bytes = loadSourceFile(options.source);
  const ticks = options.ticks >= 0 ? options.ticks : null;
  const run = core.prepare({
    bytes, encoding: options.encoding, args: options.args, ticks, language: options.language, file: options.source,
  });
  try {
    const end = runSlices(run);
    if (end.kind === 'lost') return 1;
    if (end.kind === 'error') {
      writeOut(2, end.report + '\n');
      // A script that could not be read ran nothing: there is no picture of it.
      if (options.png && bytes !== null) savePng(options, run);
      return EXIT_SCRIPT_ERROR;
    }
    if (ticks !== null) run.takeSteps(ticks - run.steps());
    if (options.png && !savePng(options, run)) return 1;
    return 0;
  } finally {
    run.dispose();
  }
}

function runCommand(core, options) {
  switch (options.action) {
    case 'help':
    case 'version':
      writeOut(1, options.text);
      return 0;
    case 'error':
      writeOut(2, options.text + '\n');
      return EXIT_USAGE;
    default:
      break;
  }
  if (options.check) return runCheck(core, options);
  if (!options.headless) return refuseWindow();
  const refused = refuseUnwrittenPicture(options);
  if (refused !== null) return refused;
  // A picture that could never be saved is refused before the run.
  if (options.png) {
    const why = pngTargetRefusal(options.png, options.source);
    if (why !== null) {
      writeOut(2, pngFailureText(options.png, why) + '\n');
      return 1;
    }
  }
  return runHeadless(core, options);
}

async function main() {
  let code;
  try {
    const core = await loadCore();
    code = runCommand(core, core.parseCommandLine(process.argv.slice(2), process.env.QUILLPATH_LANG));
  } catch (error) {
    // The module's memory is exhausted (or the module failed): reported as
    // the native program reports a run that stopped, never as a stack trace.
    const outOfMemory = error instanceof RangeError || /memory/i.test(String(error?.message));
    writeOut(2, outOfMemory ? OUT_OF_MEMORY : 'quillpath: the script stopped: unexpected error\n');
    code = 1;
  }
  if (lostOutput) {
    writeOut(2, `quillpath: cannot write to standard output: ${systemReason(lostOutput)}\n`);
    if (code === 0) code = 1;
  }
  process.exitCode = code;
}

await main();
