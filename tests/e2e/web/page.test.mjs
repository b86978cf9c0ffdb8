// The page in each engine: real key events, taps, paste, the two text
// modes, the end and a new start, as a visitor meets them.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFile, mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import {
  can, engine, phoneViewport, putOnClipboard, readClipboard, repository, screenRows, site, siteInBrowser,
  waitForLineWaits, waitForStatus, windowText,
} from "./harness.mjs";
import { titleScreenshot, litFraction } from "./screenshot.mjs";

const golden = join(repository, "tests", "e2e", "plain", "golden");
const goldenTicks = 47130;
const toMenu = ["x", "", "", "", "", "", "", "Bob"];
const menuRows = [
  "Input 1 to open a port to Zorbi, Input 2 to open a port to A & B, or",
  "input 3 to close the connection to Zorbi's Lab.",
];

// A test that needs what only some engines' drivers can do is registered
// only there (never as a skipped test); the engines that have it cover it.
const itWhere = (possible) => (possible ? it : () => {});
const describeWhere = (possible) => (possible ? describe : () => {});

const lab = siteInBrowser();

async function open(query = `?ticks=${goldenTicks}`, options = {}) {
  return { ...(await lab.open(options)), query };
}

async function start(query, options) {
  const opened = await open(query, options);
  await opened.page.goto(lab.server.url + opened.query);
  return opened;
}

// A key as a keyboard sends it. Characters that a US layout has not (é, €)
// come as they would from another layout: the key is the character.
function press(page, key) {
  return page.keyboard.press(key);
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

  // Needs a fixed clock before the page's scripts run, which WebDriver classic
  // (WebKit) cannot set; Chromium and Firefox cover it.
  itWhere(can.runBeforePage)("replays the same from the local time of day that gives the same tick count", async () => {
    // 00:43:08.660 falls in tick 47130 (ticks of 65536/1193180 s since midnight).
    const { context, page } = await open("", { timezoneId: "America/New_York" });
    await page.clock.setFixedTime(new Date("2026-06-01T00:43:08.660-04:00"));
    await page.goto(lab.server.url);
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
    { name: "Ctrl+Alt with a letter is code 0", keys: ["x", "Control+Alt+a", "Control+Alt+z", "y"],
      shows: "? x  y" },
    { name: "Ctrl-^ and Ctrl-/ are codes 30 and 31", keys: ["Control+Shift+Digit6", "Control+Slash"],
      shows: "? ▲▼" },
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
  // Through the system's clipboard and the browser's own paste command.
  async function paste(page, text) {
    await putOnClipboard(page, text);
    await page.keyboard.press("Control+Shift+KeyV");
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
    await waitForLineWaits(page, 1);
    await putOnClipboard(page, "Zorbi ♥\n");
    // Ctrl-Shift-V, which the page leaves to the browser's own paste command.
    await page.keyboard.press("Control+Shift+KeyV");
    await page.keyboard.press("!");
    await rowBecomes(page, 23, "? Zorbi ♥ !");
    await context.close();
  });
});

