"use strict";
// The page around the program: its screen as rows of text, the browser's
// keys and pasted text in, the status line, starting again, the width of
// the next session, the saved transcript and the offline copy. The program
// itself (zorbis-lab.js and .wasm) maps the keys and draws the rows.
(() => {
  const ROWS = 25;
  // The modifier bits zl_key takes (src/platform/web/modifier_bits.hpp).
  const @MODIFIER_BITS_JS@;
  // What stands between two frames of the saved transcript, as between
  // those of the terminal's plain output (src/platform/core/frame_separator.hpp).
  const FRAME_SEPARATOR = @FRAME_SEPARATOR_JS@;
  // A Mac's or an iPad's keyboard, whose Option key types characters.
  const optionTypes = /^(Mac|iPhone|iPad|iPod)/.test(navigator.platform);
  const touchScreen = navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches;

  const $ = (id) => document.getElementById(id);
  const root = document.documentElement, main = document.querySelector("main");
  const cursor = $("cursor"), keys = $("keys"), spoken = $("spoken"), composing = $("composing");
  const status = $("status"), restart = $("restart"), message = $("message"), retry = $("retry");
  const save = $("save"), columnsChoice = $("columns"), keyRow = $("key-row");
  const footer = document.querySelector("footer");
  const share = $("share"), shared = $("shared"), newSession = $("new-session");

  // The address's values as its bar shows them: "+" is a plus, and each
  // run of %XX that is UTF-8 is its characters (NULs included); what is
  // not stays as it was written.
  function addressValues() {
    const values = new Map();
    for (const pair of location.search.slice(1).split("&")) {
      if (!pair) continue;
      const equals = pair.indexOf("=");
      const name = equals < 0 ? pair : pair.slice(0, equals);
      const value = equals < 0 ? "" : pair.slice(equals + 1);
      if (!values.has(name)) {
        values.set(name, value.replace(/(%[0-9A-Fa-f]{2})+/g, (run) => {
          try { return decodeURIComponent(run); } catch { return run; }
        }));
      }
    }
    return values;
  }
  const address = addressValues();
  // A value of the address between single quotes, as the program quotes
  // one it refuses (src/platform/web/address_quoting.hpp): each control
  // character as its %XX. What was no UTF-8 is still written as %XX here.
  const quotedAsInTheAddress = (value) =>
    `'${value.replace(/[@ESCAPED_IN_QUOTES_JS@]/g, (c) => encodeURIComponent(c))}'`;
  const ticks = address.has("ticks") ? address.get("ticks") : null;

  const chosenColumns = address.get("columns");
  if (chosenColumns === "80" || chosenColumns === "40") columnsChoice.value = chosenColumns;
  // The width the style sheet gives a window of this size (below 640
  // pixels, the 40-column mode), where no width was chosen.
  const styled = (property) => Number(getComputedStyle(root).getPropertyValue(property));
  const columnsFor = () => Number(columnsChoice.value) || styled("--fitting-columns");

  // The title screen that index.html shows for the mode this session takes;
  // the other goes. Until then the style sheet shows the one a window of
  // this width starts in.
  let columns = 80;
  const wide = $("screen"), narrow = $("screen-narrow");
  const screen = wide;
  const rows = [...screen.children];
  function chooseTitle() {
    columns = columnsFor();
    if (columns === 40) {
      [...wide.children].forEach((row, index) => { row.textContent = narrow.children[index].textContent; });
      placeCursor(@TITLE_ROW_40@, @TITLE_COLUMN_40@);
    } else {
      placeCursor(@TITLE_ROW_80@, @TITLE_COLUMN_80@);
    }
    narrow.remove();
    wide.classList.remove("wide");
    root.style.setProperty("--columns", columns);
  }

  let lab = null;
  let running = false;
  let stopped = false;  // the program ended by a fault, not by its own end
  let lineWaits = 0;
  let frames = [];     // the session's plain transcript, a frame a line

  function setStatus(state, text, exitStatus) {
    status.dataset.state = state;
    if (exitStatus === undefined) delete status.dataset.exitStatus;
    else status.dataset.exitStatus = exitStatus;
    status.textContent = text;
  }

  // The program takes no more keys, and the page says why.
  function sayStopped(text, canRetry, state, statusText) {
    buffering = false;
    buffered.length = 0;
    cursor.hidden = true;
    message.textContent = text;
    message.hidden = false;
    retry.hidden = !canRetry;
    setStatus(state, statusText);
    layout();  // the message takes room from the screen
  }

  function refuse(text, canRetry = false) {
    for (const row of rows) row.textContent = "";
    sayStopped(text, canRetry, "not-started", "Not started");
  }

  // A phone's soft keyboard, up: the viewport (resizes-content) a good deal
  // lower than the tallest it has been at this width, on a touch screen.
  // Then the typed line is what matters: the footer goes, and glyphs too
  // small to read give way to the screen fitted to the width, moved so that
  // the cursor's row stays in sight.
  const KEYBOARD_TAKES = 0.2;   // of the height, at least
  const READABLE = 12;          // CSS pixels, the smallest glyphs while typing
  let tallest = { width: 0, height: 0 };
  function keyboardUp(width, height) {
    if (width !== tallest.width) tallest = { width, height };
    tallest.height = Math.max(tallest.height, height);
    return touchScreen && height < (1 - KEYBOARD_TAKES) * tallest.height;
  }

  // Where the screen sits in the room it has, in device pixels: centred
  // where it fits; where it does not, moved so that the cursor's cell is in
  // sight, its row the lowest (the question above it in sight too).
  let placement = null;
  let cursorRow = @TITLE_ROW_80@, cursorColumn = @TITLE_COLUMN_80@;
  function placeCursor(row, column) {
    main.style.setProperty("--row", row);
    main.style.setProperty("--column", column);
    cursorRow = row;
    cursorColumn = column;
  }
  function placeScreen() {
    if (!placement) return;
    const { ratio, room, cellWidth, cellHeight } = placement;
    const along = (space, size, count, at) => (space >= size * count
      ? Math.floor((space - size * count) / 2)
      : Math.min(0, Math.max(space - size * count, Math.floor(space - size * at))));
    main.style.setProperty("--left", `${along(room.width, cellWidth, columns, cursorColumn) / ratio}px`);
    main.style.setProperty("--top", `${along(room.height, cellHeight, ROWS, cursorRow) / ratio}px`);
  }

  // What the footer and the key row took when the screen was last sized:
  // when they grow or shrink (a button shows, a line wraps), it is sized again.
  // The footer's and key row's own heights, fractions and all: rounded,
  // they can leave the footer a pixel below the window.
  const belowScreen = () => footer.getBoundingClientRect().height +
                            (keyRow.hidden ? 0 : keyRow.getBoundingClientRect().height);
  let measuredBelow = null;
  function belowChanged() {
    if (belowScreen() !== measuredBelow) layout();
  }

  // The program ended by a fault, not by its own end (an abort, a trap, no
  // memory left): what it showed stays, the page says so, and Start again
  // loads the program anew, as its memory can no longer be trusted.
  function fault(error) {
    if (stopped) return;
    forgetSession();
    share.hidden = true;  // the program's memory, where its keys are, can no longer be trusted
    newSession.hidden = true;
    stopped = true;
    running = false;
    lab = null;
    composing.hidden = true;
    restart.hidden = false;
    const outOfMemory = /\bOOM\b/.test(String(error?.message ?? error));
    sayStopped(`Zorbi's Lab stopped: the program ${outOfMemory ? "ran out of memory" : "failed"}. ` +
               "Start again begins a new session.", false, "stopped", "Stopped by a fault");
  }

  // The cells in whole device pixels: an advance and a row height of whole
  // pixels, the screen's corner on a pixel, so that block and box glyphs
  // join without seams. The row is a little lower than the glyphs are tall
  // (never taller), so rows overlap rather than leave a gap.
  // The font's advance and line height, in em: style.css's.
  let font = null;
  function layout() {
    font ??= { advance: styled("--advance"), line: styled("--line") };
    const ratio = window.devicePixelRatio || 1;
    const viewportHeight = window.visualViewport ? window.visualViewport.height : window.innerHeight;
    root.style.setProperty("--viewport-height", `${viewportHeight}px`);
    const width = document.documentElement.clientWidth;
    const typing = keyboardUp(width, viewportHeight);
    root.classList.toggle("typing", typing);
    measuredBelow = belowScreen();
    const height = viewportHeight - measuredBelow;
    let fit = Math.min(width / columns, (height / ROWS) * (font.advance / font.line));
    if (typing && fit / font.advance < READABLE) fit = Math.max(width / columns, READABLE * font.advance);
    const cellWidth = Math.max(1, Math.floor(fit * ratio));
    const fontSize = cellWidth / font.advance / ratio;
    const cellHeight = Math.max(1, Math.floor(fontSize * font.line * ratio));
    main.style.setProperty("--font-size", `${fontSize}px`);
    main.style.setProperty("--cell-width", `${cellWidth / ratio}px`);
    main.style.setProperty("--cell-height", `${cellHeight / ratio}px`);
    placement = { ratio, room: { width: Math.floor(width * ratio), height: Math.floor(height * ratio) },
                  cellWidth, cellHeight, typing };
    placeScreen();
    root.classList.add("sized");
  }

  // What the program calls (src/platform/web_page/browser_page.cpp).
  const page = {
    showRow(row, text) { rows[row - 1].textContent = text; },
    showCursor(row, column) {
      placeCursor(row, column);
      cursor.hidden = false;
      if (placement?.typing) placeScreen();
    },
    hideCursor() { cursor.hidden = true; },
    announce(text) { if (text) spoken.textContent = text; },
    lineStarts() {
      screen.dataset.lineWaits = ++lineWaits;
      keepSoon();
    },
    frame(text) {
      frames.push(text);
      save.hidden = false;
      share.hidden = false;
    },
    refuse(text) { refuse(text); },
  };

  async function start() {
    if (running || !lab) return;
    let resumed = toResume;
    toResume = null;
    if (resumed && !withBytes(resumed.keys, (pointer, length) => lab._zl_replay(pointer, length))) {
      forgetSession();
      if (resumed.fromLink) {
        refuse(damagedKeys);
        return;
      }
      resumed = null;  // the tab's keeping was tampered with: a session afresh
    }
    const sessionTicks = resumed ? resumed.ticks : ticks;
    running = true;
    frames = [];
    restart.hidden = true;
    newSession.hidden = !resumed;  // shown too once a key goes to this session
    lineWaits = 0;
    columns = resumed ? resumed.columns : columnsFor();
    root.style.setProperty("--columns", columns);
    layout();
    setStatus("running", "Running");
    shared.hidden = true;
    if (resumed?.fromLink) forgetLinkInAddress();
    let ended;
    try {
      const code = withString(sessionTicks ?? "", (pointer, length) =>
        lab.ccall("zl_run", "number", ["number", "number", "number"],
                  [columns, pointer, sessionTicks === null ? -1 : length], { async: true }));
      handOver();
      ended = await code;
    } catch (error) {
      fault(error);
      return;
    }
    running = false;
    forgetSession();
    newSession.hidden = true;
    if (ended === 2 || stopped) return;
    setStatus("ended", ended === 0 ? "Ended: you chose 3" : "Ended by a run-time error", ended);
    restart.hidden = false;
  }

  const modifiers = (event) =>
    (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) | (event.metaKey ? META : 0) |
    (event.shiftKey ? SHIFT : 0) | (event.getModifierState("AltGraph") ? ALT_GRAPH : 0) |
    (optionTypes ? OPTION_TYPES : 0);
  const selected = () => !document.getSelection().isCollapsed;
  // A control of the page's own, whose keys are the browser's.
  const onControl = (event) =>
    event.target instanceof Element && event.target !== keys &&
    event.target.closest("button, select, input, a, label") !== null;

  // Calls into the program while it sleeps in a wait, so not through ccall,
  // which would take the call for the session's own and lose the session's
  // promise: the string goes in by hand, with its length, NULs and all.
  function withString(text, call) {
    const size = lab.lengthBytesUTF8(text) + 1;
    const pointer = lab._malloc(size);
    lab.stringToUTF8(text, pointer, size);
    const result = call(pointer, size - 1);
    if (result instanceof Promise) {
      // The session keeps reading its ticks until it has parsed them.
      return result.finally(() => lab._free(pointer));
    }
    lab._free(pointer);
    return result;
  }
  // Text in one piece, and a keydown: each returns whether the program took it.
  const sendText = (text) => {
    if (!text) return false;
    withString(lineful(text), (pointer) => lab._zl_text(pointer));
    return true;
  };
  const sendKey = ({ key, code, bits }) =>
    withString(key, (keyPointer) =>
      withString(code, (codePointer) => lab._zl_key(keyPointer, codePointer, bits))) === 1;

  // A line holds so many characters, and typed or pasted text can neither
  // end nor erase it (a line end in it is a blank): of a text, only as many
  // characters as a line holds can reach the line. The rest of a big paste
  // never enters the program's memory, which is of a fixed size.
  function lineful(text) {
    const capacity = lab._zl_line_capacity();
    let end = 0;
    for (let n = 0; n < capacity && end < text.length; n++) {
      end += text.codePointAt(end) > 0xffff ? 2 : 1;
    }
    return text.slice(0, end);
  }

  // Every key and text that a person types reaches the program here, in the
  // order typed: { key, code, bits } for a keydown, { text } for typed,
  // pasted or composed text. While the program is still loading they wait
  // in `buffered` and are handed over when it starts, as a PC's keyboard
  // buffer kept what was typed before a program read it. Returns whether
  // the program took it, or will.
  let buffering = true;
  const buffered = [];
  function take(entry) {
    if (buffering) {
      buffered.push(entry);
      return true;
    }
    if (!running) return false;
    let taken = false;
    try {
      taken = "text" in entry ? sendText(entry.text) : sendKey(entry);
    } catch (error) {
      fault(error);
      return false;
    }
    if (taken) newSession.hidden = false;
    return taken;
  }
  function handOver() {
    buffering = false;
    for (const entry of buffered.splice(0)) take(entry);
  }
  const type = (text) => take({ text });
  const press = (key, code, bits) => take({ key, code, bits });
  // What was typed before this script ran (it runs after the title has
  // painted): the input, focused by the HTML, holds it; a line end in it
  // was Enter.
  function takeEarlyTyping() {
    const early = keys.value;
    keys.value = "";
    early.split("\n").forEach((text, index) => {
      if (index) press("Enter", "Enter", 0);
      if (text) type(text);
    });
  }

  // A key that is one character (one code point, though it may take two
  // UTF-16 units), not a named key such as "Enter".
  const isCharacter = (key) => [...key].length === 1;

  // Keys that type or edit, surely the program's: while it loads they are
  // kept from the browser (which would type them into the input too). The
  // others wait in the buffer and do what the browser does with them as well.
  const editingKeys = new Set(["Enter", "Backspace", "Escape", "ArrowLeft", "Delete"]);
  const typingKey = (event) =>
    editingKeys.has(event.key) ||
    (isCharacter(event.key) && !event.metaKey &&
     (!(event.ctrlKey || event.altKey) || event.getModifierState("AltGraph") || (optionTypes && event.altKey)));

  // After a dead key the browser composes the next key's character (´ and e
  // make é) and types it into the input, where the input event reads it.
  // Firefox reports that next key as a plain keydown of its own first ("e"),
  // which the page must leave alone: taking it would cancel the composition.
  let afterDeadKey = false;
  function leftToComposition(event) {
    const after = afterDeadKey;
    afterDeadKey = event.key === "Dead";
    return afterDeadKey || event.isComposing || event.keyCode === 229 ||
           (after && isCharacter(event.key) && !event.ctrlKey && !event.metaKey);
  }
  // Firefox commits a character it has already sent as a keydown (an emoji
  // typed as a key) once more as a composition: the same text right after
  // that keydown is not typed twice.
  let takenCharacter = null;
  const alreadyTaken = (text) => {
    const again = text === takenCharacter;
    takenCharacter = null;
    return again;
  };

  document.addEventListener("keydown", (event) => {
    takenCharacter = null;
    if (leftToComposition(event) || onControl(event)) return;
    if (!running && !buffering) {
      // After the end, Enter or a character starts again (a held key not).
      if (lab && !event.repeat && (event.key === "Enter" || isCharacter(event.key)) &&
          !event.ctrlKey && !event.altKey && !event.metaKey && message.hidden) {
        event.preventDefault();
        start();
      }
      return;
    }
    // With text selected, Ctrl-C copies it, as in a terminal window.
    if (event.ctrlKey && !event.altKey && event.key.toLowerCase() === "c" && selected()) return;
    const entry = { key: event.key, code: event.code, bits: modifiers(event) };
    if (buffering && !typingKey(event)) {
      take(entry);
      return;
    }
    if (take(entry)) {
      event.preventDefault();
      if (isCharacter(event.key)) takenCharacter = event.key;
    }
  });

  document.addEventListener("paste", (event) => {
    if (!running && !buffering) return;
    event.preventDefault();
    type(event.clipboardData.getData("text/plain"));
  });

  // Copied rows as the plain output has them: without trailing blanks.
  document.addEventListener("copy", (event) => {
    if (!selected() || !screen.contains(document.getSelection().anchorNode)) return;
    event.preventDefault();
    event.clipboardData.setData("text/plain",
                                document.getSelection().toString().replace(/ +$/gm, ""));
  });

  // A phone's soft keyboard: its keydowns say little ("Unidentified"), so
  // what it typed is read back from the hidden input it types into.
  keys.addEventListener("input", (event) => {
    if (event.isComposing) return;
    if (event.inputType === "deleteContentBackward") {
      press("Backspace", "Backspace", 0);
    } else if (event.inputType === "insertLineBreak") {
      press("Enter", "Enter", 0);
    } else if (!alreadyTaken(keys.value)) {
      type(keys.value);
    }
    keys.value = "";
  });
  // While an IME or a soft keyboard composes, what it has so far shows at
  // the cursor; the program gets it once, when it commits.
  keys.addEventListener("compositionupdate", (event) => {
    composing.textContent = event.data;
    composing.hidden = !event.data;
  });
  keys.addEventListener("compositionend", () => {
    composing.hidden = true;
    composing.textContent = "";
    if (!alreadyTaken(keys.value)) type(keys.value);
    keys.value = "";
  });

  // The page keeps the focus on the input: a tap or click anywhere gives it
  // back, unless it selected text. After a touch the browser's mousedown
  // would take it away again (it comes after pointerup), so that one is
  // cancelled; the click, the last event of a tap, focuses too, as a phone
  // opens its keyboard only for a focus that a tap made.
  const focusKeys = () => { if (!selected()) keys.focus({ preventScroll: true }); };
  let lastPointer = "mouse";
  document.addEventListener("pointerdown", (event) => { lastPointer = event.pointerType; });
  document.addEventListener("mousedown", (event) => {
    if (lastPointer !== "mouse" && !onControl(event)) event.preventDefault();
  });
  document.addEventListener("pointerup", (event) => { if (!onControl(event)) focusKeys(); });
  document.addEventListener("click", (event) => { if (!onControl(event)) focusKeys(); });
  window.addEventListener("focus", focusKeys);

  restart.addEventListener("click", () => {
    if (stopped) startAnew();
    else start();
    focusKeys();
  });
  retry.addEventListener("click", () => location.reload());
  save.addEventListener("click", () => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([frames.join(FRAME_SEPARATOR)], { type: "text/plain;charset=utf-8" }));
    link.download = "zorbis-lab-session.txt";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
    focusKeys();
  });
  // The tab's address with only the values (name=value) that `keeps`
  // keeps, then `added`.
  function replaceAddress(keeps, added = []) {
    const url = new URL(location.href);
    url.search = [...url.search.slice(1).split("&").filter((pair) => pair && keeps(pair)), ...added].join("&");
    history.replaceState(history.state, "", url);
  }
  // The width of the next session, kept in the address for a reload too.
  columnsChoice.addEventListener("change", () => {
    replaceAddress((pair) => !pair.startsWith("columns="),
                   columnsChoice.value ? [`columns=${columnsChoice.value}`] : []);
  });

  // Keys a phone's keyboard lacks, sent as the hardware keys are; a tap on
  // them keeps the focus (and the soft keyboard) where it is.
  if (touchScreen) keyRow.hidden = false;
  keyRow.addEventListener("pointerdown", (event) => event.preventDefault());
  keyRow.addEventListener("click", (event) => {
    const button = event.target.closest("button");
    if (button) press(button.dataset.key, button.dataset.key, 0);
    focusKeys();
  });

  // ---- The session kept in the tab, and shared as a link ----
  // A session is wholly its tick count and the keys it took (a key record:
  // a byte a key, see src/platform/web/key_record.hpp), so those two make
  // it again. The tab keeps them in its session storage for a reload; a
  // link carries them as ?ticks and ?keys (the record compressed, in
  // base64url), with ?columns. Nothing of either runs as code: the record
  // is bytes the program checks and takes as keys.
  const KEPT = "zorbis-lab session";
  // More than a person types in a very long session (75,000 lines of 13
  // characters), and what the program's fixed heap replays with room to
  // spare; a record that inflates beyond it is no link to take.
  const LONGEST_RECORD = 1 << 20;
  const damagedKeys = "?keys takes the keys of a shared session as its Share button gives them: " +
                      "this link's are damaged. Ask for the link again, or open the page without ?keys.";
  let toResume = null;  // { ticks, columns, keys, fromLink } for the next start

  // The bytes in the program's memory, for a call that takes them with
  // their length.
  function withBytes(bytes, call) {
    const pointer = lab._malloc(Math.max(1, bytes.length));
    lab.HEAPU8.set(bytes, pointer);
    try {
      return call(pointer, bytes.length);
    } finally {
      lab._free(pointer);
    }
  }
  function takenKeys() {
    const pointer = lab._zl_taken_keys();
    return lab.HEAPU8.slice(pointer, pointer + lab._zl_taken_keys_length());
  }
  // Bytes as a string of code units 0 to 255 (storage keeps strings) and back.
  function bytesToString(bytes) {
    let text = "";
    for (let at = 0; at < bytes.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    }
    return text;
  }
  function stringToBytes(text) {
    const bytes = new Uint8Array(text.length);
    for (let at = 0; at < text.length; at++) bytes[at] = text.charCodeAt(at);
    return bytes;
  }
  const toBase64Url = (bytes) =>
    btoa(bytesToString(bytes)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    try {
      return stringToBytes(atob(text.replace(/-/g, "+").replace(/_/g, "/")));
    } catch {
      return null;
    }
  }
  async function throughStream(bytes, stream, limit = Infinity) {
    const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > limit) {
        reader.cancel().catch(() => {});
        throw new RangeError("too long");
      }
      parts.push(value);
    }
    return new Uint8Array(await new Blob(parts).arrayBuffer());
  }
  const compressed = (bytes) => throughStream(bytes, new CompressionStream("deflate-raw"));
  const tooManyKeys = "?keys holds more keys than a session replays (1 MiB of them): " +
                      "open the page without ?keys.";
  // The record, or the message that refuses it.
  async function inflated(bytes) {
    try {
      return await throughStream(bytes, new DecompressionStream("deflate-raw"), LONGEST_RECORD);
    } catch (error) {
      return error instanceof RangeError ? tooManyKeys : damagedKeys;
    }
  }

  // What the tab keeps: the session's tick count, what the address's ?ticks
  // was when it began (a changed address begins another), its width and
  // its keys.
  function keepSession() {
    if (!running || !lab) return;
    try {
      sessionStorage.setItem(KEPT, JSON.stringify({
        ticks: String(lab._zl_session_ticks()), address: ticks, columns,
        keys: bytesToString(takenKeys()),
      }));
    } catch {
      // Storage full or refused: a reload then starts afresh, as before.
    }
  }
  // At each new line; a replay takes its lines without giving the event
  // loop a turn, so it is kept once, when it is through.
  let keepPending = false;
  function keepSoon() {
    if (keepPending) return;
    keepPending = true;
    setTimeout(() => {
      keepPending = false;
      keepSession();
    });
  }
  function forgetSession() {
    try {
      sessionStorage.removeItem(KEPT);
    } catch {
      // nothing kept
    }
  }
  // A phone may unload a tab that is out of sight without a word, and a
  // reload comes with keys typed in the line so far.
  window.addEventListener("pagehide", keepSession);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") keepSession();
  });

  function keptSession() {
    let kept;
    try {
      kept = JSON.parse(sessionStorage.getItem(KEPT));
    } catch {
      return null;
    }
    if (!kept || typeof kept.ticks !== "string" || typeof kept.keys !== "string" ||
        (kept.columns !== 80 && kept.columns !== 40) || kept.address !== ticks ||
        /[^\u0000-\u00ff]/.test(kept.keys)) {
      return null;
    }
    return { ticks: kept.ticks, columns: kept.columns, keys: stringToBytes(kept.keys), fromLink: false };
  }
  // The session to take up on loading: a link's (?keys), else the one this
  // tab kept, else none. Undefined where the link was refused.
  async function sessionToResume() {
    const linkKeys = address.get("keys");
    if (linkKeys === undefined) return keptSession();
    if (ticks === null) {
      refuse("?keys comes with ?ticks, the tick count its session began with: " +
             "open the whole link as the Share button gave it.");
      return undefined;
    }
    const packed = fromBase64Url(linkKeys);
    const keys = packed ? await inflated(packed) : damagedKeys;
    if (typeof keys === "string") {
      refuse(keys);
      return undefined;
    }
    return { ticks, columns: columnsFor(), keys, fromLink: true };
  }
  // Once a link's session runs it is this tab's own: a reload resumes it
  // from the tab's keeping, with what was typed since.
  function forgetLinkInAddress() {
    replaceAddress((pair) => !/^keys(=|$)/.test(pair));
  }

  // The link to this session: the page's address with its tick count, its
  // width and its keys.
  async function sessionLink() {
    const url = new URL(location.pathname, location.href);
    const packed = toBase64Url(await compressed(takenKeys()));
    url.search = `ticks=${lab._zl_session_ticks()}&columns=${columns}&keys=${packed}`;
    return url.href;
  }
  async function shareSession() {
    const link = sessionLink();
    // The system's share sheet where there is one (a phone, a Mac),
    // else the clipboard. The clipboard is written within the click, with
    // the link still to come, as WebKit wants.
    if (navigator.share && touchScreen) {
      try {
        await navigator.share({ title: "Zorbi's Lab", url: await link });
        return;
      } catch (error) {
        if (error?.name === "AbortError") return;  // the person closed the sheet
      }
    }
    try {
      if (window.ClipboardItem) {
        await navigator.clipboard.write([new ClipboardItem({
          "text/plain": link.then((text) => new Blob([text], { type: "text/plain" })) })]);
      } else {
        await navigator.clipboard.writeText(await link);
      }
      shared.textContent = "The link to this session is on the clipboard.";
    } catch {
      shared.textContent = `Copy the link to this session: ${await link}`;
    }
    shared.hidden = false;
  }
  share.addEventListener("click", () => {
    shareSession().catch(() => {
      shared.textContent = "The link could not be made.";
      shared.hidden = false;
    });
    focusKeys();
  });
  // A new session in place of this one, which is forgotten: the page loads
  // anew, as the running session cannot be called back.
  newSession.addEventListener("click", () => {
    forgetSession();
    running = false;  // nothing more is kept as the page goes
    forgetLinkInAddress();
    location.reload();
  });

  const notLoaded = "Zorbi's Lab could not be loaded: a file of the page did not arrive. " +
                    "Check the network connection, then retry.";

  // The program's code: fetched and compiled once, kept for a new instance
  // after a fault. A file that did not arrive and one that arrived damaged
  // (corrupt, cut short) are told apart: a retry may mend the first.
  const damaged = "Zorbi's Lab could not be started: its program arrived damaged. " +
                  "Retry; if that fails too, the site's copy of it is broken.";
  let compiled = null;
  async function compileProgram() {
    let response;
    try {
      response = await fetch("zorbis-lab.wasm");
    } catch {
      throw notLoaded;
    }
    if (!response.ok) throw notLoaded;
    // Compiled as it streams in; where that fails, the engines do not all
    // say whether the bytes stopped coming or were wrong, so the copy says.
    const copy = response.clone();
    try {
      if (response.headers.get("content-type") === "application/wasm") {
        return await WebAssembly.compileStreaming(response);
      }
    } catch {
      // told apart below
    }
    let bytes;
    try {
      bytes = await copy.arrayBuffer();
    } catch {
      throw notLoaded;
    }
    try {
      return await WebAssembly.compile(bytes);
    } catch {
      throw damaged;
    }
  }
  // The module's hook for making its instance: the page's own fetch, so that
  // it knows which of the two went wrong.
  function instantiate(imports, receive) {
    (async () => {
      compiled ??= await compileProgram();
      receive(await WebAssembly.instantiate(compiled, imports), compiled);
    })().catch((why) => refuse(typeof why === "string" ? why : damaged, true));
    return {};
  }
  // Resolves once the program runs.
  async function createProgram() {
    if (typeof createZorbisLab !== "function") throw damaged;
    const [created, resumed] = await Promise.all([
      createZorbisLab({ page, instantiateWasm: instantiate, onAbort: fault }), sessionToResume()]);
    lab = created;
    if (resumed === undefined) return;  // refused
    toResume = resumed;
    start();
  }
  // After a fault: a new instance of the program, whose keys wait as at the
  // page's start.
  function startAnew() {
    stopped = false;
    message.hidden = true;
    restart.hidden = true;
    buffering = true;
    setStatus("loading", "Loading");
    layout();
    createProgram().catch(() => refuse(damaged, true));
  }

  // The title is in the HTML: it paints in its font first, and only then
  // does the program load, which would otherwise share the network with
  // the font and hold the main thread before that paint.
  const loadProgram = () => {
    const program = document.createElement("script");
    program.src = "zorbis-lab.js";
    program.onerror = () => refuse(notLoaded, true);
    program.onload = () => {
      createProgram().then(() => {
        // The offline copy, where the browser keeps one (not on plain http
        // but for this machine): once the program runs, so that the worker's
        // copying of the files does not share the network with the title's.
        if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(() => {});
      }, () => refuse(damaged, true));
    };
    document.body.appendChild(program);
  };

  // The page's own start waits until the title's first frame is out, which
  // its measuring of the window would hold back; what is typed meanwhile
  // waits in the keyboard buffer, as all that is typed before the program
  // runs.
  function begin() {
    chooseTitle();
    window.addEventListener("resize", layout);
    window.visualViewport?.addEventListener("resize", layout);
    if (window.ResizeObserver) {
      const watch = new ResizeObserver(belowChanged);
      watch.observe(footer);
      watch.observe(keyRow);
    }
    layout();
    focusKeys();
    if (location.protocol === "file:") {
      refuse("This page needs a web server: browsers do not run its program from a file. " +
             "In its folder, run  python3 -m http.server 8000  and open http://localhost:8000/");
      return;
    }
    if (chosenColumns !== undefined && chosenColumns !== "80" && chosenColumns !== "40") {
      refuse(`?columns takes 80 or 40, not ${quotedAsInTheAddress(chosenColumns)}`);
      return;
    }
    document.fonts.load('16px "CP437 Mono"').catch(() => {})
      .then(() => requestAnimationFrame(() => setTimeout(loadProgram)));
  }
  takeEarlyTyping();
  requestAnimationFrame(() => setTimeout(begin));
})();
