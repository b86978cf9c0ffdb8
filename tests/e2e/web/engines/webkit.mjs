// WebKitGTK's MiniBrowser in automation mode on a virtual X display (Xvfb),
// driven by Debian's WebKitWebDriver over W3C WebDriver classic: plain HTTP
// calls to the driver on the loopback address. Keys and clicks go as
// WebDriver actions, which WebKit turns into GTK's own input events.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { createServer } from "node:net";
import { FacadeContext, FacadePage } from "./facade.mjs";
import { findOnPath } from "./find.mjs";
import { webDriverValue } from "./keys.mjs";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How long the driver and its browser may take to start, and a command to
// answer: past that the session is given up and what it started is killed,
// so that a browser that never comes fails the tests rather than hangs them.
const startDeadline = 30000;
const commandDeadline = 60000;

// Where Debian's libwebkit2gtk-4.1-0 puts it (no PATH entry).
function findMiniBrowser() {
  if (process.env.MINIBROWSER) return process.env.MINIBROWSER;
  for (const candidate of ["/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
                           "/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
                           "/usr/lib/webkit2gtk-4.1/MiniBrowser"]) {
    if (existsSync(candidate)) return candidate;
  }
  throw new Error("no MiniBrowser: apt-get install libwebkit2gtk-4.1-0 webkit2gtk-driver");
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer().listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    }).on("error", reject);
  });
}

