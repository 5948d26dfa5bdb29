// The built page in Chromium as WebView2 shows it on Windows: no WebKit
// handlers, only window.chrome.webview, stood in for here by a double that
// answers as the Windows window does (one answer for each request id,
// {event: "strikeloom-status"} for a status change), and that also sends an
// answer for no request and a second answer for a request, which the page
// must ignore.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { screenshot, servePageInChromium } from './support.mjs';

const env = servePageInChromium();

function installWebView2Double() {
  const double = { posted: [], answered: new Map(), strays: 0 };
  window.__webview2 = double;
  const listeners = [];
  const status = {
    running: false,
    count: 0,
    elapsed: 0,
    actualCps: 0,
    targetCps: 9.8,
    intervalMs: 102.0408163265306,
    message: 'Ready',
  };
  const platform = {
    backend: 'windows',
    session: 'windows',
    hotkey: true,
    kernelInput: false,
    failsafes: true,
    missing: [],
    uinputWritable: false,
    keyboardsReadable: false,
  };
  // As WebView2 hands a message posted with PostWebMessageAsJson: a new
  // MessageEvent-like object whose data is the parsed JSON, later.
  const send = (data) => setTimeout(() => listeners.forEach((l) => l({ data: JSON.parse(JSON.stringify(data)) })));
  const answer = (request) => {
    const { channel, message } = request;
    if (channel === 'strikeloom') {
      if (message.cmd === 'get_platform') return { ok: true, value: JSON.stringify(platform) };
      if (message.cmd === 'start' || (message.cmd === 'toggle' && !status.running)) status.running = true;
      else if (message.cmd === 'stop' || message.cmd === 'toggle') status.running = false;
      if (['start', 'stop', 'toggle'].includes(message.cmd)) send({ event: 'strikeloom-status' });
      return { ok: true, value: JSON.stringify(status) };
    }
    if (channel === 'strikeloomStorage') {
      if (message.op === 'load') return { ok: true, value: 'null' };
      return { ok: true, value: true };
    }
    if (channel === 'strikeloomWindow') {
      if (message.op === 'restoredSize') return { ok: true, value: 'null' };
      if (message.op === 'pickPoint') return { ok: false, error: 'the pick was cancelled' };
      return { ok: true, value: true };
    }
    return { ok: false, error: `no channel "${channel}"` };
  };
  window.chrome = {
    webview: {
      postMessage(message) {
        const request = JSON.parse(JSON.stringify(message));
        double.posted.push(request);
        const reply = { id: request.id, ...answer(request) };
        double.answered.set(request.id, (double.answered.get(request.id) ?? 0) + 1);
        send(reply);
        // The first request is answered twice, and an answer comes for no request.
        if (double.posted.length === 1) {
          send({ ...reply, value: 'a second answer' });
          send({ id: 987654, ok: true, value: 'stray' });
        }
      },
      addEventListener(type, listener) {
        if (type === 'message') listeners.push(listener);
      },
    },
  };
}

describe('the page in WebView2', () => {
  it('starts, grows its window and runs through chrome.webview, each request once by its id', async () => {
    const context = await env.browser.newContext({ viewport: { width: 820, height: 580 }, deviceScaleFactor: 1 });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error));
    await page.addInitScript(installWebView2Double);
    await page.goto(env.server.url);
    await page.waitForSelector('.titlebar');
    await page.waitForFunction(() =>
      window.__webview2.posted.some((r) => r.channel === 'strikeloomWindow' && r.message.op === 'setMinSize'),
    );
    await page.click('.run-btn');
    await page.waitForSelector('.deck-status.on');
    const seen = await page.evaluate(() => ({
      posted: window.__webview2.posted,
      webkit: typeof window.webkit,
    }));
    assert.equal(seen.webkit, 'undefined');
    const ids = seen.posted.map((r) => r.id);
    assert.equal(new Set(ids).size, ids.length, 'every request has an id of its own');
    assert.ok(ids.every((id) => Number.isInteger(id) && id > 0));
    // The stored records go through the same channel: the page asks for them at the start.
    assert.ok(seen.posted.some((r) => r.channel === 'strikeloomStorage' && r.message.op === 'load'));
    assert.deepEqual(
      [...new Set(seen.posted.map((r) => r.channel))].sort(),
      ['strikeloom', 'strikeloomStorage', 'strikeloomWindow'],
    );
    const commands = seen.posted.filter((r) => r.channel === 'strikeloom').map((r) => r.message.cmd);
    assert.ok(commands.includes('get_platform'));
    assert.ok(commands.includes('get_status'));
    assert.ok(commands.includes('set_config'));
    assert.equal(commands.filter((c) => ['start', 'toggle'].includes(c)).length, 1);
    await screenshot(page, 'webview2-running');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
