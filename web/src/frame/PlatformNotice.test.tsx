import { beforeEach, describe, expect, it, vi } from 'vitest';
import { parsePlatform } from '../state/platform';
import { startApp } from '../testing/appHarness';

beforeEach(() => {
  vi.useFakeTimers();
  return () => vi.useRealTimers();
});

const missing = [
  'Clicks and keys cannot reach Wayland windows: /dev/uinput is not writable for you (cannot open /dev/uinput: Permission denied).',
  'The hotkey cannot be read from the keyboards: no keyboard in /dev/input.',
];

describe('PlatformNotice', () => {
  it('shows what is missing and the two steps that mend it, on every tab', async () => {
    const app = startApp({}, { backend: 'null', session: 'wayland', hotkey: false, kernelInput: false, missing });
    await app.settle();
    app.finishLoader();
    for (const tab of ['Simple', 'Zones', 'Settings'] as const) {
      app.open(tab);
      const notice = app.q('.platform-notice');
      expect(notice?.getAttribute('role')).toBe('alert');
      const lines = [...notice!.querySelectorAll('p')].map((p) => p.textContent);
      expect(lines.slice(0, 2)).toEqual(missing);
      const steps = [...notice!.querySelectorAll('li')].map((li) => li.textContent);
      expect(steps).toHaveLength(2);
      expect(steps[0]).toContain('/usr/lib/udev/rules.d/70-strikeloom-uinput.rules');
      expect(steps[1]).toContain('sudo usermod -aG input $USER');
      expect(steps[1]).toContain('every key you type');
    }
  });

  it('shows nothing where nothing is missing', async () => {
    const app = startApp();
    await app.settle();
    app.finishLoader();
    expect(app.q('.platform-notice')).toBeNull();
  });
});

describe('parsePlatform', () => {
  it('reads the record and refuses what is not one', () => {
    const record = { backend: 'wayland', session: 'wayland', hotkey: true, kernelInput: true, failsafes: false, missing: [] };
    expect(parsePlatform(JSON.stringify(record))).toEqual(record);
    expect(parsePlatform({ backend: 'x11' })).toEqual({
      backend: 'x11', session: '', hotkey: false, kernelInput: false, failsafes: false, missing: [],
    });
    // An older native side answers get_platform with the status record.
    expect(() => parsePlatform('{"running":false,"message":"Ready"}')).toThrow();
    expect(() => parsePlatform('[1]')).toThrow();
    expect(() => parsePlatform(null)).toThrow();
  });
});
