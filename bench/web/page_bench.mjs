// The page's figures in headless Chromium, each beside a baseline measured
// in the same run:
//   1. transfer size: every file of the site (the manifest, icons and worker
//      too, whatever the build puts there), gzip -9, against the 200 KB goal;
//   2. navigation to the title frame (its rows in the DOM, from the HTML or
//      the program; and painted in its font, as presented), and
//      to the program's first wait, median of 10 loads, against
//      a static page of the same 25 rows: cold (a fresh context each, nothing
//      cached), warm (reloads in one tab), and cold on a slow phone (the CPU
//      4 times slower, 1.6 Mbit/s down, 150 ms round trips, by the DevTools
//      protocol's emulation), and cold on a slow link (the CPU 4 times
//      slower, 50 kB/s, 300 ms round trips);
//   3. idle at the first prompt for 30 s (from 3 s after it came): style recalculations, layouts, and
//      the main thread's busy time (the DevTools protocol's Performance
//      metrics), against the static page, with motion and with reduced
//      motion (no blink), against the goal of 1.5 times the static page,
//      and beside the static page with the page's cursor blinking, median
//      of 3;
//   4. key event to the updated cell (performance.now() in a capture-phase
//      keydown listener to the DOM mutation), p50 and p99 over 1,000 keys,
//      and how many landed before the next animation frame, against a page
//      whose keydown handler writes the row itself in JavaScript.
// Run by bench/web/run, which builds the page first. The DevTools protocol
// is Chromium's: the figures are Chromium's alone.
import { readdir, readFile } from "node:fs/promises";
import { join, relative } from "node:path";
import { gzipSync } from "node:zlib";
import { launchChromium } from "../../tests/e2e/web/engines/chromium.mjs";
import { repository, serveSite, site, waitForLineWaits } from "../../tests/e2e/web/harness.mjs";
import { mainThreadWork, median } from "./measure.mjs";

const loads = 10;
const slowLoads = 5;
const idleSeconds = 30;
const idleGoal = 1.5;
const settleSeconds = 3;
const idleRuns = 3;
const slowPhone = {
  cpu: 4,
  network: { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 },
};
// A slow link on a slow phone: long round trips and little throughput.
const slowLink = {
  cpu: 4,
  network: { offline: false, latency: 300, downloadThroughput: 50e3, uploadThroughput: 50e3 },
};
const keys = 1000;
const warmUpKeys = 20;

// The title frame as static text: what a page without the program would show.
const titleRows = (await readFile(join(repository, "tests", "e2e", "plain", "golden",
                                       "whole_session.txt"), "utf8")).split("\f\n")[0].split("\n");
const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;");
const baselinePage = `<!doctype html><html><head><meta charset="utf-8">
<link rel="icon" href="data:,"><link rel="stylesheet" href="style.css"></head><body><main>
<div id="screen">${titleRows.slice(0, 25).map((row) => `<div>${escape(row)}</div>`).join("")}</div>
</main><script>
  document.querySelector("#screen").dataset.lineWaits = 1;
  let line = "? ";
  document.addEventListener("keydown", (event) => {
    line = event.key === "Backspace" ? line.slice(0, -1) : line + event.key;
    document.querySelectorAll("#screen > div")[22].textContent = line;
    event.preventDefault();
  });
</script></body></html>`;

// In the page before anything else: when the title frame is complete, and
// each key's time to its DOM update.
function instrument() {
  window.bench = { titleDom: null, titlePainted: null, programWaits: null, keys: [], withinFrame: 0 };
  // The title's rows, whoever wrote them: the HTML itself or the program.
  const titleShown = () => document.querySelector("#screen > div:nth-child(2)")?.textContent.includes("Zorbi's Lab!");
  const waitsSeen = () => document.querySelector("#screen")?.dataset.lineWaits === "1";
  const check = () => {
    if (bench.titleDom === null && titleShown()) bench.titleDom = performance.now();
    if (bench.programWaits === null && waitsSeen()) bench.programWaits = performance.now();
    return bench.titleDom !== null && bench.programWaits !== null;
  };
  // The title painted in its font: the frame that first showed a row of the
  // screen, as presented. Chromium takes text for contentful only once it is
  // visible, so a row in a font still loading (font-display: block) counts
  // when the font has come. (A promise of document.fonts.load made before
  // the style sheet has applied settles at once, with no font.)
  new PerformanceObserver((list) => {
    const row = list.getEntries().find((entry) => entry.element?.parentElement?.id === "screen");
    if (bench.titlePainted === null && row) bench.titlePainted = row.startTime;
  }).observe({ type: "largest-contentful-paint", buffered: true });
  new MutationObserver((records, observer) => { if (check()) observer.disconnect(); })
    .observe(document, { subtree: true, attributes: true, attributeFilter: ["data-line-waits"],
                         childList: true, characterData: true });
  let pressed = null;
  let frameCame = false;
  addEventListener("keydown", () => {
    pressed = performance.now();
    frameCame = false;
    requestAnimationFrame(() => { frameCame = true; });
  }, true);
  const observe = () => new MutationObserver(() => {
    if (pressed === null) return;
    bench.keys.push(performance.now() - pressed);
    if (!frameCame) bench.withinFrame++;
    pressed = null;
  }).observe(document.querySelector("#screen"), { subtree: true, childList: true,
                                                  characterData: true });
  document.addEventListener("DOMContentLoaded", observe);
}

