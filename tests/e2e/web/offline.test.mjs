// The page as an installable app that runs with no network after the
// first visit, and that takes a new build when one is served.
import { after, afterEach, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cp, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { deflateRawSync } from "node:zlib";
import {
  can, repository, screenRows, site, siteInBrowser, waitForLineWaits, waitForStatus, windowText,
} from "./harness.mjs";

const itWhere = (possible) => (possible ? it : () => {});

describe("the page as an app", () => {
const lab = siteInBrowser();
let copy;
before(async () => {
  copy = await mkdtemp(join(tmpdir(), "zorbis-lab-site-"));
});
after(async () => {
  await rm(copy, { recursive: true, force: true });
});
// The copy a test built, gone after it.
afterEach(async () => {
  await rm(copy, { recursive: true, force: true });
});

// The build's version, as the worker in `folder` has it.
async function version(folder) {
  return (await readFile(join(folder, "sw.js"), "utf8")).match(/VERSION = "(\w+)"/)[1];
}

// Waits until the worker of the build in `folder` controls the page and has
// every file of the build (all of the folder but the worker), and the cache
// of no other build is left.
async function offlineReady(page, folder) {
  const build = await version(folder);
  const files = (await readdir(folder)).filter((name) => name !== "sw.js");
  for (const deadline = Date.now() + 10000; Date.now() < deadline;) {
    const ready = await page.evaluate(async ([wanted, names]) => {
      if (!navigator.serviceWorker.controller) return false;
      const caches_ = await caches.keys();
      if (caches_.length !== 1 || !caches_[0].endsWith(` ${wanted}`)) return false;
      const cache = await caches.open(caches_[0]);
      return (await Promise.all(names.map((name) => cache.match(name)))).every(Boolean);
    }, [build, files]);
    if (ready) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`the worker of build ${build} has not taken over`);
}

// Whether the page's program runs (it waits for its first line) or the page
// said it could not load it.
async function outcome(page) {
  await page.waitForFunction(() => document.querySelector("#screen")?.dataset.lineWaits === "1" ||
                                    document.querySelector("#status")?.dataset.state === "not-started",
                             undefined, { timeout: 10000 });
  return page.evaluate(() => (document.querySelector("#status").dataset.state === "not-started"
    ? `not started: ${document.querySelector("#message").textContent}` : "running"));
}

// A new build of the site in `folder`: a changed file, and the worker
// stamped again as the build stamps it.
function stamp(folder) {
  execFileSync("cmake", [`-DSITE=${folder}`, `-DTEMPLATE=${join(repository, "web", "sw.js")}`,
                         "-P", join(repository, "web", "stamp-version.cmake")]);
}

// A page that has visited the build in `folder` (the site, or a copy of it
// served in its place) until its worker keeps all of that build offline.
async function visited(folder) {
  if (folder === copy) {
    await cp(site, copy, { recursive: true });
    lab.server.root = copy;
  }
  const page = await (await lab.newContext()).newPage();
  await page.goto(`${lab.server.url}?ticks=0`);
  await waitForLineWaits(page, 1);
  await offlineReady(page, folder);
  return page;
}

describe("offline", () => {
  it("after one visit, a reload with no network runs the program from the cache", async () => {
    const page = await visited(site);
    lab.server.offline = true;
    await page.reload();
    await waitForLineWaits(page, 1);
    await page.keyboard.press("Enter");
    await waitForLineWaits(page, 2);
    assert.equal((await screenRows(page))[0].trimEnd(),
                 "The character Zorbi is the property of Starlight Comics Inc.");
  });

  it("after one visit, a shared link opened with no network replays its session", async () => {
    const golden = join(repository, "tests", "e2e", "plain", "golden");
    const lines = (await readFile(join(golden, "whole_session.keys"), "utf8")).split("\n").slice(0, 8);
    const frames = (await readFile(join(golden, "whole_session.txt"), "utf8")).split("\f\n");
    const keys = deflateRawSync(Buffer.from(lines.map((line) => `${line}\r`).join(""), "latin1"));
    const page = await visited(site);
    lab.server.offline = true;
    await page.goto(`${lab.server.url}?ticks=47130&columns=80&keys=${keys.toString("base64url")}`);
    await waitForLineWaits(page, lines.length + 1);
    assert.equal(await windowText(page), frames[lines.length]);
  });

  it("a new build served is what the next load shows, and then what runs offline", async () => {
    const page = await visited(copy);
    const index = join(copy, "index.html");
    await writeFile(index, (await readFile(index, "utf8")).replace("<title>Zorbi's Lab</title>",
                                                                   "<title>Zorbi's Lab, again</title>"));
    stamp(copy);
    await page.reload();
    assert.equal(await page.title(), "Zorbi's Lab, again");
    await offlineReady(page, copy);
    lab.server.offline = true;
    await page.reload();
    assert.equal(await page.title(), "Zorbi's Lab, again");
    await waitForLineWaits(page, 1);
  });
});

// A new build in the copy: its page with another title, and its page.js
// marking the page as the new build's.
async function newBuild() {
  const index = join(copy, "index.html");
  await writeFile(index, (await readFile(index, "utf8")).replace("<title>Zorbi's Lab</title>",
                                                                 "<title>Zorbi's Lab, again</title>"));
  const script = join(copy, "page.js");
  await writeFile(script, `${await readFile(script, "utf8")}\ndocument.documentElement.dataset.build = "new";\n`);
  stamp(copy);
}

// What build the page's HTML and script are of.
const builds = (page) => page.evaluate(() => [document.title, document.documentElement.dataset.build ?? "old"]);

describe("one build at a time, on a network that drops a request", () => {
  it("a new build whose WebAssembly does not arrive runs none of the old build's with it", async () => {
    const page = await visited(copy);
    await newBuild();
    lab.server.dropped = ["zorbis-lab.wasm"];
    await page.reload();
    assert.deepEqual(await builds(page), ["Zorbi's Lab, again", "new"]);
    assert.match(await outcome(page), /^not started: .*could not be loaded/);
    // Once the network gives it, the new build runs whole.
    lab.server.dropped = [];
    await page.click("#retry");
    await waitForLineWaits(page, 1);
    assert.deepEqual(await builds(page), ["Zorbi's Lab, again", "new"]);
  });

  it("when the page itself does not arrive, all of it comes from the cache, not the server's new build", async () => {
    const page = await visited(copy);
    await newBuild();
    lab.server.dropped = ["index.html"];
    await page.reload();
    assert.equal(await outcome(page), "running");
    assert.deepEqual(await builds(page), ["Zorbi's Lab", "old"]);
  });

  it("the same build whose WebAssembly does not arrive runs from the cache", async () => {
    const page = await visited(site);
    lab.server.dropped = ["zorbis-lab.wasm"];
    await page.reload();
    assert.equal(await outcome(page), "running");
  });

  it("a cache that lost a file has it again after the next visit with a network", async () => {
    const page = await visited(site);
    await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      await cache.delete("zorbis-lab.wasm");
    });
    await page.reload();
    await waitForLineWaits(page, 1);
    await offlineReady(page, site);
    lab.server.offline = true;
    await page.reload();
    assert.equal(await outcome(page), "running");
  });
});

describe("installable", () => {
  it("has a manifest: name, icons, standalone, colours; and a home-screen icon for iOS", async () => {
    const context = await lab.newContext();
    const page = await context.newPage();
    await page.goto(lab.server.url);
    await waitForLineWaits(page, 1);
    // Each icon as the browser decodes it: its type and its size in pixels.
    const manifest = await page.evaluate(async () => {
      const decoded = async (url) => {
        const image = await fetch(url);
        const type = image.headers.get("content-type");
        if (!image.ok || type !== "image/png") return [image.ok, type];
        const bitmap = await createImageBitmap(await image.blob());
        return [image.ok, type, `${bitmap.width}x${bitmap.height}`];
      };
      const link = document.querySelector("link[rel=manifest]");
      const body = await (await fetch(link.href)).json();
      const icons = await Promise.all(body.icons.map(async (icon) =>
        [icon.sizes, icon.type, ...await decoded(new URL(icon.src, link.href))]));
      const apple = document.querySelector("link[rel=apple-touch-icon]");
      return { ...body, icons, apple: apple && await decoded(apple.href) };
    });
    assert.equal(manifest.name, "Zorbi's Lab");
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.theme_color, "#000000");
    assert.deepEqual(manifest.icons, [
      ["any", "image/svg+xml", true, "image/svg+xml"],
      ["192x192", "image/png", true, "image/png", "192x192"],
      ["512x512", "image/png", true, "image/png", "512x512"],
    ]);
    assert.deepEqual(manifest.apple, [true, "image/png", "180x180"]);
  });

  // Whether the browser takes the page for an app it can install is
  // Chromium's own notion, asked through its DevTools protocol.
  itWhere(can.devTools)("Chromium takes it for an installable app", async () => {
    const context = await lab.newContext();
    const page = await context.newPage();
    await page.goto(lab.server.url);
    await waitForLineWaits(page, 1);
    const cdp = await context.newCDPSession(page);
    const { errors, data } = await cdp.send("Page.getAppManifest");
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, "Zorbi's Lab");
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.theme_color, "#000000");
    // Only that the test's browser context is a private one stands in the way.
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors.filter((error) => error.errorId !== "in-incognito"), []);
    await context.close();
  });
});
});
