import { act, fireEvent } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultConfig, defaultUi } from '../state/config';
import { startInputs } from '../state/inputs';
import { storageKeys } from '../state/storage';
import { type AppHarness, startApp } from '../testing/appHarness';
import { figureInterval, statusPollInterval } from './useStatusPoll';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  document.documentElement.removeAttribute('data-theme');
  document.documentElement.removeAttribute('style');
});

describe('first start', () => {
  it('stores all three entries, pushes the configuration and asks for the status at once', async () => {
    const app = startApp();
    await app.settle();
    expect(app.storage.json(storageKeys.cfg)).toEqual(defaultConfig);
    expect(app.storage.json(storageKeys.ui)).toEqual(defaultUi);
    expect(app.storage.entries.get(storageKeys.presets)).toBe('[]');
    expect(app.bridge.configs).toEqual([defaultConfig]);
    expect(app.bridge.getStatus).toHaveBeenCalledTimes(1);
    expect(app.bridge.log).toEqual(['set_config']);
  });

  it('applies the stored appearance to the document while the loader shows', async () => {
    startApp({ [storageKeys.ui]: JSON.stringify({ theme: 'light', accent: '#2f81f7' }) });
    const root = document.documentElement;
    expect(root.getAttribute('data-theme')).toBe('light');
    expect(root.style.getPropertyValue('--accent')).toBe('#2f81f7');
    expect(root.style.getPropertyValue('--accent-soft')).toBe('rgba(47, 129, 247, 0.16)');
  });

  it('writes back a merged configuration and sends its unknown keys along', async () => {
    const { failsafeEdge: _, ...partial } = defaultConfig;
    const app = startApp({
      [storageKeys.cfg]: JSON.stringify({ ...partial, rate: 30, extra: 'kept' }),
      [storageKeys.presets]: '{"name":"not a list"}',
      [storageKeys.ui]: 'not json',
    });
    const merged = { ...defaultConfig, rate: 30, extra: 'kept' };
    expect(app.storage.json(storageKeys.cfg)).toEqual(merged);
    expect(Object.keys(app.storage.json(storageKeys.cfg) as object)).toEqual(Object.keys(merged));
    expect(app.bridge.configs).toEqual([merged]);
    expect(app.storage.json(storageKeys.presets)).toEqual([]);
    expect(app.storage.json(storageKeys.ui)).toEqual(defaultUi);
  });
});

