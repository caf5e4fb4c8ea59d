// register.mjs: installs the service worker (sw.js) that keeps the site
// usable offline, and tells the page when a new version has taken over from
// the one it was loaded with.
export function registerOffline(onUpdated) {
  if (!('serviceWorker' in navigator)) return;
  const hadController = Boolean(navigator.serviceWorker.controller);
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    // The first visit's worker taking control is no update.
    if (hadController && onUpdated) onUpdated();
  });
  navigator.serviceWorker.register(new URL('sw.js', document.baseURI)).catch(() => {
    // No service worker (a private window, a file: page): the page works
    // online as before.
  });
}
