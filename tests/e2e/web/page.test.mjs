// The page in headless Chromium: real key events, paste, the two text
// modes, the end and a new start, as a visitor meets them.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFile, mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import {
  launchBrowser, repository, screenRows, serveSite, waitForLineWaits, waitForStatus, windowText,
} from "./harness.mjs";
import { titleScreenshot, litFraction } from "./screenshot.mjs";

const golden = join(repository, "tests", "e2e", "plain", "golden");
const goldenTicks = 47130;
const toMenu = ["x", "", "", "", "", "", "", "Bob"];
const menuRows = [
  "Input 1 to open a port to Zorbi, Input 2 to open a port to A & B, or",
  "input 3 to close the connection to Zorbi's Lab.",
];

let server;
let browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

async function open(query = `?ticks=${goldenTicks}`, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 640 }, ...options });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.errors = errors;
  return { context, page, query };
}

async function start(query, options) {
  const opened = await open(query, options);
  await opened.page.goto(server.url + opened.query);
  return opened;
}

// A key as a keyboard sends it. Characters that the US layout playwright
// knows has not (é, €) come as they would from another layout.
async function press(page, key) {
  if ([...key].length === 1 && key > "\u007f") {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key, text: key, unmodifiedText: key });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key });
    await cdp.detach();
  } else {
    await page.keyboard.press(key);
  }
}

// Types a line as key events, one a character, and Enter.
async function typeLine(page, line) {
  for (const character of line) {
    await page.keyboard.press(character);
  }
  await page.keyboard.press("Enter");
}

// Types each line when the program waits for it, from the session's start.
async function typeLines(page, lines) {
  for (const [index, line] of lines.entries()) {
    await waitForLineWaits(page, index + 1);
    await typeLine(page, line);
  }
}

async function row(page, number) {
  return (await screenRows(page))[number - 1].replace(/ +$/, "");
}

// Waits for a row to read `expected`; fails with what it read instead.
async function rowBecomes(page, number, expected) {
  try {
    await page.waitForFunction(([n, text]) =>
      document.querySelectorAll("#screen > div")[n - 1].textContent.replace(/ +$/, "") === text,
    [number, expected], { timeout: 5000 });
  } catch {
    assert.equal(await row(page, number), expected, `row ${number}`);
  }
}

async function replayGolden(page) {
  const keys = (await readFile(join(golden, "whole_session.keys"), "utf8")).split("\n").slice(0, -1);
  const frames = (await readFile(join(golden, "whole_session.txt"), "utf8")).split("\f\n");
  assert.equal(frames.length, keys.length + 1);
  for (const [index, line] of keys.entries()) {
    await waitForLineWaits(page, index + 1);
    assert.equal(await windowText(page), frames[index], `the frame before line ${index + 1}`);
    await typeLine(page, line);
  }
  await waitForStatus(page, "ended 0");
  assert.equal(await windowText(page), frames.at(-1), "the last frame");
}

describe("the recorded session", () => {
  it("typed as key events with ?ticks shows every frame of the plain transcript", async () => {
    const { context, page } = await start();
    await replayGolden(page);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  it("replays the same from the local time of day that gives the same tick count", async () => {
    // 00:43:08.660 falls in tick 47130 (ticks of 65536/1193180 s since midnight).
    const { context, page } = await open("", { timezoneId: "America/New_York" });
    await page.clock.setFixedTime(new Date("2026-06-01T00:43:08.660-04:00"));
    await page.goto(server.url);
    await replayGolden(page);
    await context.close();
  });
});

describe("the keys", () => {
  // Typed at the title screen's prompt on row 23, which echoes every key.
  const cases = [
    { name: "Backspace erases one character", keys: ["a", "b", "Backspace", "c"], shows: "? ac" },
    { name: "the Left arrow erases one character", keys: ["a", "b", "ArrowLeft", "c"], shows: "? ac" },
    { name: "Ctrl-H erases, as on the terminal", keys: ["a", "b", "Control+h"], shows: "? a" },
    { name: "Esc erases the line", keys: ["a", "b", "c", "Escape", "d"], shows: "? d" },
    { name: "Shift gives capitals and nothing alone", keys: ["x", "Shift", "Shift+KeyY"], shows: "? xY" },
    { name: "a character of code page 437", keys: ["é", "£", "ß"], shows: "? é£ß" },
    { name: "a character without a glyph is code 0", keys: ["x", "€", "y"], shows: "? x y" },
    { name: "Ctrl with a letter is its control code", keys: ["Control+c", "Control+z", "Control+d"],
      shows: "? ♥→♦" },
    { name: "Ctrl-I is code 9, as Tab on the terminal", keys: ["Control+i", "x"], shows: "? ○x" },
    { name: "Shift+Tab is code 0, as on the terminal", keys: ["x", "Shift+Tab", "y"], shows: "? x y" },
    { name: "other keys are code 0", keys: ["x", "F1", "ArrowUp", "Delete", "Home", "Alt+a", "y"],
      shows: "? x     y" },
  ];
  for (const test of cases) {
    it(test.name, async () => {
      const { context, page } = await start();
      await waitForLineWaits(page, 1);
      for (const key of test.keys) {
        await press(page, key);
      }
      await rowBecomes(page, 23, test.shows);
      await context.close();
    });
  }

  it("Enter ends the line", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    await page.keyboard.press("Enter");
    await waitForLineWaits(page, 2);
    await rowBecomes(page, 1, "The character Zorbi is the property of Starlight Comics Inc.");
    await context.close();
  });

  it("text a soft keyboard types arrives as characters", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    await page.keyboard.insertText("hé░");
    await rowBecomes(page, 23, "? hé░");
    await context.close();
  });
});

