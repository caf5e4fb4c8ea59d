// sw.js: the service worker that keeps the page usable with no network.
// build.mjs fills in kVersion (a hash of every file below) and kFiles: one
// cache per version holds the page, its modules, the core, the examples and
// the language reference, all fetched when the version is installed. Every
// request of the site is answered from that cache first, so after one visit
// the page loads and runs offline; a build that changes any file changes
// this file too, which the browser notices on the next load, and the new
// version takes over at once and drops the old caches (the page says so).
const kVersion = '__VERSION__';
const kFiles = __FILES__;
const kCache = `quillpath-${kVersion}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(kFiles.map((name) => new Request(name, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('quillpath-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The site's own files from the cache (a page's address without its query:
// embed.html?x and index.html are the same file), anything else from the
// network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const found = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    return found || fetch(request);
  })());
});