describe('the status poll', () => {
  it('asks every 100 ms without waiting for answers', () => {
    const app = startApp();
    app.bridge.getStatus.mockImplementation(() => new Promise(() => undefined));
    act(() => void vi.advanceTimersByTime(1000));
    expect(app.bridge.getStatus).toHaveBeenCalledTimes(11);
  });

  it('replaces the status with each answer and ignores failures', async () => {
    const app = startApp();
    app.finishLoader();
    app.bridge.status = { ...app.bridge.status, count: 42, elapsed: 61 };
    await act(async () => void vi.advanceTimersByTime(100));
    expect(app.q('.deck-stats')?.textContent).toBe('42Clicks1m 1sElapsed');
    app.bridge.failing = true;
    await act(async () => void vi.advanceTimersByTime(500));
    expect(app.q('.deck-stats')?.textContent).toBe('42Clicks1m 1sElapsed');
  });

  it('asks only when told while the engine is idle, and every 100 ms while a run goes on', async () => {
    const app = startApp();
    await app.settle();
    const calls = () => app.bridge.getStatus.mock.calls.length;
    const idleCalls = calls();
    await act(async () => void vi.advanceTimersByTime(1000));
    expect(calls()).toBe(idleCalls);

    app.bridge.status = { ...app.bridge.status, running: true };
    await app.settle();
    await act(async () => void vi.advanceTimersByTime(1000));
    expect(calls()).toBe(idleCalls + 11);

    app.bridge.status = { ...app.bridge.status, running: false, message: 'Stopped' };
    await act(async () => void vi.advanceTimersByTime(100));
    const stopped = calls();
    await act(async () => void vi.advanceTimersByTime(1000));
    expect(calls()).toBe(stopped);
  });

  it('draws a run\u2019s figures four times a second, and its start and end at once', async () => {
    const app = startApp();
    app.finishLoader();
    await app.settle();
    const shown = () => [app.q('.deck-status')?.textContent, app.q('.deck-stats')?.textContent];
    const figures = (count: number, elapsed: number) => {
      app.bridge.status = { ...app.bridge.status, running: true, count, elapsed };
      return act(async () => void vi.advanceTimersByTime(statusPollInterval));
    };
    app.bridge.status = { ...app.bridge.status, running: true };
    await app.settle();
    expect(shown()).toEqual(['Running', '0Clicks0sElapsed']);
    await figures(1, 1);
    // Within the quarter second the figures drawn last keep their place...
    expect(shown()).toEqual(['Running', '0Clicks0sElapsed']);
    await figures(2, 2);
    expect(shown()).toEqual(['Running', '0Clicks0sElapsed']);
    // ...and then the newest answer is drawn.
    await act(async () => void vi.advanceTimersByTime(figureInterval - 2 * statusPollInterval));
    expect(shown()).toEqual(['Running', '2Clicks2sElapsed']);
    await figures(3, 3);
    expect(shown()).toEqual(['Running', '2Clicks2sElapsed']);
    // The end of the run, and its last figures, show with the answer that says so.
    app.bridge.status = { ...app.bridge.status, running: false, count: 4, elapsed: 4, message: 'Reached 4 clicks' };
    await app.settle();
    expect([...shown(), app.q('.deck-reason')?.textContent]).toEqual(['Idle', '4Clicks4sElapsed', 'Reached 4 clicks']);
  });

  it('asks for nothing while the page is hidden, and once when it shows again', async () => {
    let hidden = false;
    const spy = vi.spyOn(document, 'hidden', 'get').mockImplementation(() => hidden);
    const app = startApp();
    app.finishLoader();
    app.bridge.status = { ...app.bridge.status, running: true };
    await act(async () => void vi.advanceTimersByTime(100));
    hidden = true;
    document.dispatchEvent(new Event('visibilitychange'));
    const calls = app.bridge.getStatus.mock.calls.length;
    app.bridge.status = { ...app.bridge.status, count: 7 };
    await act(async () => void vi.advanceTimersByTime(1000));
    expect(app.bridge.getStatus).toHaveBeenCalledTimes(calls);

    hidden = false;
    document.dispatchEvent(new Event('visibilitychange'));
    await act(async () => void vi.advanceTimersByTime(0));
    expect(app.bridge.getStatus).toHaveBeenCalledTimes(calls + 1);
    expect(app.q('.deck-stats')?.textContent).toBe('7Clicks0sElapsed');
    spy.mockRestore();
  });

  it('stops with the page and drops answers that arrive after it', async () => {
    const app = startApp();
    let answer: (value: typeof app.bridge.status) => void = () => undefined;
    app.bridge.getStatus.mockImplementation(() => new Promise((resolve) => (answer = resolve)));
    act(() => void vi.advanceTimersByTime(100));
    const calls = app.bridge.getStatus.mock.calls.length;
    app.view.unmount();
    answer({ ...app.bridge.status, running: true });
    await act(async () => void vi.advanceTimersByTime(1000));
    expect(app.bridge.getStatus).toHaveBeenCalledTimes(calls);
    expect(app.clock.waiting).toBe(0);
  });
});

