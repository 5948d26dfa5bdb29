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

/** Waits until the page has asked for the status again after now, so it has seen what the double answers. */
async function nextPoll(page) {
  const asked = (await native(page)).commands.filter((c) => c.cmd === 'get_status').length;
  await page.waitForFunction(
    (before) => window.__native.commands.filter((c) => c.cmd === 'get_status').length > before + 1,
    asked,
  );
}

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
      assert.equal(await page.textContent('.run-btn'), 'Start');
      await page.click('.run-btn');
      await page.waitForSelector('.deck-status.on');
      await page.waitForSelector('.run-btn.on:text-is("Stop")');
      const stopText = await textContrast(page, '.run-btn');
      await screenshot(page, `deck-stop-${theme}`);
      // The run's clicks at the resting cursor do not stop it; a click after the pointer comes back does.
      await page.click('.run-btn');
      await page.mouse.move(10, 300);
      await page.click('.run-btn');
      await page.waitForSelector('.run-btn:not(.on):text-is("Start")');
      assert.deepEqual(await runCommands(page), ['start', 'stop']);
      const running = await deckBoxes(page);
      assert.deepEqual(running.tops, idle.tops, 'nothing in the deck moves');
      for (const m of [startText, stopText]) assert.ok(m.ratio >= aaMinimum(m), `${m.text} ${m.ratio.toFixed(2)}:1`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  it('keeps every part in the card at the smallest window, its size never taken from what it holds', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server, { viewport: { width: 780, height: 560 } });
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
    assert.equal(ring.name, 'Start');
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
  it('shows the rate the answers measure while running, and the overall rate after', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server, {
      storage: { 'strikeloom.cfg': JSON.stringify({ rate: 25 }) },
    });
    await waitReady(page);
    await stillStyles(page);
    const base = await deckBoxes(page);
    assert.equal(await page.textContent('.cps-measured'), '');
    // A run that keeps up only 20 clicks a second of the 25 configured.
    for (let tick = 1; tick <= 12; tick += 1) {
      await setStatus(page, { running: true, count: tick * 2, elapsed: tick / 10 });
      await nextPoll(page);
    }
    await page.waitForFunction(() => document.querySelector('.cps-measured').textContent === 'measured 20.0 /s');
    assert.equal(await page.textContent('.cps-big'), '25.0');
    await screenshot(page, 'deck-measured');
    await setStatus(page, { running: false, count: 1000, elapsed: 64 });
    await page.waitForFunction(() => document.querySelector('.cps-measured').textContent === 'overall 15.6 /s');
    assert.deepEqual((await deckBoxes(page)).tops, base.tops, 'nothing in the deck moves');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
