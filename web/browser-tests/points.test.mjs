// Clicking at points on the Simple tab in Chromium: the choice, the list of
// points typed and picked, in both themes and within the working size.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { native, openPage, screenshot, servePageInChromium, stillStyles, waitReady } from './support.mjs';

const env = servePageInChromium();

const sentPoints = (page) => page.evaluate(() => JSON.stringify([window.__native.config?.clickAt, window.__native.config?.points]));

async function waitSentPoints(page, clickAt, points) {
  const want = JSON.stringify([clickAt, points]);
  try {
    await page.waitForFunction((w) => JSON.stringify([window.__native.config?.clickAt, window.__native.config?.points]) === w, want, { timeout: 3000 });
  } catch {
    assert.equal(await sentPoints(page), want);
  }
}

/**
 * Whether the left column scrolls, every control of the Click At card lies
 * inside it, and the list of points scrolls of its own (it never should: a
 * box that scrolls inside the card hid rows and laid its bar over the
 * remove buttons).
 */
const fit = (page) =>
  page.$eval('.col-left', (column) => {
    const bottom = column.getBoundingClientRect().bottom;
    const last = [...column.querySelectorAll('.add-point, .point-row')].map((el) => el.getBoundingClientRect().bottom);
    const list = column.querySelector('.point-list');
    return {
      scrolls: column.scrollHeight > column.clientHeight,
      inside: last.every((b) => b <= bottom),
      listScrolls: list.scrollHeight > list.clientHeight,
    };
  });

describe('clicking at points', () => {
  for (const theme of ['dark', 'light']) {
    it(`types, picks and removes points within the working size, in the ${theme} theme`, async () => {
      const { context, page, errors } = await openPage(env.browser, env.server, {
        storage: { 'strikeloom.ui': JSON.stringify({ theme }) },
      });
      await waitReady(page);
      await stillStyles(page);
      await page.click('button:text-is("At points")');
      await waitSentPoints(page, 'points', []);
      for (let i = 0; i < 4; i += 1) await page.click('button:text-is("+ Add point")');
      await waitSentPoints(page, 'points', [{ x: 100, y: 100 }, { x: 120, y: 120 }, { x: 140, y: 140 }, { x: 160, y: 160 }]);
      await page.fill('input[aria-label="Point 2 X"]', '1650');
      await page.fill('input[aria-label="Point 2 Y"]', '-40');
      await page.evaluate(() => (window.__native.picks = [{ x: 640, y: 360 }]));
      await page.click('button[title="Pick point 3 on the screen"]');
      await waitSentPoints(page, 'points', [{ x: 100, y: 100 }, { x: 1650, y: -40 }, { x: 640, y: 360 }, { x: 160, y: 160 }]);
      assert.equal(await page.inputValue('input[aria-label="Point 3 X"]'), '640');
      await screenshot(page, `points-${theme}`);
      // Four points are more than the working size holds: the panel column scrolls, not the list.
      assert.deepEqual(await fit(page), { scrolls: true, inside: false, listScrolls: false });
      await page.click('button[title="Remove point 1"]');
      await waitSentPoints(page, 'points', [{ x: 1650, y: -40 }, { x: 640, y: 360 }, { x: 160, y: 160 }]);
      assert.deepEqual(await fit(page), { scrolls: false, inside: true, listScrolls: false });
      // A pick that is cancelled (Escape on the screen) leaves the point as it was.
      await page.click('button[title="Pick point 1 on the screen"]');
      await page.waitForSelector('button[title="Pick point 1 on the screen"]:text-is("Pick")');
      const picks = (await native(page)).windowOps.filter((op) => op.op === 'pickPoint');
      assert.equal(picks.length, 2);
      await page.click('button:text-is("At the cursor")');
      await waitSentPoints(page, 'cursor', [{ x: 1650, y: -40 }, { x: 640, y: 360 }, { x: 160, y: 160 }]);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  it('keeps the points through a reload', async () => {
    const { context, page, errors } = await openPage(env.browser, env.server, {
      storage: { 'strikeloom.cfg': JSON.stringify({ clickAt: 'points', points: [{ x: 12, y: 34 }] }) },
    });
    await waitReady(page);
    await page.fill('input[aria-label="Point 1 Y"]', '340');
    await waitSentPoints(page, 'points', [{ x: 12, y: 340 }]);
    await page.reload();
    await waitReady(page);
    assert.equal(await page.inputValue('input[aria-label="Point 1 Y"]'), '340');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
