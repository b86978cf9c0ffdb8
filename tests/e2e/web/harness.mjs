// What the browser tests and benchmarks share: the built site served from
// this machine, and Debian's Chromium, headless, driven by playwright-core.
import { createServer } from "node:http";
import { existsSync } from "node:fs";
import { readFile, access } from "node:fs/promises";
import { delimiter, extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const repository = fileURLToPath(new URL("../../..", import.meta.url));
export const site = join(repository, "build-web", "site");
// Debian's Chromium, found on PATH, or where $CHROMIUM says; never a
// browser of playwright's own.
function findBrowser() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH ?? "").split(delimiter)) {
    const candidate = join(folder, "chromium");
    if (existsSync(candidate)) return candidate;
  }
  throw new Error("no chromium on PATH: apt-get install chromium (or set CHROMIUM)");
}

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".woff2": "font/woff2",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
};

// A static server for the site on a free port of the loopback address, as
// any plain host would serve it: no special headers. `extra` maps further
// paths to their HTML (the benchmarks' baselines). What it returns can be
// changed while it serves: `root`, the folder served (a new build);
// `missing`, names of files it answers 404 for; `offline`, when set, every
// request fails as with no network.
export async function serveSite(extra = {}) {
  await access(join(site, "index.html")).catch(() => {
    throw new Error(`no site in ${site}: build it with cmake --preset web && cmake --build --preset web`);
  });
  const served = { root: site, missing: [], offline: false };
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
    if (served.missing.some((name) => file.endsWith(`/${name}`))) {
      response.writeHead(404).end();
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

// Playwright passes --no-sandbox itself; the others keep Chromium from
// reaching out to a network this machine does not have.
export function launchBrowser() {
  return chromium.launch({
    executablePath: findBrowser(),
    headless: true,
    args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--no-first-run", "--disable-quic", "--disable-gpu"],
  });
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

// Waits until the program has waited for `count` typed lines in this session.
export async function waitForLineWaits(page, count) {
  await page.waitForFunction((n) => Number(document.querySelector("#screen").dataset.lineWaits) >= n,
                             count, { timeout: 10000 });
  const reached = await page.$eval("#screen", (screen) => Number(screen.dataset.lineWaits));
  if (reached !== count) {
    throw new Error(`expected the wait for line ${count}, the program is at ${reached}`);
  }
}

// Waits for the page's state, as #status gives it for machines: "loading",
// "running", "not-started", or "ended" with the exit status ("ended 0").
export function waitForStatus(page, state) {
  return page.waitForFunction((expected) => {
    const { dataset } = document.querySelector("#status");
    return [dataset.state, dataset.exitStatus].filter((part) => part !== undefined).join(" ") ===
           expected;
  }, state, { timeout: 10000 });
}
