// serve.mjs: a small static server for the built page, on 127.0.0.1 only.
// The page needs nothing from a server but files with the right types
// (.mjs and .js as JavaScript for module scripts, .wasm as application/wasm
// for streaming compilation), so any static host would do as well.
//
// No request can end it: a file that cannot be read is a 404 or a 500, every
// file opened is closed however its answer ends, and nothing outside the
// folder is served, a symbolic link's target included. The page's security
// policy (from index.html's meta element) goes with every answer as a header.
//
//   node web/page/serve.mjs [--port N] [DIR]     (default: 8000, build/web)
import { constants, readFileSync } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};

// Missing, or not a file this server gives out.
const kNotFound = new Set(['ENOENT', 'ENOTDIR', 'ELOOP', 'ENAMETOOLONG', 'EISDIR']);

function inside(root, file) {
  return file === root || file.startsWith(root + path.sep);
}

// The file under `root` that `url` names, its links followed; null for a
// path that leaves the folder, before or after the links.
async function fileFor(root, url) {
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (pathname.includes('\0')) return null;
  if (pathname.endsWith('/')) pathname += 'index.html';
  const named = path.resolve(root, `.${pathname}`);
  if (!inside(root, named)) return null;
  const file = await realpath(named);
  return inside(root, file) ? file : null;
}

// The security policy of the page in `root`, as its index.html states it.
function pagePolicy(root) {
  try {
    const html = readFileSync(path.join(root, 'index.html'), 'utf8');
    return /<meta http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(html)?.[1] ?? null;
  } catch {
    return null;
  }
}

function plain(response, status, text) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' }).end(text);
}

async function sendFile(file, request, response, headers) {
  // Without waiting: a named pipe opens at once, and is then refused below.
  const handle = await open(file, constants.O_RDONLY | constants.O_NONBLOCK);
  let info;
  try {
    // The file as opened, so that what is checked is what is sent.
    info = await handle.stat();
  } catch (error) {
    await handle.close();
    throw error;
  }
  if (!info.isFile()) {
    await handle.close();
    plain(response, 404, 'not found\n');
    return;
  }
  response.writeHead(200, {
    ...headers,
    'Content-Type': kTypes[path.extname(file).toLowerCase()] || 'application/octet-stream',
    'Content-Length': info.size,
  });
  if (request.method === 'HEAD') {
    await handle.close();
    response.end();
    return;
  }
  // pipeline() closes the file when the answer ends in any way, the client
  // gone and read errors included; an error after the header cuts the answer.
  pipeline(handle.createReadStream({ autoClose: true }), response, () => {});
}

async function answer(root, headers, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  try {
    const file = await fileFor(root, request.url);
    if (file === null) plain(response, 404, 'not found\n');
    else await sendFile(file, request, response, headers);
  } catch (error) {
    if (kNotFound.has(error?.code)) plain(response, 404, 'not found\n');
    else plain(response, 500, 'cannot read the file\n');
  }
}

// Serves `root` on 127.0.0.1:`port` (0: any free port); resolves to the server.
export async function serve(root, port) {
  const folder = await realpath(path.resolve(root));
  const policy = pagePolicy(folder);
  const headers = {
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    ...(policy ? { 'Content-Security-Policy': policy } : {}),
  };
  const server = http.createServer((request, response) => {
    answer(folder, headers, request, response).catch(() => response.destroy());
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      resolve(server);
    });
  });
}

// The port of `--port VALUE`: a whole number from 0 to 65535, else null.
export function portNumber(value) {
  if (typeof value !== 'string' || !/^[0-9]{1,5}$/.test(value)) return null;
  const port = Number(value);
  return port <= 65535 ? port : null;
}

async function main(args) {
  let port = 8000;
  const at = args.indexOf('--port');
  if (at >= 0) {
    const value = args.splice(at, 2)[1];
    port = portNumber(value);
    if (port === null) {
      console.error(`serve.mjs: --port wants a number from 0 to 65535, not '${value ?? ''}'`);
      return 2;
    }
  }
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = args[0] || path.join(here, '../../build/web');
  try {
    const server = await serve(root, port);
    console.log(`Quillpath: http://127.0.0.1:${server.address().port}/ (serving ${path.resolve(root)}; Ctrl+C ends)`);
    return null;
  } catch (error) {
    console.error(`serve.mjs: cannot serve ${root} on port ${port}: ${error.message}`);
    return 1;
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const code = await main(process.argv.slice(2));
  if (code !== null) process.exitCode = code;
}