describe('the reason line of the deck', () => {
  it('shows why a run ended until the next starts, and a missing key for Key input', async () => {
    const app = startApp({ [storageKeys.cfg]: JSON.stringify({ inputType: 'keyboard', button: 'right' }) });
    app.finishLoader();
    const reason = () => app.q('.deck-reason')?.textContent;
    expect(reason()).toBe('No key set: a run clicks the right mouse button');
    app.bridge.status = { ...app.bridge.status, message: 'Failsafe: cursor at edge' };
    await act(async () => void vi.advanceTimersByTime(100));
    expect(reason()).toBe('Failsafe: cursor at edge');
    // A stop reason stays through changes of the settings.
    app.clickText('Hold');
    expect(reason()).toBe('Failsafe: cursor at edge');
    app.bridge.status = { ...app.bridge.status, running: true, message: 'Clicking' };
    await act(async () => void vi.advanceTimersByTime(100));
    expect(reason()).toBe('No key set: a run clicks the right mouse button');
    app.bridge.status = { ...app.bridge.status, message: 'Clicking (kernel input)' };
    await act(async () => void vi.advanceTimersByTime(100));
    expect(reason()).toBe('Clicking (kernel input)');
    app.clickText('Mouse');
    app.bridge.status = { ...app.bridge.status, message: 'Clicking' };
    await act(async () => void vi.advanceTimersByTime(100));
    expect(reason()).toBe('');
  });

  it('clears a refusal as soon as the settings change, and shows it again for the settings it was given for', async () => {
    const app = startApp({ [storageKeys.cfg]: JSON.stringify({ rate: 0 }) });
    app.open('Simple');
    const reason = () => app.q('.deck-reason')?.textContent;
    app.bridge.status = { ...app.bridge.status, message: 'Rate must be greater than 0' };
    await act(async () => void vi.advanceTimersByTime(100));
    expect(reason()).toBe('Rate must be greater than 0');
    const box = app.q<HTMLInputElement>('.inputbox input.num-big');
    app.type(box, '15');
    expect(reason()).toBe('');
    app.type(box, '0');
    expect(reason()).toBe('Rate must be greater than 0');
    // A click on the option already chosen changes nothing.
    app.clickText('Rate');
    expect(reason()).toBe('Rate must be greater than 0');
  });

  it.each([
    ['a point in a failsafe corner', 'Point 2 (5, 5) lies in a failsafe corner', (app: AppHarness) => app.clickText('At the cursor')],
    ['a run at points without one', 'Click at points: add a point first', (app: AppHarness) => app.clickText('+ Add point')],
  ])('clears %s once the settings are mended', async (_name, message, mend) => {
    const app = startApp({ [storageKeys.cfg]: JSON.stringify({ clickAt: 'points', failsafeCorner: true }) });
    app.open('Simple');
    app.bridge.status = { ...app.bridge.status, message };
    await act(async () => void vi.advanceTimersByTime(100));
    expect(app.q('.deck-reason')?.textContent).toBe(message);
    mend(app);
    expect(app.q('.deck-reason')?.textContent).toBe('');
  });

  it('shows a refusal that its own Start gets again for other settings', async () => {
    const app = startApp({ [storageKeys.cfg]: JSON.stringify({ rate: 0 }) });
    app.open('Simple');
    const reason = () => app.q('.deck-reason')?.textContent;
    app.bridge.status = { ...app.bridge.status, message: 'Rate must be greater than 0' };
    await act(async () => void vi.advanceTimersByTime(100));
    app.clickText('Delay');
    app.type(app.q<HTMLInputElement>('.inputbox input.num-big'), '0');
    expect(reason()).toBe('');
    app.clickText('Start (F6)');
    await app.settle();
    await app.settle();
    expect(app.bridge.runs).toEqual(['start']);
    expect(reason()).toBe('Rate must be greater than 0');
  });
});

describe('Start and Stop in the deck, and the measured rate', () => {
  it('sends start or stop by the state shown, and shows the rate the engine measures', async () => {
    const app = startApp();
    app.finishLoader();
    const rate = () => app.q('.cps-measured')?.textContent;
    app.clickText('Start (F6)');
    expect(app.bridge.runs).toEqual(['start']);
    app.bridge.status = { ...app.bridge.status, running: true, count: 1, elapsed: 0.05, actualCps: 0 };
    await act(async () => void vi.advanceTimersByTime(100));
    expect(rate()).toBe('measuring\u2026');
    // The engine's figure, not one the page works out from its polls (a
    // count of 13 in 1.3 s would read 10.0).
    app.bridge.status = { ...app.bridge.status, count: 13, elapsed: 1.3, actualCps: 9.8 };
    await act(async () => void vi.advanceTimersByTime(figureInterval));
    expect(rate()).toBe('measured 9.80 /s');
    fireEvent.click(app.q('.run-btn') as Element, { detail: 0 });
    expect(app.bridge.runs).toEqual(['start', 'stop']);
    app.bridge.status = { ...app.bridge.status, running: false, count: 25, elapsed: 2.5, actualCps: 9.8 };
    await act(async () => void vi.advanceTimersByTime(100));
    expect([rate(), app.q('.run-btn')?.textContent]).toEqual(['overall 9.80 /s', 'Start (F6)']);
  });

  it('follows a run its button started from the command\u2019s answer, though the window shell says nothing', async () => {
    const app = startApp();
    app.finishLoader();
    await app.settle();
    // The engine starts, and the shell does not tell the page (the setter would).
    app.bridge.run = vi.fn(() => {
      app.bridge.runs.push('start');
      return Promise.resolve({ ...app.bridge.status, running: true });
    });
    const quiet = { ...app.bridge.status, running: true };
    app.bridge.getStatus.mockImplementation(() => Promise.resolve(quiet));
    app.clickText('Start (F6)');
    await app.settle();
    await act(async () => void vi.advanceTimersByTime(100));
    expect([app.q('.deck-status')?.textContent, app.q('.run-btn')?.textContent]).toEqual(['Running', 'Stop (F6)']);
    // It goes on asking while the run goes on.
    const asked = app.bridge.getStatus.mock.calls.length;
    await act(async () => void vi.advanceTimersByTime(500));
    expect(app.bridge.getStatus.mock.calls.length).toBe(asked + 5);
  });

  it('holds the big figure at the fastest rate a run goes', async () => {
    const app = startApp({ [storageKeys.cfg]: JSON.stringify({ rate: 123456789012 }) });
    app.finishLoader();
    app.bridge.status = { ...app.bridge.status, running: true };
    await act(async () => void vi.advanceTimersByTime(100));
    act(() => app.clock.step(700));
    expect(app.q('.cps-big')?.textContent).toBe('10.0k');
  });
});

