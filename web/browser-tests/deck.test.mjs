// The deck's Start/Stop button and measured rate in Chromium: what they send
// and show, by mouse and keyboard, and how they sit in the card in both themes.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
  aaMinimum,
  focusRing,
  native,
  openPage,
  screenshot,
  servePageInChromium,
  setStatus,
  stillStyles,
  textContrast,
  waitReady,
} from './support.mjs';

const env = servePageInChromium();

const runCommands = async (page) =>
  (await native(page)).commands.map((c) => c.cmd).filter((cmd) => ['start', 'stop', 'toggle'].includes(cmd));

/** Where the deck's parts lie: every one inside the card, none over the next. */
const deckBoxes = (page) =>
  page.$eval('.deck', (deck) => {
    const card = deck.getBoundingClientRect();
    const parts = [...deck.querySelectorAll('.deck-status, .deck-readout, .deck-stats, .run-btn, .deck-hint')].map(
      (el) => ({ name: el.className.split(' ')[0], box: el.getBoundingClientRect() }),
    );
    const outside = parts.filter(({ box }) => box.top < card.top || box.bottom > card.bottom || box.left < card.left || box.right > card.right);
    const overlapping = parts.slice(1).filter(({ box }, i) => box.top < parts[i].box.bottom);
    return { outside: outside.map((p) => p.name), overlapping: overlapping.map((p) => p.name), tops: parts.map((p) => p.box.top) };
  });

