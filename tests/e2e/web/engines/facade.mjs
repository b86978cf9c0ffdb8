// The part of playwright's Page that the tests use, built on a few things
// each engine's driver does its own way: run a function in the page, send
// key and pointer actions, take a screenshot. Keys and taps go through the
// driver's input actions as real events, never into the page's handlers.
import { parseChord } from "./keys.mjs";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A function for the page with its arguments, as one expression.
export const call = (fn, args) => `(${fn.toString()})(...${JSON.stringify(args)})`;

// The fixed clock of playwright's clock.setFixedTime, for engines whose
// driver can run a script before the page's own: Date.now() and new Date()
// say `time`, timers keep running.
export function fixedClockScript(time) {
  return `(() => {
    const RealDate = Date;
    const fixed = ${JSON.stringify(time)};
    function FixedDate(...args) {
      if (!new.target) return new RealDate(fixed).toString();
      return args.length ? new RealDate(...args) : new RealDate(fixed);
    }
    FixedDate.prototype = RealDate.prototype;
    FixedDate.now = () => fixed;
    FixedDate.parse = RealDate.parse;
    FixedDate.UTC = RealDate.UTC;
    Object.defineProperty(FixedDate.prototype, "constructor", { value: FixedDate });
    globalThis.Date = FixedDate;
  })();`;
}

export class FacadePage {
  // `driver` gives evaluate(source), keyActions(list of {down|up: name}),
  // pointer({ type: "mouse"|"touch", x, y, clicks }), screenshot(),
  // goto(url), setViewport(size), close(), and names the engine.
  constructor(driver, context) {
    this.driver = driver;
    this.contextObject = context;
    this.listeners = { pageerror: [], console: [], dialog: [] };
    this.closed = new Promise((resolve) => { this.markClosed = resolve; });
    this.keyboard = {
      down: (key) => this.driver.keyActions([{ down: key }]),
      up: (key) => this.driver.keyActions([{ up: key }]),
      press: (chord) => {
        const { modifiers, key } = parseChord(chord);
        return this.driver.keyActions([...modifiers.map((name) => ({ down: name })), { down: key },
                                       { up: key }, ...modifiers.reverse().map((name) => ({ up: name }))]);
      },
      type: async (text) => {
        for (const character of text) await this.keyboard.press(character);
      },
      // What a soft keyboard or an IME does: text into the focused field,
      // with its input event and no key events, as the editing command does.
      insertText: (text) => this.evaluate((t) => { document.execCommand("insertText", false, t); }, text),
    };
    this.mouse = {
      click: (x, y, options = {}) => this.driver.pointer({ type: "mouse", x, y, clicks: options.clickCount ?? 1 }),
      dblclick: (x, y) => this.driver.pointer({ type: "mouse", x, y, clicks: 2 }),
      // A drag, as playwright's: where the pointer is, pressed, moved in
      // steps, released.
      move: async (x, y, options = {}) => {
        const steps = options.steps ?? 1;
        const from = this.mousePosition;
        for (let step = 1; step <= steps; step++) {
          const at = { x: Math.round(from.x + (x - from.x) * step / steps),
                       y: Math.round(from.y + (y - from.y) * step / steps) };
          await this.driver.pointerMove(at, this.mouseDown);
        }
        this.mousePosition = { x, y };
      },
      down: async () => {
        this.mouseDown = true;
        await this.driver.pointerButton("down", this.mousePosition);
      },
      up: async () => {
        this.mouseDown = false;
        await this.driver.pointerButton("up", this.mousePosition);
      },
    };
    this.mousePosition = { x: 0, y: 0 };
    this.mouseDown = false;
    this.touchscreen = {
      tap: (x, y) => this.driver.pointer({ type: "touch", x, y, clicks: 1 }),
    };
    this.clock = {
      setFixedTime: (time) => this.driver.setFixedTime(new Date(time).getTime()),
    };
  }

  context() { return this.contextObject; }
  on(event, listener) { this.listeners[event]?.push(listener); }
  emit(event, value) {
    for (const listener of this.listeners[event] ?? []) listener(value);
  }
  emitError(message) { this.emit("pageerror", { message }); }

  // "close", when the page has closed; "download", a file the page saved,
  // with the path() where the engine put it.
  waitForEvent(event) {
    if (event === "close") return this.closed;
    if (event === "download") return this.driver.nextDownload();
    throw new Error(`no event ${event} in this engine's pages`);
  }