describe('the startup sequence', () => {
  it('shows 88 % halfway through the loader and the main layout after 2000 ms', () => {
    const app = startApp();
    expect(app.q('.root')?.className).toBe('root loader-root');
    expect(app.q('.loader-pct')?.textContent).toBe('0%');
    app.frameAt(1000);
    expect(app.q('.loader-pct')?.textContent).toBe('88%');
    expect((app.q('.loader-fill') as HTMLElement).style.width).toBe('87.5%');
    app.frameAt(1999);
    expect(app.q('.titlebar')).toBeNull();
    app.finishLoader();
    expect(app.q('.root')?.className).toBe('root revealed growing');
    expect(app.q('.loader')).toBeNull();
    expect(app.q('.titlebar')).not.toBeNull();
  });

  it('grows the window, centring it each frame, and then sets the minimum size', () => {
    const app = startApp();
    app.finishLoader();
    const root = () => app.q('.root')!;
    // Laid out at the working size while the window grows, then at the window's.
    expect([root().className, root().style.width, root().style.height]).toEqual(['root revealed growing', '820px', '580px']);
    app.frameAt(2160);
    expect(app.bridge.windowOps).toEqual([{ op: 'setSize', width: 765, height: 535 }, { op: 'center' }]);
    app.frameAt(2320);
    expect(app.bridge.windowOps.slice(2)).toEqual([
      { op: 'setSize', width: 820, height: 580 },
      { op: 'center' },
      { op: 'setMinSize', width: 780, height: 560 },
    ]);
    expect(app.clock.waiting).toBe(0);
    expect([root().className, root().style.width]).toEqual(['root revealed', '']);
  });

  it('grows the window to the size it had last time, laid out at that size meanwhile', async () => {
    const app = startApp({}, undefined, { width: 1000, height: 700 });
    await app.settle();
    app.finishLoader();
    const root = app.q('.root')!;
    expect([root.style.width, root.style.height]).toEqual(['1000px', '700px']);
    app.frameAt(2320);
    expect(app.bridge.windowOps.slice(-3)).toEqual([
      { op: 'setSize', width: 1000, height: 700 },
      { op: 'center' },
      { op: 'setMinSize', width: 780, height: 560 },
    ]);
  });
});

describe('the running easing', () => {
  it('counts the big figure up over 700 ms and back down from the level reached', async () => {
    const app = startApp();
    app.finishLoader();
    app.frameAt(2400);
    const big = () => app.q('.cps-big')?.textContent;
    expect(big()).toBe('0.0');

    app.bridge.status = { ...app.bridge.status, running: true };
    await act(async () => void vi.advanceTimersByTime(100));
    expect(app.q('.deck-status')?.textContent).toBe('Running');
    expect(app.q('.tb-brand')?.className).toBe('tb-brand live');
    act(() => app.clock.step(350));
    expect(big()).toBe('8.8');

    app.bridge.status = { ...app.bridge.status, running: false };
    await act(async () => void vi.advanceTimersByTime(100));
    act(() => app.clock.step(350));
    expect(big()).toBe('1.1'); // 8.75 less 8.75 × 0.875
    act(() => app.clock.step(350));
    expect(big()).toBe('0.0');
    expect(app.clock.waiting).toBe(0);
  });
});

