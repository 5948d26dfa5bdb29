// Settings the engine cannot take, in Chromium: a stored record with a value
// of the wrong type reaches the engine mended, and a record the engine
// refuses is shown on the page until a later one is taken.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { aaMinimum, native, openPage, screenshot, servePageInChromium, stillStyles, textContrast, waitReady } from './support.mjs';

const env = servePageInChromium();

const wait = { timeout: 0 };

/** Waits until the double has been sent a record with this mode, and gives that record. */
async function sentWithMode(page, mode) {
  await page.waitForFunction(
    (want) => window.__native.commands.some((c) => c.cmd === 'set_config' && c.args.config.mode === want),
    mode,
    wait,
  );
  return (await native(page)).commands.findLast((c) => c.cmd === 'set_config').args.config;
}

describe('a stored record with values of the wrong type', () => {
  it('sends the engine the defaults in their place, and stores them', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server, {
      storage: { 'strikeloom.cfg': JSON.stringify({ rate: '10', keyVk: 'x', hotkeyCtrl: 1, variation: 30 }) },
    });
    await waitReady(page);
    await page.click('button:text-is("Hold")');
    const sent = await sentWithMode(page, 'hold');
    assert.deepEqual([sent.rate, sent.keyVk, sent.hotkeyCtrl, sent.variation], [10, 0, false, 30]);
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('strikeloom.cfg')));
    assert.deepEqual([stored.rate, stored.keyVk, stored.hotkeyCtrl, stored.mode], [10, 0, false, 'hold']);
    assert.equal(await page.$('.refused-settings'), null);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('a record the engine refuses', () => {
  const refusal =
    'set_config: argument "config" is not a valid configuration record: field "rate" must be a number, got "10"';
  for (const theme of ['dark', 'light']) {
    it(`is shown, legibly, until a later record is taken, in the ${theme} theme`, async () => {
      const { context, page, errors } = await openPage(env.browser, env.server, {
        storage: { 'strikeloom.ui': JSON.stringify({ theme }) },
        configRefusal: refusal,
      });
      await waitReady(page);
      await stillStyles(page);
      await page.waitForSelector('.refused-settings[role="alert"]', wait);
      assert.equal(await page.textContent('.refusal-reason'), refusal);
      for (const selector of ['.refused-settings .section-title', '.refusal-reason']) {
        const text = await textContrast(page, selector);
        assert.ok(text.ratio >= aaMinimum(text), `${selector}: ${text.ratio.toFixed(2)}:1`);
      }
      await screenshot(page, `refused-settings-${theme}`);

      await page.evaluate(() => (window.__native.configRefusal = null));
      await page.click('button:text-is("Hold")');
      await page.waitForSelector('.refused-settings', { state: 'detached', ...wait });
      assert.equal((await native(page)).config.mode, 'hold');
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