describe('Start and Stop in the deck', () => {
  for (const theme of ['dark', 'light']) {
    it(`starts and stops with the mouse and shows the state, in the ${theme} theme`, async () => {
      const { context, page, errors } = await openPage(env.browser, env.server, {
        storage: { 'strikeloom.ui': JSON.stringify({ theme }) },
      });
      await waitReady(page);
      await stillStyles(page);
      const idle = await deckBoxes(page);
      assert.deepEqual([idle.outside, idle.overlapping], [[], []]);
      const startText = await textContrast(page, '.run-btn');
      assert.equal(await page.textContent('.run-btn'), 'Start (F6)');
      await page.click('.run-btn');
      await page.waitForSelector('.deck-status.on');
      await page.waitForSelector('.run-btn.on .run-label:text-is("Stop (F6)")');
      const stopText = await textContrast(page, '.run-btn');
      await screenshot(page, `deck-stop-${theme}`);
      // The run's clicks at the resting cursor do not stop it; a click after the pointer comes back does.
      await page.click('.run-btn');
      await page.mouse.move(10, 300);
      await page.click('.run-btn');
      await page.waitForSelector('.run-btn:not(.on) .run-label:text-is("Start (F6)")');
      // The next click, without leaving the button, starts nothing: it may be the run's last.
      await page.click('.run-btn');
      assert.deepEqual(await runCommands(page), ['start', 'stop']);
      const running = await deckBoxes(page);
      assert.deepEqual(running.tops, idle.tops, 'nothing in the deck moves');
      for (const m of [startText, stopText]) assert.ok(m.ratio >= aaMinimum(m), `${m.text} ${m.ratio.toFixed(2)}:1`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  it('keeps every part in the card at the smallest window, its size never taken from what it holds', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server, {
      viewport: { width: 780, height: 560 },
      // The longest hotkey the capture records, named on the button.
      storage: { 'strikeloom.cfg': JSON.stringify({ hotkeyLabel: 'Ctrl + Shift + Alt + Num 5' }) },
    });
    await waitReady(page);
    await setStatus(page, { running: false, count: 123456789, elapsed: 363599, message: 'Stopped because the cursor reached a corner of the screen, as the failsafe asks' });
    await page.waitForFunction(() => document.querySelector('.ds-v').textContent === '123,456,789');
    const boxes = await deckBoxes(page);
    assert.deepEqual([boxes.outside, boxes.overlapping], [[], []]);
    // The card fills its column, and what it holds fits inside it.
    const fits = await page.$eval('.deck', (deck) => ({
      card: deck.offsetHeight,
      column: deck.parentElement.clientHeight,
      inside: deck.clientHeight,
      content: deck.scrollHeight,
    }));
    assert.deepEqual([fits.card, fits.content], [fits.column, fits.inside]);
    const label = await page.$eval('.run-label', (el) => ({ text: el.textContent, whole: el.scrollWidth <= el.clientWidth }));
    assert.deepEqual(label, { text: 'Start (Ctrl + Shift + Alt + Num 5)', whole: true });
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('is reached with Tab after the panel and pressed with Enter or Space, with a ring', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server);
    await waitReady(page);
    await stillStyles(page);
    await page.focus('.panel-anim button:text-is("At points")');
    await page.keyboard.press('Tab');
    const ring = await focusRing(page);
    assert.equal(ring.name, 'Start (F6)');
    assert.ok(ring.ring >= 2 && ring.contrast >= 3, `${ring.ring}px ${ring.contrast.toFixed(2)}:1`);
    await page.keyboard.press('Enter');
    await page.waitForSelector('.run-btn.on');
    await page.keyboard.press('Space');
    await page.waitForSelector('.run-btn:not(.on)');
    assert.deepEqual(await runCommands(page), ['start', 'stop']);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('the measured rate', () => {
  it('shows the rate the engine measures while running, and the last run\u2019s overall rate after', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server, {
      storage: { 'strikeloom.cfg': JSON.stringify({ rate: 25 }) },
    });
    await waitReady(page);
    await stillStyles(page);
    const base = await deckBoxes(page);
    assert.equal(await page.textContent('.cps-measured'), '');
    await setStatus(page, { running: true, count: 1, elapsed: 0.04, actualCps: 0 });
    await page.waitForFunction(() => document.querySelector('.cps-measured').textContent === 'measuring\u2026');
    // A run that keeps up only 19.8 clicks a second of the 25 configured.
    await setStatus(page, { running: true, count: 21, elapsed: 1.05, actualCps: 19.8 });
    await page.waitForFunction(() => document.querySelector('.cps-measured').textContent === 'measured 19.8 /s');
    // The big figure is the configured rate, once the running easing is over.
    await page.waitForFunction(() => document.querySelector('.cps-big').textContent === '25.0');
    await screenshot(page, 'deck-measured');
    await setStatus(page, { running: false, count: 1000, elapsed: 64, actualCps: 15.6 });
    await page.waitForFunction(() => document.querySelector('.cps-measured').textContent === 'overall 15.6 /s');
    assert.deepEqual((await deckBoxes(page)).tops, base.tops, 'nothing in the deck moves');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('the reason line', () => {
  it('shows how a run\u2019s input goes, and a refusal only until the settings change', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server, {
      storage: { 'strikeloom.cfg': JSON.stringify({ rate: 0 }) },
    });
    await waitReady(page);
    const reason = () => page.textContent('.deck-reason');
    await setStatus(page, { running: true, message: 'Clicking (XTest \u2014 enable uinput for kernel input)' });
    await page.waitForFunction(() => document.querySelector('.deck-reason').textContent.startsWith('Clicking (XTest'));
    await screenshot(page, 'deck-run-message');
    await setStatus(page, { running: false, message: 'Rate must be greater than 0' });
    await page.waitForFunction(() => document.querySelector('.deck-reason').textContent === 'Rate must be greater than 0');
    await page.locator('.inputbox input.num-big').fill('15');
    await page.waitForFunction(() => document.querySelector('.deck-reason').textContent === '');
    await setStatus(page, { message: 'Reached 25 clicks' });
    await page.waitForFunction(() => document.querySelector('.deck-reason').textContent === 'Reached 25 clicks');
    await page.locator('.inputbox input.num-big').fill('20');
    assert.equal(await reason(), 'Reached 25 clicks');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
