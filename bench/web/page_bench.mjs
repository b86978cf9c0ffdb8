// The page's figures, each beside a baseline measured in the same run:
//   1. transfer size: every file of the site, gzip -9, against the 200 KB goal;
//   2. navigation to the complete title frame (its rows in the DOM, the font
//      loaded, the next animation frame painted), median of 10 cold loads,
//      against a static page of the same 25 rows;
//   3. key event to the updated cell (performance.now() in a capture-phase
//      keydown listener to the DOM mutation), p50 and p99 over 1,000 keys,
//      and how many landed before the next animation frame, against a page
//      whose keydown handler writes the row itself in JavaScript.
// Run by bench/web/run, which builds the page first.
import { readdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { launchBrowser, serveSite, site, waitForLineWaits } from "../../tests/e2e/web/harness.mjs";

const loads = 10;
const keys = 1000;
const warmUpKeys = 20;

// The title frame as static text: what a page without the program would show.
const titleRows = (await readFile(join(site, "..", "..", "tests", "e2e", "plain", "golden",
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
  window.bench = { titleDom: null, titlePainted: null, keys: [], withinFrame: 0 };
  const waitsSeen = () => document.querySelector("#screen")?.dataset.lineWaits === "1";
  new MutationObserver((records, observer) => {
    if (!waitsSeen()) return;
    observer.disconnect();
    bench.titleDom = performance.now();
    document.fonts.ready.then(() => requestAnimationFrame(() => {
      bench.titlePainted = performance.now();
    }));
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ["data-line-waits"],
                         childList: true });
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
  const files = (await readdir(site)).sort();
  let raw = 0;
  let gzip = 0;
  for (const file of files) {
    const body = await readFile(join(site, file));
    raw += body.length;
    gzip += gzipSync(body, { level: 9 }).length;
  }
  return { files: files.length, raw, gzip };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length % 2 ? sorted[(sorted.length - 1) / 2]
                           : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};

async function loadTimes(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 640 } });
  const page = await context.newPage();
  await page.addInitScript(instrument);
  await page.goto(url);
  await page.waitForFunction(() => bench.titlePainted !== null);
  const times = await page.evaluate(() => bench);
  await context.close();
  return times;
}

// The page's loads and the baseline's take turns, so that both meet the
// machine in the same state.
async function titleTimes(browser, urls) {
  const times = urls.map(() => ({ dom: [], painted: [] }));
  for (let i = 0; i < loads; i++) {
    for (const [index, url] of urls.entries()) {
      const { titleDom, titlePainted } = await loadTimes(browser, url);
      times[index].dom.push(titleDom);
      times[index].painted.push(titlePainted);
    }
  }
  return times.map(({ dom, painted }) => ({ dom: median(dom), painted: median(painted) }));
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

const server = await serveSite({ "/baseline.html": baselinePage });
const browser = await launchBrowser();
try {
  const size = await transferSizes();
  const [title, titleBaseline] =
      await titleTimes(browser, [`${server.url}?ticks=0`, `${server.url}baseline.html`]);
  const key = await keyTimes(browser, `${server.url}?ticks=0`);
  const keyBaseline = await keyTimes(browser, `${server.url}baseline.html`);
  const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
  const ms = (value) => `${value.toFixed(1)} ms`;
  const rows = [
    ["transfer size, gzip -9, all files", `${kb(size.gzip)} (${size.files} files)`,
     `${kb(size.raw)} uncompressed`, "≤ 200 KB", size.gzip <= 200 * 1024],
    ["navigation to the title frame in the DOM, median of 10", ms(title.dom),
     ms(titleBaseline.dom) + " (static page)", "—", null],
    ["navigation to the title frame painted, font loaded, median of 10", ms(title.painted),
     ms(titleBaseline.painted) + " (static page)", "≤ 150 ms", title.painted <= 150],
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
