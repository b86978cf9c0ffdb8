// A session kept over a reload and sent as a link, in each engine, driven
// with real key events and clicks; what it shows afterwards is checked
// against the native program given the same tick count and keys.
import { before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { deflateRawSync } from "node:zlib";
import {
  can, phoneViewport, readClipboard, repository, screenRows, siteInBrowser, waitForLineWaits, waitForStatus,
  windowText,
} from "./harness.mjs";

const ticks = 47130;
const golden = join(repository, "tests", "e2e", "plain", "golden");
// The native build (cmake -S . -B build), which tests/e2e/web/run builds.
const native = process.env.ZORBIS_LAB_NATIVE || join(repository, "build", "zorbis-lab");

// The frame at the wait for each line, and the last, as the native program
// writes them with `lines` typed.
function nativeFrames(lines) {
  const output = execFileSync(native, ["--ticks", String(ticks)],
                              { input: lines.map((line) => `${line}\n`).join(""), encoding: "utf8" });
  return output.split("\f\n");
}

const lab = siteInBrowser();
let sessionKeys;
before(async () => {
  sessionKeys = (await readFile(join(golden, "whole_session.keys"), "utf8")).split("\n").slice(0, -1);
});

async function typeText(page, text) {
  for (const character of text) await page.keyboard.press(character);
}
async function typeLines(page, lines, from = 0) {
  for (const [index, line] of lines.entries()) {
    await waitForLineWaits(page, from + index + 1);
    await typeText(page, line);
    await page.keyboard.press("Enter");
  }
}

// The rows, the cursor's cell and what the live region says.
const screenState = async (page) => ({
  rows: await screenRows(page),
  ...(await page.evaluate(() => {
    const main = document.querySelector("main");
    return {
      cursor: document.querySelector("#cursor").hidden ? null
        : [main.style.getPropertyValue("--row"), main.style.getPropertyValue("--column")],
    };
  })),
});
const spoken = (page) => page.$eval("#spoken", (region) => region.textContent);

// Waits until the typed characters have reached the screen: the cursor one
// cell on for each.
async function cursorAt(page, row, column) {
  await page.waitForFunction(([r, c]) => {
    const main = document.querySelector("main");
    return main.style.getPropertyValue("--row") === String(r) &&
           main.style.getPropertyValue("--column") === String(c);
  }, [row, column], { timeout: 5000 });
}

describe("a session over a reload", () => {
  it("comes back to the same screen, cursor and typed line included, and goes on as the native program", async () => {
    const { page } = await lab.open();
    await page.goto(`${lab.server.url}?ticks=${ticks}`);
    const lines = sessionKeys.slice(0, 12);  // the log-in and two questions
    await typeLines(page, lines);
    await waitForLineWaits(page, lines.length + 1);
    const next = sessionKeys[lines.length];
    const half = next.slice(0, 4);
    await typeText(page, half);
    const before = await screenState(page);
    await cursorAt(page, Number(before.cursor[0]), Number(before.cursor[1]));
    assert.ok(before.rows.some((row) => row.startsWith(`? ${half}`)), "the half line is on the screen");

    await page.reload();
    await waitForStatus(page, "running");
    await waitForLineWaits(page, lines.length + 1);
    assert.deepEqual(await screenState(page), before);
    assert.equal(await spoken(page), "", "the replay said nothing");

    await typeText(page, next.slice(4));
    await page.keyboard.press("Enter");
    await waitForLineWaits(page, lines.length + 2);
    const frames = nativeFrames([...lines, next]);
    assert.equal(await windowText(page), frames[lines.length + 1]);
    assert.notEqual(await spoken(page), "", "what came after the replay is said");
    assert.deepEqual(page.errors, []);
  });

  it("is not resumed once it ended, and New session forgets it", async () => {
    const { page } = await lab.open();
    await page.goto(`${lab.server.url}?ticks=${ticks}`);
    await typeLines(page, sessionKeys.slice(0, 8));
    await waitForLineWaits(page, 9);
    await page.click("#new-session");
    await waitForLineWaits(page, 1);
    await waitForStatus(page, "running");
    assert.equal(await windowText(page), nativeFrames([])[0], "a new session's title");
    await page.reload();
    await waitForLineWaits(page, 1);
    assert.equal(await windowText(page), nativeFrames([])[0], "nothing of the old one came back");

    await typeLines(page, sessionKeys);
    await waitForStatus(page, "ended 0");
    await page.reload();
    await waitForStatus(page, "running");
    await waitForLineWaits(page, 1);
    assert.equal(await windowText(page), nativeFrames([])[0], "the ended session was not resumed");
    assert.deepEqual(page.errors, []);
  });
});

describe("a shared link", () => {
  it("from Share on the clipboard, opened in a fresh browser, shows the same screen and goes on", async () => {
    const { context, page } = await lab.open();
    // Where the engine asks first (Chromium), the person allowed the clipboard.
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    await page.goto(`${lab.server.url}?ticks=${ticks}`);
    const lines = sessionKeys.slice(0, 10);
    await typeLines(page, lines);
    await waitForLineWaits(page, lines.length + 1);
    const before = await screenState(page);
    // Reached as a person reaches it, by Tab from the screen.
    let tabs = 0;
    while (await page.evaluate(() => document.activeElement?.id) !== "share") {
      assert.ok(++tabs < 12, "Share is reached by Tab");
      await page.keyboard.press("Tab");
    }
    await page.click("#share");
    await page.waitForFunction(() => document.querySelector("#shared").textContent !== "", undefined,
                               { timeout: 5000 });
    assert.equal(await page.textContent("#shared"), "The link to this session is on the clipboard.");
    const link = (await readClipboard(page)).trim();
    assert.match(link, new RegExp(`^${lab.server.url.replace(/[.]/g, "\\.")}\\?ticks=${ticks}&columns=80&keys=[A-Za-z0-9_-]+$`));

    const other = await lab.open();
    await other.page.goto(link);
    await waitForStatus(other.page, "running");
    await waitForLineWaits(other.page, lines.length + 1);
    assert.deepEqual(await screenState(other.page), before);
    const next = sessionKeys[lines.length];
    await typeText(other.page, next);
    await other.page.keyboard.press("Enter");
    await waitForLineWaits(other.page, lines.length + 2);
    assert.equal(await windowText(other.page), nativeFrames([...lines, next])[lines.length + 1]);
    assert.deepEqual([...page.errors, ...other.page.errors], []);
  });

  // Touch needs a driver that sends it as touch: Chromium's and Firefox's.
  (can.touch ? it : () => {})("Share answers a tap on a phone", async () => {
    const { context, page } = await lab.open({ viewport: phoneViewport, hasTouch: true, isMobile: true });
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    await page.goto(`${lab.server.url}?ticks=${ticks}`);
    await typeLines(page, sessionKeys.slice(0, 2));
    await waitForLineWaits(page, 3);
    const box = await page.locator("#share").boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => document.querySelector("#shared").textContent !== "", undefined,
                               { timeout: 5000 });
    const shown = await page.textContent("#shared");
    const link = shown.startsWith("Copy the link") ? shown.replace(/^.*: /, "") : (await readClipboard(page)).trim();
    assert.match(link, /[?]ticks=47130&columns=40&keys=[A-Za-z0-9_-]+$/, shown);
    assert.equal(await page.evaluate(() => document.activeElement.id), "keys", "the keyboard keeps the focus");
  });

  const refusals = [
    ["damaged keys", "keys=not*base64", /^\?keys takes the keys of a shared session/],
    ["keys that do not inflate", "keys=AAAA", /^\?keys takes the keys of a shared session/],
    ["keys that are no key record", null, /^\?keys takes the keys of a shared session/],
    ["too many keys", `keys=${deflateRawSync(Buffer.alloc((1 << 20) + 1, 97)).toString("base64url")}`,
     /^\?keys holds more keys than a session replays \(1 MiB of them\)/],
    ["damaged ticks", "keys=AwA", /^\?ticks takes a whole number of ticks from 0 to 1573039, not '47x'$/],
    ["keys without ticks", "keys=AwA", /^\?keys comes with \?ticks/],
  ];
  for (const [name, keys, expected] of refusals) {
    it(`with ${name} gives a message, not a broken page`, async () => {
      const { page } = await lab.open();
      let query;
      if (keys === null) {
        // A key record with a stray zero, compressed as Share compresses.
        query = `ticks=${ticks}&keys=${deflateRawSync(Buffer.from([120, 0, 7])).toString("base64url")}`;
      } else if (name === "damaged ticks") {
        query = `ticks=47x&${keys}`;
      } else if (name === "keys without ticks") {
        query = keys;
      } else {
        query = `ticks=${ticks}&${keys}`;
      }
      await page.goto(`${lab.server.url}?${query}`);
      await waitForStatus(page, "not-started");
      assert.match(await page.$eval("#message", (message) => message.textContent), expected);
      assert.equal(await page.isVisible("#message"), true);
      assert.deepEqual(page.errors, []);
    });
  }
});
