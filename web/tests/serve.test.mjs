// serve.test.mjs: the page server under bad requests, unreadable files,
// links out of its folder and a low limit of open files: it answers 404 or
// 500, closes every file, and never ends.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import {
  chmodSync, mkdirSync, mkdtempSync, readdirSync, symlinkSync, writeFileSync,
} from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const serveScript = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../page/serve.mjs');
const kPolicy = "default-src 'self'; object-src 'none'";
// As root every file is readable: the server runs as nobody, so that a file
// without permissions is really unreadable to it.
const asUser = process.getuid() === 0 ? { uid: 65534, gid: 65534 } : {};

function siteFolder() {
  const outside = mkdtempSync(path.join(os.tmpdir(), 'quillpath-outside-'));
  chmodSync(outside, 0o755);
  writeFileSync(path.join(outside, 'secret.txt'), 'secret\n');
  const folder = mkdtempSync(path.join(os.tmpdir(), 'quillpath-site-'));
  chmodSync(folder, 0o755);
  writeFileSync(path.join(folder, 'index.html'),
    `<!doctype html><meta http-equiv="Content-Security-Policy" content="${kPolicy}"><p>page</p>\n`);
  writeFileSync(path.join(folder, 'big.wasm'), Buffer.alloc(4 << 20, 7));
  writeFileSync(path.join(folder, 'locked.txt'), 'locked\n');
  chmodSync(path.join(folder, 'locked.txt'), 0o000);
  mkdirSync(path.join(folder, 'examples'));
  writeFileSync(path.join(folder, 'examples/a.txt'), '@main() {\n}\n');
  symlinkSync('/etc', path.join(folder, 'etclink'));
  symlinkSync(path.join(outside, 'secret.txt'), path.join(folder, 'secret.txt'));
  symlinkSync('examples/a.txt', path.join(folder, 'inner.txt'));
  spawnSync('mkfifo', [path.join(folder, 'pipe.txt')]);
  return folder;
}

// The server as its own process, at most `files` files open at once.
function startServer(folder, files) {
  const child = spawn('bash', ['-c', `ulimit -n ${files} && exec "$0" "$1" --port 0 "$2"`,
    process.execPath, serveScript, folder], { ...asUser, stdio: ['ignore', 'pipe', 'pipe'] });
  child.stderrText = '';
  child.stderr.on('data', (chunk) => { child.stderrText += chunk; });
  return new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      const found = /127\.0\.0\.1:(\d+)/.exec(String(chunk));
      if (found) resolve({ child, port: Number(found[1]) });
    });
    child.once('exit', (code) => reject(new Error(`server ended (${code}): ${child.stderrText}`)));
  });
}

function request(port, target, { method = 'GET', abort = false } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: target, method, agent: false }, (response) => {
      if (abort) {
        response.once('data', () => { req.destroy(); resolve({ status: response.statusCode }); });
        return;
      }
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
      response.on('error', reject);
    });
    req.on('error', reject);
    req.end();
  });
}

let server;
before(async () => { server = await startServer(siteFolder(), 64); });
after(() => server?.child.kill());

test('each path gets its answer; nothing outside the folder is served', async () => {
  const cases = [
    ['/', 200, 'page'], ['/examples/a.txt', 200, '@main'], ['/inner.txt', 200, '@main'],
    ['/missing.txt', 404], ['/examples/', 404], ['/../../etc/passwd', 404], ['/%2e%2e/%2e%2e/etc/passwd', 404],
    ['/etclink/passwd', 404], ['/secret.txt', 404], ['/pipe.txt', 404], ['/%00', 404], ['/%zz', 404],
    ['/locked.txt', 500],
  ];
  for (const [target, status, body] of cases) {
    const answer = await request(server.port, target);
    assert.equal(answer.status, status, target);
    if (body) assert.match(answer.body.toString(), new RegExp(body), target);
    assert.doesNotMatch(answer.body.toString(), /root:|secret/, target);
  }
  const page = await request(server.port, '/');
  assert.equal(page.headers['content-security-policy'], kPolicy);
  assert.equal((await request(server.port, '/', { method: 'POST' })).status, 405);
});

test('under 64 open files, 2,000 requests (cut off, failed, whole) leave no file open', async () => {
  const openFiles = () => readdirSync(`/proc/${server.child.pid}/fd`).length;
  await request(server.port, '/big.wasm');
  const before = openFiles();
  const kinds = [
    ['/big.wasm', { abort: true }], ['/locked.txt', {}], ['/missing.txt', {}], ['/index.html', {}],
    ['/big.wasm', { method: 'HEAD' }],
  ];
  for (let round = 0; round < 200; round += 1) {
    // Ten at once, more than the limit leaves room for with the big file.
    await Promise.all(Array.from({ length: 10 }, (_, i) => {
      const [target, options] = kinds[(round + i) % kinds.length];
      return request(server.port, target, options).catch(() => null);
    }));
  }
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(server.child.exitCode, null, server.child.stderrText);
  assert.ok(openFiles() <= before, `${openFiles()} files open, ${before} before`);
  assert.equal((await request(server.port, '/')).status, 200);
});

test('a bad --port is one line and exit 2', () => {
  for (const port of ['abc', '70000', '-1', '8e3']) {
    const result = spawnSync(process.execPath, [serveScript, '--port', port, os.tmpdir()], { encoding: 'utf8' });
    assert.equal(result.status, 2, port);
    assert.equal(result.stderr, `serve.mjs: --port wants a number from 0 to 65535, not '${port}'\n`);
  }
});