describe("what is typed before the program runs", () => {
  // The program held back on the network: the title is up, the program not.
  async function startHeld() {
    lab.server.held = ["zorbis-lab.wasm"];
    const opened = await start();
    await opened.page.waitForFunction(() => document.fonts.check('16px "CP437 Mono"'), null, { timeout: 10000 });
    await opened.page.waitForTimeout(300);
    assert.equal(await opened.page.$eval("#status", (status) => status.dataset.state), "loading");
    return opened;
  }

  it("keys, a paste and a soft keyboard's text reach the program in order once it starts", async () => {
    const { context, page } = await startHeld();
    await page.click("#screen");
    for (const key of ["x", "y", "Backspace", "Enter", "a"]) await page.keyboard.press(key);
    await putOnClipboard(page, "b c");
    await page.keyboard.press("Control+Shift+KeyV");
    await page.keyboard.insertText("é");
    await page.keyboard.press("d");
    assert.equal(await row(page, 23), "?", "nothing shows before the program runs");
    lab.server.release();
    await waitForLineWaits(page, 2);
    await rowBecomes(page, 6, "? ab céd");
    assert.equal(await page.$eval("#status", (status) => status.dataset.state), "running");
    // The first line was "x": its frame is in the transcript.
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  // The title paints before page.js has run: keys typed then go into the
  // input the HTML focuses. Needs a navigation that does not wait for the
  // script held back.
  itWhere(can.navigateBeforeLoad)("keys typed before the page's own script has run reach the program too", async () => {
    lab.server.held = ["page.js"];
    const { context, page } = await open();
    await page.goto(lab.server.url + `?ticks=${goldenTicks}`, { waitUntil: "commit" });
    await page.waitForFunction(() => document.fonts.check('16px "CP437 Mono"') &&
                                     document.activeElement?.id === "keys", null, { timeout: 10000 });
    assert.equal(await page.$eval("#status", (status) => status.dataset.state), "loading");
    for (const key of ["x", "Enter", "a", "b"]) await page.keyboard.press(key);
    lab.server.release();
    await waitForLineWaits(page, 2);
    await rowBecomes(page, 6, "? ab");
    await context.close();
  });

  it("the browser keeps its own keys meanwhile, and a page key typed then does no harm", async () => {
    const { context, page } = await startHeld();
    await page.keyboard.press("Tab");
    await page.click("#screen");
    await page.keyboard.press("Control+f");
    await page.keyboard.press("Escape");
    await page.click("#screen");
    await page.keyboard.press("z");
    lab.server.release();
    await waitForLineWaits(page, 1);
    await rowBecomes(page, 23, "? z");
    await context.close();
  });
});

describe("a big paste", () => {
  // Megabytes on the clipboard, as another program's copy.
  for (const mebibytes of [4, 6, 8]) it(`${mebibytes} MiB at a prompt: the line keeps what it holds and the session goes on`, async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    const pasted = "Zorbi ".repeat(Math.ceil((mebibytes << 20) / 6));
    await putOnClipboard(page, pasted);
    await page.keyboard.press("Control+Shift+KeyV");
    // The line's 255 characters, from the prompt on, over the rows it fills.
    const line = `? ${pasted.slice(0, 255)}`;
    await page.waitForFunction((expected) => {
      const rows = [...document.querySelectorAll("#screen > div")].map((row) => row.textContent);
      const from = rows.findIndex((row) => row.startsWith("? Zorbi"));
      return from >= 0 && rows.slice(from).join("").trimEnd() === expected;
    }, line, { timeout: 5000 });
    await page.keyboard.press("Enter");
    await waitForLineWaits(page, 2);
    await rowBecomes(page, 1, "The character Zorbi is the property of Starlight Comics Inc.");
    assert.equal(await page.$eval("#status", (status) => status.dataset.state), "running");
    await page.keyboard.press("q");
    await rowBecomes(page, 6, "? q");
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});

// In the page before its own scripts: the program traps (a WebAssembly
// "unreachable") when it is handed the key F9, as a fault of its own would
// end it. Its calls with three arguments are wrapped: the key's is the one
// whose first is the text "F9".
function trapAtF9() {
  const trap = new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0,
    7, 8, 1, 4, 116, 114, 97, 112, 0, 0, 10, 5, 1, 3, 0, 0, 11]))).exports.trap;
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = async (...args) => {
    const result = await instantiate.apply(WebAssembly, args);
    const instance = result.instance ?? result;
    const memory = Object.values(instance.exports).find((value) => value instanceof WebAssembly.Memory);
    const exports = {};
    for (const [name, value] of Object.entries(instance.exports)) {
      exports[name] = typeof value !== "function" || value.length !== 3 ? value : (...given) => {
        const text = new Uint8Array(memory.buffer, given[0], 3);
        if (text[0] === 70 && text[1] === 57 && text[2] === 0) trap();
        return value(...given);
      };
    }
    return result.instance ? { module: result.module, instance: { exports } } : { exports };
  };
}

