// program.test.mjs: what the Node.js program (build/web/quillpath.mjs) does
// apart from the native one: it writes no GIF or SVG, and refuses them
// after the command line's own rules. Run with: node --test tests/web/
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const program = process.env.QP_WEB_PROGRAM ??
  path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../build/web/quillpath.mjs');

function run(words, cwd) {
  const r = spawnSync(process.execPath, [program, ...words], { cwd, encoding: 'utf8' });
  return { out: r.stdout, err: r.stderr, code: r.status };
}

test('--gif and --svg are refused in one line, before anything runs or is written', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qp-program-'));
  try {
    fs.writeFileSync(path.join(dir, 's.txt'), '@main() {\n  print(1);\n}\n');
    const cases = [
      { words: ['--headless', '--gif', 'a.gif', 's.txt'], option: '--gif', file: 'a.gif' },
      { words: ['--headless', '--gif=a.gif', '--gif-every', '5', '--png', 'a.png', 's.txt'], option: '--gif',
        file: 'a.png' },
      { words: ['--headless', '--svg', 'a.svg', 's.txt'], option: '--svg', file: 'a.svg' },
    ];
    for (const { words, option, file } of cases) {
      const r = run(words, dir);
      assert.deepEqual(r, {
        out: '',
        err: `quillpath: option ${option} is not available here: this program writes PNG pictures only\n`,
        code: 2,
      }, words.join(' '));
      assert.equal(fs.existsSync(path.join(dir, file)), false, words.join(' '));
    }
    // The command line's own rules come first, in the native words.
    assert.deepEqual(run(['--headless', '--gif-every', '3', 's.txt'], dir), {
      out: '', err: 'quillpath: option --gif-every needs --gif (try --help)\n', code: 2,
    });
    assert.deepEqual(run(['--check', '--svg', 'a.svg', 's.txt'], dir), {
      out: '', err: 'quillpath: option --check runs nothing and does not go with --svg (try --help)\n', code: 2,
    });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('output into a closed pipe ends the run at once, with exit 1 and the reason', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qp-program-'));
  try {
    fs.writeFileSync(path.join(dir, 'endless.txt'), '@main() {\n  while(1) {\n    message(xxxxxxxxxxxxxxxxxxxx);\n  }\n}\n');
    const started = Date.now();
    const r = spawnSync('bash', ['-c', 'timeout 60 "$0" "$1" --headless endless.txt | head -c 100 >/dev/null; echo "${PIPESTATUS[0]}"',
      process.execPath, program], { cwd: dir, encoding: 'utf8' });
    assert.equal(r.stdout, '1\n');
    assert.equal(r.stderr, 'quillpath: cannot write to standard output: Broken pipe\n');
    assert.ok(Date.now() - started < 20000, `ended after ${Date.now() - started} ms`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
