// core.mjs: the interpreter's core for JavaScript, over the WebAssembly module.
//
// The same API serves the Node.js program (quillpath.mjs) and the browser
// page's Web Worker:
//
//   const core = await loadCore(options)
//     options.wasmBinary: the module's bytes, if the caller has them;
//     options.locateFile(name): the URL of quillpath_core.wasm in a browser.
//   const run = core.prepare({ bytes, encoding: 'auto'|'cp932'|'utf-8', args, ticks,
//                              language: 'ja'|'en', file })
//     args: main's argument string (each word followed by ","); ticks: the
//     --ticks limit or null; bytes null: the file could not be read (the
//     first slice reports it); language: the error report's ('ja' unless
//     given); file: the script's name, which an English report names
//     (test.txt, the native program's default, unless given);
//     statementLimit (tests only): the run ends, as if main returned, after
//     that many statements.
//   run.slice(budget) -> {kind:'wait', ms} | {kind:'budget'} | {kind:'returned'}
//                        | {kind:'error', report, line}
//     runs at most `budget` statements and never blocks; after 'wait' the
//     caller does the waiting (advanceClock on the virtual clock, or its own
//     timer; ms is wait's argument as the script gave it, negative ones
//     included, which wait no time) and calls slice again. After
//     'returned' or 'error' the run is over.
//   run.takeOutput(), run.advanceClock(ms), run.takeSteps(n), run.steps(),
//   run.limitReached(), run.frame() (RGBA 692 x 479), run.dispose()
//   run.turtle() -> {shown, x, y, heading, pen, steps, penSteps}: the marker's
//     pixel, the heading in degrees anticlockwise from the right, the pen,
//     the steps taken and how many of them with the pen down
//   core.check(files [{name, bytes}], {strict, encoding, language}) -> {stdout, exitCode}
//     bytes null: the file could not be read; language: the errors' ('ja'
//     unless given; the warnings are English in both).
//   core.lsp(message) -> [messages]; core.lspFindings() -> [publishDiagnostics]:
//     the language server of quillpath --lsp, spoken to directly
//   core.detectEncoding(bytes) -> 'utf-8'|'cp932'; core.decodeText(bytes, encoding)
//   core.setJoysticks({numDevs(), getPos(id) -> {code, buttons}}) or null
//   core.parseCommandLine(words, languageVariable) -> the native command
//     line's options, QUILLPATH_LANG's value (undefined when unset) applied;
//   core.canHold(size) -> whether memory has room for that many bytes: for
//     quillpath.mjs
import createQuillpathModule from './quillpath_core.mjs';

export const FRAME_WIDTH = 692;
export const FRAME_HEIGHT = 479;

// The slice, in statements, of a host that runs a script straight through
// (the Node.js program; bench/web-inprocess.mjs times it). A WebAssembly
// function that is running keeps the code it was entered with, so the
// optimised code compiled in the background for a hot loop takes over only
// at the next slice: with slices of a million statements, the first slice of
// a short run (a third of Fibonacci(27)) ran on the baseline code, about four
// times slower. Slices this size take about half a millisecond once
// optimised, and the later runs of a process take the same time with them
// as with slices of a million (within 2 %).
export const STRAIGHT_SLICE = 1 << 15;

const ENCODINGS = { auto: 0, cp932: 1, 'utf-8': 2 };
const LANGUAGES = { ja: 0, en: 1 };
const SLICE_KINDS = ['wait', 'budget', 'returned', 'error'];
const utf8Decoder = new TextDecoder('utf-8');
const utf8Encoder = new TextEncoder();

function encodingCode(name) {
  const code = ENCODINGS[name ?? 'auto'];
  if (code === undefined) throw new Error(`unknown encoding '${name}'`);
  return code;
}

function languageCode(name) {
  const code = LANGUAGES[name ?? 'ja'];
  if (code === undefined) throw new Error(`unknown language '${name}'`);
  return code;
}

// In Node.js the module's bytes are read from beside this file: emscripten's
// own loader would fetch() a file path, which Node.js does not accept. One
// read at once, through Node.js's own fs where process.getBuiltinModule
// (Node.js 20.16) hands it out: importing fs/promises costs more than the read.
async function nodeWasmBinary() {
  const file = new URL('./quillpath_core.wasm', import.meta.url);
  const fs = process.getBuiltinModule?.('node:fs');
  if (fs) return fs.readFileSync(file);
  const { readFile } = await import('node:fs/promises');
  return readFile(file);
}

const isNode = typeof process === 'object' && typeof process.versions?.node === 'string';

export async function loadCore(options = {}) {
  const settings = {};
  if (options.locateFile) settings.locateFile = options.locateFile;
  if (options.wasmBinary) settings.wasmBinary = options.wasmBinary;
  else if (isNode) settings.wasmBinary = await nodeWasmBinary();
  const module = await createQuillpathModule(settings);
  return new Core(module);
}

class Core {
  constructor(module) {
    this.m = module;
    this.m.qpJoysticks = null;
  }

  // Copies bytes into the module's memory for the duration of `use`.
  withBytes(bytes, use) {
    const size = bytes.length;
    const pointer = this.m._malloc(Math.max(size, 1));
    if (pointer === 0) throw new RangeError('out of memory');
    try {
      this.m.HEAPU8.set(bytes, pointer);
      return use(pointer, size);
    } finally {
      this.m._free(pointer);
    }
  }