describe("a fault in the program", () => {
  // Needs a script before the page's own, which WebKit's driver cannot run.
  itWhere(can.runBeforePage)("ends the session with a message and Start again, which starts anew", async () => {
    const { context, page } = await open();
    await page.addInitScript(trapAtF9);
    await page.goto(lab.server.url + `?ticks=${goldenTicks}`);
    await waitForLineWaits(page, 1);
    await page.keyboard.press("a");
    await page.keyboard.press("F9");
    await waitForStatus(page, "stopped");
    assert.equal(await page.textContent("#status"), "Stopped by a fault");
    assert.match(await page.textContent("#message"), /^Zorbi's Lab stopped: the program failed\. Start again/);
    assert.equal(await page.isVisible("#message"), true);
    assert.equal(await page.isVisible("#restart"), true);
    assert.equal(await page.$eval("#cursor", (cursor) => cursor.hidden), true);
    await rowBecomes(page, 23, "? a");  // what it showed stays
    await page.keyboard.press("Enter");  // no key starts a program that failed
    await page.waitForTimeout(300);
    assert.equal(await page.$eval("#status", (status) => status.dataset.state), "stopped");
    await page.click("#restart");
    await waitForStatus(page, "running");
    await waitForLineWaits(page, 1);
    assert.equal(await page.isVisible("#message"), false);
    await page.keyboard.press("c");
    await rowBecomes(page, 23, "? c");
    assert.deepEqual(page.errors, []);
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
    const { context, page } = await start(undefined, { viewport: phoneViewport, hasTouch: can.touch });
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
    // A word that every engine's rule takes whole (Firefox stops a word at an
    // apostrophe): "Lab", columns 39 to 41 of the second row.
    const cell = await page.$eval("#screen > div:nth-child(2)", (row) => row.getBoundingClientRect().width / 80);
    await page.dblclick("#screen > div:nth-child(2)", { position: { x: 40.5 * cell, y: 8 } });
    assert.equal(await page.evaluate(() => getSelection().toString().trim()), "Lab");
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
    assert.equal(await page.$eval("#status", (status) => status.textContent), "Ended: you chose 3");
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
    assert.equal(await page.$eval("#status", (status) => status.textContent), "Ended by a run-time error");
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
                                  ["-1", "'-1'"], ["+5", "'+5'"], ["%D9%A1%D9%A2", "'١٢'"],
                                  ["5%00abc", "'5%00abc'"], ["5%FF", "'5%FF'"]]) {
      const { context, page } = await start(`?ticks=${value}`);
      await waitForStatus(page, "not-started");
      assert.equal(await page.$eval("#message", (message) => message.textContent),
                   `?ticks takes a whole number of ticks from 0 to 1573039, not ${shown}`);
      assert.equal(await page.isVisible("#message"), true);
      assert.deepEqual(await screenRows(page), Array(25).fill(""));
      await context.close();
    }
  });

  // 400 % of a 1280 by 800 window: 320 by 200 CSS pixels, 4 device pixels
  // each. WebKit's window is never narrower than 447 pixels, and its driver
  // sets no zoom: there the narrowest window it has, as low.
  it("at 400 % zoom the screen and the footer fit the window, the footer grown by a button", async () => {
    const viewport = engine === "webkit" ? { width: 460, height: 200 } : { width: 320, height: 200 };
    const { context, page } = await start(undefined, { viewport, deviceScaleFactor: 4 });
    await waitForLineWaits(page, 1);
    await page.waitForFunction(() => !document.querySelector("#save").hidden, undefined, { timeout: 5000 });
    if (engine !== "webkit") assert.equal(await page.evaluate(() => devicePixelRatio), 4);
    await page.waitForTimeout(100);
    const fit = await page.evaluate(() => {
      const screen = document.querySelector("#screen").getBoundingClientRect();
      const footer = document.querySelector("footer").getBoundingClientRect();
      const root = document.documentElement;
      return { screenAboveFooter: screen.bottom <= footer.top, footerBottom: footer.bottom,
               window: innerHeight, scrolls: root.scrollHeight > root.clientHeight };
    });
    assert.ok(fit.screenAboveFooter, "the screen is above the footer");
    assert.ok(fit.footerBottom <= fit.window, `the footer ends at ${fit.footerBottom}, the window at ${fit.window}`);
    assert.equal(fit.scrolls, false);
  });

  it("a very long bad ?ticks wraps, and the status stays in the window", async () => {
    const { context, page } = await start(`?ticks=${"9".repeat(3000)}`);
    await waitForStatus(page, "not-started");
    const fits = await page.evaluate(() => {
      const message = document.querySelector("#message");
      const status = document.querySelector("#status").getBoundingClientRect();
      return message.scrollWidth <= message.clientWidth && status.bottom <= innerHeight &&
             status.right <= innerWidth && message.textContent.includes("9".repeat(3000));
    });
    assert.equal(fits, true);
    await context.close();
  });
});

// A key as the browser reports it, with the modifiers its platform sends:
// CDP's bits are Alt 1, Ctrl 2, Meta 4, Shift 8.
async function rawKey(page, { key, code, modifiers = 0, text = [...key].length === 1 ? key : "" }) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Input.dispatchKeyEvent", { type: text ? "keyDown" : "rawKeyDown", key, code, text,
                                             unmodifiedText: text, modifiers });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key, code, modifiers });
  await cdp.detach();
}

// A page that takes itself for a Mac's, whose Option key types characters.
async function startAsMac() {
  const { context, page } = await open();
  await page.addInitScript(() =>
    Object.defineProperty(Navigator.prototype, "platform", { get: () => "MacIntel" }));
  await page.goto(lab.server.url + `?ticks=${goldenTicks}`);
  await waitForLineWaits(page, 1);
  return { context, page };
}

