// build.mjs: builds the page into build/web/ beside the core's files:
// CodeMirror and the page's modules bundled by esbuild (page.js for the
// page, worker.js for the run Worker), the HTML and CSS, and the examples
// with a list of their names for the menu, the language reference as a page
// (docs-page.mjs), the app manifest and the service worker that caches all
// of it for offline use (offline/). The core (core.mjs and what it
// loads) is not bundled: the page and the Worker import it from the same
// folder at run time, so the two share one copy in the browser's cache.
//
//   node web/page/build.mjs [--out DIR]
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { copyFile, mkdir, readFile, readdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { languagePage } from './docs-page.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const pageDir = path.join(root, 'web/page');

function outputDir(argv) {
  const at = argv.indexOf('--out');
  return path.resolve(at >= 0 ? argv[at + 1] : path.join(root, 'build/web'));
}

// What the page loads of the core: its API and the module emscripten builds.
const kCoreFiles = ['core.mjs', 'quillpath_core.mjs', 'quillpath_core.wasm'];

// Every import of the core becomes an import of ./core.mjs beside the bundle.
const coreBesideBundle = {
  name: 'core-beside-bundle',
  setup(builder) {
    builder.onResolve({ filter: /(^|\/)core\.mjs$/ }, () => ({ path: './core.mjs', external: true }));
  },
};

async function bundle(out) {
  await build({
    absWorkingDir: root,
    entryPoints: {
      page: path.join(pageDir, 'main.mjs'),
      worker: path.join(pageDir, 'worker.mjs'),
      embed: path.join(pageDir, 'embed.mjs'),
      offline: path.join(pageDir, 'offline/doc-entry.mjs'),
    },
    outdir: out,
    bundle: true,
    format: 'esm',
    target: 'es2022',
    minify: true,
    sourcemap: false,
    legalComments: 'none',
    logLevel: 'warning',
    plugins: [coreBesideBundle],
  });
}

async function copyExamples(out) {
  const from = path.join(root, 'examples');
  const to = path.join(out, 'examples');
  await mkdir(to, { recursive: true });
  const names = (await readdir(from)).filter((name) => name.endsWith('.txt')).sort();
  await Promise.all(names.map((name) => copyFile(path.join(from, name), path.join(to, name))));
  await writeFile(path.join(to, 'index.json'), `${JSON.stringify(names)}\n`);
  return names;
}

// The page's own files, copied as they are.
const kPageFiles = ['index.html', 'embed.html', 'style.css', 'icon.svg', 'offline/manifest.json'];
// What a visit needs, all cached by the service worker: the pages, the
// bundles, the core, the reference and the examples.
const kSiteFiles = ['./', 'index.html', 'embed.html', 'language.html', 'style.css', 'icon.svg', 'manifest.json',
  'page.js', 'worker.js', 'embed.js', 'offline.js', ...kCoreFiles];

// sw.js with its file list and a version that changes with any of the files.
async function writeServiceWorker(out, examples) {
  const files = [...kSiteFiles, 'examples/index.json', ...examples.map((name) => `examples/${name}`)];
  const hash = createHash('sha256');
  for (const name of files.filter((file) => file !== './')) {
    hash.update(name);
    hash.update(await readFile(path.join(out, name)).catch(() => Buffer.alloc(0)));
  }
  const template = await readFile(path.join(pageDir, 'offline/sw.js'), 'utf8');
  const worker = template.replace("'__VERSION__'", JSON.stringify(hash.digest('hex').slice(0, 16)))
    .replace('__FILES__', JSON.stringify(files));
  await writeFile(path.join(out, 'sw.js'), worker);
}

const coreDir = path.join(root, 'build/web');

async function copyCore(out) {
  if (out === coreDir) return;
  for (const name of kCoreFiles) {
    await copyFile(path.join(coreDir, name), path.join(out, name)).catch(() => {
      console.warn(`build.mjs: ${name} is not in build/web/ yet: build the core with tools/web`);
    });
  }
}

const out = outputDir(process.argv);
await mkdir(out, { recursive: true });
await copyCore(out);
await bundle(out);
await Promise.all(kPageFiles.map((name) => copyFile(path.join(pageDir, name), path.join(out, path.basename(name)))));
await writeFile(path.join(out, 'language.html'), languagePage(await readFile(path.join(root, 'docs/language.md'), 'utf8')));
await writeServiceWorker(out, await copyExamples(out));
console.log(`page built in ${path.relative(process.cwd(), out) || '.'}`);
