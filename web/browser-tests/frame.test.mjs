// The built page in Chromium: loader, growth, title bar, theme and status deck.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { distDir, native, openPage, screenshot, servePageInChromium, setStatus, waitReady } from './support.mjs';

const env = servePageInChromium();

const themes = [
  ['dark', {}],
  ['light', { 'strikeloom.ui': JSON.stringify({ theme: 'light' }) }],
];

describe('the startup loader', () => {
  for (const [theme, storage] of themes) {
    it(`fills the bar along the easing in the ${theme} theme`, async () => {
      const { context, page, errors } = await openPage(env.browser, env.server, {
        viewport: { width: 380, height: 220 },
        storage,
        clock: true,
      });
      await page.waitForSelector('.loader');
      const read = () =>
        page.evaluate(() => ({
          pct: document.querySelector('.loader-pct').textContent,
          fill: Number.parseFloat(document.querySelector('.loader-fill').style.width),
        }));
      // Step frames until the loader has begun, then go on to its halfway mark
      // (the exact figures are stepped with an injected clock in the unit tests).
      while ((await read()).fill === 0) await page.clock.runFor(16);
      await page.clock.runFor(984);
      const { pct, fill } = await read();
      assert.equal(pct, `${Math.round(fill)}%`);
      assert.ok(fill > 86 && fill < 89, `about 87.5 % after 1000 ms, not ${fill}`);
      assert.equal(await page.textContent('.loader-title'), 'Strikeloom');
      const logo = await page.$eval('.loader-logo img', (img) => [img.width, img.height, img.naturalWidth, img.complete]);
      assert.deepEqual(logo, [60, 64, 512, true]);
      await screenshot(page, `loader-${theme}`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

describe('the main layout', () => {
  // The first time to the working size; later to the size the window had.
  for (const [restored, grown] of [
    [null, { width: 820, height: 580 }],
    [{ width: 1000, height: 700 }, { width: 1000, height: 700 }],
  ]) {
    it(`grows the window to ${grown.width} × ${grown.height} and keeps it centred, then sets the minimum`, async () => {
      // Frames stepped with an injected clock: a loaded machine draws as many.
      const { context, page, errors } = await openPage(env.browser, env.server, { clock: true, restored });
      await page.waitForSelector('.loader');
      while (!(await native(page)).windowOps.some((op) => op.op === 'setMinSize')) await page.clock.runFor(16);
      const [asked, ...ops] = (await native(page)).windowOps;
      assert.deepEqual(asked, { op: 'restoredSize' });
      const sizes = ops.filter((op) => op.op === 'setSize');
      assert.ok(sizes.length >= 2, 'the growth runs over several frames');
      assert.deepEqual(ops.at(-1), { op: 'setMinSize', width: 780, height: 560 });
      assert.deepEqual(ops.at(-2), { op: 'center' });
      assert.deepEqual(ops.at(-3), { op: 'setSize', ...grown });
      for (let i = 0; i < ops.length - 1; i += 2) {
        assert.equal(ops[i].op, 'setSize');
        assert.deepEqual(ops[i + 1], { op: 'center' });
      }
      for (let i = 1; i < sizes.length; i += 1) assert.ok(sizes[i].width >= sizes[i - 1].width);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  for (const [theme, storage] of themes) {
    it(`draws the frame and the deck in the ${theme} theme`, async () => {
      const { context, page, errors } = await openPage(env.browser, env.server, { storage });
      await waitReady(page);
      const look = await page.evaluate(() => {
        const style = (selector) => getComputedStyle(document.querySelector(selector));
        return {
          theme: document.documentElement.getAttribute('data-theme'),
          font: document.fonts.check('800 16px DMSans'),
          bodyFont: style('body').fontFamily,
          base: style('.root').backgroundColor,
          titleHeight: document.querySelector('.titlebar').getBoundingClientRect().height,
          activeTab: style('.tab.active').color,
          bigSize: style('.cps-big').fontSize,
          columns: [...document.querySelectorAll('.body > .col')].map((col) => Math.round(col.getBoundingClientRect().width)),
        };
      });
      assert.equal(look.theme, theme);
      assert.equal(look.font, true, 'DM Sans is loaded from /fonts/DMSans.ttf');
      assert.match(look.bodyFont, /^DMSans/);
      assert.equal(look.base, theme === 'dark' ? 'rgb(12, 12, 14)' : 'rgb(231, 226, 233)');
      assert.equal(look.titleHeight, 40);
      // The accent as text: darkened in the light theme until it reads.
      assert.equal(look.activeTab, theme === 'dark' ? 'rgb(25, 194, 51)' : 'rgb(14, 113, 30)');
      assert.equal(look.bigSize, '73.6px');
      // 1.5 : 1 of the width left after the padding and the gap
      assert.ok(Math.abs(look.columns[0] / look.columns[1] - 1.5) < 0.02, `columns ${look.columns}`);
      assert.ok(env.server.requests.includes('/fonts/DMSans.ttf'));
      await screenshot(page, `frame-${theme}`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  it('goes live when the engine reports running and back to idle after it stops', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server, {
      status: { count: 1234567, elapsed: 3725.2 },
    });
    await waitReady(page);
    assert.equal(await page.textContent('.deck-status'), 'Idle');
    assert.equal(await page.textContent('.cps-big'), '0.0');
    assert.equal(await page.textContent('.ds-v'), '1,234,567');
    await setStatus(page, { running: true });
    await page.waitForSelector('.deck-status.on');
    await page.waitForFunction(() => document.querySelector('.cps-big').textContent === '10.0');
    const live = await page.evaluate(() => ({
      brand: document.querySelector('.tb-brand').className,
      big: document.querySelector('.cps-big').className,
      bigColor: getComputedStyle(document.querySelector('.cps-big')).color,
      dot: getComputedStyle(document.querySelector('.deck-status .dot')).animationName,
      elapsed: document.querySelectorAll('.ds-v')[1].textContent,
    }));
    assert.deepEqual(live, {
      brand: 'tb-brand live',
      big: 'cps-big live',
      bigColor: 'rgb(25, 194, 51)',
      dot: 'blink',
      elapsed: '1h 2m 5s',
    });
    await page.waitForTimeout(300); // let the colour transitions finish
    await screenshot(page, 'deck-running-dark');
    await setStatus(page, { running: false });
    await page.waitForFunction(() => document.querySelector('.cps-big').textContent === '0.0');
    assert.equal(await page.textContent('.deck-status'), 'Idle');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('pins the window, switches tabs and leaves presses on the groups out of the drag region', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server);
    await waitReady(page);
    await page.click('button[title="Always on top"]');
    await page.waitForSelector('.tb-btn.pinned');
    const column = await page.$('.col-left');
    await page.click('.tab:has(> span:text-is("Simple"))');
    assert.equal(await column.evaluate((el) => el.isConnected), true, 'the current tab keeps its column');
    await page.click('.tab:has(> span:text-is("Settings"))');
    assert.equal(await column.evaluate((el) => el.isConnected), false, 'a new tab gets a new column');
    assert.equal(await page.textContent('.tab.active'), 'Settings');
    const hits = await page.evaluate(() => {
      const bar = document.querySelector('.titlebar');
      const at = (x, y) => document.elementFromPoint(x, y);
      const brand = document.querySelector('.tb-brand').getBoundingClientRect();
      const right = document.querySelector('.tb-right').getBoundingClientRect();
      return {
        free: at(right.left - 20, 20) === bar,
        brand: at(brand.left + 5, brand.top + 5) === bar,
        noDrag: getComputedStyle(document.querySelector('.tb-left')).getPropertyValue('app-region'),
      };
    });
    assert.deepEqual(hits, { free: true, brand: false, noDrag: 'no-drag' });
    await page.click('button[title="Minimize"]');
    await page.click('button[title="Close"]');
    const ops = (await native(page)).windowOps.map((op) => op.op);
    assert.deepEqual(ops.slice(-2), ['minimize', 'close']);
    assert.ok(ops.includes('setAlwaysOnTop'));
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('the built document', () => {
  it('is the one page the shell serves: one script, one style sheet, an empty root, the font and its licence', async () => {
    const html = readFileSync(join(distDir, 'index.html'), 'utf8');
    const scripts = [...html.matchAll(/<script\b[^>]*\bsrc="([^"]+)"/g)].map((m) => m[1]);
    const sheets = [...html.matchAll(/<link\b[^>]*rel="stylesheet"[^>]*href="([^"]+)"/g)].map((m) => m[1]);
    assert.equal(scripts.length, 1);
    assert.equal(sheets.length, 1);
    assert.match(scripts[0], /^\/assets\/index-[\w-]+\.js$/);
    assert.match(sheets[0], /^\/assets\/index-[\w-]+\.css$/);
    assert.match(html, /<html lang="en">/);
    assert.match(html, /<title>Strikeloom<\/title>/);
    assert.match(html, /<meta name="viewport" content="width=device-width, initial-scale=1"/);
    assert.match(html, /<div id="root"><\/div>/);
    const logos = readdirSync(join(distDir, 'assets')).filter((name) => /^logo-[\w-]+\.png$/.test(name));
    assert.equal(logos.length, 1);
    const png = readFileSync(join(distDir, 'assets', logos[0]));
    // IHDR: width, height, bit depth 8, colour type 6 (RGBA: with transparency)
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20), png[24], png[25]], [512, 512, 8, 6]);
    const font = readFileSync(join(distDir, 'fonts', 'DMSans.ttf'));
    assert.equal(font.readUInt32BE(0), 0x00010000, 'a TrueType font');
    assert.match(readFileSync(join(distDir, 'fonts', 'OFL.txt'), 'utf8'), /SIL OPEN FONT LICENSE Version 1.1/);
  });
});

describe('a plain browser without the native side', () => {
  it('still starts and shows the layout, ignoring the failed calls', async () => {
    const context = await env.browser.newContext({ viewport: { width: 820, height: 580 } });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error));
    await page.goto(env.server.url);
    await page.waitForSelector('.titlebar');
    await page.waitForTimeout(300);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
