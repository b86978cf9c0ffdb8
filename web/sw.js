"use strict";
// The site's files kept for use without a network. The cache is named by
// the release and by VERSION, the build's (a hash of the files, put in by
// the build), so that a new build's worker fills a cache of its own and
// removes the old one.
const RELEASE = "@PROJECT_VERSION@";
const VERSION = "@SITE_VERSION@";
const PREFIX = `zorbis-lab ${self.registration.scope} `;
const CACHE = `${PREFIX}${RELEASE} ${VERSION}`;
const FILES = ["./", "index.html", "style.css", "page.js", "zorbis-lab.js", "zorbis-lab.wasm",
               "cp437-mono.woff2", "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The network first, so that a new build shows at once; the cache when
// there is no network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith(fetch(request).catch(async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, { ignoreSearch: true }) ??
                 (request.mode === "navigate" ? await cache.match("./") : undefined);
    return kept ?? Response.error();
  }));
});