describe("paste", () => {
  async function paste(page, text) {
    await page.evaluate((pasted) => {
      const data = new DataTransfer();
      data.setData("text/plain", pasted);
      document.querySelector("#keys").dispatchEvent(
        new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    }, text);
  }

  it("a line end is a blank and ends nothing", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    await paste(page, "ab\ncd\r\n");
    await page.keyboard.press("z");
    await rowBecomes(page, 23, "? ab cd  z");
    assert.equal(await page.$eval("#screen", (s) => s.dataset.lineWaits), "1");
    await context.close();
  });

  it("code-page-437 characters give their codes, editing glyphs and Esc none", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    await paste(page, "é░☺\u00a0♪◘←\u001bx");
    await rowBecomes(page, 23, "? é░☺\u00a0    x");
    await context.close();
  });

  it("the real clipboard, pasted with Ctrl-Shift-V", async () => {
    const { context, page } = await start();
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    await waitForLineWaits(page, 1);
    await page.evaluate(() => navigator.clipboard.writeText("Zorbi ♥\n"));
    // Ctrl-Shift-V as the browser's own paste command.
    const cdp = await context.newCDPSession(page);
    const v = { key: "V", code: "KeyV", windowsVirtualKeyCode: 86, modifiers: 2 | 8 };
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", commands: ["paste"], ...v });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...v });
    await page.keyboard.press("!");
    await rowBecomes(page, 23, "? Zorbi ♥ !");
    await context.close();
  });
});