// An X server of our own, whatever display the caller has: its number
// comes back through -displayfd once it listens. With -noreset: by default
// the server resets each time its last client leaves, as each context's
// MiniBrowser does, and a browser that connects during the reset cannot
// open the display (2 in 1,000 connections on a loaded machine; none
// without the reset).
export async function startXvfb() {
  const xvfb = spawn(findOnPath("Xvfb"), ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                                          "-noreset"],
                     { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  let errors = "";
  xvfb.stderr.on("data", (data) => { errors += data; });
  const display = await new Promise((resolve, reject) => {
    let text = "";
    xvfb.stdio[3].on("data", (data) => {
      text += data;
      if (text.includes("\n")) resolve(`:${text.trim()}`);
    });
    xvfb.on("exit", (code) => reject(new Error(`Xvfb ended (${code}): ${errors}`)));
  });
  return { display, stop: () => xvfb.kill() };
}

class WebDriverSession {
  static async start(display, browserArguments) {
    const port = await freePort();
    // A process group of its own, so that the MiniBrowser it starts goes
    // with it when it is killed.
    const driver = spawn(findOnPath("WebKitWebDriver"), [`--port=${port}`, "--host=127.0.0.1"],
                         { stdio: ["ignore", "ignore", "inherit"], detached: true,
                           env: { ...process.env, DISPLAY: display } });
    const session = new WebDriverSession(`http://127.0.0.1:${port}`, driver);
    try {
      const until = Date.now() + startDeadline;
      for (;;) {
        try {
          await session.request("GET", "/status", undefined, 1000);
          break;
        } catch (error) {
          if (Date.now() > until) throw error;
          await pause(25);
        }
      }
      const created = await session.request("POST", "/session", {
        capabilities: { alwaysMatch: { "webkitgtk:browserOptions": {
          binary: findMiniBrowser(), args: ["--automation", ...browserArguments] } } },
      }, Math.max(1000, until - Date.now()));
      session.path = `/session/${created.sessionId}`;
      return session;
    } catch (error) {
      session.kill();
      throw new Error(`WebKit's browser did not start in ${startDeadline / 1000} s: ${error.message}`);
    }
  }

  constructor(address, driver) {
    this.address = address;
    this.driver = driver;
  }

  kill() {
    try {
      process.kill(-this.driver.pid, "SIGKILL");
    } catch {
      // Already gone.
    }
  }

  async request(method, path, body, deadline = commandDeadline) {
    const response = await fetch(this.address + path, {
      method, headers: { "content-type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(deadline),
    });
    const { value } = await response.json();
    if (value?.error) throw new Error(`WebDriver ${path}: ${value.error}: ${value.message}`);
    return value;
  }

  command(method, path, body, deadline) { return this.request(method, this.path + path, body, deadline); }

  async end() {
    try {
      await this.command("DELETE", "", undefined, 10000);
    } finally {
      this.kill();
    }
  }
}

class WebKitDriver {
  constructor(session, viewport) {
    this.session = session;
    this.viewport = viewport;
    this.shifted = false;
    this.facade = null;
  }

  // The page's uncaught errors since the last call come back with each
  // result. WebDriver classic has no event for them, nor a way to listen
  // before the page's own scripts run: errors of the first moments of a
  // load are not seen.
  async evaluate(expression) {
    const result = await this.session.command("POST", "/execute/async", {
      script: `const done = arguments[arguments.length - 1];
        const errors = () => (window.__pageErrors ?? []).splice(0);
        Promise.resolve().then(() => ${expression}).then(
          (value) => done({ value: value === undefined ? null : value, errors: errors() }),
          (error) => done({ thrown: String(error && error.message || error), errors: errors() }));`,
      args: [],
    });
    for (const message of result.errors) this.facade.emitError(message);
    if ("thrown" in result) throw new Error(`in the page: ${result.thrown}`);
    return result.value;
  }

  async keyActions(actions) {
    const sent = [];
    for (const action of actions) {
      const down = "down" in action;
      const name = down ? action.down : action.up;
      if (name === "Shift") this.shifted = down;
      sent.push({ type: down ? "keyDown" : "keyUp", value: webDriverValue(name, this.shifted) });
    }
    await this.session.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions: sent }] });
  }

  async pointer({ type, x, y, clicks }) {
    if (type === "touch") {
      // WebKitGTK's driver takes touch actions but sends them as the mouse.
      throw new Error("WebKitWebDriver has no touch input: its touch actions arrive as a mouse");
    }
    const presses = [];
    for (let n = 0; n < clicks; n++) {
      presses.push({ type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 });
    }
    await this.session.command("POST", "/actions", { actions: [{
      type: "pointer", id: "mouse", parameters: { pointerType: "mouse" },
      actions: [{ type: "pointerMove", x, y, origin: "viewport", duration: 0 }, ...presses],
    }] });
  }

  async pointerMove({ x, y }) {
    await this.pointerActions([{ type: "pointerMove", x, y, origin: "viewport", duration: 0 }]);
  }
  async pointerButton(direction, { x, y }) {
    await this.pointerActions([{ type: "pointerMove", x, y, origin: "viewport", duration: 0 },
                               { type: direction === "down" ? "pointerDown" : "pointerUp", button: 0 }]);
  }
  // The mouse's actions, its pressed button kept from one call to the next.
  pointerActions(actions) {
    return this.session.command("POST", "/actions", { actions: [{
      type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }] });
  }

  async reload() {
    await this.session.command("POST", "/refresh", {});
    await this.watchErrors();
  }

  nextDownload() {
    throw new Error("WebKitWebDriver tells nothing of downloads");
  }

  async screenshot() {
    return Buffer.from(await this.session.command("GET", "/screenshot"), "base64");
  }

  async goto(url) {
    await this.session.command("POST", "/url", { url });
    await this.watchErrors();
  }

  async watchErrors() {
    await this.evaluate(`void (window.__pageErrors ??= [],
      addEventListener("error", (event) => __pageErrors.push(event.message)),
      addEventListener("unhandledrejection", (event) => __pageErrors.push(String(event.reason))))`);
  }

  // The window's size less what its own bars take, so that the page's
  // viewport is the size asked for. The X server applies a new size some
  // moments after the driver answers (later on a loaded machine), and the
  // toolbar takes its room later still: each try waits until the viewport
  // is the size asked for or has stayed as it is for a while.
  async setViewport({ width, height }) {
    this.viewport = { width, height };
    const inner = async () => this.evaluate("[innerWidth, innerHeight]");
    const pause = () => new Promise((resolve) => setTimeout(resolve, 50));
    let rect = { width, height };
    let seen = null;
    for (let tries = 0; tries < 5; tries++) {
      await this.session.command("POST", "/window/rect", rect);
      seen = await inner();
      for (let still = 0; still < 10 && (seen[0] !== width || seen[1] !== height);) {
        await pause();
        const now = await inner();
        still = now[0] === seen[0] && now[1] === seen[1] ? still + 1 : 0;
        seen = now;
      }
      if (seen[0] === width && seen[1] === height) return;
      rect = { width: Math.max(1, rect.width + width - seen[0]), height: Math.max(1, rect.height + height - seen[1]) };
    }
    throw new Error(`MiniBrowser's viewport is ${seen.join("x")}, not ${width}x${height}`);
  }

  setFixedTime() {
    throw new Error("WebKitWebDriver runs no script before the page's own: no fixed clock");
  }
  addInitScript() {
    throw new Error("WebKitWebDriver runs no script before the page's own");
  }
  async close() {
    await this.session.end();
    this.facade.markClosed();
  }
}