describe('the title bar', () => {
  it('pins the window only once the shell has done it', async () => {
    const app = startApp();
    app.finishLoader();
    const pin = app.view.getByTitle('Always on top');
    fireEvent.click(pin);
    expect(pin.className).toBe('tb-btn');
    await app.settle();
    expect(pin.className).toBe('tb-btn pinned');
    expect(pin.querySelector('svg')?.getAttribute('fill')).toBe('currentColor');

    app.bridge.failing = true;
    fireEvent.click(pin);
    await app.settle();
    expect(pin.className).toBe('tb-btn pinned');
    expect(app.bridge.windowOps.filter((op) => op.op === 'setAlwaysOnTop')).toEqual([
      { op: 'setAlwaysOnTop', value: true },
      { op: 'setAlwaysOnTop', value: false },
    ]);
  });

  it('minimises and closes the window', () => {
    const app = startApp();
    app.finishLoader();
    fireEvent.click(app.view.getByTitle('Minimize'));
    fireEvent.click(app.view.getByTitle('Close'));
    expect(app.bridge.log.slice(-2)).toEqual(['minimize', 'close']);
  });

  it('marks its own surface as the drag region and shows the tabs in order, with no tooltip that repeats them', () => {
    const app = startApp();
    app.finishLoader();
    expect(app.q('.titlebar')?.hasAttribute('data-drag-region')).toBe(true);
    const tabs = [...app.view.container.querySelectorAll('.tabs > .tab')];
    expect(tabs.map((tab) => [tab.textContent, tab.getAttribute('title'), tab.className])).toEqual([
      ['Simple', null, 'tab active'],
      ['Advanced', null, 'tab'],
      ['Zones', null, 'tab'],
      ['Settings', null, 'tab'],
    ]);
  });

  it('creates the left column anew on a tab change only', () => {
    const app = startApp();
    app.finishLoader();
    const column = app.q('.col-left');
    fireEvent.click(app.tab('Simple'));
    expect(app.q('.col-left')).toBe(column);
    fireEvent.click(app.tab('Zones'));
    expect(app.q('.col-left')).not.toBe(column);
    expect(app.q('.tab.active')?.textContent).toBe('Zones');
  });
});

describe('a page loaded again after its process rested', () => {
  afterEach(() => {
    delete window.strikeloomResume;
  });

  it('offers nothing until its start-up is done, then what it shows, and nothing it can give while capturing a key', () => {
    const app = startApp();
    expect(window.strikeloomSnapshot?.()).toBe('');
    app.open('Advanced');
    // While the window grows, too.
    expect(window.strikeloomSnapshot?.()).toBe('');
    app.frameAt(2500);
    expect(JSON.parse(window.strikeloomSnapshot?.() ?? 'null')).toEqual({
      tab: 'advanced', inputs: startInputs(defaultConfig), pinned: false, scroll: 0,
    });
    app.open('Simple');
    app.click(app.qa('.capture')[0]!);
    expect(window.strikeloomSnapshot?.()).toBeNull();
    app.unmount();
    expect(window.strikeloomSnapshot).toBeUndefined();
  });

  it('starts at once on the tab it showed, with the boxes as typed and the pin, and asks for the status', async () => {
    const inputs = { ...startInputs(defaultConfig), rateText: '12.' };
    window.strikeloomResume = { tab: 'zones', inputs, pinned: true, scroll: 0 };
    const app = startApp();
    await app.settle();
    expect(window.strikeloomResume).toBeUndefined();
    expect(app.q('.tab.active')?.textContent).toBe('Zones');
    expect(app.q('.tb-btn.pinned')).not.toBeNull();
    expect(app.bridge.getStatus).toHaveBeenCalledTimes(1);
    // The window keeps its size: no loader, no growth.
    app.frameAt(3000);
    expect(app.bridge.windowOps).toEqual([]);
    app.open('Simple');
    expect(app.q<HTMLInputElement>('input[inputmode="decimal"]')?.value).toBe('12.');
    expect(JSON.parse(window.strikeloomSnapshot?.() ?? 'null')).toMatchObject({ pinned: true, inputs: { rateText: '12.' } });
  });
});