  goto(url) { return this.driver.goto(url); }
  reload() { return this.driver.reload(); }
  url() { return this.evaluate(() => location.href); }
  title() { return this.evaluate(() => document.title); }
  waitForTimeout(ms) { return pause(ms); }
  textContent(selector) { return this.$eval(selector, (element) => element.textContent); }
  // With runBeforeUnload, as a person closes the tab: the page may ask first,
  // as a "dialog" event.
  close(options = {}) { return this.driver.close(options); }
  setViewportSize(size) { return this.driver.setViewport(size); }
  viewportSize() { return this.driver.viewport; }
  async screenshot() { return this.driver.screenshot(); }
  addInitScript(fn) { return this.driver.addInitScript(`(${fn.toString()})()`); }

  evaluate(fn, arg) { return this.driver.evaluate(call(fn, arg === undefined ? [] : [arg])); }

  // The function's source goes into the expression as it stands: a page's
  // Content-Security-Policy may forbid eval.
  $eval(selector, fn, arg) {
    return this.driver.evaluate(`((selector, fn, arg) => {
      const element = document.querySelector(selector);
      if (!element) throw new Error("no element matches " + selector);
      return fn(element, arg);
    })(${JSON.stringify(selector)}, ${fn.toString()}, ${JSON.stringify(arg)})`);
  }

  $$eval(selector, fn, arg) {
    return this.driver.evaluate(`((selector, fn, arg) => fn([...document.querySelectorAll(selector)], arg))(
      ${JSON.stringify(selector)}, ${fn.toString()}, ${JSON.stringify(arg)})`);
  }

  // As playwright's, which takes an async function's promise for true at
  // once: refused, so that no test waits for nothing.
  async waitForFunction(fn, arg, options = {}) {
    refuseAsync(fn);
    const timeout = options.timeout ?? 30000;
    const until = Date.now() + timeout;
    // As playwright's, it outlasts a navigation: a page that reloads (Retry,
    // New session) may be asked between two documents, or in one whose body
    // has not been parsed yet. A predicate that keeps failing fails the wait.
    for (let failure = null; ; await pause(20)) {
      try {
        const value = await this.evaluate(fn, arg);
        if (value) return value;
        failure = null;
      } catch (error) {
        failure = error;
      }
      if (Date.now() > until) {
        throw new Error(`waitForFunction: ${timeout} ms passed`, failure ? { cause: failure } : {});
      }
    }
  }

  // As playwright's: a box of some size, not visibility: hidden.
  isVisible(selector) {
    return this.evaluate((s) => {
      const element = document.querySelector(s);
      if (!element) return false;
      const box = element.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== "hidden";
    }, selector);
  }

  // The point `position` of the element's box (its middle by default), in
  // the viewport, after scrolling it into view.
  async pointOf(selector, position) {
    const point = await this.evaluate(([s, at]) => {
      const element = document.querySelector(s);
      if (!element) return null;
      element.scrollIntoView({ block: "nearest", inline: "nearest" });
      const box = element.getBoundingClientRect();
      return at ? { x: box.left + at.x, y: box.top + at.y }
                : { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    }, [selector, position ?? null]);
    if (!point) throw new Error(`no element matches ${selector}`);
    return { x: Math.round(point.x), y: Math.round(point.y) };
  }

  async click(selector, options = {}) {
    const { x, y } = await this.pointOf(selector, options.position);
    await this.mouse.click(x, y, options);
  }

  async dblclick(selector, options = {}) {
    const { x, y } = await this.pointOf(selector, options.position);
    await this.mouse.dblclick(x, y);
  }

  async tap(selector, options = {}) {
    const { x, y } = await this.pointOf(selector, options.position);
    await this.touchscreen.tap(x, y);
  }

  // The little of playwright's locators the tests use: the box in the
  // viewport.
  locator(selector) {
    return {
      boundingBox: () => this.$eval(selector, (element) => {
        const { x, y, width, height } = element.getBoundingClientRect();
        return { x, y, width, height };
      }),
    };
  }
}

export function refuseAsync(fn) {
  if (fn.constructor.name === "AsyncFunction") {
    throw new Error("waitForFunction takes a function that returns at once, not an async one");
  }
}

// A browser context: pages of one driver session (Firefox: a browser
// context; WebKit: a browser of its own).
export class FacadeContext {
  constructor(openPage, close) {
    this.openPage = openPage;
    this.closeContext = close;
    this.pages = [];
  }
  async newPage() {
    const page = await this.openPage(this);
    this.pages.push(page);
    return page;
  }
  // Where the engine grants these at launch (Firefox's test preferences) or
  // has no such permissions (WebKit asks nobody), there is nothing to do.
  async grantPermissions() {}
  // Once, however often it is called (a test's own close, then its cleanup's).
  close() {
    this.closing ??= this.closeContext();
    return this.closing;
  }
}
