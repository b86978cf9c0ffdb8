// A shared link's replay in headless Chromium, beside a fresh start in the
// same run: the time from navigation to the program's wait for the next
// line, for a link of a session of 10,000 typed lines (the log-in, then
// questions to Zorbi), and for the page with ?ticks alone (the title's
// wait); median of 7 cold loads each (a fresh context each, taking turns).
// The difference is the replay: the keys inflated, checked, taken, and the
// session kept in the tab. Also the link's length. Run by bench/web/run.
import { deflateRawSync } from "node:zlib";
import { launchChromium } from "../../tests/e2e/web/engines/chromium.mjs";
import { serveSite } from "../../tests/e2e/web/harness.mjs";
import { median } from "./measure.mjs";

const ticks = 47130;
const questions = 10000;
const loads = 7;
const lines = ["x", "", "", "", "", "", "", "Bob", "1", ...Array(questions).fill("Will it rain?")];
// The key record Share makes: each character's code, Enter as 13.
const record = Buffer.from(lines.map((line) => `${line}\r`).join(""), "latin1");
const keys = deflateRawSync(record, { level: 6 }).toString("base64url");

// Records when the program first waits for line `wanted` and when the
// kept session is in the tab's storage.
function probe(wanted) {
  window.bench = { waits: null };
  new MutationObserver(() => {
    if (bench.waits === null && Number(document.querySelector("#screen").dataset.lineWaits) >= wanted) {
      bench.waits = performance.now();
    }
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ["data-line-waits"] });
}

const server = await serveSite();
const browser = await launchChromium();

async function loadOnce(url, wanted) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 640 } });
  const page = await context.newPage();
  await page.addInitScript(`(${probe.toString()})(${wanted})`);
  await page.goto(url);
  await page.waitForFunction(() => bench.waits !== null, undefined, { timeout: 60000 });
  const time = await page.evaluate(() => bench.waits);
  const waits = await page.$eval("#screen", (screen) => Number(screen.dataset.lineWaits));
  if (waits !== wanted) throw new Error(`the program waits for line ${waits}, not ${wanted}`);
  await context.close();
  return time;
}

const fresh = `${server.url}?ticks=${ticks}`;
const link = `${server.url}?ticks=${ticks}&columns=80&keys=${keys}`;
const times = { fresh: [], link: [] };
await loadOnce(fresh, 1);  // the machine's first load, not counted
for (let i = 0; i < loads; i++) {
  const order = i % 2 ? ["link", "fresh"] : ["fresh", "link"];
  for (const kind of order) {
    times[kind].push(kind === "fresh" ? await loadOnce(fresh, 1) : await loadOnce(link, lines.length + 1));
  }
}
await browser.close();
server.close();

const ms = (value) => `${value.toFixed(0)} ms`;
console.log("| metric | page | baseline |");
console.log("|---|---|---|");
console.log(`| navigation to the next line's wait, link of ${questions.toLocaleString("en")} typed lines ` +
            `vs fresh start (median of ${loads} cold loads) | ${ms(median(times.link))} | ${ms(median(times.fresh))} |`);
console.log(`| the replay alone (difference of the medians) | ${ms(median(times.link) - median(times.fresh))} | — |`);
console.log(`| the link's length | ${link.length.toLocaleString("en")} characters ` +
            `(${record.length.toLocaleString("en")} bytes of keys) | — |`);
