// Variants measured side by side (not part of bench/web/run): ways of
// blinking the cursor on the static page, idle at its prompt, and variants
// of index.html, the title's paint on a cold load.
//   node bench/web/variants.mjs idle [seconds] [runs] [indices]
//   node bench/web/variants.mjs title [loads] [unused] [indices]
// where indices (say 0,1,5) pick variants by their place in the lists below.
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { launchChromium } from "../../tests/e2e/web/engines/chromium.mjs";
import { repository, serveSite, site } from "../../tests/e2e/web/harness.mjs";
import { mainThreadWork, median } from "./measure.mjs";

const [what = "idle", first, second, only] = process.argv.slice(2);
const chosen = (names) => (only ? only.split(",").map(Number) : names.map((_, i) => i));

const titleRows = (await readFile(join(repository, "tests", "e2e", "plain", "golden",
                                       "whole_session.txt"), "utf8")).split("\f\n")[0].split("\n");
const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;");
const staticPage = (head = "", cursor = "") => `<!doctype html><html><head><meta charset="utf-8">
<link rel="icon" href="data:,"><link rel="stylesheet" href="style.css">${head}</head><body><main>
<div id="screen">${titleRows.slice(0, 25).map((row) => `<div>${escape(row)}</div>`).join("")}</div>
${cursor}</main></body></html>`;

// Two frames of one pixel, light grey 0.27 s then black 0.26 s, looping.
const gif = Buffer.from([
  ...Buffer.from("GIF89a"), 1, 0, 1, 0, 0x80, 0, 0, 0xaa, 0xaa, 0xaa, 0, 0, 0,
  0x21, 0xff, 0x0b, ...Buffer.from("NETSCAPE2.0"), 3, 1, 0, 0, 0,
  0x21, 0xf9, 4, 0, 27, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0,
  0x21, 0xf9, 4, 0, 26, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4c, 1, 0, 0x3b,
]).toString("base64");
const edges = (on, off) => `@keyframes edge { 0%, 49.9% { ${on} } 50%, 99.9% { ${off} } 100% { ${on} } }`;
const cursorVariants = {
  "no cursor": staticPage(),
  "steps(1) opacity (today)": staticPage("", '<div id="cursor"></div>'),
  "linear, near-vertical edges, opacity": staticPage(
    `<style>${edges("opacity: 1", "opacity: 0")} #cursor { animation: edge 0.53s linear infinite; }</style>`,
    '<div id="cursor"></div>'),
  "linear, near-vertical edges, transform": staticPage(
    `<style>${edges("transform: none", "transform: scaleY(0)")} #cursor { animation: edge 0.53s linear infinite; }</style>`,
    '<div id="cursor"></div>'),
  "steps(1) opacity, will-change": staticPage(
    "<style>#cursor { will-change: opacity; }</style>", '<div id="cursor"></div>'),
  "steps(1) opacity, 100 blinks an iteration": staticPage(
    `<style>@keyframes many { ${Array.from({ length: 100 }, (_, i) => `${i}% { opacity: 1 } ${i + 0.5}% { opacity: 0 }`).join(" ")} 100% { opacity: 1 } }
     #cursor { animation: many 53s steps(1) infinite; }</style>`, '<div id="cursor"></div>'),
  // Not the compositor's: a worker draws the blink into a canvas of its own,
  // which it hands to the compositor without the page's main thread.
  "worker's OffscreenCanvas": staticPage("", `<canvas id="cursor" width="10" height="2" style="animation: none; background: none"></canvas><script>
    const canvas = document.querySelector("#cursor").transferControlToOffscreen();
    const worker = new Worker(URL.createObjectURL(new Blob([\`onmessage = ({ data: canvas }) => {
      const context = canvas.getContext("2d");
      let on = false;
      const blink = () => { on = !on; context.fillStyle = on ? "#aaa" : "#000"; context.fillRect(0, 0, 10, 2); };
      blink();
      setInterval(blink, 265);
    };\`])));
    worker.postMessage(canvas, [canvas]);
  </script>`),
  "animated GIF": staticPage(
    `<style>#cursor { animation: none; background: url(data:image/gif;base64,${gif}) 0 0 / 100% 100%; image-rendering: pixelated; }</style>`,
    '<div id="cursor"></div>'),
};

const browser = await launchChromium();
async function idleWork(url, seconds) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 640 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.evaluate(() => document.fonts.ready);
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const work = await mainThreadWork(context, page, seconds);
  await context.close();
  return work;
}