async function transferSizes() {
  const files = (await readdir(site, { recursive: true, withFileTypes: true }))
    .filter((entry) => entry.isFile())
    .map((entry) => relative(site, join(entry.parentPath ?? entry.path, entry.name))).sort();
  let raw = 0;
  let gzip = 0;
  for (const file of files) {
    const body = await readFile(join(site, file));
    raw += body.length;
    gzip += gzipSync(body, { level: 9 }).length;
  }
  return { files: files.length, raw, gzip };
}

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};

// A tab with the probes, and the slow phone's emulation where asked.
async function openTab(browser, profile) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 640 } });
  const page = await context.newPage();
  await page.addInitScript(instrument);
  if (profile) {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: profile.cpu });
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", profile.network);
  }
  return { context, page };
}

async function loadOnce(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => bench.titlePainted !== null && bench.programWaits !== null, undefined,
                             { timeout: 60000 });
  return page.evaluate(() => bench);
}

// Cold: a fresh context for each load. Warm: one tab, loaded once first and
// then again and again (the server sends no cache validators, as a plain
// host may not: what is warm is the browser, its compiled code and the
// connection).
async function loadTimes(browser, url, { warm, profile }) {
  if (warm) {
    const { context, page } = await openTab(browser, profile);
    await loadOnce(page, url);
    const times = await loadOnce(page, url);
    await context.close();
    return times;
  }
  const { context, page } = await openTab(browser, profile);
  const times = await loadOnce(page, url);
  await context.close();
  return times;
}

// The page's loads and the baseline's take turns, and which goes first
// turns too, so that both meet the machine in the same state (the first of
// a pair follows its own kind's closed context as often as the other's).
async function titleTimes(browser, urls, { count = loads, ...how } = {}) {
  const times = urls.map(() => ({ dom: [], painted: [], waits: [] }));
  for (let i = 0; i < count; i++) {
    for (let turn = 0; turn < urls.length; turn++) {
      const index = (i + turn) % urls.length;
      const url = urls[index];
      const { titleDom, titlePainted, programWaits } = await loadTimes(browser, url, how);
      times[index].dom.push(titleDom);
      times[index].painted.push(titlePainted);
      times[index].waits.push(programWaits);
    }
  }
  return times.map(({ dom, painted, waits }) => ({ dom: median(dom), painted: median(painted), waits: median(waits) }));
}

// What the main thread does in `idleSeconds` at the first prompt: the
// differences of the Performance metrics over that time.
async function idleWork(browser, url, reducedMotion = "no-preference") {
  const { context, page } = await openTab(browser, null);
  await page.emulateMedia({ reducedMotion });
  await page.goto(url);
  await waitForLineWaits(page, 1);
  await page.evaluate(() => document.fonts.ready);
  // The end of the load first: the worker's copy of the site for use
  // offline, the compiler's second tier of the WebAssembly.
  await new Promise((resolve) => setTimeout(resolve, settleSeconds * 1000));
  const work = await mainThreadWork(context, page, idleSeconds);
  await context.close();
  return work;
}

async function keyTimes(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 640 } });
  const page = await context.newPage();
  await page.addInitScript(instrument);
  await page.goto(url);
  await waitForLineWaits(page, 1);
  for (let i = 0; i < warmUpKeys + keys; i++) {
    if (i === warmUpKeys) await page.evaluate(() => { bench.keys = []; bench.withinFrame = 0; });
    await page.keyboard.press(i % 2 ? "Backspace" : "a");
  }
  await page.waitForFunction((n) => bench.keys.length >= n, keys);
  const { keys: times, withinFrame } = await page.evaluate(() => bench);
  await context.close();
  return { p50: percentile(times, 50), p99: percentile(times, 99), withinFrame, count: times.length };
}

// The static page with the page's cursor blinking on its prompt row, in the
// same style sheet's CSS animation: what any blink costs.
const blinkingBaselinePage = baselinePage.replace("</main>", '<div id="cursor"></div></main>');

