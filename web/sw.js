"use strict";
// The site's files kept for use without a network. The cache is named by
// the release and by VERSION, the build's (a hash of the files, put in by
// the build), so that a new build's worker fills a cache of its own and
// removes the old one. FILES are the build's files with the SHA-256 of
// each: the cache keeps only this build's, and a page load never mixes two
// builds' files.
const RELEASE = "@PROJECT_VERSION@";
const VERSION = "@SITE_VERSION@";
const FILES = {@SITE_FILES@
};
const PREFIX = `zorbis-lab ${self.registration.scope} `;
const CACHE = `${PREFIX}${RELEASE} ${VERSION}`;
const INDEX = "index.html";

// The file of FILES that a request asks for (the folder itself is its
// index.html), or null for anything else.
function fileOf(request) {
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || INDEX;
  return Object.hasOwn(FILES, name) ? name : null;
}

// Whether a response's body is this build's file `name`, from a copy of it.
async function isOwn(name, response) {
  try {
    const digest = await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer());
    const hex = [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, "0")).join("");
    return hex === FILES[name];
  } catch {
    return false;
  }
}

// This build's file `name` from the network, past any cache of the
// browser's; refused when the server has another build's.
async function fetchOwn(name) {
  const response = await fetch(new Request(name, { cache: "reload" }));
  if (!response.ok || !await isOwn(name, response)) {
    throw new Error(`${name} from the server is not of build ${VERSION}`);
  }
  return response;
}

async function kept(name) {
  return (await (await caches.open(CACHE)).match(name)) ?? Response.error();
}

// Puts back any file the cache has lost (a browser may evict entries).
async function refill() {
  const cache = await caches.open(CACHE);
  await Promise.allSettled(Object.keys(FILES).map(async (name) => {
    if (!await cache.match(name)) await cache.put(name, await fetchOwn(name));
  }));
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(Object.keys(FILES).map(async (name) => cache.put(name, await fetchOwn(name))));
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

// Each page load, by the id of the page it makes: whether its files come
// from the cache, and for those that came from the network, whether each
// is this build's.
const loads = new Map();

// A page load takes the network first, so that a new build shows at once.
// Its files all come from the network, or all from the cache: when the
// page itself does not arrive, the whole load is the cache's; when another
// file does not, the rest comes from the cache only if what came so far is
// the cached build, and otherwise fails, as a load without this worker
// would, and the page offers to retry.
async function navigate(event, name) {
  const load = { fromCache: false, checks: [] };
  loads.set(event.resultingClientId, load);
  event.waitUntil(forgetClosedLoads(event.resultingClientId));
  try {
    const response = await fetch(event.request);
    if (!response.ok) throw new Error(`${response.status}`);
    load.checks.push(isOwn(name, response));
    event.waitUntil(refill());
    return response;
  } catch {
    load.fromCache = true;
    return kept(name);
  }
}

async function fileOfLoad(event, load, name) {
  if (load.fromCache) return kept(name);
  let response = null;
  try {
    response = await fetch(event.request);
  } catch {
    // What the network did not give.
  }
  if (response?.ok) {
    const own = isOwn(name, response);
    load.checks.push(own);
    // Another file failed while this one came: the load went to the cache.
    if (!load.fromCache || await own) return response;
    return kept(name);
  }
  if ((await Promise.all(load.checks)).every(Boolean)) {
    load.fromCache = true;
    return kept(name);
  }
  return response ?? Response.error();
}

// The loads of pages no longer open, but for `starting`'s, whose page is
// not there yet.
async function forgetClosedLoads(starting) {
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true })).map((client) => client.id));
  for (const id of loads.keys()) {
    if (id !== starting && !open.has(id)) loads.delete(id);
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const name = fileOf(request);
  if (name === null) return;
  if (request.mode === "navigate") {
    event.respondWith(navigate(event, name));
    return;
  }
  const load = loads.get(event.clientId);
  if (load) {
    event.respondWith(fileOfLoad(event, load, name));
    return;
  }
  // Not part of a load this worker saw begin (the browser's own requests
  // for the manifest and icons, a page from before this worker): the
  // network first, the cache when there is no network.
  event.respondWith(fetch(request).catch(() => kept(name)));
});