describe("the keys of the browser and of the program", () => {
  it("the browser keeps its navigation, zoom, find, print, menu and Tab keys", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    // What the page cancelled, kept across a reload, which F5 and Ctrl-R may
    // make where the driver's keys reach the browser's own shortcuts.
    const watch = () => page.evaluate(() => {
      addEventListener("keydown", (event) => {
        if (!event.defaultPrevented) return;
        sessionStorage.cancelled = JSON.stringify([...JSON.parse(sessionStorage.cancelled ?? "[]"), event.key]);
      });
      window.watching = true;
    });
    const cancelled = () => page.evaluate(() => JSON.parse(sessionStorage.cancelled ?? "[]"));
    await watch();
    const browsers = ["F5", "Control+r", "Control+l", "Alt+d", "F6", "Alt+ArrowLeft", "Alt+ArrowRight",
                      "F11", "Control+Equal", "Control+Minus", "Control+0", "Control+f", "Control+p",
                      "Tab", "F12", "Control+1",
                      // WebDriver's key table has no context-menu key.
                      ...(can.devTools ? ["ContextMenu"] : [])];
    for (const [index, key] of browsers.entries()) {
      await page.keyboard.press(key);
      // A menu or the address bar may have taken the keys: Esc closes what
      // opened, a click on the page gives it back the focus (on two places
      // by turns, lest clicks in a row make a double click that selects).
      await page.keyboard.press("Escape");
      await page.click(index % 2 ? "#status" : "#screen");
      if (await page.evaluate(() => !window.watching)) {  // reloaded
        await waitForLineWaits(page, 1);
        await watch();
      }
    }
    assert.deepEqual((await cancelled()).filter((key) => key !== "Escape"), []);
    // None of them reached the line; the program's own keys still do.
    await page.keyboard.press("x");
    await rowBecomes(page, 23, "? x");
    await page.evaluate(() => { sessionStorage.cancelled = "[]"; });
    for (const key of ["a", "5", ",", "Backspace", "ArrowLeft", "Escape", "Control+c", "F1", "Enter"]) {
      await page.keyboard.press(key);
    }
    assert.deepEqual(await cancelled(), ["a", "5", ",", "Backspace", "ArrowLeft", "Escape", "c", "F1", "Enter"]);
    await context.close();
  });

  it("Ctrl-V pastes, as in a terminal window", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    await putOnClipboard(page, "pasted\n");
    if (can.devTools) {
      // Playwright's keys run no editing command in Chromium; a real Ctrl-V
      // comes with the browser's paste command, as CDP sends it here.
      const cdp = await context.newCDPSession(page);
      const v = { key: "v", code: "KeyV", windowsVirtualKeyCode: 86, modifiers: 2 };
      await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", commands: ["paste"], ...v });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...v });
    } else {
      await page.keyboard.press("Control+KeyV");
    }
    await page.keyboard.press("!");
    await rowBecomes(page, 23, "? pasted !");
    await context.close();
  });

  // Typed at the title's prompt, then "y", as each platform reports the
  // keys. Only Chromium's DevTools protocol sends a key with any key, code
  // and modifiers; Firefox's driver sends its own US keyboard's code with
  // the character, as Firefox on Linux reports AltGr: Alt and the key.
  const rawCases = [
    { name: "a Mac's Option characters (German layout) are those characters",
      keys: [{ key: "@", code: "KeyL", modifiers: 1 }, { key: "[", code: "Digit5", modifiers: 1 },
             { key: "|", code: "Digit7", modifiers: 1 }, { key: "~", code: "KeyN", modifiers: 1 }],
      shows: "? @[|~y" },
    { name: "AltGr as Windows reports it, Ctrl and Alt, makes its character",
      keys: [{ key: "@", code: "KeyQ", modifiers: 1 | 2 }, { key: "{", code: "Digit7", modifiers: 1 | 2 }],
      shows: "? @{y" },
    { name: "Alt with a letter, Ctrl and Alt with a letter, are code 0",
      keys: [{ key: "x", code: "KeyX" }, { key: "a", code: "KeyA", modifiers: 1 },
             { key: "a", code: "KeyA", modifiers: 1 | 2 }],
      shows: "? x  y" },
  ];
  const chordCases = [
    { name: "AltGr reported as Alt with a key that makes another character makes that character",
      keys: ["Alt+@", "Alt+$", "Control+Alt+#"], shows: "? @$#y" },
    { name: "Alt with a letter or a place of its own, Ctrl and Alt with a letter, are code 0",
      keys: ["x", "Alt+a", "Alt+[", "Control+Alt+a"], shows: "? x   y" },
  ];
  // WebKitGTK's driver cannot make such a key: with a modifier it sends the
  // unshifted key of the US layout ("2" for "@") and "Unidentified" for a
  // character the layout has not, and it has no AltGraph state; nor can its
  // page be a Mac's (no script before the page's own). Its Alt cases are in
  // "the keys"; Chromium and Firefox cover these.
  const cases = can.devTools ? rawCases : engine === "firefox" ? chordCases : [];
  for (const test of cases) {
    it(test.name, async () => {
      const { context, page } = await start();
      await waitForLineWaits(page, 1);
      for (const key of test.keys) await (can.devTools ? rawKey(page, key) : press(page, key));
      await page.keyboard.press("y");
      await rowBecomes(page, 23, test.shows);
      await context.close();
    });
  }

  // A page that takes itself for a Mac's needs a script before its own,
  // which WebKit's driver cannot run.
  itWhere(can.runBeforePage)("on a Mac, Option with any key is the character it makes", async () => {
    const { context, page } = await startAsMac();
    for (const key of ["Alt+[", "Alt+]", "Alt+KeyA"]) await press(page, key);
    if (can.devTools) await rawKey(page, { key: "¿", code: "Minus", modifiers: 1 });
    else await press(page, "Alt+¿");
    await page.keyboard.press("y");
    await rowBecomes(page, 23, "? []a¿y");
    await context.close();
  });
});

const phone = { viewport: phoneViewport, hasTouch: can.touch, isMobile: true };

