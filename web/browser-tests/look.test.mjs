// The look of the built page in Chromium, measured: contrast of text as
// drawn, focus rings and tab order, and what fits where.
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

describe('contrast of text in both themes', () => {
  for (const theme of ['dark', 'light']) {
    it(`meets WCAG AA in the ${theme} theme`, async (t) => {
      const { context, page, errors } = await openPage(env.browser, env.server, {
        storage: { 'strikeloom.ui': JSON.stringify({ theme }) },
      });
      await waitReady(page);
      await stillStyles(page);
      const measured = [];
      const measure = async (name, selector) => measured.push({ name, ...(await textContrast(page, selector)) });
      await measure('active tab text', '.tab.active');
      await measure('inactive segment text', '.seg-neutral button:not(.active)');
      await measure('big figure, idle', '.cps-big');
      await page.click('.tab:has(> span:text-is("Zones"))');
      await measure('OFF label', '.seg-onoff button.active');
      await page.click('.tab:has(> span:text-is("Settings"))');
      await measure('Reset everything', '.reset-btn');
      await setStatus(page, { running: true });
      await page.waitForSelector('.deck-status.on');
      await measure('Running pill', '.deck-status.on');
      await measure('big figure, running', '.cps-big.live');
      // The text in the accent colour, with every accent offered.
      for (const swatch of await page.$$('.swatch')) {
        const accent = await swatch.getAttribute('aria-label');
        await swatch.click();
        await page.waitForFunction((want) => document.documentElement.style.getPropertyValue('--accent') === want, accent);
        await measure(`active tab text, ${accent}`, '.tab.active');
        await measure(`Running pill, ${accent}`, '.deck-status.on');
        await measure(`big figure, running, ${accent}`, '.cps-big.live');
      }
      for (const m of measured) t.diagnostic(`${theme} ${m.name}: ${m.ratio.toFixed(2)}:1 (${m.color} on ${m.background})`);
      const failing = measured
        .filter((m) => m.ratio < aaMinimum(m))
        .map((m) => `${m.name} ${m.ratio.toFixed(2)}:1 < ${aaMinimum(m)}:1`);
      assert.deepEqual(failing, []);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

describe('keyboard use', () => {
  // Tab order of the Simple tab: the tabs, the panel, the deck's Start, the window's buttons.
  const simpleOrder = [
    'Simple', 'Advanced', 'Zones', 'Settings',
    'Rate', 'Delay', 'Clicks', 'Rate unit', 'F6', 'Toggle', 'Hold', 'Mouse', 'Key', 'Mouse button', 'Single', 'Double',
    'At the cursor', 'At points', 'Start (F6)', 'Always on top', 'Minimize', 'Close',
  ];

  for (const theme of ['dark', 'light']) {
    it(`rings every control Tab reaches, title bar buttons last, in the ${theme} theme`, async () => {
      const { context, page, errors } = await openPage(env.browser, env.server, {
        storage: { 'strikeloom.ui': JSON.stringify({ theme }) },
      });
      await waitReady(page);
      await stillStyles(page);
      const reached = [];
      for (let i = 0; i < simpleOrder.length; i += 1) {
        await page.keyboard.press('Tab');
        reached.push(await focusRing(page));
        if (reached.at(-1)?.name === 'Toggle') await screenshot(page, `focus-ring-${theme}`);
      }
      assert.deepEqual(reached.map((r) => r?.name), simpleOrder);
      // Past Close the focus comes round to the first tab, with its ring: no
      // stop in between where nothing shows it; Shift+Tab goes back.
      await page.keyboard.press('Tab');
      reached.push(await focusRing(page));
      assert.equal(reached.at(-1)?.name, 'Simple', 'Tab after Close');
      await page.keyboard.press('Shift+Tab');
      reached.push(await focusRing(page));
      assert.equal(reached.at(-1)?.name, 'Close', 'Shift+Tab from the first tab');
      const faint = reached.filter((r) => r.ring < 2 || r.contrast < 3).map((r) => `${r.name}: ${r.ring}px at ${r.contrast.toFixed(2)}:1`);
      assert.deepEqual(faint, [], 'each ring is at least 2 px and 3:1 against what lies around it');

      // The other panels' controls are ringed as well.
      for (const tab of ['Advanced', 'Zones', 'Settings']) {
        await page.click(`.tab:has(> span:text-is("${tab}"))`);
        await page.focus(`.tab:has(> span:text-is("${tab}"))`);
        const seen = new Set();
        for (;;) {
          await page.keyboard.press('Tab');
          const ring = await focusRing(page);
          if (ring.name === 'Always on top') break;
          assert.ok(!seen.has(ring.name) || ring.name === 'ON' || ring.name === 'OFF', `${tab}: ${ring.name} twice`);
          seen.add(ring.name);
          assert.ok(ring.ring >= 2 && ring.contrast >= 3, `${tab}: ${ring.name} ${ring.ring}px ${ring.contrast.toFixed(2)}:1`);
        }
        assert.ok(seen.size >= 3, `${tab}: ${[...seen]}`);
      }
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  it('never lets Space or Enter reach a window button the keyboard did not choose', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server);
    await waitReady(page);
    const ops = async () => (await native(page)).windowOps.map((op) => op.op).filter((op) => op === 'minimize');
    // Tab six times and Space: a control of the panel, not the window.
    for (let i = 0; i < 6; i += 1) await page.keyboard.press('Tab');
    await page.keyboard.press('Space');
    await page.waitForSelector('button.active:text-is("Delay")');
    // A click on minimise leaves no focus on it for a later key to press again.
    await page.click('button[title="Minimize"]');
    await page.keyboard.press('Space');
    await page.keyboard.press('Enter');
    assert.deepEqual(await ops(), ['minimize']);
    assert.notEqual(await page.evaluate(() => document.activeElement?.getAttribute('title')), 'Minimize');
    // Chosen with the keyboard, it does its work.
    await page.focus('button[title="Always on top"]');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    assert.deepEqual(await ops(), ['minimize', 'minimize']);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('layout at the working size, 820 × 580', () => {
  for (const [name, cfg] of [
    ['the defaults', {}],
    ['keyboard input, whose duration text is longer', { inputType: 'keyboard' }],
  ]) {
    it(`fits the Advanced tab without scrolling, with ${name}`, async () => {
      const { context, page, errors } = await openPage(env.browser, env.server, {
        storage: { 'strikeloom.cfg': JSON.stringify(cfg) },
      });
      await waitReady(page);
      await stillStyles(page);
      await page.click('.tab:has(> span:text-is("Advanced"))');
      const fit = await page.$eval('.col-left', (column) => {
        const bottom = column.getBoundingClientRect().bottom;
        const last = [...column.querySelectorAll('.limit-cell')].at(-1).getBoundingClientRect().bottom;
        return { scrolls: column.scrollHeight > column.clientHeight, lastRowInside: last <= bottom };
      });
      assert.deepEqual(fit, { scrolls: false, lastRowInside: true });
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  it('moves nothing below the cadence box when Rate turns to Delay', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server);
    await waitReady(page);
    await stillStyles(page);
    const places = () =>
      page.$$eval('.inputbox, .inputbox ~ *, .panel-anim > .card', (elements) =>
        elements.map((el) => `${el.className} ${el.getBoundingClientRect().top} ${el.getBoundingClientRect().height}`),
      );
    const rate = await places();
    await page.click('button:text-is("Delay")');
    await page.waitForSelector('.inputbox .lbl:text-is("milliseconds")');
    assert.deepEqual(await places(), rate);
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('keeps the layout at its working size, centred, on every frame of the growth', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server, {
      viewport: { width: 380, height: 220 },
      clock: true,
    });
    await page.waitForSelector('.loader');
    let window = { width: 380, height: 220 };
    const frames = [];
    for (;;) {
      await page.clock.runFor(16);
      const { windowOps } = await native(page);
      const sizes = windowOps.filter((op) => op.op === 'setSize');
      const asked = sizes.at(-1) ?? window;
      if (asked.width !== window.width || asked.height !== window.height) {
        // The window shell grows the window; the page lays out in it.
        window = { width: asked.width, height: asked.height };
        await page.setViewportSize(window);
      }
      const frame = await page.evaluate(() => {
        const root = document.querySelector('.root').getBoundingClientRect();
        return {
          main: document.querySelector('.titlebar') !== null,
          root: [root.left, root.top, root.width, root.height],
          deck: document.querySelector('.deck')?.getBoundingClientRect().width,
        };
      });
      frames.push({ window, ...frame });
      if (windowOps.some((op) => op.op === 'setMinSize')) break;
    }
    const growth = frames.filter((f) => f.main);
    assert.ok(growth.length >= 10, `${growth.length} frames of growth`);
    const misplaced = growth
      .filter(({ window: w, root }) => {
        const centred = [(w.width - 820) / 2, (w.height - 580) / 2, 820, 580];
        return root.some((v, i) => Math.abs(v - centred[i]) > 0.5);
      })
      .map(({ window: w, root }) => `${w.width}x${w.height}: ${root.join(' ')}`);
    assert.deepEqual(misplaced, [], 'the main layout is never laid out for a smaller window');
    assert.equal(new Set(growth.map((f) => f.deck)).size, 1, 'the deck keeps one width');
    // Grown, the layout follows the window again.
    await page.setViewportSize({ width: 900, height: 640 });
    assert.deepEqual(await page.$eval('.root', (root) => [root.className, root.getBoundingClientRect().width]), [
      'root revealed',
      900,
    ]);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('layout at the minimum size, 780 × 560', () => {
  const twoPresets = JSON.stringify([
    { name: 'Fast farming', cfg: { rate: 20 } },
    { name: 'A preset with a very long name that cannot fit on one line of the list at all', cfg: { rate: 5 } },
  ]);
  const points = [{ x: 100, y: 100 }, { x: 1650, y: -40 }];
  for (const [name, tab, cfg, presets] of [
    ['Simple', 'Simple', {}],
    ['Simple with Key input', 'Simple', { inputType: 'keyboard' }],
    ['Simple at two points', 'Simple', { clickAt: 'points', points }],
    ['Advanced', 'Advanced', {}],
    ['Advanced with Key input, whose duration text is longer', 'Advanced', { inputType: 'keyboard' }],
    ['Zones', 'Zones', { failsafeCorner: true }],
    ['Settings with two presets', 'Settings', {}, twoPresets],
  ]) {
    it(`fits ${name} without scrolling, and nothing in it scrolls of its own`, async () => {
      const storage = { 'strikeloom.cfg': JSON.stringify(cfg), ...(presets ? { 'strikeloom.presets': presets } : {}) };
      const { context, page, errors } = await openPage(env.browser, env.server, { viewport: { width: 780, height: 560 }, storage });
      await waitReady(page);
      await stillStyles(page);
      await page.click(`.tab:has(> span:text-is("${tab}"))`);
      await page.waitForSelector(`.tab.active:has(> span:text-is("${tab}"))`);
      const fit = await page.$eval('.col-left', (column) => {
        const bottom = column.getBoundingClientRect().bottom;
        const cards = [...column.querySelectorAll('.panel-anim > .card')];
        const scrollers = [...column.querySelectorAll('*')].filter((el) => {
          const { overflowY } = getComputedStyle(el);
          return (overflowY === 'auto' || overflowY === 'scroll') && el.scrollHeight > el.clientHeight;
        });
        return {
          scrolls: column.scrollHeight > column.clientHeight,
          lastCardInside: cards.at(-1).getBoundingClientRect().bottom <= bottom,
          nestedScrollers: scrollers.map((el) => el.className),
        };
      });
      assert.deepEqual(fit, { scrolls: false, lastCardInside: true, nestedScrollers: [] });
      // Every button can be pressed where it is drawn: nothing lies over it.
      const covered = await page.$$eval('.col-left button', (buttons) =>
        buttons
          .filter((button) => {
            const box = button.getBoundingClientRect();
            const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
            return !button.contains(top);
          })
          .map((button) => button.textContent || button.title),
      );
      assert.deepEqual(covered, []);
      await screenshot(page, `min-${name.split(',')[0].toLowerCase().replaceAll(' ', '-')}`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  it('gives the Click Type switch of Key input the card\u2019s width, beside its heading', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server, {
      viewport: { width: 780, height: 560 },
      storage: { 'strikeloom.cfg': JSON.stringify({ inputType: 'keyboard' }) },
    });
    await waitReady(page);
    await stillStyles(page);
    const place = await page.$eval('.panel-anim > .card:last-child', (card) => {
      const box = card.getBoundingClientRect();
      const head = card.querySelector('.section-head').getBoundingClientRect();
      const seg = card.querySelector('.seg').getBoundingClientRect();
      return { fill: (seg.right - box.left) / box.width, besideHeading: seg.top < head.bottom, rows: card.childElementCount };
    });
    assert.ok(place.fill > 0.95, `the switch reaches ${place.fill} of the card`);
    assert.deepEqual([place.besideHeading, place.rows], [true, 1]);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('the status deck', () => {
  /** Where the deck's parts lie, and whether each text lies inside the card. */
  const deckLayout = (page) =>
    page.$eval('.deck', (deck) => {
      const card = deck.getBoundingClientRect();
      const inner = { left: card.left + 1, right: card.right - 1 };
      const textBox = (element) => {
        const range = document.createRange();
        range.selectNodeContents(element);
        return range.getBoundingClientRect();
      };
      const figures = [...deck.querySelectorAll('.cps-big, .ds-v, .deck-reason')]
        .filter((el) => el.textContent !== '')
        .map((el) => {
          const box = textBox(el);
          const clipped = el.classList.contains('deck-reason') && el.scrollHeight > el.clientHeight;
          return { text: el.textContent, inside: box.left >= inner.left && box.right <= inner.right && !clipped };
        });
      const tops = [...deck.querySelectorAll('.deck-status, .deck-reason, .cps-big, .cps-label, .ds-k, .deck-hint')].map(
        (el) => `${el.className.split(' ')[0]} ${el.getBoundingClientRect().top}`,
      );
      return { figures, tops, size: [card.width, card.height] };
    });

  for (const viewport of [
    { width: 820, height: 580 },
    { width: 780, height: 560 },
  ]) {
    it(`fits every figure in the card at ${viewport.width} × ${viewport.height}, moving nothing`, async () => {
      const { context, page, errors } = await openPage(env.browser, env.server, {
        viewport,
        // The largest count a click limit can reach, and a run of five years and more.
        status: { running: true, count: Number.MAX_SAFE_INTEGER, elapsed: 5 * 31556952 + 11 * 2629746 + 3 * 604800 + 6 * 86400 + 86399 },
      });
      await waitReady(page);
      await stillStyles(page);
      const base = await deckLayout(page);
      const box = page.locator('.inputbox input.num-big');
      const seen = [];
      // A faster rate than 10,000 a second is held there, and the figure with it.
      for (const [typed, shown] of [
        ['123456789012', '10.0k'],
        ['9999', '9999'],
        ['99.9', '99.9'],
        ['1'.repeat(30), '10.0k'],
      ]) {
        await box.fill(typed);
        await page.waitForFunction((want) => document.querySelector('.cps-big').textContent === want, shown);
        const layout = await deckLayout(page);
        seen.push(...layout.figures.filter((f) => !f.inside).map((f) => `${typed.slice(0, 15)}: ${f.text}`));
        assert.deepEqual(layout.tops, base.tops, typed.slice(0, 15));
        assert.deepEqual(layout.size, base.size);
      }
      await page.click('button:text-is("Delay")');
      await page.locator('.inputbox input.num-big').fill('0.0001');
      await page.waitForFunction(() => document.querySelector('.cps-big').textContent === '10.0k');
      assert.deepEqual(seen, [], 'figures drawn outside the card');
      assert.deepEqual((await deckLayout(page)).figures.filter((f) => !f.inside), []);
      await screenshot(page, `deck-figures-${viewport.width}`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  it('gives the reason a run ended a line under the pill, in a place kept for it', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server, {
      viewport: { width: 780, height: 560 },
      storage: { 'strikeloom.ui': JSON.stringify({ theme: 'light' }) },
    });
    await waitReady(page);
    await stillStyles(page);
    const base = await deckLayout(page);
    assert.equal(await page.textContent('.deck-reason'), '');
    for (const message of ['Time limit reached', 'Failsafe: cursor in corner', 'Could not start clicking: no thread for the run']) {
      await setStatus(page, { message });
      await page.waitForFunction((want) => document.querySelector('.deck-reason').textContent === want, message);
      const layout = await deckLayout(page);
      assert.deepEqual(layout.tops, base.tops, message);
      assert.deepEqual(layout.figures.filter((f) => !f.inside), [], message);
    }
    await screenshot(page, 'deck-reason-light');
    await setStatus(page, { running: true, message: 'Clicking' });
    await page.waitForFunction(() => document.querySelector('.deck-reason').textContent === '');
    await page.click('button:text-is("Key")');
    await page.waitForFunction(() => document.querySelector('.deck-reason').textContent.startsWith('No key set'));
    assert.deepEqual((await deckLayout(page)).tops, base.tops);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
