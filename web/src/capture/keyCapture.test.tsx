// Key capture through the whole page: the capture buttons, the engine told
// around it, and what a key press records.
import { fireEvent } from '@testing-library/preact';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { storageKeys } from '../state/storage';
import { startApp } from '../testing/appHarness';

beforeEach(() => {
  vi.useFakeTimers();
  return () => vi.useRealTimers();
});

function onSimpleTab(stored: Record<string, string> = {}) {
  const app = startApp(stored);
  app.open('Simple');
  app.bridge.log.length = 0;
  app.bridge.configs.length = 0;
  const hotkeyButton = () => app.qa('.capture')[0]!;
  return { app, hotkeyButton };
}

describe('capturing the hotkey', () => {
  it('records Ctrl + F8, then tells the engine the capture is over before sending the configuration', () => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    expect(hotkeyButton().className).toBe('capture listening');
    expect(hotkeyButton().textContent).toBe('Press keys...');
    expect(app.bridge.log).toEqual(['set_capturing true']);

    app.key('ControlLeft', { ctrlKey: true });
    expect(hotkeyButton().textContent).toBe('Press keys...');
    app.key('F8', { ctrlKey: true });
    expect(app.bridge.log).toEqual(['set_capturing true', 'set_capturing false', 'set_config']);
    expect(app.lastSent()).toMatchObject({
      hotkeyVk: 119,
      hotkeyCtrl: true,
      hotkeyShift: false,
      hotkeyAlt: false,
      hotkeyLabel: 'Ctrl + F8',
    });
    expect(app.cfg().hotkeyLabel).toBe('Ctrl + F8');
    expect(hotkeyButton().className).toBe('capture');
    expect(hotkeyButton().textContent).toBe('Ctrl + F8');
    expect(app.q('.deck-hint')?.textContent).toBe('Press Ctrl + F8 to toggle anywhere');
  });

  it('ends on Escape without a change or a configuration sent', () => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    app.key('Escape');
    expect(app.bridge.log).toEqual(['set_capturing true', 'set_capturing false']);
    expect(hotkeyButton().textContent).toBe('F6');
  });

  it('goes on through unmapped keys and lone modifiers', () => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    for (const code of ['ShiftLeft', 'ControlRight', 'NumpadAdd', 'CapsLock', 'PrintScreen']) app.key(code);
    expect(hotkeyButton().textContent).toBe('Press keys...');
    expect(app.bridge.log).toEqual(['set_capturing true']);
    app.key('F2', { shiftKey: true });
    expect(app.lastSent()).toMatchObject({ hotkeyVk: 113, hotkeyShift: true, hotkeyLabel: 'Shift + F2' });
  });

  it('is not ended by its own button, the tab already shown or a click elsewhere', () => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    app.click(hotkeyButton());
    app.click(app.tab('Simple'));
    app.click(app.q('.deck'));
    expect(app.bridge.log).toEqual(['set_capturing true']);
    app.key('F9');
    expect(app.lastSent()).toMatchObject({ hotkeyVk: 120, hotkeyLabel: 'F9' });
  });

  it.each([
    ['a tab change', (app: ReturnType<typeof onSimpleTab>['app']) => app.click(app.tab('Advanced'))],
    ['the window losing the focus', (app: ReturnType<typeof onSimpleTab>['app']) => app.dispatch(window, new Event('blur'))],
  ])('ends as if cancelled on %s: the next keys pressed are the page\'s again', (_name, leave) => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    leave(app);
    expect(app.bridge.log).toEqual(['set_capturing true', 'set_capturing false']);
    const ctrlA = new KeyboardEvent('keydown', { code: 'KeyA', ctrlKey: true, bubbles: true, cancelable: true });
    app.dispatch(document.body, ctrlA);
    expect(ctrlA.defaultPrevented).toBe(false);
    expect(app.bridge.configs).toEqual([]);
    app.open('Simple');
    expect(hotkeyButton().textContent).toBe('F6');
  });

  it('refuses a combination that would fire while typing, says why beside the button, and goes on', () => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    expect(app.q('.capture-note')).toBeNull();
    app.key('KeyA', { shiftKey: true });
    expect(app.bridge.configs).toEqual([]);
    expect(hotkeyButton().textContent).toBe('Press keys...');
    const note = app.q('.field .capture + .capture-note');
    expect([note?.textContent, note?.getAttribute('role')]).toEqual([
      'Shift + A would fire as you type: add Ctrl or Alt, or use an F\u00a0key.',
      'alert',
    ]);
    app.key('KeyA', { ctrlKey: true, shiftKey: true });
    expect(app.lastSent()).toMatchObject({ hotkeyVk: 65, hotkeyCtrl: true, hotkeyShift: true, hotkeyLabel: 'Ctrl + Shift + A' });
    expect(app.q('.capture-note')).toBeNull();
    expect(app.bridge.log).toEqual(['set_capturing true', 'set_capturing false', 'set_config']);
  });

  it('warns of a combination applications use, and records it when pressed again', () => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    app.key('KeyA', { ctrlKey: true });
    // Ctrl + A was once recorded by accident and started a run at the next select-all.
    expect(app.bridge.configs).toEqual([]);
    expect(hotkeyButton().textContent).toBe('Press keys...');
    const note = app.q('.field .capture + .capture-note.warned');
    expect([note?.querySelector('p')?.textContent, note?.getAttribute('role')]).toEqual([
      'Ctrl + A selects all in most applications: pressed there, it would start or stop clicking too.',
      'alert',
    ]);
    expect(note?.querySelector('button')?.textContent).toBe('Keep Ctrl + A');
    // A held key repeats: that is not a second press.
    app.key('KeyA', { ctrlKey: true, repeat: true } as never);
    expect(app.bridge.configs).toEqual([]);
    app.key('ControlLeft', { ctrlKey: true });
    app.key('KeyA', { ctrlKey: true });
    expect(app.lastSent()).toMatchObject({ hotkeyVk: 65, hotkeyCtrl: true, hotkeyLabel: 'Ctrl + A' });
    expect(app.q('.capture-note')).toBeNull();
    expect(app.bridge.log).toEqual(['set_capturing true', 'set_capturing false', 'set_config']);
  });

  it('records a combination warned of with the Keep button, and another press replaces the warning', () => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    app.key('KeyC', { ctrlKey: true });
    app.key('Tab', { altKey: true });
    expect(app.q('.capture-note p')?.textContent).toBe(
      'Alt + Tab switches windows on most desktops: pressed there, it would start or stop clicking too.',
    );
    // Ctrl + C again is now a first press.
    app.key('KeyC', { ctrlKey: true });
    expect(app.bridge.configs).toEqual([]);
    app.clickText('Keep Ctrl + C');
    expect(app.lastSent()).toMatchObject({ hotkeyVk: 67, hotkeyCtrl: true, hotkeyAlt: false, hotkeyLabel: 'Ctrl + C' });
    expect(hotkeyButton().textContent).toBe('Ctrl + C');
    expect(app.bridge.log).toEqual(['set_capturing true', 'set_capturing false', 'set_config']);
  });

  it('records a free combination at once, after a warning', () => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    app.key('KeyV', { ctrlKey: true });
    app.key('F8', { ctrlKey: true });
    expect(app.lastSent()).toMatchObject({ hotkeyVk: 119, hotkeyLabel: 'Ctrl + F8' });
    expect(app.q('.capture-note')).toBeNull();
  });

  it('clears the explanation when the capture is cancelled', () => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    app.key('Space');
    expect(app.q('.capture-note')).not.toBeNull();
    app.key('Escape');
    expect(app.q('.capture-note')).toBeNull();
    expect(hotkeyButton().textContent).toBe('F6');
  });

  it('keeps a stored hotkey that types: no migration', () => {
    const { app, hotkeyButton } = onSimpleTab({
      [storageKeys.cfg]: JSON.stringify({ hotkeyVk: 65, hotkeyLabel: 'A' }),
    });
    expect(hotkeyButton().textContent).toBe('A');
    expect(app.cfg()).toMatchObject({ hotkeyVk: 65, hotkeyLabel: 'A', hotkeyCtrl: false });
  });

  it('keeps the press from the page: a digit never reaches a focused box', () => {
    const { app } = onSimpleTab();
    app.click(app.qa('.capture')[0]!);
    const rate = app.q<HTMLInputElement>('input.num-big')!;
    const event = new KeyboardEvent('keydown', { code: 'Digit7', bubbles: true, cancelable: true });
    const reached = vi.fn();
    rate.addEventListener('keydown', reached);
    app.dispatch(rate, event);
    expect(event.defaultPrevented).toBe(true);
    expect(reached).not.toHaveBeenCalled();
    expect(rate.value).toBe('10');
    // A digit alone would fire while typing: refused, and the capture goes on.
    expect(app.bridge.configs).toEqual([]);
    const ctrl7 = new KeyboardEvent('keydown', { code: 'Digit7', ctrlKey: true, bubbles: true, cancelable: true });
    app.dispatch(rate, ctrl7);
    expect(ctrl7.defaultPrevented).toBe(true);
    expect(app.lastSent()).toMatchObject({ hotkeyVk: 55, hotkeyLabel: 'Ctrl + 7' });
    expect(rate.value).toBe('10');
  });

  it('leaves Enter in the preset box to save a preset once the tab change has ended the capture', () => {
    const { app } = onSimpleTab();
    app.click(app.qa('.capture')[0]!);
    app.open('Settings');
    const name = app.q<HTMLInputElement>('.preset-input')!;
    app.type(name, 'Mine');
    fireEvent.keyDown(name, { code: 'Enter', key: 'Enter' });
    expect(app.qa('.preset-item .preset-name').map((el) => el.textContent)).toEqual(['Mine']);
    expect(app.bridge.configs.map((cfg) => cfg.hotkeyLabel)).toEqual([]);
  });

  it('prevents the default action of ignored presses too', () => {
    const { app } = onSimpleTab();
    app.click(app.qa('.capture')[0]!);
    const tab = new KeyboardEvent('keydown', { code: 'CapsLock', bubbles: true, cancelable: true });
    app.dispatch(document.body, tab);
    expect(tab.defaultPrevented).toBe(true);
  });
});