describe("phones", () => {
  // Touch needs a driver that sends it as touch: Chromium's and Firefox's.
  itWhere(can.touch)("a tap anywhere keeps the keyboard's focus, and the keys arrive", async () => {
    const { context, page } = await start(undefined, phone);
    await waitForLineWaits(page, 1);
    for (const target of ["#screen", "#status", "body"]) {
      const box = await page.locator(target).boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + Math.min(box.height / 2, 5));
      assert.equal(await page.evaluate(() => document.activeElement.id), "keys", `after a tap on ${target}`);
    }
    await page.keyboard.insertText("hi");
    await rowBecomes(page, 24, "? hi");
    await context.close();
  });

  itWhere(can.touch)("a row of Esc and Left below the screen, not over it, sends those keys", async () => {
    const { context, page } = await start(undefined, phone);
    await waitForLineWaits(page, 1);
    const [screen, keyRow] = await Promise.all(["#screen", "#key-row"].map((s) => page.locator(s).boundingBox()));
    assert.ok(keyRow.height > 0, "the key row shows");
    assert.ok(keyRow.y >= screen.y + screen.height, "the key row is below the screen");
    assert.ok(keyRow.y + keyRow.height <= 844, "the key row is in the window");
    await page.keyboard.insertText("abc");
    await page.touchscreen.tap(...await centre(page, "#key-row [data-key=ArrowLeft]"));
    await rowBecomes(page, 24, "? ab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "keys");
    await page.touchscreen.tap(...await centre(page, "#key-row [data-key=Escape]"));
    await page.keyboard.insertText("d");
    await rowBecomes(page, 24, "? d");
    await context.close();
  });

  it("a desktop has no key row", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    assert.equal(await page.isVisible("#key-row"), false);
    await context.close();
  });

  // In WebKit, whose driver has no touch screen, the page shows no key row:
  // there the prompt row alone is checked.
  it("the soft keyboard's space comes off the screen, the prompt row stays in view", async () => {
    const { context, page } = await start(undefined, phone);
    await waitForLineWaits(page, 1);
    assert.match(await page.$eval("meta[name=viewport]", (meta) => meta.content),
                 /interactive-widget=resizes-content/);
    assert.equal(await page.isVisible("#key-row"), can.touch);
    await page.setViewportSize({ width: phoneViewport.width, height: 420 });  // a keyboard over half the window
    await page.waitForFunction(() => {
      const bottom = (selector) => document.querySelector(selector).getBoundingClientRect().bottom;
      return bottom("#cursor") <= visualViewport.height && bottom("#key-row") <= visualViewport.height;
    }, null, { timeout: 5000 });
    await context.close();
  });

  // The viewport a phone's browser gives the page once its soft keyboard is
  // up (interactive-widget=resizes-content), after a tap opened it. Touch
  // needs a driver that sends it as touch (Chromium's, Firefox's); without a
  // touch screen the page takes a lower window for a desktop's.
  for (const { name, down, up } of [
    { name: "landscape", down: { width: 844, height: 390 }, up: { width: 844, height: 176 } },
    { name: "portrait", down: { width: 360, height: 640 }, up: { width: 360, height: 384 } },
  ]) {
    itWhere(can.touch)(`${name}, with the keyboard up the prompt row stays in sight in glyphs of 12 px or more`, async () => {
      const { context, page } = await start(undefined, { viewport: down, hasTouch: true, isMobile: true });
      await waitForLineWaits(page, 1);
      await page.tap("#screen");
      await page.setViewportSize(up);
      // The cursor's row, whole, above the key row, and the size of its glyphs.
      const promptRow = () => page.evaluate(() => {
        const number = Number(getComputedStyle(document.querySelector("main")).getPropertyValue("--row"));
        const row = document.querySelectorAll("#screen > div")[number - 1].getBoundingClientRect();
        const cursor = document.querySelector("#cursor").getBoundingClientRect();
        const keyRow = document.querySelector("#key-row").getBoundingClientRect();
        const footer = document.querySelector("footer").getBoundingClientRect();
        const floor = Math.min(keyRow.top, visualViewport.height);
        return {
          inSight: row.top >= 0 && row.bottom <= floor && cursor.top >= 0 && cursor.bottom <= floor &&
                   row.left >= 0 && cursor.right <= innerWidth,
          glyphs: parseFloat(getComputedStyle(document.querySelector("#screen")).fontSize),
          footerTakes: footer.height > 0 && footer.top < visualViewport.height,
        };
      });
      const typingWell = async (what) => {
        const shown = await promptRow();
        assert.equal(shown.inSight, true, `the prompt row in sight ${what}`);
        assert.ok(shown.glyphs >= 12, `glyphs of ${shown.glyphs} px ${what}`);
        assert.equal(shown.footerTakes, false, `the footer gives the room ${what}`);
      };
      await page.waitForFunction(() => visualViewport.height < 400, undefined, { timeout: 5000 });
      await page.waitForTimeout(100);
      await typingWell("at the title");
      await page.keyboard.insertText("hello");
      await rowBecomes(page, name === "landscape" ? 23 : 24, "? hello");
      await typingWell("with a word typed");
      await page.keyboard.press("Enter");
      await waitForLineWaits(page, 2);
      await typingWell("at the next prompt");
      // The keyboard down again: the whole screen and the footer.
      await page.setViewportSize(down);
      await page.waitForFunction(() => {
        const screen = document.querySelector("#screen").getBoundingClientRect();
        const footer = document.querySelector("footer").getBoundingClientRect();
        return screen.top >= 0 && footer.height > 0 && screen.bottom <= footer.top && footer.bottom <= innerHeight;
      }, undefined, { timeout: 5000 });
    });
  }

  // A composition needs an IME, which only the DevTools protocol drives
  // (Input.imeSetComposition); WebDriver has no such input.
  itWhere(can.devTools)("what an IME composes shows at the cursor, and arrives once when it commits", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    const cdp = await context.newCDPSession(page);
    await cdp.send("Input.imeSetComposition", { text: "éa", selectionStart: 2, selectionEnd: 2 });
    const shown = await page.evaluate(() => {
      const composing = document.querySelector("#composing");
      const cursor = document.querySelector("#cursor").getBoundingClientRect();
      const box = composing.getBoundingClientRect();
      return { text: composing.textContent, visible: !composing.hidden && box.width > 0,
               atCursor: Math.abs(box.left - cursor.left) < 1 && box.top < cursor.bottom && box.bottom >= cursor.top };
    });
    assert.deepEqual(shown, { text: "éa", visible: true, atCursor: true });
    assert.equal(await row(page, 23), "?");
    await cdp.send("Input.insertText", { text: "éa" });
    await page.keyboard.press("z");
    await rowBecomes(page, 23, "? éaz");
    assert.equal(await page.isVisible("#composing"), false);
    await context.close();
  });
});

