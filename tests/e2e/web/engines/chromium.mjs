// Debian's Chromium, headless, through playwright-core over the DevTools
// protocol: playwright's own Page is the API the tests are written to, with
// one addition below.
import { chromium } from "playwright-core";
import { findOnPath } from "./find.mjs";
import { refuseAsync } from "./facade.mjs";
import { parseChord } from "./keys.mjs";

// Playwright's keyboard knows a US layout only; a character that layout has
// not (é, €) comes as a keyboard of another layout sends it: a key event
// whose key is the character, through the DevTools protocol.
function pressAnyCharacter(page) {
  const press = page.keyboard.press.bind(page.keyboard);
  page.keyboard.press = async (chord, options) => {
    const { modifiers, key } = parseChord(chord);
    if (modifiers.length || [...key].length !== 1 || key <= "\u007f") return press(chord, options);
    const cdp = await page.context().newCDPSession(page);
    try {
      await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key, text: key, unmodifiedText: key });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key });
    } finally {
      await cdp.detach();
    }
  };
  return page;
}

// Playwright takes an async predicate's promise for a true value at once.
function refuseAsyncWaits(page) {
  const waitForFunction = page.waitForFunction.bind(page);
  page.waitForFunction = (fn, ...rest) => {
    refuseAsync(fn);
    return waitForFunction(fn, ...rest);
  };
  return page;
}

function withPages(context) {
  const newPage = context.newPage.bind(context);
  context.newPage = async () => refuseAsyncWaits(pressAnyCharacter(await newPage()));
  return context;
}

// Playwright passes --no-sandbox itself; the others keep Chromium from
// reaching out to a network this machine does not have.
// With `display`, its windows show on that X display.
export async function launchChromium({ display } = {}) {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? findOnPath("chromium"),
    headless: !display,
    ...(display ? { env: { ...process.env, DISPLAY: display } } : {}),
    // A browser that does not start fails the tests rather than hangs them
    // (playwright kills what it started).
    timeout: 30000,
    args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--no-first-run", "--disable-quic", "--disable-gpu"],
  });
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options) => withPages(await newContext(options));
  browser.newPage = async (options) => (await browser.newContext(options)).newPage();
  browser.engine = "chromium";
  browser.display = display;
  return browser;
}
