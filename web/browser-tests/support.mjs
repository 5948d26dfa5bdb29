// Shared pieces of the browser tests: a static server for dist/, Debian's
// Chromium driven by playwright-core, a stand-in for the window shell's
// message handlers, and the folder the screenshots go to.
import { mkdirSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const webDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');
export const distDir = join(webDir, 'dist');
export const artifactsDir = join(webDir, '..', 'test-artifacts', 'page');

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
};

/** Serves dist/ at the root of a loopback address, as the window shell serves it. */
export async function serveDist() {
  statSync(join(distDir, 'index.html')); // fails clearly when the page was not built
  const requests = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    requests.push(path);
    const file = normalize(join(distDir, path === '/' ? 'index.html' : path));
    if (!file.startsWith(distDir)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'content-type': contentTypes[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    close: () => new Promise((done) => server.close(done)),
  };
}

/**
 * For a test file: serves dist/ and starts Chromium before its tests and
 * closes both after them. `server` and `browser` are set once the set-up
 * has run.
 */
export function servePageInChromium() {
  const env = { server: undefined, browser: undefined };
  before(async () => {
    env.server = await serveDist();
    env.browser = await launchChromium();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
  });
  return env;
}

/** Debian's Chromium, headless, kept off the network it cannot reach here. */
export function launchChromium() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--font-render-hinting=none',
    ],
  });
}

/**
 * Stands in for the window shell: the two message handlers of the page
 * bridge, answering like the engine and the shell would, and recording every
 * message in window.__native.
 */
function installNativeDouble({ storage, status, windowFails, platform, configRefusal, restored }) {
  if (storage) {
    // Only on the first load of the test's page, so reloads see what the page stored.
    if (!sessionStorage.getItem('seeded')) {
      localStorage.clear();
      for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
      sessionStorage.setItem('seeded', '1');
    }
  }
  const double = {
    commands: [],
    windowOps: [],
    status: {
      running: false,
      count: 0,
      elapsed: 0.0,
      actualCps: 0.0,
      targetCps: 9.8,
      intervalMs: 102.0408163265306,
      message: 'Ready',
      ...status,
    },
    windowFails,
    // While set, set_config is refused with this text, as the engine refuses a record it cannot take.
    configRefusal,
  };
  window.__native = double;
  const copy = (value) => JSON.parse(JSON.stringify(value));
  window.webkit = {
    messageHandlers: {
      strikeloom: {
        postMessage(message) {
          double.commands.push(copy(message));
          if (message.cmd === 'set_config') {
            if (double.configRefusal) return Promise.reject(new Error(double.configRefusal));
            double.config = copy(message.args.config);
          }
          if (message.cmd === 'get_platform' && platform) return Promise.resolve(JSON.stringify(platform));
          // Start, stop and toggle act as the engine's do on its running state.
          if (message.cmd === 'start') double.status.running = true;
          if (message.cmd === 'stop') double.status.running = false;
          if (message.cmd === 'toggle') double.status.running = !double.status.running;
          // As the window shell does when the engine's status changes.
          if (['start', 'stop', 'toggle'].includes(message.cmd)) {
            setTimeout(() => window.dispatchEvent(new Event('strikeloom-status')));
          }
          return Promise.resolve(JSON.stringify(double.status));
        },
      },
      strikeloomWindow: {
        postMessage(message) {
          double.windowOps.push(copy(message));
          // A pick answers with the next point the test has set, else it is cancelled.
          if (message.op === 'pickPoint') {
            const point = double.picks?.shift();
            return point ? Promise.resolve(JSON.stringify(point)) : Promise.reject(new Error('cancelled'));
          }
          // The size the window had last time, as the window shell answers it.
          if (message.op === 'restoredSize') return Promise.resolve(JSON.stringify(restored ?? null));
          return double.windowFails ? Promise.reject(new Error('refused')) : Promise.resolve(true);
        },
      },
    },
  };
}

/**
 * Opens the built page in a new context with the native double installed.
 * Options: viewport, storage (entries to seed), status (fields of the
 * status record the double answers with), windowFails, platform (what
 * get_platform answers; without it, the status, as an older native side), configRefusal
 * (the text set_config is refused with; window.__native.configRefusal changes it), clock
 * (install Playwright's fake clock before the page loads), restored (the size the window
 * had last time, which restoredSize answers; none by default).
 */
export async function openPage(browser, server, options = {}) {
  const {
    viewport = { width: 820, height: 580 },
    storage = {},
    status = {},
    windowFails = false,
    platform = undefined,
    configRefusal = null,
    clock = false,
    restored = null,
  } = options;
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1, locale: 'en-US' });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  page.on('console', (message) => {
    // Failed loads are judged by their responses below.
    if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) {
      errors.push(new Error(message.text()));
    }
  });
  page.on('response', (response) => {
    // Chromium asks for a favicon of its own accord; the page links none.
    if (response.status() >= 400 && new URL(response.url()).pathname !== '/favicon.ico') {
      errors.push(new Error(`${response.status()} for ${response.url()}`));
    }
  });
  if (clock) {
    await page.clock.install({ time: 0 });
    await page.clock.pauseAt(1000);
  }
  await page.addInitScript(installNativeDouble, { storage, status, windowFails, platform, configRefusal, restored });
  await page.addInitScript(installColourTools);
  await page.goto(server.url);
  return { context, page, errors };
}

