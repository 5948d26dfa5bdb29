// The look of the built page in Chromium, measured: contrast of text as
// drawn, focus rings and tab order, and what fits where.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { aaMinimum, openPage, servePageInChromium, setStatus, stillStyles, textContrast, waitReady } from './support.mjs';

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
      await page.click('.tab[title="Zones"]');
      await measure('OFF label', '.seg-onoff button.active');
      await page.click('.tab[title="Settings"]');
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
