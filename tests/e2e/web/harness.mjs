// What the browser tests and benchmarks share: the built site served from
// this machine, and one of three engines, Debian's own, each behind the part
// of playwright's API the tests use: Chromium (playwright-core), Firefox ESR
// (puppeteer-core, WebDriver BiDi) or WebKitGTK (WebKitWebDriver). The
// engine is $ZORBIS_LAB_ENGINE's: chromium (the default), firefox or webkit.
import { createServer } from "node:http";
import { after, afterEach, before } from "node:test";
import { readFile, access } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "./engines/chromium.mjs";
import { launchFirefox } from "./engines/firefox.mjs";
import { launchWebKit, startXvfb } from "./engines/webkit.mjs";

export const repository = fileURLToPath(new URL("../../..", import.meta.url));
// The site that `cmake --preset web` builds, or another copy of it (a
// release's, unpacked) named by $ZORBIS_LAB_SITE.
export const site = process.env.ZORBIS_LAB_SITE || join(repository, "build-web", "site");

const engines = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };
export const engine = process.env.ZORBIS_LAB_ENGINE || "chromium";
if (!(engine in engines)) {
  throw new Error(`ZORBIS_LAB_ENGINE is ${engine}: it takes ${Object.keys(engines).join(", ")}`);
}

// What this engine's driver can do that another's cannot. A test that needs
// one of these is registered only where its driver has it, and another
// engine covers it.
export const can = {
  // Touch input as touch events: CDP's, and BiDi's pointerType "touch";
  // WebKitWebDriver's touch actions arrive as the mouse.
  touch: engine !== "webkit",
  // A script before the page's own (a fixed clock, the benchmarks' probes):
  // WebDriver classic has none.
  runBeforePage: engine !== "webkit",
  // Forced colours: Chromium emulates them, Firefox has them as a
  // preference; WebKitGTK has none.
  forcedColors: engine !== "webkit",
  // A file the page saves, and the prompt before a window closes: BiDi and
  // CDP tell them; WebKitWebDriver nothing.
  downloadsAndPrompts: engine !== "webkit",
  // The DevTools protocol itself.
  devTools: engine === "chromium",
  // A navigation that returns once the document has come, before its load
  // (playwright's waitUntil "commit"): the others wait for the deferred
  // scripts, one of which a test may hold back.
  navigateBeforeLoad: engine === "chromium",
};

// A phone's viewport, held upright. MiniBrowser's window has a toolbar that
// keeps it 447 pixels wide at least: WebKit's phone is a little wider, and
// still below the 640 pixels of the 80 columns.
export const phoneViewport = engine === "webkit" ? { width: 460, height: 844 } : { width: 390, height: 844 };

// Puts `text` on the clipboard as a copy in another program would: in
// Chromium and Firefox through the page's clipboard, allowed by permission
// or preference; in WebKit, which allows no script that, on the X display's.
export async function putOnClipboard(page, text) {
  const context = page.context();
  if (context.putOnClipboard) return context.putOnClipboard(text);
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.evaluate((copied) => navigator.clipboard.writeText(copied), text);
}