describe("the screen", () => {
  it("has 25 rows of 80 glyphs, light grey on black, no scroll bars, a blinking cursor", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    const rows = await screenRows(page);
    assert.equal(rows.length, 25);
    assert.deepEqual(rows.map((text) => [...text].length), Array(25).fill(80));
    const look = await page.evaluate(() => {
      const screen = getComputedStyle(document.querySelector("#screen"));
      const cursor = document.querySelector("#cursor");
      const root = document.documentElement;
      return {
        colour: screen.color, background: getComputedStyle(root).backgroundColor,
        font: screen.fontFamily, fontLoaded: document.fonts.check(`16px "CP437 Mono"`, "░▒▓☺"),
        scrolls: root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight,
        cursor: [cursor.hidden, getComputedStyle(cursor).getPropertyValue("--row").trim(),
                 getComputedStyle(cursor).getPropertyValue("--column").trim(),
                 getComputedStyle(cursor).animationName],
      };
    });
    assert.equal(look.colour, "rgb(170, 170, 170)");
    assert.equal(look.background, "rgb(0, 0, 0)");
    assert.match(look.font, /CP437 Mono/);
    assert.equal(look.fontLoaded, true);
    assert.equal(look.scrolls, false);
    assert.deepEqual(look.cursor, [false, "23", "3", "blink"]);
    await context.close();
  });

  it("starts in 40 columns on a narrow viewport", async () => {
    const { context, page } = await start(undefined, { viewport: { width: 390, height: 844 } });
    await waitForLineWaits(page, 1);
    const rows = await screenRows(page);
    assert.deepEqual(rows.map((text) => [...text].length), Array(25).fill(40));
    assert.equal(rows[11].trimEnd(), " Press any key to continue.");
    const fits = await page.evaluate(() => {
      const box = document.querySelector("#screen").getBoundingClientRect();
      const root = document.documentElement;
      return box.right <= innerWidth && box.bottom <= innerHeight &&
             root.scrollWidth <= root.clientWidth && root.scrollHeight <= root.clientHeight;
    });
    assert.equal(fits, true);
    await typeLine(page, "x");
    await waitForLineWaits(page, 2);
    assert.equal(await row(page, 1), "The character Zorbi is the property of S");
    await context.close();
  });

  it("tells a screen reader the new rows, politely", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    const spoken = () => page.$eval("#spoken", (element) => element.textContent);
    assert.equal(await page.$eval("#spoken", (element) => element.getAttribute("aria-live")),
                 "polite");
    assert.match(await spoken(), /Zorbi's Lab!.*\n.*Press any key to continue\.\n\?\n$/s);
    await typeLine(page, "x");
    await waitForLineWaits(page, 2);
    assert.equal(await spoken(),
                 "The character Zorbi is the property of Starlight Comics Inc.\n" +
                 "The author claims no rights to this software or to the character Zorbi.\n" +
                 "The author has no relation to Starlight Comics Inc.\n" +
                 "Starlight Comics Inc., please do not sue the author for using your\n" +
                 "characters.\n?\n");
    await context.close();
  });

  it("keeps the keyboard focus, and lets text be selected", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    assert.equal(await page.evaluate(() => document.activeElement.id), "keys");
    await page.click("#status");
    assert.equal(await page.evaluate(() => document.activeElement.id), "keys");
    await page.dblclick("#screen > div:nth-child(2)", { position: { x: 440, y: 8 } });
    assert.equal(await page.evaluate(() => getSelection().toString().trim()), "Zorbi's");
    await context.close();
  });

  it("the title screen, as a picture that is not blank", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    const picture = await titleScreenshot(page);
    await mkdir(join(repository, "build-web"), { recursive: true });
    await writeFile(join(repository, "build-web", "title-screen.png"), picture);
    const lit = await litFraction(page, picture);
    assert.ok(lit > 0.005 && lit < 0.2, `lit fraction ${lit}`);
    await context.close();
  });
});

describe("the end", () => {
  it("after choice 3: ended 0, the last screen stays, Enter starts again", async () => {
    const { context, page } = await start();
    await typeLines(page, [...toMenu, "3"]);
    await waitForStatus(page, "ended 0");
    assert.deepEqual((await screenRows(page)).slice(0, 3).map((text) => text.trimEnd()),
                     [...menuRows, "? 3"]);
    assert.equal(await page.$eval("#cursor", (cursor) => cursor.hidden), true);
    assert.equal(await page.isVisible("#restart"), true);
    await page.keyboard.press("Enter");
    await waitForStatus(page, "running");
    await waitForLineWaits(page, 1);
    await rowBecomes(page, 11, "                         Press any key to continue.");
    await rowBecomes(page, 1, "                             ________________");
    assert.equal(await page.isVisible("#restart"), false);
    await context.close();
  });

  it("after a run-time error: ended 1 with the error line, the button starts again", async () => {
    const { context, page } = await start();
    await typeLines(page, [...toMenu, "1E39"]);
    await waitForStatus(page, "ended 1");
    await rowBecomes(page, 3, "? 1E39");
    await rowBecomes(page, 5, "Error 6 at pgm-ctr: 1284");
    await page.click("#restart");
    await waitForStatus(page, "running");
    await waitForLineWaits(page, 1);
    // The same ticks again: the very same session.
    await typeLines(page, [...toMenu, "3"]);
    await waitForStatus(page, "ended 0");
    await context.close();
  });

  it("a bad ?ticks is said plainly and starts nothing", async () => {
    for (const [value, shown] of [["abc", "'abc'"], ["1573040", "'1573040'"], ["", "''"],
                                  ["-1", "'-1'"]]) {
      const { context, page } = await start(`?ticks=${value}`);
      await waitForStatus(page, "not-started");
      assert.equal(await page.$eval("#message", (message) => message.textContent),
                   `?ticks takes a whole number of ticks from 0 to 1573039, not ${shown}`);
      assert.equal(await page.isVisible("#message"), true);
      assert.deepEqual(await screenRows(page), Array(25).fill(""));
      await context.close();
    }
  });
});
