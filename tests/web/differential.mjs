// differential.mjs: the WebAssembly half of the differential test (see
// diff_native.cpp): runs every script the native half wrote through the
// module and compares each result line with the native one.
//
//   node tests/web/differential.mjs DIR [path/to/core.mjs]
//
// Exits 1 on any difference, naming the seeds (at most ten shown).
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const STATEMENTS = 20000;
const SLICE = 997;  // the native half runs each script in one slice
const TICKS = 300;
const MAIN_ARGS = '3,2.5,';

const [dir, corePath = path.join(import.meta.dirname ?? path.dirname(new URL(import.meta.url).pathname),
  '../../build/web/core.mjs')] = process.argv.slice(2);
const { loadCore } = await import(pathToFileURL(path.resolve(corePath)).href);
const core = await loadCore();

function frameHash(rgba) {
  let hash = 2166136261;
  for (const byte of rgba) hash = Math.imul(hash ^ byte, 16777619) >>> 0;
  return hash;
}

const escaped = (text) => text.replaceAll('\\', '\\\\').replaceAll('\n', '\\n');

function outcome(bytes) {
  const run = core.prepare({ bytes, encoding: 'auto', args: MAIN_ARGS, ticks: TICKS, statementLimit: STATEMENTS });
  let output = '';
  let error = '';
  for (;;) {
    const end = run.slice(SLICE);
    output += run.takeOutput();
    if (end.kind === 'wait') {
      if (run.advanceClock(end.ms)) break;
    } else if (end.kind === 'error') {
      error = end.report;
      break;
    } else if (end.kind === 'returned') {
      break;
    }
  }
  if (!error) run.takeSteps(TICKS - run.steps());
  const line = `out=${escaped(output)} err=${escaped(error)} steps=${run.steps()} frame=${frameHash(run.frame())}`;
  run.dispose();
  return line;
}

const decoder = new TextDecoder();
const native = fs.readFileSync(path.join(dir, 'native.txt'));
let compared = 0;
const differing = [];
let start = 0;
while (start < native.length) {
  const end = native.indexOf(10, start);
  const line = decoder.decode(native.subarray(start, end));
  start = end + 1;
  const space = line.indexOf(' ');
  const seed = line.slice(0, space);
  const mine = outcome(fs.readFileSync(path.join(dir, `${seed}.txt`)));
  ++compared;
  if (mine !== line.slice(space + 1)) differing.push({ seed, native: line.slice(space + 1), wasm: mine });
}
for (const d of differing.slice(0, 10)) console.log(`seed ${d.seed} differs:\n  native: ${d.native}\n  wasm:   ${d.wasm}`);
console.log(`${compared} generated scripts compared, ${differing.length} differ`);
process.exitCode = differing.length === 0 && compared > 0 ? 0 : 1;