// The text on the clipboard, as a paste in another program would find it.
export async function readClipboard(page) {
  const context = page.context();
  if (context.readClipboard) return context.readClipboard();
  return page.evaluate(() => navigator.clipboard.readText());
}

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".woff2": "font/woff2",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// A static server for the site on a free port of the loopback address, as
// any plain host would serve it: no special headers. `extra` maps further
// paths to their HTML (the benchmarks' baselines). What it returns can be
// changed while it serves: `root`, the folder served (a new build);
// `missing`, names of files it answers 404 for; `dropped`, names of files
// whose requests fail as on a flaky network, the connection cut before an
// answer (the folder itself is its index.html); `replaced`, names of files
// with the body it sends for them instead (a damaged copy); `held`, names
// of files whose answer waits until `release()` (a slow network);
// `offline`, when set, every request fails as with no network.
export async function serveSite(extra = {}) {
  await access(join(site, "index.html")).catch(() => {
    throw new Error(`no site in ${site}: build it with cmake --preset web && cmake --build --preset web`);
  });
  const served = { root: site, missing: [], dropped: [], replaced: {}, held: [], offline: false };
  let released = null;
  const hold = () => new Promise((resolve) => { released = resolve; });
  let holding = hold();
  served.release = () => {
    served.held = [];
    released();
    holding = hold();
  };
  // As it was at first, whatever a test changed.
  served.reset = () => {
    Object.assign(served, { root: site, missing: [], dropped: [], replaced: {}, offline: false });
    served.release();
  };
  const server = createServer(async (request, response) => {
    if (served.offline) {
      request.socket.destroy();
      return;
    }
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    if (path in extra) {
      response.writeHead(200, { "content-type": types[".html"] }).end(extra[path]);
      return;
    }
    const file = join(served.root, path.endsWith("/") ? `${path}index.html` : path);
    if (served.dropped.some((name) => file.endsWith(`/${name}`))) {
      request.socket.destroy();
      return;
    }
    if (served.missing.some((name) => file.endsWith(`/${name}`))) {
      response.writeHead(404).end();
      return;
    }
    if (served.held.some((name) => file.endsWith(`/${name}`))) await holding;
    const replaced = Object.keys(served.replaced).find((name) => file.endsWith(`/${name}`));
    if (replaced) {
      response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
      response.end(served.replaced[replaced]);
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return Object.assign(served, {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => {
      server.closeAllConnections();
      server.close();
    },
  });
}

// `options.display`: an X display to show the browser's windows on, for
// key events from the X server itself (xdotool); WebKit's MiniBrowser is
// always on a display of its own (the browser's `display`).
export function launchBrowser(options = {}) {
  return engines[engine](options);
}

// The site served and one browser for the tests of a file (or of the
// describe it is called in), from before the first to after the last.
// When a test ends, passed or not, the server is put back as it was at
// first and each context the test opened with `newContext(options)` is
// closed: a failed test leaves no browser behind. `open(options)`
// is a page in a context of its own, 1024 by 640 unless the options say
// otherwise, with the page's errors in `page.errors`. With `onDisplay`,
// the browser's windows are on an X display of their own, `browser.display`
// (WebKit's MiniBrowser always is), for key events from the X server.
export function siteInBrowser({ onDisplay = false } = {}) {
  const opened = [];
  let xvfb;
  const lab = {
    async newContext(options) {
      const context = await lab.browser.newContext(options);
      opened.push(context);
      return context;
    },
    async open(options = {}) {
      const context = await lab.newContext({ viewport: { width: 1024, height: 640 }, ...options });
      const page = await context.newPage();
      page.errors = [];
      page.on("pageerror", (error) => page.errors.push(error.message));
      // A refusal of the Content-Security-Policy, among others, is an error.
      page.on("console", (entry) => { if (entry.type() === "error") page.errors.push(entry.text()); });
      return { context, page };
    },
  };
  before(async () => {
    lab.server = await serveSite();
    if (onDisplay && engine !== "webkit") xvfb = await startXvfb();
    lab.browser = await launchBrowser({ display: xvfb?.display });
  });
  after(async () => {
    await lab.browser?.close();
    xvfb?.stop();
    lab.server?.close();
  });
  afterEach(async () => {
    lab.server.reset();
    await Promise.allSettled(opened.splice(0).map((context) => context.close()));
  });
  return lab;
}

// The text of each row of #screen.
export function screenRows(page) {
  return page.$$eval("#screen > div", (rows) => rows.map((row) => row.textContent));
}

// Rows 1 to 24 as the plain output writes them: each without its trailing
// blanks (spaces only: a U+00A0 is the glyph of code 255), ended by "\n".
export async function windowText(page) {
  const rows = await screenRows(page);
  return rows.slice(0, 24).map((row) => `${row.replace(/ +$/, "")}\n`).join("");
}

// Waits until the program waits for line `count` of this session. Exactly
// that one: a count already passed, or the one of the session before a new
// one started, must not end the wait.
export async function waitForLineWaits(page, count) {
  const reached = () => page.evaluate(() => document.querySelector("#screen")?.dataset.lineWaits ?? "no screen");
  try {
    await page.waitForFunction((n) => Number(document.querySelector("#screen")?.dataset.lineWaits) === n,
                               count, { timeout: 10000 });
  } catch (error) {
    throw new Error(`expected the wait for line ${count}, the program is at ${await reached()}`,
                    { cause: error });
  }
}

// Waits for the page's state, as #status gives it for machines: "loading",
// "running", "not-started", or "ended" with the exit status ("ended 0").
export function waitForStatus(page, state) {
  return page.waitForFunction((expected) => {
    const dataset = document.querySelector("#status")?.dataset;
    if (dataset === undefined) return false;
    return [dataset.state, dataset.exitStatus].filter((part) => part !== undefined).join(" ") === expected;
  }, state, { timeout: 10000 });
}
