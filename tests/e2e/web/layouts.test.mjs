// Keys as a keyboard of another country sends them: X key events from
// xdotool into the browser's own window on a virtual X display, under the
// layouts of setxkbmap. A dead key composes in the browser's input method
// (GTK's), which no driver's key actions reach: only the X server's keys do.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { screenRows, siteInBrowser, waitForLineWaits } from "./harness.mjs";

const lab = siteInBrowser({ onDisplay: true });

function onDisplay(command, ...args) {
  return execFileSync(command, args, { env: { ...process.env, DISPLAY: lab.browser.display }, encoding: "utf8" });
}

// The page at its first prompt, its window holding the X keyboard's focus.
async function openFocused() {
  const context = await lab.newContext({ viewport: { width: 1024, height: 640 } });
  const page = await context.newPage();
  await page.goto(`${lab.server.url}?ticks=47130`);
  await waitForLineWaits(page, 1);
  const windows = onDisplay("xdotool", "search", "--sync", "--onlyvisible", "--name", "Zorbi's Lab").trim().split("\n");
  onDisplay("xdotool", "windowfocus", "--sync", windows.at(-1));
  return { context, page };
}

async function promptReads(page, expected) {
  try {
    await page.waitForFunction((text) => document.querySelectorAll("#screen > div")[22].textContent.trimEnd() === text,
                               expected, { timeout: 5000 });
  } catch {
    assert.equal((await screenRows(page))[22].trimEnd(), expected);
  }
}

// The first dead key after the layout changed can come before the
// browser's input method has the new map, and then it composes nothing.
// Until one dead key composes (a few tries), each try's line is erased
// with Esc; a page that never composes fails here.
async function untilDeadKeysCompose(page, deadKey, letter, composed) {
  for (let attempt = 0; attempt < 5; attempt++) {
    onDisplay("xdotool", "key", "--delay", "50", deadKey, letter);
    const shown = await page.waitForFunction(
      () => document.querySelectorAll("#screen > div")[22].textContent.trimEnd().length > 2, undefined,
      { timeout: 5000 }).then(async () => (await screenRows(page))[22].trimEnd(), () => "");
    onDisplay("xdotool", "key", "Escape");
    await promptReads(page, "?");
    if (shown === `? ${composed}`) return;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  assert.fail(`${deadKey} then ${letter} never composed ${composed}`);
}

describe("keyboards of other countries", () => {
  // Each layout's dead key, then a letter, then a plain "y"; keys named by
  // their X keysyms, which xdotool finds on the layout's own keys.
  const cases = [
    { layout: "de", keys: ["dead_acute", "e", "dead_circumflex", "o"], first: "é", shows: "? éôy" },
    { layout: "fr", keys: ["dead_circumflex", "e", "dead_circumflex", "o"], first: "ê", shows: "? êôy" },
    { layout: "es", keys: ["dead_acute", "a", "dead_acute", "e"], first: "á", shows: "? áéy" },
  ];
  for (const test of cases) {
    it(`a dead key, then a letter, types the composed character (${test.layout})`, async () => {
      const { context, page } = await openFocused();
      try {
        onDisplay("setxkbmap", test.layout);
        await untilDeadKeysCompose(page, test.keys[0], test.keys[1], test.first);
        onDisplay("xdotool", "key", "--delay", "50", ...test.keys, "y");
        await promptReads(page, test.shows);
      } finally {
        onDisplay("setxkbmap", "us");
        await context.close();
      }
    });
  }

  it("an emoji typed as a key is one character: code 0, one blank", async () => {
    const { page } = await openFocused();
    // A layout with an emoji on a key of its own. (xdotool's own way, a
    // key mapped for the moment and mapped back at once, races the
    // browser's reading of the map.)
    onDisplay("setxkbmap", "us");
    onDisplay("xmodmap", "-e", "keycode 250 = U1F600");
    onDisplay("xdotool", "key", "--delay", "50", "x", "U1F600", "y");
    await promptReads(page, "? x y");
  });
});
