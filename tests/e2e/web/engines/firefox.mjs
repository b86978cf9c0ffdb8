// Debian's Firefox ESR, headless, through puppeteer-core over WebDriver
// BiDi: keys and pointers as input.performActions, which Firefox turns into
// the events of a real keyboard, mouse or touch screen.
import { mkdir, mkdtemp, readdir, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { FacadeContext, FacadePage, fixedClockScript } from "./facade.mjs";
import { findOnPath } from "./find.mjs";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What Firefox's own keys are called in puppeteer's BiDi key table.
const bidiNames = { AltGraph: "AltRight" };

class FirefoxDriver {
  constructor(page, viewport, downloads) {
    this.page = page;
    this.viewport = viewport;
    this.downloads = downloads;
  }
  evaluate(source) { return this.page.evaluate(source); }
  async keyActions(actions) {
    for (const action of actions) {
      if ("down" in action) await this.page.keyboard.down(bidiNames[action.down] ?? action.down);
      else await this.page.keyboard.up(bidiNames[action.up] ?? action.up);
    }
  }
  async pointer({ type, x, y, clicks }) {
    if (type === "touch") {
      await this.page.touchscreen.tap(x, y);
    } else {
      await this.page.mouse.click(x, y, { count: clicks });
    }
  }
  pointerMove({ x, y }) { return this.page.mouse.move(x, y); }
  async pointerButton(direction, { x, y }) {
    await this.page.mouse.move(x, y);
    await (direction === "down" ? this.page.mouse.down() : this.page.mouse.up());
  }
  async screenshot() { return Buffer.from(await this.page.screenshot({ type: "png" })); }
  async goto(url) { await this.page.goto(url); }
  async reload() { await this.page.reload(); }
  // With the context's device-pixel ratio (a zoom of the browser's, or a
  // phone's screen), where it asked for one.
  async setViewport({ width, height }) {
    this.viewport = { width, height };
    await this.page.setViewport({ width, height, deviceScaleFactor: this.deviceScaleFactor });
  }
  setFixedTime(time) { return this.page.evaluateOnNewDocument(fixedClockScript(time)); }
  addInitScript(source) { return this.page.evaluateOnNewDocument(source); }
  // The next file to appear, whole, in the context's download folder.
  async nextDownload() {
    const before = new Set(await readdir(this.downloads));
    for (const deadline = Date.now() + 10000; Date.now() < deadline; await pause(50)) {
      const names = (await readdir(this.downloads)).filter((name) => !before.has(name) && !name.endsWith(".part"));
      if (names.length) return { path: async () => join(this.downloads, names[0]) };
    }
    throw new Error("no download in 10 s");
  }
  close(options) { return this.page.close(options); }
}

// Preferences that no driver command changes while Firefox runs, so each
// set of them is a Firefox of its own, started when a context first asks.
function preferences({ hasTouch, forcedColors }) {
  return {
    // The asynchronous clipboard without a user's click first, as the
    // tests' permission grants give it in Chromium.
    "dom.events.testing.asyncClipboard": true,
    "browser.shell.checkDefaultBrowser": false,
    "app.update.enabled": false,
    "network.captive-portal-service.enabled": false,
    ...(hasTouch ? {
      // A phone's touch screen: touch points and a coarse pointer, as the
      // page asks of the device (WebDriver BiDi's touch override is not in
      // this Firefox).
      "dom.maxtouchpoints.testing.value": 5,
      "dom.w3c_touch_events.enabled": 1,
      "ui.primaryPointerCapabilities": 1,
      "ui.allPointerCapabilities": 1,
    } : {}),
    // Forced colours, as Windows High Contrast gives them: Firefox's
    // "never use the page's colours".
    ...(forcedColors === "active" ? { "browser.display.document_color_use": 2 } : {}),
  };
}

// With `display`, its windows show on that X display, focused as a
// person's are: puppeteer's focus test mode, which lets a window without
// the X focus act as focused, also keeps GTK's input method from composing
// (after a dead key even a plain text area would type "e" for "´ e").
export async function launchFirefox({ display } = {}) {
  const executablePath = process.env.FIREFOX ?? findOnPath("firefox-esr", "firefox");
  const downloads = await mkdtemp(join(tmpdir(), "zorbis-lab-downloads-"));
  const browsers = new Map();
  const browserFor = (options) => {
    const key = JSON.stringify([Boolean(options.hasTouch), options.forcedColors ?? "none"]);
    if (!browsers.has(key)) {
      browsers.set(key, puppeteer.launch({
        browser: "firefox", executablePath, headless: !display,
        // Past this puppeteer kills the Firefox it started and fails.
        timeout: 30000,
        extraPrefsFirefox: { ...preferences(options), ...(display ? { "focusmanager.testmode": false } : {}) },
        ...(display ? { env: { ...process.env, DISPLAY: display } } : {}),
      }));
    }
    return browsers.get(key);
  };
  await browserFor({});
  let contexts = 0;
  const open = async (options = {}) => {
    const viewport = options.viewport ?? { width: 1280, height: 720 };
    const browser = await browserFor(options);
    const folder = join(downloads, String(++contexts));
    await mkdir(folder);
    const firefoxContext = await browser.createBrowserContext({
      downloadBehavior: { policy: "allow", downloadPath: folder },
    });
    const context = new FacadeContext(async (owner) => {
      const page = await firefoxContext.newPage();
      const driver = new FirefoxDriver(page, viewport, folder);
      driver.deviceScaleFactor = options.deviceScaleFactor;
      await driver.setViewport(viewport);
      if (options.timezoneId) await page.emulateTimezone(options.timezoneId);
      const facade = new FacadePage(driver, owner);
      page.on("pageerror", (error) => facade.emitError(error.message));
      page.on("console", (message) => facade.emit("console", { type: () => message.type(), text: () => message.text() }));
      page.on("dialog", (dialog) => facade.emit("dialog", {
        type: () => dialog.type(), accept: () => dialog.accept(), dismiss: () => dialog.dismiss(),
      }));
      page.on("close", () => facade.markClosed());
      return facade;
    }, () => firefoxContext.close());
    return context;
  };
  return {
    engine: "firefox",
    display,
    newContext: open,
    async newPage(options) { return (await open(options)).newPage(); },
    async close() {
      await Promise.allSettled([...browsers.values()].map(async (browser) => (await browser).close()));
      await rm(downloads, { recursive: true, force: true });
    },
  };
}
