// Offline play: the build's files are cached under the build's version on install, answered
// from that cache, and an older version's cache is dropped once a new one is active. Only this
// origin's own files are ever cached; other requests go to the network untouched.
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

self.addEventListener('fetch', event => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(event.request, {ignoreSearch: true});
    return hit || fetch(event.request);
  })());
});
