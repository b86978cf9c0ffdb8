// The title screen as a PNG: `node tests/e2e/web/screenshot.mjs [file]` writes
// docs/screenshot.png (or `file`) from the built site, 960 by 600 pixels.
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { launchBrowser, repository, serveSite, waitForLineWaits } from "./harness.mjs";

export async function titleScreenshot(page) {
  await page.evaluate(() => document.fonts.ready);
  return page.screenshot({ type: "png" });
}

// The share of pixels that are not black, counted by the browser's own
// image decoder.
export function litFraction(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    let lit = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] + data[i + 1] + data[i + 2] > 96) lit++;
    }
    return lit / (image.width * image.height);
  }, png.toString("base64"));
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const file = process.argv[2] ?? join(repository, "docs", "screenshot.png");
  const server = await serveSite();
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage({ viewport: { width: 960, height: 600 } });
    await page.goto(`${server.url}?ticks=0`);
    await waitForLineWaits(page, 1);
    await writeFile(file, await titleScreenshot(page));
    console.log(`wrote ${file}`);
  } finally {
    await browser.close();
    server.close();
  }
}
