#!/usr/bin/env node
// web-inprocess.mjs: the WebAssembly run against the native one with the
// starts taken off: each workload of bench/peers/ runs RUNS times inside one
// process, natively (quillpath_web_bench) and in the module under Node.js
// (this script as a child), the same way in both: the run the module wraps,
// timed from its creation to its end, in the Node.js program's slices, the
// script already read. Process start, and for the module Node.js's start and
// the module's loading, are outside the figures; bench/peers.sh times whole
// processes.
//
//   node bench/web-inprocess.mjs [BUILD [WEB]]
//     BUILD: the native build (build/release, with quillpath_web_bench);
//     WEB: the WebAssembly build (build/web)
//
// The first run of a process is given apart from the later ones: the module's
// first run starts on the baseline code and goes on on the optimised code
// compiled meanwhile, which later runs have from their start. Rounds
// (QP_BENCH_RUNS, default 5) alternate the native and the WebAssembly
// process, as bench/peers.sh does, and each ratio is the median of the
// rounds' own. Before timing, the outputs of a workload must agree.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const RUNS = 5;  // runs in each process: the first, then four later ones
const WORKLOADS = [['loop', 3000000], ['fib', 27], ['calls', 1000000]];

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The child: RUNS runs of SCRIPT in the module, written as the native
// harness writes them (a line of milliseconds, then the first run's output).
async function child(web, script, runs, words) {
  const { loadCore, STRAIGHT_SLICE } = await import(pathToFileURL(path.join(web, 'core.mjs')).href);
  const core = await loadCore();
  const bytes = fs.readFileSync(script);
  const args = words.map((word) => word + ',').join('');
  const times = [];
  let first = '';
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    const run = core.prepare({ bytes, args });
    let output = '';
    for (;;) {
      const end = run.slice(STRAIGHT_SLICE);
      output += run.takeOutput();
      if (end.kind === 'wait') run.advanceClock(end.ms);
      else if (end.kind === 'error') { output += end.report; break; }
      else if (end.kind === 'returned') break;
    }
    run.dispose();
    times.push(performance.now() - start);
    if (i === 0) first = output;
  }
  process.stdout.write(`${times.map((t) => t.toFixed(3)).join(' ')}\n${first}`);
}

function measure(command, args) {
  const text = execFileSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 24 });
  const cut = text.indexOf('\n');
  const times = text.slice(0, cut).split(' ').map(Number);
  return { first: times[0], later: median(times.slice(1)), output: text.slice(cut + 1) };
}

async function main(build, web) {
  const bench = path.join(build, 'quillpath_web_bench');
  const { STRAIGHT_SLICE } = await import(pathToFileURL(path.join(web, 'core.mjs')).href);
  const slice = String(STRAIGHT_SLICE);
  const self = fileURLToPath(import.meta.url);
  const rounds = Number(process.env.QP_BENCH_RUNS ?? 5);
  console.log(`== in-process, ${RUNS} runs a process, ${rounds} rounds (ms: medians; ratios: medians of the rounds')`);
  console.log('| work | n | native first | WebAssembly first | ÷ native | native later | WebAssembly later | ÷ native |');
  console.log('|---|---|---|---|---|---|---|---|');
  let mismatch = false;
  for (const [name, n] of WORKLOADS) {
    const script = path.join(root, 'bench', 'peers', `${name}.txt`);
    const nativeArgs = [script, String(RUNS), slice, String(n)];
    const webArgs = [self, '--child', web, script, String(RUNS), String(n)];
    const rows = [];
    for (let round = 0; round < rounds; round++) {
      const native = measure(bench, nativeArgs);
      const module = measure(process.execPath, webArgs);
      if (native.output !== module.output) {
        console.error(`${name}: the outputs differ: '${native.output}' (native), '${module.output}' (WebAssembly)`);
        mismatch = true;
        break;
      }
      rows.push({ native, module });
    }
    if (rows.length < rounds) continue;
    const ms = (pick) => `${median(rows.map(pick)).toFixed(1)} ms`;
    const ratio = (kind) => median(rows.map((row) => row.module[kind] / row.native[kind])).toFixed(2);
    console.log(`| ${name} | ${n.toLocaleString('en-US')} | ${ms((r) => r.native.first)} | ${ms((r) => r.module.first)} `
      + `| ${ratio('first')} | ${ms((r) => r.native.later)} | ${ms((r) => r.module.later)} | ${ratio('later')} |`);
  }
  process.exitCode = mismatch ? 1 : 0;
}

const argv = process.argv.slice(2);
if (argv[0] === '--child') {
  await child(argv[1], argv[2], Number(argv[3]), argv.slice(4));
} else {
  await main(path.resolve(argv[0] ?? path.join(root, 'build', 'release')),
    path.resolve(argv[1] ?? path.join(root, 'build', 'web')));
}
