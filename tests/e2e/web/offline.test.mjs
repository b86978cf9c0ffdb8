// The page as an installable app that runs with no network after the
// first visit, and that takes a new build when one is served.
import { after, afterEach, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { can, launchBrowser, repository, screenRows, serveSite, site, waitForLineWaits } from "./harness.mjs";

const itWhere = (possible) => (possible ? it : () => {});

describe("the page as an app", () => {
let server;
let browser;
let copy;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
  copy = await mkdtemp(join(tmpdir(), "zorbis-lab-site-"));
});
after(async () => {
  await browser?.close();
  server?.close();
  await rm(copy, { recursive: true, force: true });
});

// A context for one test, closed when the test ends, passed or not.
const opened = [];
afterEach(async () => {
  await Promise.allSettled(opened.splice(0).map((context) => context.close()));
});
async function newContext(options) {
  const context = await browser.newContext(options);
  opened.push(context);
  return context;
}

// The build's version, as the worker in `folder` has it.
async function version(folder) {
  return (await readFile(join(folder, "sw.js"), "utf8")).match(/VERSION = "(\w+)"/)[1];
}

// Waits until the worker of the build in `folder` controls the page and has
// its files, and the cache of no other build is left.
async function offlineReady(page, folder) {
  const build = await version(folder);
  for (const deadline = Date.now() + 10000; Date.now() < deadline;) {
    const ready = await page.evaluate(async (wanted) => {
      if (!navigator.serviceWorker.controller) return false;
      const names = await caches.keys();
      return names.length === 1 && names[0].endsWith(` ${wanted}`) &&
             (await (await caches.open(names[0])).keys()).length === 9;
    }, build);
    if (ready) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`the worker of build ${build} has not taken over`);
}

// A new build of the site in `folder`: a changed file, and the worker
// stamped again as the build stamps it.
function stamp(folder) {
  execFileSync("cmake", [`-DSITE=${folder}`, `-DTEMPLATE=${join(repository, "web", "sw.js")}`,
                         "-P", join(repository, "web", "stamp-version.cmake")]);
}

describe("offline", () => {
  it("after one visit, a reload with no network runs the program from the cache", async () => {
    const context = await newContext();
    const page = await context.newPage();
    try {
      await page.goto(`${server.url}?ticks=0`);
      await waitForLineWaits(page, 1);
      await offlineReady(page, site);
      server.offline = true;
      await page.reload();
      await waitForLineWaits(page, 1);
      await page.keyboard.press("Enter");
      await waitForLineWaits(page, 2);
      assert.equal((await screenRows(page))[0].trimEnd(),
                   "The character Zorbi is the property of Starlight Comics Inc.");
    } finally {
      server.offline = false;
      await context.close();
    }
  });

  it("a new build served is what the next load shows, and then what runs offline", async () => {
    await cp(site, copy, { recursive: true });
    server.root = copy;
    const context = await newContext();
    const page = await context.newPage();
    try {
      await page.goto(`${server.url}?ticks=0`);
      await waitForLineWaits(page, 1);
      await offlineReady(page, copy);
      const index = join(copy, "index.html");
      await writeFile(index, (await readFile(index, "utf8")).replace("<title>Zorbi's Lab</title>",
                                                                     "<title>Zorbi's Lab, again</title>"));
      stamp(copy);
      await page.reload();
      assert.equal(await page.title(), "Zorbi's Lab, again");
      await offlineReady(page, copy);
      server.offline = true;
      await page.reload();
      assert.equal(await page.title(), "Zorbi's Lab, again");
      await waitForLineWaits(page, 1);
    } finally {
      server.offline = false;
      server.root = site;
      await context.close();
    }
  });
});

describe("installable", () => {
  it("has a manifest: name, icons, standalone, colours", async () => {
    const context = await newContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await waitForLineWaits(page, 1);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector("link[rel=manifest]");
      const response = await fetch(link.href);
      const body = await response.json();
      const icons = await Promise.all(body.icons.map(async (icon) => {
        const image = await fetch(new URL(icon.src, link.href));
        return [icon.sizes, image.ok, image.headers.get("content-type")];
      }));
      return { ...body, icons };
    });
    assert.equal(manifest.name, "Zorbi's Lab");
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.theme_color, "#000000");
    assert.ok(manifest.icons.length > 0);
    for (const [sizes, ok, type] of manifest.icons) assert.ok(ok && /^image\//.test(type), `icon ${sizes}`);
    await context.close();
  });

  // Whether the browser takes the page for an app it can install is
  // Chromium's own notion, asked through its DevTools protocol.
  itWhere(can.devTools)("Chromium takes it for an installable app", async () => {
    const context = await newContext();
    const page = await context.newPage();
    await page.goto(server.url);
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
