// Offline play: the build's files are cached under the build's version on install, answered
// from that cache, and an older version's cache is dropped once a new one is active. Only this
// origin's own files are ever cached; other requests go to the network untouched. The site's
// optional config.json is asked of the network first and its last copy kept for offline play.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'little-hooves-' + VERSION;

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const list = await (await fetch('files.json', {cache: 'no-store'})).json();
    const urls = ['./', 'index.html', 'host.js', 'parents.js', 'little-hooves.js', 'little-hooves.wasm', 'files.json',
                  'manifest.webmanifest', ...list.icons, ...list.packs.map(p => p.name)];
    const cache = await caches.open(CACHE);
    await cache.addAll(urls.map(u => new Request(u, {cache: 'no-store'})));
    await siteConfig(new Request('config.json', {cache: 'no-store'})).catch(() => {});
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('little-hooves-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

// A school may change its config.json at any time: the network's answer, else the last one.
async function siteConfig(request) {
  const cache = await caches.open(CACHE);
  let r;
  try {
    r = await fetch(request);
  } catch (e) {
    return (await cache.match('config.json')) || Response.error();
  }
  if (r.ok) await cache.put('config.json', r.clone());
  else if (r.status === 404) await cache.delete('config.json');
  return r;
}

self.addEventListener('fetch', event => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.pathname === new URL('config.json', self.registration.scope).pathname) {
    event.respondWith(siteConfig(event.request));
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(event.request, {ignoreSearch: true});
    return hit || fetch(event.request);
  })());
});