/** Waits until the loader is done and the growth has been asked for. */
export async function waitReady(page) {
  await page.waitForSelector('.titlebar');
  await page.waitForFunction(() => window.__native.windowOps.some((op) => op.op === 'setMinSize'));
}

export async function screenshot(page, name) {
  mkdirSync(artifactsDir, { recursive: true });
  await page.screenshot({ path: join(artifactsDir, `${name}.png`), animations: 'disabled' });
}

/** Sets the status the double answers with from now on, and tells the page so, as the window shell does. */
export function setStatus(page, fields) {
  return page.evaluate((change) => {
    Object.assign(window.__native.status, change);
    // As the window shell does when the engine's status changes.
    window.dispatchEvent(new Event('strikeloom-status'));
  }, fields);
}

export function native(page) {
  return page.evaluate(() => JSON.parse(JSON.stringify(window.__native)));
}

/** Turns off transitions and animations, so styles read at once are the ones that stay. */
export function stillStyles(page) {
  return page.addStyleTag({ content: '*, *::before, *::after { transition: none !important; animation: none !important; }' });
}

/**
 * Colour arithmetic for the page, installed before it loads as
 * window.__colours: a drawn colour over the backgrounds stacked at a point
 * (translucent layers composited in order from the canvas up), and the
 * WCAG contrast of two colours.
 */
function installColourTools() {
  const parse = (css) => {
    const srgb = /color\(srgb ([\d.e-]+) ([\d.e-]+) ([\d.e-]+)(?: \/ ([\d.e-]+))?\)/.exec(css);
    if (srgb) return [srgb[1] * 255, srgb[2] * 255, srgb[3] * 255, srgb[4] === undefined ? 1 : Number(srgb[4])];
    const rgb = /rgba?\(([\d.]+), ([\d.]+), ([\d.]+)(?:, ([\d.]+))?\)/.exec(css);
    if (!rgb) throw new Error(`unread colour ${css}`);
    return [Number(rgb[1]), Number(rgb[2]), Number(rgb[3]), rgb[4] === undefined ? 1 : Number(rgb[4])];
  };
  const over = (top, under) => [0, 1, 2].map((i) => top[i] * top[3] + under[i] * (1 - top[3]));
  const luminance = (rgb) => {
    const [r, g, b] = rgb.map((v) => {
      const c = v / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  window.__colours = {
    /** The backgrounds of `layers` (topmost first, as elementsFromPoint gives them) composited. */
    background(layers) {
      let background = [255, 255, 255];
      for (const layer of [...layers].reverse()) background = over(parse(getComputedStyle(layer).backgroundColor), background);
      return background;
    },
    /** A CSS colour drawn over an opaque background. */
    drawn: (css, background) => over(parse(css), background),
    contrast(a, b) {
      const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
      return (light + 0.05) / (dark + 0.05);
    },
  };
}

/**
 * The contrast of the text of the element that `selector` finds, as drawn:
 * its colour blended over the backgrounds of everything stacked under the
 * middle of its first line of text. Gives { ratio, size, weight, text,
 * color, background }.
 */
export function textContrast(page, selector) {
  return page.$eval(selector, (element) => {
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT, (node) =>
      node.textContent.trim() ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP,
    );
    const textNode = walker.nextNode();
    if (!textNode) throw new Error('no text');
    const range = document.createRange();
    range.selectNodeContents(textNode);
    const line = range.getClientRects()[0];
    const holder = textNode.parentElement;
    const stack = document.elementsFromPoint(line.left + line.width / 2, line.top + line.height / 2);
    const at = stack.indexOf(holder);
    if (at < 0) throw new Error(`the text of ${holder.className} is covered at its middle`);
    const background = window.__colours.background(stack.slice(at));
    const style = getComputedStyle(holder);
    const color = window.__colours.drawn(style.color, background);
    return {
      ratio: window.__colours.contrast(color, background),
      size: Number.parseFloat(style.fontSize),
      weight: Number(style.fontWeight),
      text: holder.textContent,
      color: color.map(Math.round),
      background: background.map(Math.round),
    };
  });
}

/** What WCAG AA asks of text of this size and weight: 3:1 for large text, else 4.5:1. */
export function aaMinimum({ size, weight }) {
  return size >= 24 || (size >= 18.66 && weight >= 700) ? 3 : 4.5;
}

/**
 * The element that has the focus, by its name (title, label or text), and
 * the focus ring drawn for it: on the element, or on the input box around a
 * number box. The ring's contrast is taken against what is drawn just
 * outside the element, where the ring lies.
 */
export function focusRing(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return null;
    const name =
      element.getAttribute('title') ??
      element.getAttribute('aria-label') ??
      element.getAttribute('placeholder') ??
      element.textContent.trim();
    const holder = element.classList.contains('num-big') ? element.closest('.inputbox') : element;
    const style = getComputedStyle(holder);
    const box = holder.getBoundingClientRect();
    const offset = Number.parseFloat(style.outlineOffset) + Number.parseFloat(style.outlineWidth) / 2;
    const x = box.left - offset >= 0 ? box.left - offset : box.right + offset;
    const background = window.__colours.background(document.elementsFromPoint(x, box.top + box.height / 2));
    return {
      name,
      ring: style.outlineStyle === 'none' ? 0 : Number.parseFloat(style.outlineWidth),
      contrast: window.__colours.contrast(window.__colours.drawn(style.outlineColor, background), background),
    };
  });
}