async function centre(page, selector) {
  const box = await page.locator(selector).boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
}

describe("the width of a session", () => {
  for (const [query, viewport, width] of [["&columns=40", { width: 1024, height: 640 }, 40],
                                          ["&columns=80", phoneViewport, 80]]) {
    it(`${query.slice(1)} gives ${width} columns in a ${viewport.width}-pixel window`, async () => {
      const { context, page } = await start(`?ticks=${goldenTicks}${query}`, { viewport });
      await waitForLineWaits(page, 1);
      assert.deepEqual((await screenRows(page)).map((text) => [...text].length), Array(25).fill(width));
      await context.close();
    });
  }

  it("the control sets the next session's width, and the address keeps it", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    // As a user picks it from the keyboard: the list opened with a click,
    // the option's first character typed, Enter.
    await page.click("#columns");
    await page.keyboard.press("4");
    await page.keyboard.press("Enter");
    // The choice reaches the address when the list has closed, which a
    // loaded machine does after the key's press has returned.
    await page.waitForFunction(() => new URLSearchParams(location.search).get("columns") === "40",
                               undefined, { timeout: 5000 }).catch(() => {});
    assert.match(await page.url(), /[?&]columns=40(&|$)/);
    await page.click("#screen");
    await typeLines(page, [...toMenu, "3"]);
    await waitForStatus(page, "ended 0");
    await page.click("#restart");
    await waitForLineWaits(page, 1);
    assert.deepEqual((await screenRows(page)).map((text) => [...text].length), Array(25).fill(40));
    await context.close();
  });

  it("another width is refused", async () => {
    const { context, page } = await start(`?columns=60`);
    await waitForStatus(page, "not-started");
    assert.equal(await page.textContent("#message"), "?columns takes 80 or 40, not '60'");
    await context.close();
  });
});

// The darkest red of a PNG's pixels, by the browser's own image decoder:
// within `clip` of the picture (viewport pixels, at a device-pixel ratio of 1).
function darkestRed(page, png, clip) {
  return page.evaluate(async ([base64, area]) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(area.width, area.height);
    canvas.getContext("2d").drawImage(image, area.x, area.y, area.width, area.height, 0, 0, area.width, area.height);
    const { data } = canvas.getContext("2d").getImageData(0, 0, area.width, area.height);
    let least = 255;
    for (let i = 0; i < data.length; i += 4) least = Math.min(least, data[i]);
    return least;
  }, [png.toString("base64"), clip]);
}

