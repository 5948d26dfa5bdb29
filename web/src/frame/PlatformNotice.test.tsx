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
    const app = startApp({}, {
      backend: 'null', session: 'wayland', hotkey: false, kernelInput: false, missing,
      uinputWritable: false, keyboardsReadable: false,
    });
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

  it('gives only the step still missing: the keyboards, when /dev/uinput is writable', async () => {
    const keyboards = [
      'The hotkey cannot be read from the keyboards: cannot open the keyboard /dev/input/event3 (AT Translated Set 2 keyboard): Permission denied.',
    ];
    const app = startApp({}, {
      backend: 'wayland', session: 'wayland', hotkey: false, kernelInput: true, missing: keyboards,
      uinputWritable: true, keyboardsReadable: false,
    });
    await app.settle();
    app.finishLoader();
    const notice = app.q('.platform-notice');
    expect([...notice!.querySelectorAll('p')].map((p) => p.textContent)[0]).toBe(keyboards[0]);
    const steps = [...notice!.querySelectorAll('li')].map((li) => li.textContent);
    expect(steps).toHaveLength(1);
    expect(steps[0]).toContain('sudo usermod -aG input $USER');
    expect(notice!.textContent).not.toContain('udevadm');
  });

  it('gives only the udev step when the keyboards can be read', async () => {
    const app = startApp({}, {
      backend: 'x11', session: 'wayland', hotkey: false, kernelInput: false, missing: missing.slice(0, 1),
      uinputWritable: false, keyboardsReadable: true,
    });
    await app.settle();
    app.finishLoader();
    const steps = [...app.q('.platform-notice')!.querySelectorAll('li')].map((li) => li.textContent);
    expect(steps).toHaveLength(1);
    expect(steps[0]).toContain('udevadm');
  });

  it('explains the desktop portal\'s permission, asks for no /dev/uinput there, and offers the shortcut', async () => {
    const keyboards = ['The hotkey cannot be read from the keyboards: no keyboard in /dev/input.'];
    const app = startApp({}, {
      backend: 'portal', session: 'wayland', hotkey: false, kernelInput: false, missing: keyboards,
      uinputWritable: false, keyboardsReadable: false,
    });
    await app.settle();
    app.finishLoader();
    const notice = app.q('.platform-notice');
    expect(notice!.querySelector('.portal-permission')!.textContent).toContain('asks once');
    const steps = [...notice!.querySelectorAll('li')].map((li) => li.textContent);
    expect(steps).toHaveLength(1);
    expect(steps[0]).toContain('sudo usermod -aG input $USER');
    expect(notice!.textContent).not.toContain('udevadm');
    expect(notice!.querySelector('.hotkey-shortcut')!.textContent).toContain('strikeloom --toggle');
  });

  it('explains the portal\'s permission even when nothing is missing, without the shortcut', async () => {
    const app = startApp({}, {
      backend: 'portal', session: 'wayland', hotkey: true, kernelInput: false, missing: [],
      uinputWritable: false, keyboardsReadable: true,
    });
    await app.settle();
    app.finishLoader();
    const notice = app.q('.platform-notice');
    expect(notice!.querySelector('h2')!.textContent).toBe('Clicks go through the desktop');
    expect(notice!.querySelector('.portal-permission')).not.toBeNull();
    expect(notice!.querySelectorAll('li')).toHaveLength(0);
    expect(notice!.querySelector('.hotkey-shortcut')).toBeNull();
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
    const record = {
      backend: 'wayland', session: 'wayland', hotkey: false, kernelInput: true, failsafes: false, missing: [],
      uinputWritable: true, keyboardsReadable: false,
    };
    expect(parsePlatform(JSON.stringify(record))).toEqual(record);
    // Without the permissions' members, neither is taken as given.
    expect(parsePlatform({ backend: 'x11' })).toEqual({
      backend: 'x11', session: '', hotkey: false, kernelInput: false, failsafes: false, missing: [],
      uinputWritable: false, keyboardsReadable: false,
    });
    // An older native side answers get_platform with the status record.
    expect(() => parsePlatform('{"running":false,"message":"Ready"}')).toThrow();
    expect(() => parsePlatform('[1]')).toThrow();
    expect(() => parsePlatform(null)).toThrow();
  });
});
