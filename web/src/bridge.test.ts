import { describe, expect, it } from 'vitest';
import { channelNames, parseSize, statusChangedEvent, webView2Channels, webView2Transport } from './bridge';

describe('the size the window had last time', () => {
  it('is read from the window shell’s answer, or is none', () => {
    const cases: [unknown, { width: number; height: number } | null][] = [
      ['{"width":900,"height":640}', { width: 900, height: 640 }],
      [{ width: 900, height: 640 }, { width: 900, height: 640 }],
      ['null', null],
      [null, null],
      [undefined, null],
    ];
    for (const [answer, size] of cases) expect(parseSize(answer)).toEqual(size);
  });

  it('refuses an answer that is not a size', () => {
    for (const answer of [true, '{"width":900}', '{"width":0,"height":640}', '{"width":900.5,"height":640}', '[]']) {
      expect(() => parseSize(answer)).toThrow();
    }
  });
});

describe('WebView2’s channel', () => {
  // A stand-in for window.chrome.webview: it keeps what the page posts and
  // lets the test answer, as the Windows window does.
  function port() {
    const posted: { channel: string; id: number; message: unknown }[] = [];
    let listener: ((event: { data: unknown }) => void) | undefined;
    return {
      posted,
      answer: (data: unknown) => listener?.({ data }),
      postMessage: (message: unknown) => posted.push(message as (typeof posted)[number]),
      addEventListener: (_type: 'message', l: (event: { data: unknown }) => void) => {
        listener = l;
      },
    };
  }

  it('posts each request with an id of its own and settles it by that id alone', async () => {
    const p = port();
    const channel = webView2Transport(p, new EventTarget());
    const first = channel.post('strikeloom', { cmd: 'get_status', args: {} });
    const second = channel.post('strikeloomWindow', { op: 'minimize' });
    expect(p.posted).toEqual([
      { channel: 'strikeloom', id: 1, message: { cmd: 'get_status', args: {} } },
      { channel: 'strikeloomWindow', id: 2, message: { op: 'minimize' } },
    ]);
    p.answer({ id: 2, ok: false, error: 'refused' });
    p.answer({ id: 99, ok: true, value: 'stray' }); // for no request: ignored
    p.answer({ id: 1, ok: true, value: '{"running":false}' });
    p.answer({ id: 1, ok: true, value: 'a second answer' }); // the request is settled already
    await expect(first).resolves.toBe('{"running":false}');
    await expect(second).rejects.toThrow('refused');
  });

  it('ignores what is not an answer, and tells the page of status changes', () => {
    const p = port();
    const target = new EventTarget();
    let told = 0;
    target.addEventListener(statusChangedEvent, () => told++);
    webView2Transport(p, target);
    for (const data of [null, 'text', 7, { id: 'one', ok: true }, {}]) p.answer(data);
    p.answer({ event: statusChangedEvent });
    expect(told).toBe(1);
  });

  it('offers every channel the WebKit window offers', () => {
    const channel = webView2Transport(port(), new EventTarget());
    expect(channelNames.filter((name) => channel.has(name))).toEqual([...channelNames]);
    expect(webView2Channels).toEqual([...channelNames]);
  });
});