describe('capturing the key', () => {
  function onKeyboardInput() {
    const setup = onSimpleTab({
      [storageKeys.cfg]: JSON.stringify({ inputType: 'keyboard', keyVk: 66, keyLabel: 'B', keyUpper: true }),
    });
    const keyButton = () => setup.app.q('.key-row .capture')!;
    return { ...setup, keyButton };
  }

  it('records the key A and sets the letter case back to lower', () => {
    const { app, keyButton } = onKeyboardInput();
    expect(app.q('.case-btn')?.className).toBe('case-btn upper');
    app.click(keyButton());
    expect(keyButton().textContent).toBe('Press keys...');
    app.key('KeyA', { shiftKey: true });
    expect(app.lastSent()).toMatchObject({ keyVk: 65, keyLabel: 'A', keyUpper: false });
    expect(keyButton().textContent).toBe('A');
    expect(app.q('.case-btn')?.className).toBe('case-btn');
  });

  it('switching between the two targets ends one capture and starts the other', () => {
    const { app, hotkeyButton, keyButton } = onKeyboardInput();
    app.click(hotkeyButton());
    app.click(keyButton());
    expect(app.bridge.log).toEqual(['set_capturing true', 'set_capturing false', 'set_capturing true']);
    expect(hotkeyButton().className).toBe('capture');
    expect(keyButton().className).toBe('capture listening');
    app.key('Numpad3');
    expect(app.lastSent()).toMatchObject({ keyVk: 99, keyLabel: 'Num 3', hotkeyVk: 117 });
  });
});