const server = await serveSite({ "/baseline.html": baselinePage, "/blinking.html": blinkingBaselinePage });
const browser = await launchChromium();
try {
  const size = await transferSizes();
  const urls = [`${server.url}?ticks=0`, `${server.url}baseline.html`];
  const [title, titleBaseline] = await titleTimes(browser, urls, { warm: false });
  const [warm, warmBaseline] = await titleTimes(browser, urls, { warm: true });
  const [slow, slowBaseline] =
      await titleTimes(browser, urls, { warm: false, profile: slowPhone, count: slowLoads });
  const [slowest, slowestBaseline] =
      await titleTimes(browser, urls, { warm: false, profile: slowLink, count: slowLoads });
  // The three side by side, `idleRuns` times; the median of each figure.
  const idles = [];
  for (const motion of ["no-preference", "reduce"]) {
    const runs = [];
    for (let run = 0; run < idleRuns; run++) {
      runs.push(await Promise.all([...urls, `${server.url}blinking.html`].map((url) => idleWork(browser, url, motion))));
    }
    idles.push([motion, ...[0, 1, 2].map((index) => Object.fromEntries(
      Object.keys(runs[0][index]).map((name) => [name, median(runs.map((run) => run[index][name]))])))]);
  }
  const key = await keyTimes(browser, `${server.url}?ticks=0`);
  const keyBaseline = await keyTimes(browser, `${server.url}baseline.html`);
  const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
  const ms = (value) => `${value.toFixed(1)} ms`;
  const rows = [
    ["transfer size, gzip -9, all files", `${kb(size.gzip)} (${size.files} files)`,
     `${kb(size.raw)} uncompressed`, "≤ 200 KB", size.gzip <= 200 * 1024],
    ["navigation to the title frame in the DOM, cold, median of 10", ms(title.dom),
     ms(titleBaseline.dom) + " (static page)", "—", null],
    ...[["cold", title, loads], ["warm", warm, loads], ["slow phone, cold", slow, slowLoads],
        ["slow link, cold", slowest, slowLoads]].map(([how, page, count]) => [
      `navigation to the program's first wait (it takes over the title), ${how}, median of ${count}`,
      ms(page.waits), "—", "—", null]),
    ...[["cold", title, titleBaseline, loads], ["warm", warm, warmBaseline, loads],
        ["slow phone (CPU/4, 1.6 Mbit/s, 150 ms RTT), cold", slow, slowBaseline, slowLoads],
        ["slow link (CPU/4, 50 kB/s, 300 ms RTT), cold", slowest, slowestBaseline, slowLoads]]
      .map(([how, page, baseline, count]) => [
        `navigation to the title frame painted in its font, ${how}, median of ${count}`,
        `${ms(page.painted)} (${(page.painted / baseline.painted).toFixed(2)} ×)`,
        ms(baseline.painted) + " (static page)", "≤ 1.1 × the static page",
        page.painted <= 1.1 * baseline.painted]),
    ...idles.flatMap(([motion, idle, idleBaseline, idleBlinking]) => {
      const how = `${motion === "reduce" ? ", reduced motion" : ""}, median of ${idleRuns}`;
      return [
        [`idle at the first prompt for ${idleSeconds} s${how}: style recalculations (layouts)`,
         `${idle.recalcs} (${idle.layouts})`,
         `${idleBaseline.recalcs} (${idleBaseline.layouts}) (static page); ` +
         `${idleBlinking.recalcs} (${idleBlinking.layouts}) (static page, blinking cursor)`, "—", null],
        [`idle at the first prompt for ${idleSeconds} s${how}: main thread busy (of it style)`,
         `${ms(idle.busy)} (${ms(idle.style)}), ${(idle.busy / idleBaseline.busy).toFixed(2)} ×, ` +
         `${(idle.busy / (idleSeconds * 10)).toFixed(2)} % of a core`,
         `${ms(idleBaseline.busy)} (${ms(idleBaseline.style)}) (static page); ` +
         `${ms(idleBlinking.busy)} (${ms(idleBlinking.style)}) (static page, blinking cursor)`,
         `≤ ${idleGoal} × the static page`, idle.busy <= idleGoal * idleBaseline.busy],
      ];
    }),
    [`key event to the DOM update, p50, ${key.count} keys`, ms(key.p50),
     ms(keyBaseline.p50) + " (JavaScript echo)", "—", null],
    [`key event to the DOM update, p99, ${key.count} keys`, ms(key.p99),
     ms(keyBaseline.p99) + " (JavaScript echo)", "≤ one frame (16.7 ms)", key.p99 <= 1000 / 60],
    ["keys updated before the next animation frame", `${key.withinFrame} of ${key.count}`,
     `${keyBaseline.withinFrame} of ${keyBaseline.count} (JavaScript echo)`, "all",
     key.withinFrame === key.count],
  ];
  console.log("| metric | page | baseline | goal | met? |");
  console.log("|---|---|---|---|---|");
  for (const [metric, value, baseline, goal, met] of rows) {
    console.log(`| ${metric} | ${value} | ${baseline} | ${goal} | ${met === null ? "—" : met ? "yes" : "no"} |`);
  }
} finally {
  await browser.close();
  server.close();
}