// Text on the X display's clipboard, put there as another program's copy:
// WebKit lets no script write it without a click of the user's first.
function putOnXClipboard(display, text) {
  return new Promise((resolve, reject) => {
    const xclip = spawn(findOnPath("xclip"), ["-selection", "clipboard", "-in"],
                        { stdio: ["pipe", "ignore", "ignore"], env: { ...process.env, DISPLAY: display } });
    xclip.on("error", reject);
    // xclip stays, serving the text, until another copy takes the clipboard.
    xclip.stdin.end(text, () => setTimeout(resolve, 100));
  });
}

function readXClipboard(display) {
  return new Promise((resolve, reject) => {
    const xclip = spawn(findOnPath("xclip"), ["-selection", "clipboard", "-out"],
                        { stdio: ["ignore", "pipe", "ignore"], env: { ...process.env, DISPLAY: display } });
    let text = "";
    xclip.stdout.setEncoding("utf8").on("data", (data) => { text += data; });
    xclip.on("error", reject);
    xclip.on("exit", () => resolve(text));
  });
}

// A browser that did not come up (the driver waits on a MiniBrowser that
// ended at once) is given one more start with a driver of its own, so that
// one passing failure of the machine does not fail every later test of the
// file. A browser that cannot start at all fails both.
async function startOnceMore(start) {
  try {
    return await start();
  } catch (error) {
    process.stderr.write(`${error.message}; starting it once more\n`);
    return start();
  }
}

export async function launchWebKit() {
  const xvfb = await startXvfb();
  const sessions = new Set();
  // Once the browser has failed to start, every later context fails at once
  // with the same error rather than waiting out the deadline again.
  let startFailure = null;
  // Each context is a MiniBrowser of its own, started by a driver of its own,
  // with the time zone it asks for.
  const open = async (options = {}) => {
    const viewport = options.viewport ?? { width: 1280, height: 720 };
    const browserArguments = [];
    if (options.timezoneId) browserArguments.push(`--time-zone=${options.timezoneId}`);
    if (options.userAgent) browserArguments.push(`--user-agent=${options.userAgent}`);
    let session = null;
    const context = new FacadeContext(async (owner) => {
      if (session) throw new Error("one page a context in WebKit");
      if (startFailure) throw startFailure;
      session = await startOnceMore(() => WebDriverSession.start(xvfb.display, browserArguments)).catch((error) => {
        startFailure = error;
        throw error;
      });
      sessions.add(session);
      const driver = new WebKitDriver(session, viewport);
      const facade = new FacadePage(driver, owner);
      driver.facade = facade;
      await session.command("POST", "/url", { url: "about:blank" });
      await driver.setViewport(viewport);
      return facade;
    }, async () => {
      if (!session) return;
      sessions.delete(session);
      await session.end();
    });
    context.putOnClipboard = (text) => putOnXClipboard(xvfb.display, text);
    context.readClipboard = () => readXClipboard(xvfb.display);
    return context;
  };
  return {
    engine: "webkit",
    display: xvfb.display,
    newContext: open,
    async newPage(options) { return (await open(options)).newPage(); },
    async close() {
      await Promise.allSettled([...sessions].map((session) => session.end()));
      xvfb.stop();
    },
  };
}
