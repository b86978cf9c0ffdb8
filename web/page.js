"use strict";
// The page around the program: its screen as rows of text, the browser's
// keys and pasted text in, the status line, and starting again. The program
// itself (zorbis-lab.js and .wasm) maps the keys and draws the rows.
(() => {
  const ROWS = 25;
  // Below the 640 pixels of the PC's 80 columns of 8-pixel cells, the
  // 40-column mode, as the terminal takes it below 80 columns.
  const NARROW_BELOW = 640;
  // The modifier bits zl_key takes.
  const CTRL = 1, ALT = 2, META = 4, SHIFT = 8;

  const $ = (id) => document.getElementById(id);
  const screen = $("screen"), cursor = $("cursor"), keys = $("keys"), spoken = $("spoken");
  const status = $("status"), restart = $("restart"), message = $("message");

  const rows = Array.from({ length: ROWS }, () => screen.appendChild(document.createElement("div")));
  const query = new URLSearchParams(location.search);
  const ticks = query.has("ticks") ? query.get("ticks") : null;

  let lab = null;
  let running = false;
  let lineWaits = 0;

  // What the program calls (src/platform/web/browser_page.cpp).
  const page = {
    showRow(row, text) { rows[row - 1].textContent = text; },
    showCursor(row, column) {
      cursor.style.setProperty("--row", row);
      cursor.style.setProperty("--column", column);
      cursor.hidden = false;
    },
    hideCursor() { cursor.hidden = true; },
    announce(text) { if (text) spoken.textContent = text; },
    lineStarts() { screen.dataset.lineWaits = ++lineWaits; },
    refuse(text) {
      message.textContent = text;
      message.hidden = false;
    },
  };

  async function start() {
    if (running || !lab) return;
    running = true;
    restart.hidden = true;
    lineWaits = 0;
    const columns = window.innerWidth < NARROW_BELOW ? 40 : 80;
    document.documentElement.style.setProperty("--columns", columns);
    status.textContent = "running";
    const code = await lab.ccall("zl_run", "number", ["number", "string"], [columns, ticks],
                                 { async: true });
    running = false;
    if (code === 2) {
      status.textContent = "not started";
      return;
    }
    status.textContent = `ended ${code}`;
    restart.hidden = false;
  }

  const modifiers = (event) => (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) |
                               (event.metaKey ? META : 0) | (event.shiftKey ? SHIFT : 0);
  const selected = () => !document.getSelection().isCollapsed;

  // Calls into the program while it sleeps in a wait, so not through ccall,
  // which would take the call for the session's own and lose the session's
  // promise: the string goes in by hand.
  function withString(text, call) {
    const size = lab.lengthBytesUTF8(text) + 1;
    const pointer = lab._malloc(size);
    lab.stringToUTF8(text, pointer, size);
    try {
      return call(pointer);
    } finally {
      lab._free(pointer);
    }
  }
  const press = (key, bits) => withString(key, (pointer) => lab._zl_key(pointer, bits)) === 1;
  const type = (text) => { if (running && text) withString(text, (pointer) => lab._zl_text(pointer)); };

  document.addEventListener("keydown", (event) => {
    if (event.isComposing || !lab) return;
    if (!running) {
      // After the end, Enter or a character starts again (a held key not).
      if (!event.repeat && (event.key === "Enter" || [...event.key].length === 1) &&
          !event.ctrlKey && !event.altKey && !event.metaKey && message.hidden) {
        event.preventDefault();
        start();
      }
      return;
    }
    // With text selected, Ctrl-C copies it, as in a terminal window.
    if (event.ctrlKey && event.key === "c" && selected()) return;
    if (press(event.key, modifiers(event))) event.preventDefault();
  });

  document.addEventListener("paste", (event) => {
    if (!running) return;
    event.preventDefault();
    type(event.clipboardData.getData("text/plain"));
  });

  // A phone's soft keyboard: its keydowns say little ("Unidentified"), so
  // what it typed is read back from the hidden input it types into.
  keys.addEventListener("input", (event) => {
    if (event.isComposing) return;
    if (running && event.inputType === "deleteContentBackward") {
      press("Backspace", 0);
    } else if (running && event.inputType === "insertLineBreak") {
      press("Enter", 0);
    } else {
      type(keys.value);
    }
    keys.value = "";
  });
  keys.addEventListener("compositionend", () => {
    type(keys.value);
    keys.value = "";
  });

  // The page keeps the focus on the input; a tap or click gives it back,
  // unless it selected text.
  const focusKeys = () => { if (!selected()) keys.focus({ preventScroll: true }); };
  document.addEventListener("pointerup", focusKeys);
  window.addEventListener("focus", focusKeys);
  restart.addEventListener("click", () => {
    start();
    focusKeys();
  });

  focusKeys();
  createZorbisLab({ page }).then((module) => {
    lab = module;
    start();
  }, (error) => {
    status.textContent = "not started";
    page.refuse(`The program could not be loaded: ${error}`);
  });
})();