// The title painted in its font: the first largest-contentful-paint entry
// that is a row of the screen.
function probe() {
  window.painted = null;
  new PerformanceObserver((list) => {
    const row = list.getEntries().find((entry) => entry.element?.parentElement?.id === "screen");
    if (window.painted === null && row) window.painted = row.startTime;
  }).observe({ type: "largest-contentful-paint", buffered: true });
}
async function coldPaint(url) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 640 } });
  const page = await context.newPage();
  await page.addInitScript(probe);
  await page.goto(url);
  await page.waitForFunction(() => window.painted !== null, undefined, { timeout: 60000 });
  const painted = await page.evaluate(() => window.painted);
  await context.close();
  return painted;
}

try {
  if (what === "idle") {
    const seconds = Number(first ?? 30), runs = Number(second ?? 3);
    const server = await serveSite(Object.fromEntries(
      Object.values(cursorVariants).map((page, i) => [`/v${i}.html`, page])));
    const names = Object.keys(cursorVariants);
    const all = names.map(() => []);
    const picked = chosen(names);
    for (let run = 0; run < runs; run++) {
      const results = await Promise.all(picked.map((i) => idleWork(`${server.url}v${i}.html`, seconds)));
      results.forEach((result, j) => all[picked[j]].push(result));
    }
    const none = median(all[0].map((r) => r.busy));
    picked.forEach((i) => { const name = names[i];
      const busy = median(all[i].map((r) => r.busy));
      console.log(`| ${name} | ${busy.toFixed(1)} ms (${(busy / none).toFixed(2)} ×) | ` +
                  `${median(all[i].map((r) => r.recalcs))} | ${all[i].map((r) => r.busy.toFixed(1)).join(", ")} |`);
    });
    await server.close?.();
  } else {
    const loads = Number(first ?? 20);
    const index = await readFile(join(site, "index.html"), "utf8");
    const without = (pattern) => index.replace(pattern, "");
    const head = (name) => index.match(new RegExp(`<(meta http-equiv="Content-Security-Policy|link rel="${name}")[^>]*>\\n`, "g")).join("");
    const csp = index.match(/<meta http-equiv="Content-Security-Policy"[^>]*>\n/)[0];
    const links = index.match(/<link rel="(manifest|icon|apple-touch-icon)"[^>]*>\n/g).join("");
    const loads2 = index.match(/<link rel="(preload|stylesheet)"[^>]*>\n/g).join("");
    const reordered = (order) => index.replace(csp, "").replace(links, "").replace(loads2, "")
      .replace("</head>", `${order}</head>`);
    const pages = {
      "page as built": index,
      "static page": staticPage(),
      "no CSP, manifest, icons": index.replace(csp, "").replace(links, ""),
      "font, style sheet, CSP, manifest, icons": reordered(loads2 + csp + links),
      "CSP, font, style sheet, manifest, icons": reordered(csp + loads2 + links),
      "no manifest": index.replace(/<link rel="manifest"[^>]*>\n/, ""),
      "no CSP": index.replace(csp, ""),
      "no icon links": index.replace(/<link rel="(icon|apple-touch-icon)"[^>]*>\n/g, ""),
      "CSP default-src 'self' alone": index.replace(csp, `<meta http-equiv="Content-Security-Policy" content="default-src 'self'">\n`),
      "CSP without 'wasm-unsafe-eval'": index.replace(csp, csp.replace(" 'wasm-unsafe-eval'", "")),
      "no script": index.replace(/<script[^>]*><\/script>\n/, ""),
      "page.js fetched at once, run after the first frame": index.replace(/<script[^>]*><\/script>\n/,
        '<script src="boot.js" defer></script>\n').replace(loads2, `${loads2}<link rel="preload" href="page.js" as="script">\n`),
      "CSP after the style sheet": index.replace(csp, "").replace(loads2, loads2 + csp),
    };
    const boot = `requestAnimationFrame(() => setTimeout(() => document.body.append(
      Object.assign(document.createElement("script"), { src: "page.js" }))));`;
    const server = await serveSite({ "/boot.js": boot,
                                     ...Object.fromEntries(Object.values(pages).map((page, i) => [`/t${i}.html`, page])) });
    const names = Object.keys(pages);
    const times = names.map(() => []);
    const picked = chosen(names);
    for (let i = 0; i < loads; i++) {
      for (let turn = 0; turn < picked.length; turn++) {
        const which = picked[(i + turn) % picked.length];
        times[which].push(await coldPaint(`${server.url}t${which}.html`));
      }
    }
    const base = median(times[1]);
    picked.forEach((i) => { const name = names[i]; console.log(
      `| ${name} | ${median(times[i]).toFixed(1)} ms (${(median(times[i]) / base).toFixed(2)} ×) |`); });
  }
} finally {
  await browser.close();
}
process.exit(0);