describe('a capture when the page goes away', () => {
  it('tells the engine when App is removed', () => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    app.unmount();
    expect(app.bridge.log).toEqual(['set_capturing true', 'set_capturing false']);
  });

  it('tells the engine when the page is hidden for good, once', () => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    fireEvent(window, new Event('pagehide'));
    app.unmount();
    expect(app.bridge.log).toEqual(['set_capturing true', 'set_capturing false']);
  });
});

describe('capturing a mouse button as the hotkey', () => {
  const press = (app: ReturnType<typeof startApp>, button: number, init: MouseEventInit = {}) => {
    const down = new MouseEvent('mousedown', { bubbles: true, cancelable: true, button, ...init });
    const up = new MouseEvent('mouseup', { bubbles: true, cancelable: true, button, ...init });
    const aux = new MouseEvent('auxclick', { bubbles: true, cancelable: true, button, ...init });
    for (const event of [down, up, aux]) app.dispatch(document.body, event);
    return [down, up, aux].map((event) => event.defaultPrevented);
  };

  it.each([
    [1, { ctrlKey: true }, 0x04, 'Ctrl + Middle button'],
    [3, { altKey: true }, 0x05, 'Alt + Mouse 4'],
    [4, { ctrlKey: true, shiftKey: true }, 0x06, 'Ctrl + Shift + Mouse 5'],
  ])('records button %i with its modifiers, keeping it from the page', (button, init, vk, label) => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    expect(press(app, button, init)).toEqual([true, true, true]);
    expect(app.bridge.log).toEqual(['set_capturing true', 'set_capturing false', 'set_config']);
    expect(app.lastSent()).toMatchObject({ hotkeyVk: vk, hotkeyLabel: label, hotkeyCtrl: 'ctrlKey' in init });
    expect(hotkeyButton().textContent).toBe(label);
    expect(app.q('.deck-hint')?.textContent).toBe(`Press ${label} to toggle anywhere`);
  });

  it.each([
    [1, 'Middle button pastes the selection or opens a link in a new tab in most applications'],
    [3, 'Mouse 4 goes back in most applications'],
    [4, 'Mouse 5 goes forward in most applications'],
  ])('warns of button %i alone and keeps it when pressed again', (button, warning) => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    press(app, button);
    expect(app.q('.capture-note')?.textContent).toContain(warning);
    expect(hotkeyButton().textContent).toBe('Press keys...');
    press(app, button);
    expect(hotkeyButton().textContent).toBe(hotkeyButtonsLabel(button));
  });

  it('leaves the left and right buttons to the page, and the run key to keys alone', () => {
    const { app, hotkeyButton } = onSimpleTab();
    app.click(hotkeyButton());
    expect(press(app, 2)).toEqual([false, false, false]);
    expect(hotkeyButton().textContent).toBe('Press keys...');
    app.key('Escape');
    // Outside a capture the buttons do what they always do.
    expect(press(app, 3)).toEqual([false, false, false]);
  });
});

function hotkeyButtonsLabel(button: number): string {
  return { 1: 'Middle button', 3: 'Mouse 4', 4: 'Mouse 5' }[button] ?? '';
}
