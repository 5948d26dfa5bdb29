// The four tab panels in Chromium, driven by real clicks and key presses,
// with a screenshot of each tab in both themes.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { native, openPage, screenshot, servePageInChromium, waitReady } from './support.mjs';

const env = servePageInChromium();

async function openTab(tab, options = {}) {
  const opened = await openPage(env.browser, env.server, options);
  await waitReady(opened.page);
  await opened.page.click(`.tab:has(> span:text-is("${tab}"))`);
  return opened;
}

const sent = async (page) => (await native(page)).config;

/**
 * Waits until the configuration last sent holds these fields: the page sends
 * it from an effect, just after the next paint.
 */
async function waitSent(page, fields) {
  try {
    await page.waitForFunction(
      (want) => {
        const config = window.__native.config;
        return config && Object.entries(want).every(([key, value]) => JSON.stringify(config[key]) === JSON.stringify(value));
      },
      fields,
      { timeout: 3000 },
    );
  } catch {
    const config = await sent(page);
    assert.deepEqual(Object.fromEntries(Object.keys(fields).map((key) => [key, config?.[key]])), fields);
  }
}

async function waitStyle(page, selector, property, value) {
  try {
    await page.waitForFunction(
      ([sel, prop, want]) => getComputedStyle(document.querySelector(sel))[prop] === want,
      [selector, property, value],
      { timeout: 3000 },
    );
  } catch {
    assert.equal(await page.$eval(selector, (el, prop) => getComputedStyle(el)[prop], property), value);
  }
}
const card = (title) => `.card:has(> .section-head .section-title:text-is("${title}"))`;

