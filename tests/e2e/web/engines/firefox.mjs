// Debian's Firefox ESR, headless, through puppeteer-core over WebDriver
// BiDi: keys and pointers as input.performActions, which Firefox turns into
// the events of a real keyboard, mouse or touch screen.
import puppeteer from "puppeteer-core";
import { FacadeContext, FacadePage, fixedClockScript } from "./facade.mjs";
import { findOnPath } from "./find.mjs";

// What Firefox's own keys are called in puppeteer's BiDi key table.
const bidiNames = { AltGraph: "AltRight" };

class FirefoxDriver {
  constructor(page, viewport, hasTouch) {
    this.page = page;
    this.viewport = viewport;
    this.hasTouch = hasTouch;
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
  async screenshot() { return Buffer.from(await this.page.screenshot({ type: "png" })); }
  async goto(url) { await this.page.goto(url); }
  async setViewport({ width, height }) {
    this.viewport = { width, height };
    await this.page.setViewport({ width, height, hasTouch: this.hasTouch });
  }
  setFixedTime(time) { return this.page.evaluateOnNewDocument(fixedClockScript(time)); }
  addInitScript(source) { return this.page.evaluateOnNewDocument(source); }
  close() { return this.page.close(); }
}

export async function launchFirefox() {
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.FIREFOX ?? findOnPath("firefox-esr", "firefox"),
    headless: true,
    extraPrefsFirefox: {
      // The asynchronous clipboard without a user's click first, as the
      // tests' permission grants give it in Chromium.
      "dom.events.testing.asyncClipboard": true,
      "browser.shell.checkDefaultBrowser": false,
      "app.update.enabled": false,
      "network.captive-portal-service.enabled": false,
    },
  });
  const open = async (options = {}) => {
    const viewport = options.viewport ?? { width: 1280, height: 720 };
    const hasTouch = Boolean(options.hasTouch);
    const firefoxContext = await browser.createBrowserContext();
    const context = new FacadeContext(async (owner) => {
      const page = await firefoxContext.newPage();
      const driver = new FirefoxDriver(page, viewport, hasTouch);
      await driver.setViewport(viewport);
      if (options.timezoneId) await page.emulateTimezone(options.timezoneId);
      const facade = new FacadePage(driver, owner);
      page.on("pageerror", (error) => facade.emitError(error.message));
      return facade;
    }, () => firefoxContext.close());
    return context;
  };
  return {
    engine: "firefox",
    newContext: open,
    async newPage(options) { return (await open(options)).newPage(); },
    close: () => browser.close(),
  };
}
