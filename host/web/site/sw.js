// Offline play. The page itself keeps what it fetches in the cache as it arrives (the module,
// its scripts and every file under its content's hash), so nothing is fetched twice; this worker
// keeps the page's shell (the page, files.json, the manifest), answers files named by their
// content from the cache first (they never change), and the shell from the cache when the
// network cannot answer. Only this origin's own files are ever cached. The site's optional
// config.json is asked of the network first and its last good copy kept for offline play (on
// the first visit, before this worker runs, the page keeps it).
'use strict';
const VERSION = '@VERSION@';   // a new build is a new worker
const CACHE = 'little-hooves';
const SHELL = ['./', 'files.json', 'manifest.webmanifest'];
const NAMED = /\/(a\/[0-9a-f]{16}|[^/]+\.[0-9a-f]{12}\.[a-z]+)$/;

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The browser's own copies where it has them (the page has just loaded them).
    await cache.addAll(SHELL);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    // Caches of the older layout, one a build.
    for (const key of await caches.keys()) if (key.startsWith('little-hooves-')) await caches.delete(key);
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
  const req = event.request;
  const url = new URL(req.url);
  if (req.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.pathname === new URL('config.json', self.registration.scope).pathname) {
    event.respondWith(siteConfig(req));
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    if (NAMED.test(url.pathname)) {
      const hit = await cache.match(req, {ignoreSearch: true});
      if (hit) return hit;
      const r = await fetch(req);
      // Packs are cut into their files by the page, which keeps those.
      if (r.status === 200 && !url.pathname.endsWith('.pack')) cache.put(req, r.clone());
      return r;
    }
    try {
      const r = await fetch(req);
      if (r.status === 200) cache.put(new Request(url.origin + url.pathname), r.clone());
      return r;
    } catch (e) {
      const hit = await cache.match(req, {ignoreSearch: true});
      if (hit) return hit;
      throw e;
    }
  })());
});