describe('each tab in both themes', () => {
  const preset = (name, rate) => ({ name, cfg: { rate } });
  const storage = {
    'strikeloom.presets': JSON.stringify([
      preset('Fast farming', 20),
      preset('A preset with a very long name that cannot fit on one line of the list at all', 5),
    ]),
    'strikeloom.cfg': JSON.stringify({ failsafeCorner: true, variation: 30 }),
  };
  for (const theme of ['dark', 'light']) {
    it(`draws Simple, Advanced, Zones and Settings in the ${theme} theme`, async () => {
      const ui = { 'strikeloom.ui': JSON.stringify({ theme }) };
      const { context, page, errors } = await openPage(env.browser, env.server, { storage: { ...storage, ...ui } });
      await waitReady(page);
      for (const tab of ['Simple', 'Advanced', 'Zones', 'Settings']) {
        await page.click(`.tab:has(> span:text-is("${tab}"))`);
        await page.waitForSelector(`.tab.active:has(> span:text-is("${tab}"))`);
        await screenshot(page, `tab-${tab.toLowerCase()}-${theme}`);
        // Every switch's thumb lies exactly under its chosen button.
        const misplaced = await page.$$eval('.seg', (segs) =>
          segs
            .map((seg) => {
              const thumb = seg.querySelector('.seg-thumb').getBoundingClientRect();
              const chosen = seg.querySelector('button.active').getBoundingClientRect();
              const off = Math.max(Math.abs(thumb.left - chosen.left), Math.abs(thumb.width - chosen.width));
              return off > 0.5 ? `${seg.textContent}: ${off}px` : null;
            })
            .filter(Boolean),
        );
        assert.deepEqual(misplaced, [], tab);
      }
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

describe('Simple', () => {
  it('filters typing in the rate box and sends each number', async () => {
    const { context, page, errors } = await openTab('Simple');
    const box = page.locator('.inputbox input.num-big');
    await box.fill('');
    await waitSent(page, { rate: 0 });
    await box.pressSequentially('-12.5x');
    assert.equal(await box.inputValue(), '12.5');
    await waitSent(page, { rate: 12.5 });
    assert.equal(await box.evaluate((el) => el.style.width), '4ch');
    assert.equal(await page.textContent('.cad-note'), 'Interval 0s \u00a0 / \u00a0 12.50 CPS');
    await page.click('.inputbox [role="combobox"]');
    await page.click('.inputbox [role="option"]:text-is("Minute")');
    await waitSent(page, { unit: 'm' });
    assert.equal(await page.textContent('.cad-note'), 'Interval 4s \u00a0 / \u00a0 0.21 CPS');
    await page.click('button:text-is("Delay")');
    await page.locator('.inputbox input.num-big').fill('1500');
    await waitSent(page, { rateMode: 'delay', delayMs: 1500 });
    assert.equal(await page.textContent('.cad-note'), 'Interval 1s \u00a0 / \u00a0 0.67 CPS');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('refuses a rate too large to be a number, and says when a rate is held at 10,000 a second', async () => {
    const { context, page, errors } = await openTab('Simple');
    const box = page.locator('.inputbox input.num-big');
    await box.fill('20');
    await waitSent(page, { rate: 20 });
    await box.fill('1e999');
    assert.equal(await box.inputValue(), '20');
    assert.equal(await page.textContent('.cad-note.refused'), 'Too large to be a rate: the box keeps the last one.');
    await box.fill('Infinity');
    assert.equal(await box.inputValue(), '20');
    const configs = (await native(page)).commands.filter((c) => c.cmd === 'set_config');
    assert.ok(configs.every((c) => typeof c.args.config.rate === 'number' && Number.isFinite(c.args.config.rate)));
    assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('strikeloom.cfg'))).rate, 20);
    // 1,000,000 a minute is more than 10,000 a second.
    await box.fill('1000000');
    await page.click('.inputbox [role="combobox"]');
    await page.click('.inputbox [role="option"]:text-is("Minute")');
    await waitSent(page, { rate: 1000000, unit: 'm' });
    assert.equal(await page.textContent('.cad-note.held'), 'Faster than a run goes: held at 10,000 CPS, 0.1 ms apart');
    await screenshot(page, 'rate-held-dark');
    await page.click('.inputbox [role="combobox"]');
    await page.click('.inputbox [role="option"]:text-is("Hour")');
    await page.waitForSelector('.cad-note:not(.held)');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('records Ctrl + F8 with the capture button and tells the engine around it', async () => {
    const { context, page, errors } = await openTab('Simple');
    const capture = page.locator('.field .capture').first();
    await capture.click();
    assert.equal(await capture.textContent(), 'Press keys...');
    const listening = await capture.evaluate((el) => getComputedStyle(el).animationName);
    assert.equal(listening, 'pulse');
    await page.waitForTimeout(250);
    await screenshot(page, 'simple-capturing-dark');
    await page.keyboard.down('Control');
    assert.equal(await capture.textContent(), 'Press keys...');
    await page.keyboard.press('F8');
    await page.keyboard.up('Control');
    assert.equal(await capture.textContent(), 'Ctrl + F8');
    await waitSent(page, { hotkeyLabel: 'Ctrl + F8' });
    const { commands, config } = await native(page);
    const capturing = commands.filter((c) => c.cmd === 'set_capturing').map((c) => c.args.capturing);
    assert.deepEqual(capturing, [true, false]);
    const order = commands.map((c) => c.cmd).filter((cmd) => cmd !== 'get_status');
    assert.deepEqual(order.slice(-3), ['set_capturing', 'set_capturing', 'set_config']);
    assert.deepEqual(
      [config.hotkeyVk, config.hotkeyCtrl, config.hotkeyShift, config.hotkeyAlt, config.hotkeyLabel],
      [119, true, false, false, 'Ctrl + F8'],
    );
    assert.equal(await page.textContent('.deck-hint'), 'Press Ctrl + F8 to toggle anywhere');

    // Stored and pushed again at the next start.
    await page.reload();
    await waitReady(page);
    assert.equal((await native(page)).commands[0].cmd, 'set_config');
    assert.equal((await native(page)).config.hotkeyLabel, 'Ctrl + F8');
    assert.equal(await page.textContent('.field .capture'), 'Ctrl + F8');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('refuses a hotkey that types, saying why beside the button, and ends a capture on a tab change', async () => {
    const { context, page, errors } = await openTab('Simple');
    const capture = page.locator('.field .capture').first();
    await capture.click();
    await page.keyboard.press('Shift+KeyA');
    const note = page.locator('.capture-note');
    assert.equal(await note.textContent(), 'Shift + A would fire as you type: add Ctrl or Alt, or use an F\u00a0key.');
    assert.equal(await capture.textContent(), 'Press keys...');
    const place = await page.evaluate(() => {
      const button = document.querySelector('.field .capture').getBoundingClientRect();
      const box = document.querySelector('.capture-note').getBoundingClientRect();
      const surface = document.querySelector('.capture-note').closest('.card').getBoundingClientRect();
      const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return {
        under: box.top >= button.bottom && box.top - button.bottom <= 16,
        aligned: Math.abs(box.left - button.left) < 1,
        inCard: box.bottom <= surface.bottom && box.right <= surface.right,
        onTop: top.closest('.capture-note') !== null,
      };
    });
    assert.deepEqual(place, { under: true, aligned: true, inCard: true, onTop: true });
    await screenshot(page, 'capture-refused-dark');

    // The path: to Advanced, then Ctrl+A and 5 in the click-limit box.
    await page.click('.tab:has(> span:text-is("Advanced"))');
    const [clicks] = await page.locator('.limit-cell').all();
    await clicks.locator('button:text-is("ON")').click();
    await clicks.locator('input').click();
    await page.keyboard.press('Control+KeyA');
    await page.keyboard.type('5');
    assert.equal(await clicks.locator('input').inputValue(), '5');
    await waitSent(page, { clickLimit: 5, hotkeyLabel: 'F6', hotkeyVk: 117 });
    const capturing = (await native(page)).commands.filter((c) => c.cmd === 'set_capturing').map((c) => c.args.capturing);
    assert.deepEqual(capturing, [true, false]);
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('warns of Ctrl + A beside the button, and keeps it when asked, in both themes', async () => {
    for (const theme of ['dark', 'light']) {
      const { context, page, errors } = await openTab('Simple', { storage: { 'strikeloom.ui': JSON.stringify({ theme }) } });
      const capture = page.locator('.field .capture').first();
      await capture.click();
      await page.keyboard.press('Control+KeyA');
      const note = page.locator('.capture-note.warned');
      assert.equal(
        await note.locator('p').textContent(),
        'Ctrl + A selects all in most applications: pressed there, it would start or stop clicking too.',
      );
      assert.equal(await capture.textContent(), 'Press keys...');
      const place = await page.evaluate(() => {
        const box = document.querySelector('.capture-note').getBoundingClientRect();
        const surface = document.querySelector('.capture-note').closest('.card').getBoundingClientRect();
        const keep = document.querySelector('.capture-note button').getBoundingClientRect();
        const top = document.elementFromPoint(keep.left + keep.width / 2, keep.top + keep.height / 2);
        return { inCard: box.bottom <= surface.bottom && box.right <= surface.right, keepOnTop: top.closest('.capture-note button') !== null };
      });
      assert.deepEqual(place, { inCard: true, keepOnTop: true });
      await screenshot(page, `capture-warned-${theme}`);
      await page.click('.capture-note button:text-is("Keep Ctrl + A")');
      await waitSent(page, { hotkeyLabel: 'Ctrl + A', hotkeyVk: 65, hotkeyCtrl: true });
      assert.equal(await capture.textContent(), 'Ctrl + A');
      assert.equal(await page.locator('.capture-note').count(), 0);
      assert.deepEqual(errors, []);
      await context.close();
    }
  });

  it('keeps a capture going through lone modifiers and ends it on Escape', async () => {
    const { context, page } = await openTab('Simple');
    await page.click('.field .capture');
    await page.keyboard.press('Shift');
    await page.keyboard.press('CapsLock');
    await page.keyboard.press('NumpadAdd');
    assert.equal(await page.textContent('.field .capture'), 'Press keys...');
    await page.keyboard.press('Escape');
    assert.equal(await page.textContent('.field .capture'), 'F6');
    await page.waitForTimeout(100);
    const cmds = (await native(page)).commands.map((c) => c.cmd).filter((cmd) => cmd !== 'get_status');
    assert.deepEqual(cmds.slice(-2), ['set_capturing', 'set_capturing']);
    await context.close();
  });

  it('records a key for keyboard input and turns its letter case over', async () => {
    const { context, page, errors } = await openTab('Simple');
    await page.click('button:text-is("Key")');
    assert.equal(await page.textContent('.field:has(.key-row) .section-title'), 'Key');
    assert.equal(await page.isDisabled('.case-btn'), true);
    await page.click('.key-row .capture');
    // The rate box has the focus of nobody; a digit would go to the capture anyway.
    await page.keyboard.press('KeyQ');
    assert.equal(await page.textContent('.key-row .capture'), 'Q');
    assert.equal(await page.isDisabled('.case-btn'), false);
    await page.click('.case-btn');
    assert.equal(await page.textContent('.case-btn'), 'A');
    await waitSent(page, { keyVk: 81, keyLabel: 'Q', keyUpper: true });
    await page.click('.key-row .capture');
    await page.focus('.inputbox input.num-big').catch(() => undefined);
    await page.locator('.inputbox input.num-big').focus();
    await page.keyboard.press('Numpad7');
    assert.equal(await page.inputValue('.inputbox input.num-big'), '10');
    assert.equal(await page.textContent('.key-row .capture'), 'Num 7');
    await waitSent(page, { keyUpper: false });
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('Advanced', () => {
  it('switches variation and limits and moves the sliders with the keyboard', async () => {
    const { context, page, errors } = await openTab('Advanced');
    const variation = card('Speed Variation');
    await page.click(`${variation} button:text-is("ON")`);
    await waitSent(page, { variation: 25 });
    assert.equal(await page.textContent(`${variation} .desc`), 'Randomizes each interval by +/- 25% to look more human.');
    await page.focus(`${card('Click Duration')} input.slider`);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await waitSent(page, { dutyCycle: 2 });
    assert.equal(await page.textContent(`${card('Click Duration')} .slider-val`), '2%');
    await page.focus(`${card('CPS Offset')} input.slider`);
    await page.keyboard.press('ArrowRight');
    await waitSent(page, { cpsOffset: -0.1 });
    assert.equal(await page.textContent(`${card('CPS Offset')} .slider-val`), '-0.1');

    const [clicks, time] = await page.locator('.limit-cell').all();
    await clicks.locator('button:text-is("ON")').click();
    await waitSent(page, { clickLimit: 1000 });
    await clicks.locator('input').fill('');
    await clicks.locator('input').pressSequentially('2.5');
    assert.equal(await clicks.locator('input').inputValue(), '25');
    await waitSent(page, { clickLimit: 25 });
    await time.locator('[role="combobox"]').click();
    await time.locator('[role="option"]:text-is("min")').click();
    await waitSent(page, { timeLimit: 0 });
    await time.locator('button:text-is("ON")').click();
    await waitSent(page, { timeLimit: 1800 });
    await time.locator('input').fill('1.5');
    await waitSent(page, { timeLimit: 90 });
    const disabled = await page.evaluate(() => getComputedStyle(document.querySelector('.num-mini:disabled') ?? document.body).opacity);
    assert.equal(disabled, '1', 'no box is disabled once both limits are on');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('the dropdowns', () => {
  /** Where the open list of a dropdown lies, and what it is drawn with. */
  const openList = (page, scope) =>
    page.$eval(`${scope} .dropdown.open`, (dropdown) => {
      const list = dropdown.querySelector('[role="listbox"]');
      const box = list.getBoundingClientRect();
      const column = dropdown.closest('.col').getBoundingClientRect();
      const button = dropdown.querySelector('[role="combobox"]').getBoundingClientRect();
      const style = getComputedStyle(list);
      const item = getComputedStyle(list.querySelector('[role="option"]'));
      // The list is on top where it lies: what is drawn at its middle is its own.
      const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return {
        above: box.bottom <= button.top,
        below: box.top >= button.bottom,
        inside: box.top >= Math.max(0, column.top) && box.bottom <= Math.min(innerHeight, column.bottom),
        scrolls: list.scrollHeight > list.clientHeight,
        onTop: list.contains(top),
        background: style.backgroundColor,
        font: item.fontFamily,
        color: item.color,
      };
    });

  for (const theme of ['dark', 'light']) {
    it(`draws the list in the page, in the ${theme} theme, and fits it in the window`, async () => {
      const ui = { 'strikeloom.ui': JSON.stringify({ theme }) };
      const { context, page, errors } = await openTab('Simple', { storage: ui });
      await page.click('.inputbox [role="combobox"]');
      const units = await openList(page, '.inputbox');
      assert.deepEqual(
        { ...units, font: units.font.split(',')[0], background: undefined, color: undefined },
        { above: false, below: true, inside: true, scrolls: false, onTop: true, font: 'DMSans', background: undefined, color: undefined },
      );
      assert.equal(units.background, theme === 'dark' ? 'rgb(26, 26, 26)' : 'rgb(255, 255, 255)');
      await screenshot(page, `dropdown-units-${theme}`);
      await page.keyboard.press('Escape');

      // The time unit sits at the foot of the Advanced tab: its list opens upward.
      await page.click('.tab:has(> span:text-is("Advanced"))');
      const time = page.locator('.limit-cell').nth(1);
      await time.locator('[role="combobox"]').scrollIntoViewIfNeeded();
      await time.locator('[role="combobox"]').click();
      const times = await openList(page, '.limit-cell');
      assert.deepEqual([times.above, times.inside, times.onTop], [true, true, true]);
      await screenshot(page, `dropdown-time-${theme}`);
      await time.locator('[role="option"]:text-is("hr")').click();
      assert.equal(await time.locator('[role="combobox"]').textContent(), 'hr');
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  it('is used with the keyboard alone, and closes on a press outside or when the focus leaves', async () => {
    const { context, page, errors } = await openTab('Simple');
    const unit = page.locator('.inputbox [role="combobox"]');
    await unit.focus();
    await page.keyboard.press('ArrowDown');
    assert.equal(await unit.getAttribute('aria-expanded'), 'true');
    await page.keyboard.press('End');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Enter');
    await waitSent(page, { unit: 'mo' });
    assert.equal(await unit.textContent(), 'Month');
    await page.keyboard.type('h');
    assert.equal(await page.textContent('.inputbox [role="option"].active'), 'Hour');
    await page.keyboard.press('Space');
    await waitSent(page, { unit: 'h' });
    await page.keyboard.press('Home');
    await page.keyboard.press('Escape');
    assert.equal(await unit.textContent(), 'Hour', 'Escape keeps the value');

    await unit.click();
    await page.mouse.click(600, 300); // the status deck
    assert.equal(await unit.getAttribute('aria-expanded'), 'false');
    await unit.click();
    await page.keyboard.press('Shift+Tab');
    assert.equal(await unit.getAttribute('aria-expanded'), 'false');
    assert.equal(await page.locator('[role="listbox"]').count(), 0);
    assert.equal((await native(page)).config.unit, 'h');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('Zones', () => {
  it('lights a picture in the accent colour when its failsafe is switched on', async () => {
    const { context, page, errors } = await openTab('Zones');
    const look = (selector) =>
      page.$eval(selector, (el) => {
        const style = getComputedStyle(el);
        return [style.opacity, style.borderTopColor, style.backgroundColor];
      });
    assert.equal((await look('.zc-tl'))[0], '0.3');
    await page.click(`${card('Corner Failsafe')} button:text-is("ON")`);
    await waitStyle(page, '.zc-tl', 'opacity', '1');
    await waitStyle(page, '.zc-tl', 'borderTopColor', 'rgb(25, 194, 51)');
    assert.equal((await look('.ze-t'))[0], '0.25');
    await waitSent(page, { failsafeCorner: true });
    const box = await page.$eval('.zone-vis', (el) => el.getBoundingClientRect().height);
    assert.equal(box, 86);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('a Wayland desktop without the permissions', () => {
  it('says what is missing, the two steps that mend it, and that the failsafes cannot work', async () => {
    const platform = {
      backend: 'x11',
      session: 'wayland',
      hotkey: false,
      kernelInput: false,
      failsafes: false,
      missing: [
        'Clicks and keys cannot reach Wayland windows: /dev/uinput is not writable for you (cannot open /dev/uinput: Permission denied).',
        'Running through XWayland instead: clicks reach only X11 windows, and the hotkey works only while an X11 window has the focus.',
      ],
    };
    const { context, page, errors } = await openTab('Zones', { platform });
    await page.waitForSelector('.platform-notice');
    const notice = await page.$eval('.platform-notice', (el) => el.textContent);
    assert.match(notice, /dev\/uinput is not writable/);
    assert.match(notice, /usermod -aG input/);
    assert.match(notice, /70-strikeloom-uinput\.rules/);
    assert.equal((await page.$$('.platform-steps li')).length, 2);
    assert.equal((await page.$$('.zone-unavailable')).length, 2);
    await page.click(`${card('Corner Failsafe')} button:text-is("ON")`);
    await waitSent(page, { failsafeCorner: true });
    assert.equal(await page.$eval('.zc-tl', (el) => el.className), 'zc zc-tl', 'never drawn as armed');
    await screenshot(page, 'wayland-missing');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('Settings', () => {
  it('changes the look, keeps presets and resets everything', async () => {
    const { context, page, errors } = await openTab('Settings');
    await page.click('button:text-is("Light")');
    await waitStyle(page, '.root', 'backgroundColor', 'rgb(231, 226, 233)');
    await page.click('.swatch >> nth=2');
    await page.waitForFunction(() => document.documentElement.style.getPropertyValue('--accent') === '#a371f7');
    const violetText = await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--accent-text'));
    assert.notEqual(violetText, 'rgb(163, 113, 247)', 'violet is darkened to read on the light theme');
    await waitStyle(page, '.tab.active', 'color', violetText);

    const name = page.locator('.preset-input');
    assert.equal(await page.isDisabled('.preset-add .mini-btn'), true);
    await name.fill('  A preset with a name far too long to be shown whole on its row  ');
    await name.press('Enter');
    assert.equal(await name.inputValue(), '');
    await name.fill('Second');
    await page.click('.preset-add .mini-btn');
    const rows = await page.$$eval('.preset-item', (items) =>
      items.map((item) => {
        const label = item.querySelector('.preset-name');
        const buttons = [...item.querySelectorAll('.mini-btn')].map((b) => b.getBoundingClientRect());
        const row = item.getBoundingClientRect();
        return {
          text: label.textContent,
          cut: label.scrollWidth > label.clientWidth,
          oneLine: label.getBoundingClientRect().height < 24,
          buttonsInside: buttons.every((b) => b.right <= row.right && b.width > 0),
        };
      }),
    );
    assert.deepEqual(rows, [
      { text: 'A preset with a name far too long to be shown whole on its row', cut: true, oneLine: true, buttonsInside: true },
      { text: 'Second', cut: false, oneLine: true, buttonsInside: true },
    ]);
    await page.waitForTimeout(300);
    await screenshot(page, 'settings-presets-light');

    await page.click('.reset-btn');
    await waitStyle(page, '.root', 'backgroundColor', 'rgb(12, 12, 14)');
    assert.equal(await page.locator('.preset-item').count(), 2);
    assert.equal(await page.textContent('.tab.active'), 'Settings');
    await page.click('.preset-item:has-text("Second") .mini-btn.danger');
    await page.click('.preset-item .mini-btn.danger');
    assert.equal(await page.textContent('.preset-list'), 'No presets yet. Configure things, then save.');
    await page.waitForFunction(() => localStorage.getItem('strikeloom.presets') === '[]');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