describe("the page's look and messages", () => {
  it("index.html shows the program's first frame before the program has loaded", async () => {
    for (const viewport of [{ width: 1024, height: 640 }, phoneViewport]) {
      const { context, page } = await start(undefined, { viewport });
      await waitForLineWaits(page, 1);
      const prerendered = await page.evaluate(async () => {
        const html = new DOMParser().parseFromString(await (await fetch("index.html")).text(), "text/html");
        const rows = (id) => [...html.getElementById(id).children].map((row) => row.textContent);
        return { 80: rows("screen"), 40: rows("screen-narrow") };
      });
      const rows = await screenRows(page);
      assert.deepEqual(prerendered[[...rows[0]].length], rows);
      // The cursor too: where the page put it before, the program puts it.
      const cursor = await page.$eval("#cursor", (element) => getComputedStyle(element).top);
      await page.evaluate(() => document.querySelector("main").style.removeProperty("--row"));
      assert.equal(await page.$eval("#cursor", (element) => getComputedStyle(element).top), cursor);
      await context.close();
    }
  });

  // Chromium and Firefox report a refusal on the console; WebKit's driver
  // tells nothing of the console, and there the program's running under
  // the policy shows that it allows the program.
  it("a Content-Security-Policy that allows only the site's own files", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    const policy = await page.$eval("meta[http-equiv=Content-Security-Policy]", (meta) => meta.content);
    assert.match(policy, /default-src 'self'/);
    assert.match(policy, /script-src 'self' 'wasm-unsafe-eval'(;|$)/);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  // Counting style recalculations needs the DevTools protocol's
  // performance counters; no WebDriver has them.
  itWhere(can.devTools)("idle at a prompt, the page recalculates no style while the cursor blinks", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    const cdp = await context.newCDPSession(page);
    await cdp.send("Performance.enable");
    const count = async () => (await cdp.send("Performance.getMetrics")).metrics
      .find((metric) => metric.name === "RecalcStyleCount").value;
    // Idle means after the load: the offline copy's worker, registered once
    // the program runs, installed and in charge, and what its start set off
    // done (on a loaded machine that comes late).
    await page.evaluate(() => Promise.race([navigator.serviceWorker.ready,
                                            new Promise((resolve) => setTimeout(resolve, 5000))]));
    // The quietest of a few windows of 3 s (about six blinks of the cursor,
    // and of the input's own caret each): a loaded machine may still finish
    // the load's work in the first. The compositor blinks the cursor alone;
    // a style recalculation a blink would be 6 in every window, a frame 180.
    const seen = [];
    for (let window = 0; window < 3 && !(seen.length && Math.min(...seen) <= 1); window++) {
      const before = await count();
      await page.waitForTimeout(3000);
      seen.push(await count() - before);
    }
    assert.ok(Math.min(...seen) <= 1, `style recalculations in windows of 3 s: ${seen.join(", ")}`);
    await context.close();
  });

  // Chromium emulates forced colours; Firefox has them as a preference
  // (a Firefox of its own); WebKitGTK has no forced colours at all.
  itWhere(can.forcedColors)("in forced colours the cursor has the text's colour", async () => {
    const { context, page } = await start(undefined, { forcedColors: "active" });
    await waitForLineWaits(page, 1);
    const colours = await page.evaluate(() => ({
      forced: matchMedia("(forced-colors: active)").matches,
      cursor: getComputedStyle(document.querySelector("#cursor")).backgroundColor,
      text: getComputedStyle(document.querySelector("#screen")).color,
      canvas: getComputedStyle(document.body).backgroundColor,
    }));
    assert.equal(colours.forced, true);
    assert.equal(colours.cursor, colours.text);
    assert.notEqual(colours.cursor, colours.canvas);
    await context.close();
  });

  it("a run of █ over two rows has no seam between its cells at a device-pixel ratio of 1", async () => {
    const { context, page } = await start(undefined, { viewport: { width: 1280, height: 800 } });
    await waitForLineWaits(page, 1);
    assert.equal(await page.evaluate(() => devicePixelRatio), 1);
    for (let i = 0; i < 100; i++) await press(page, "█");
    await rowBecomes(page, 24, "█".repeat(22));
    const cell = await page.evaluate(() => {
      const rows = document.querySelectorAll("#screen > div");
      const box = rows[22].getBoundingClientRect();
      return { left: box.left, top: box.top, width: box.width / 80, height: box.height };
    });
    // Columns 5 to 18 of rows 23 and 24: every seam inside, none of the edges.
    const clip = { x: Math.ceil(cell.left + 4 * cell.width) + 1, y: Math.ceil(cell.top) + 1,
                   width: Math.floor(13 * cell.width), height: Math.floor(2 * cell.height) - 2 };
    // Under load WebKitGTK's screenshot can be of a frame painted before the
    // last keys: the one taken is the first that shows the run's last cell.
    const last = { x: Math.floor(cell.left + 21.5 * cell.width), y: Math.floor(cell.top + 1.5 * cell.height),
                   width: 1, height: 1 };
    let shot = await page.screenshot();
    for (const until = Date.now() + 5000; (await darkestRed(page, shot, last)) < 165;) {
      assert.ok(Date.now() < until, "the run's last cell is not painted in 5 s");
      await new Promise((resolve) => setTimeout(resolve, 100));
      shot = await page.screenshot();
    }
    const darkest = await darkestRed(page, shot, clip);
    // Light grey is 170; a seam between cells darkens it to about 140.
    assert.ok(darkest >= 165, `the darkest pixel of the run is ${darkest}`);
    await context.close();
  });

  it("a missing zorbis-lab.js or .wasm says so for people, with a retry that works", async () => {
    for (const file of ["zorbis-lab.js", "zorbis-lab.wasm"]) {
      lab.server.missing = [file];
      const { context, page } = await start();
      await waitForStatus(page, "not-started");
      const text = await page.textContent("#message");
      assert.match(text, /could not be loaded.*retry/i, file);
      assert.doesNotMatch(text, /ASSERTIONS|undefined|Aborted/);
      lab.server.missing = [];
      await page.click("#retry");
      await waitForLineWaits(page, 1);
      await context.close();
    }
  });

  it("a damaged zorbis-lab.wasm says it could not be started, with a retry that works", async () => {
    const wasm = await readFile(join(site, "zorbis-lab.wasm"));
    for (const [how, body] of [["corrupt", Buffer.from("not a program at all")],
                               ["cut short", wasm.subarray(0, wasm.length >> 1)]]) {
      lab.server.replaced = { "zorbis-lab.wasm": body };
      const { context, page } = await start();
      await waitForStatus(page, "not-started");
      const text = await page.textContent("#message");
      assert.match(text, /could not be started/, how);
      assert.doesNotMatch(text, /did not arrive|ASSERTIONS|undefined|Aborted/, how);
      lab.server.replaced = {};
      await page.click("#retry");
      await waitForLineWaits(page, 1);
      await context.close();
    }
  });

  it("opened from the disk, it says it needs a web server and how to start one", async () => {
    const { context, page } = await open();
    await page.goto(pathToFileURL(join(site, "index.html")).href);
    await waitForStatus(page, "not-started");
    assert.match(await page.textContent("#message"), /needs a web server.*python3 -m http\.server/);
    assert.equal(await page.isVisible("#retry"), false);
    await context.close();
  });

  it("the live region reads no rules of -, _ and |", async () => {
    const { context, page } = await start();
    await waitForLineWaits(page, 1);
    const spoken = await page.$eval("#spoken", (element) => element.textContent);
    assert.match(spoken, /Zorbi's Lab!/);
    assert.doesNotMatch(spoken, /--|__|\|/);
    await context.close();
  });

  it("copied rows have no trailing blanks", async () => {
    const { context, page } = await start();
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    await waitForLineWaits(page, 1);
    const box = await page.locator("#screen").boundingBox();
    const rowHeight = box.height / 25;
    await page.mouse.move(Math.round(box.x + 1), Math.round(box.y + rowHeight / 2));
    await page.mouse.down();
    await page.mouse.move(Math.round(box.x + box.width - 1), Math.round(box.y + 2.5 * rowHeight), { steps: 5 });
    await page.mouse.up();
    if (can.devTools) {
      // Playwright's keys run no editing command in Chromium; a real Ctrl-C
      // comes with the browser's copy command, as CDP sends it here.
      const cdp = await context.newCDPSession(page);
      const c = { key: "c", code: "KeyC", windowsVirtualKeyCode: 67, modifiers: 2 };
      await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", commands: ["copy"], ...c });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...c });
    } else {
      await page.keyboard.press("Control+KeyC");
    }
    const copied = await readClipboard(page);
    assert.match(copied, /^ {29}_{16}\n {29}\| Zorbi's Lab! \|\n {29}-{16}$/);
    await context.close();
  });

  it("the Start again button is in the screen's colours", async () => {
    const { context, page } = await start();
    await typeLines(page, [...toMenu, "3"]);
    await waitForStatus(page, "ended 0");
    const look = await page.$eval("#restart", (button) =>
      [getComputedStyle(button).color, getComputedStyle(button).backgroundColor]);
    assert.deepEqual(look, ["rgb(170, 170, 170)", "rgb(0, 0, 0)"]);
    await context.close();
  });
});

// WebKitWebDriver tells nothing of downloads, nor of a prompt that closing
// a window brings; Chromium's and Firefox's drivers do.
describeWhere(can.downloadsAndPrompts)("keeping the session", () => {
  it("saved as text, the session is its plain transcript", async () => {
    const { context, page } = await start();
    await replayGolden(page);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save")]);
    const saved = await readFile(await download.path(), "utf8");
    assert.equal(saved, await readFile(join(golden, "whole_session.txt"), "utf8"));
    await context.close();
  });

  // The tab keeps the session for a reload (session.test.mjs), and Share
  // gives it to keep: leaving need not ask.
  it("leaving asks nothing, whether something was typed or not", async () => {
    for (const typed of [false, true]) {
      const { context, page } = await start();
      await waitForLineWaits(page, 1);
      if (typed) await page.keyboard.press("x");
      else await page.click("#screen");  // a gesture, which the browser wants before it asks
      const dialogs = [];
      page.on("dialog", (dialog) => { dialogs.push(dialog.type()); dialog.accept(); });
      const closed = page.waitForEvent("close");
      await page.close({ runBeforeUnload: true });
      await closed;
      assert.deepEqual(dialogs, []);
      await context.close();
    }
  });
});