  // The text a call left in the module's result buffer.
  result(size) {
    const start = this.m._qp_result_data();
    return utf8Decoder.decode(this.m.HEAPU8.subarray(start, start + size));
  }

  prepare({
    bytes, encoding = 'auto', args = '', ticks = null, language = 'ja', file = 'test.txt', statementLimit = null,
  }) {
    const code = encodingCode(encoding);
    const lang = languageCode(language);
    // The script goes straight into the run's own string: one copy in the
    // module's memory, however large the script.
    const scriptAt = this.m._qp_script_buffer(bytes?.length ?? 0);
    if (scriptAt === 0) throw new RangeError('out of memory');
    if (bytes) this.m.HEAPU8.set(bytes, scriptAt);
    const handle = this.withBytes(utf8Encoder.encode(args), (argsAt, argsSize) =>
      this.withBytes(utf8Encoder.encode(file), (fileAt, fileSize) =>
        this.m._qp_prepare(bytes ? 1 : 0, code, argsAt, argsSize, ticks ?? -1, lang, fileAt, fileSize)));
    if (handle === 0) throw new RangeError('out of memory');
    if (statementLimit !== null) this.m._qp_limit_statements(handle, statementLimit);
    return new Run(this, handle);
  }

  check(files, { strict = false, encoding = 'auto', language = 'ja' } = {}) {
    const code = encodingCode(encoding);
    const lang = languageCode(language);
    let stdout = '';
    let failed = false;
    const flag = this.m._malloc(4);
    try {
      for (const { name, bytes } of files) {
        this.m.HEAP32[flag >> 2] = 0;
        const nameBytes = utf8Encoder.encode(name);
        const size = this.withBytes(bytes ?? new Uint8Array(0), (at, length) =>
          this.withBytes(nameBytes, (nameAt, nameSize) =>
            this.m._qp_check(at, length, bytes ? 1 : 0, code, nameAt, nameSize, strict ? 1 : 0, lang,
              flag)));
        stdout += this.result(size);
        if (this.m.HEAP32[flag >> 2]) failed = true;
      }
    } finally {
      this.m._free(flag);
    }
    return { stdout, exitCode: failed ? 1 : 0 };
  }

  // The language server in the module: one JSON-RPC message (an object) in,
  // the messages to deliver out; lspFindings() gives the checker's findings
  // of the documents edited since it was last called.
  lsp(message) {
    const bytes = utf8Encoder.encode(JSON.stringify(message));
    return JSON.parse(this.result(this.withBytes(bytes, (at, size) => this.m._qp_lsp_handle(at, size))));
  }

  lspFindings() { return JSON.parse(this.result(this.m._qp_lsp_findings())); }

  detectEncoding(bytes) {
    return this.withBytes(bytes, (at, size) => this.m._qp_detect_encoding(at, size)) === 2 ? 'utf-8' : 'cp932';
  }

  decodeText(bytes, encoding = 'auto') {
    const code = encodingCode(encoding);
    return this.result(this.withBytes(bytes, (at, size) => this.m._qp_decode_text(at, size, code)));
  }

  // Whether the module's memory has room for `size` more bytes.
  canHold(size) {
    if (size === 0) return true;
    if (size > 0x7fffffff) return false;
    const pointer = this.m._malloc(size);
    if (pointer === 0) return false;
    this.m._free(pointer);
    return true;
  }

  parseCommandLine(words, languageVariable) {
    const bytes = utf8Encoder.encode(words.map((word) => word + '\0').join(''));
    const parse = (variableAt) => this.withBytes(bytes, (at, length) =>
      this.m._qp_parse_command_line(at, length, words.length, variableAt));
    const size = languageVariable === undefined
      ? parse(0)
      : this.withBytes(utf8Encoder.encode(languageVariable + '\0'), (at) => parse(at));
    const start = this.m._qp_parsed_data();
    return JSON.parse(utf8Decoder.decode(this.m.HEAPU8.subarray(start, start + size)));
  }

  setJoysticks(source) {
    this.m.qpJoysticks = source ?? null;
    this.m._qp_set_joysticks(source ? 1 : 0);
  }
}

class Run {
  constructor(core, handle) {
    this.core = core;
    this.m = core.m;
    this.handle = handle;
  }

  slice(budget) {
    const kind = SLICE_KINDS[this.m._qp_slice(this.handle, budget)];
    if (kind === 'wait') return { kind, ms: this.m._qp_wait_ms(this.handle) };
    if (kind === 'error') {
      const report = this.core.result(this.m._qp_error_report(this.handle));
      return { kind, report, line: this.m._qp_error_line(this.handle) };
    }
    return { kind };
  }

  takeOutput() { return this.core.result(this.m._qp_take_output(this.handle)); }
  advanceClock(ms) { return this.m._qp_advance_clock(this.handle, ms) !== 0; }
  takeSteps(count) { this.m._qp_take_steps(this.handle, count); }
  steps() { return this.m._qp_steps(this.handle); }
  limitReached() { return this.m._qp_limit_reached(this.handle) !== 0; }
  turtle() { return JSON.parse(this.core.result(this.m._qp_turtle(this.handle))); }

  frame() {
    const at = this.m._qp_frame(this.handle);
    return new Uint8ClampedArray(this.m.HEAPU8.slice(at, at + FRAME_WIDTH * FRAME_HEIGHT * 4).buffer);
  }

  dispose() {
    if (this.handle) this.m._qp_dispose(this.handle);
    this.handle = 0;
  }
}
