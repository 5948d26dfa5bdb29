import { describe, expect, it } from 'vitest';
import { captureOutcome, type KeyPress } from './capture';

const press = (code: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  code,
  ctrlKey: false,
  shiftKey: false,
  altKey: false,
  ...mods,
});

describe('hotkey capture', () => {
  it.each([
    ['F6', press('F6'), 117, [false, false, false], 'F6'],
    ['Ctrl and F8', press('F8', { ctrlKey: true }), 119, [true, false, false], 'Ctrl + F8'],
    ['Ctrl, Shift, Alt and X', press('KeyX', { ctrlKey: true, shiftKey: true, altKey: true }), 88, [true, true, true], 'Ctrl + Shift + Alt + X'],
    ['Ctrl, Shift and Digit1', press('Digit1', { ctrlKey: true, shiftKey: true }), 49, [true, true, false], 'Ctrl + Shift + 1'],
    ['Ctrl and Space', press('Space', { ctrlKey: true }), 32, [true, false, false], 'Ctrl + Space'],
    ['Alt and Backspace', press('Backspace', { altKey: true }), 8, [false, false, true], 'Alt + Bksp'],
    ['Delete, which does not type', press('Delete'), 46, [false, false, false], 'Del'],
    ['Shift and the up arrow', press('ArrowUp', { shiftKey: true }), 38, [false, true, false], 'Shift + Up'],
    ['Alt and keypad 5', press('Numpad5', { altKey: true }), 101, [false, false, true], 'Alt + Num 5'],
    ['F24', press('F24'), 135, [false, false, false], 'F24'],
  ])('%s', (_name, keys, vk, [ctrl, shift, alt], label) => {
    expect(captureOutcome(keys, 'hotkey')).toEqual({
      kind: 'record',
      change: { hotkeyVk: vk, hotkeyCtrl: ctrl, hotkeyShift: shift, hotkeyAlt: alt, hotkeyLabel: label },
    });
  });
});

describe('hotkeys refused because they would fire while typing', () => {
  it.each([
    ['A', press('KeyA'), 'A'],
    ['Shift and A', press('KeyA', { shiftKey: true }), 'Shift + A'],
    ['Shift and Digit1', press('Digit1', { shiftKey: true }), 'Shift + 1'],
    ['a keypad digit', press('Numpad5'), 'Num 5'],
    ['Space', press('Space'), 'Space'],
    ['Enter', press('Enter'), 'Enter'],
    ['Tab', press('Tab'), 'Tab'],
    ['Backspace', press('Backspace'), 'Bksp'],
    ['a full stop', press('Period'), '.'],
    ['the logo key and A, which the hotkey does not keep', { ...press('KeyA'), metaKey: true }, 'A'],
  ])('%s', (_name, keys, label) => {
    expect(captureOutcome(keys, 'hotkey')).toEqual({
      kind: 'refuse',
      reason: `${label} would fire as you type: add Ctrl or Alt, or use an F\u00a0key.`,
    });
  });

  it('leaves the key of a keyboard run free: any key may be pressed by a run', () => {
    expect(captureOutcome(press('Space'), 'key')).toEqual({
      kind: 'record',
      change: { keyVk: 32, keyLabel: 'Space', keyUpper: false },
    });
  });
});

describe('hotkeys warned of because applications or the desktop use them', () => {
  it.each([
    ['Ctrl + A', press('KeyA', { ctrlKey: true }), 'selects all in most applications'],
    ['Ctrl + C', press('KeyC', { ctrlKey: true }), 'copies in most applications'],
    ['Ctrl + V', press('KeyV', { ctrlKey: true }), 'pastes in most applications'],
    ['Ctrl + X', press('KeyX', { ctrlKey: true }), 'cuts in most applications'],
    ['Ctrl + Z', press('KeyZ', { ctrlKey: true }), 'undoes in most applications'],
    ['Ctrl + Y', press('KeyY', { ctrlKey: true }), 'redoes in most applications'],
    ['Ctrl + Shift + Z', press('KeyZ', { ctrlKey: true, shiftKey: true }), 'redoes in most applications'],
    ['Ctrl + S', press('KeyS', { ctrlKey: true }), 'saves in most applications'],
    ['Ctrl + F', press('KeyF', { ctrlKey: true }), 'finds in most applications'],
    ['Ctrl + W', press('KeyW', { ctrlKey: true }), 'closes a tab or window in most applications'],
    ['Ctrl + T', press('KeyT', { ctrlKey: true }), 'opens a tab in most applications'],
    ['Ctrl + Q', press('KeyQ', { ctrlKey: true }), 'quits in most applications'],
    ['Ctrl + Tab', press('Tab', { ctrlKey: true }), 'goes to the next tab in most applications'],
    ['Ctrl + Left', press('ArrowLeft', { ctrlKey: true }), 'moves back a word in most applications'],
    ['Alt + Left', press('ArrowLeft', { altKey: true }), 'goes back in most applications'],
    ['Alt + Tab', press('Tab', { altKey: true }), 'switches windows on most desktops'],
    ['Shift + Alt + Tab', press('Tab', { shiftKey: true, altKey: true }), 'switches windows on most desktops'],
    ['Alt + F4', press('F4', { altKey: true }), 'closes the window on most desktops'],
    ['Ctrl + Alt + Del', press('Delete', { ctrlKey: true, altKey: true }), 'logs out on most desktops'],
  ])('%s', (label, keys, does) => {
    const outcome = captureOutcome(keys, 'hotkey');
    expect(outcome).toMatchObject({
      kind: 'warn',
      label,
      reason: `${label} ${does}: pressed there, it would start or stop clicking too.`,
    });
    expect(outcome.kind === 'warn' && outcome.change).toMatchObject({ hotkeyLabel: label });
  });

  it.each([
    ['Ctrl + F8', press('F8', { ctrlKey: true })],
    ['Ctrl + Shift + A', press('KeyA', { ctrlKey: true, shiftKey: true })],
    ['Alt + A', press('KeyA', { altKey: true })],
    ['Ctrl + Alt + X', press('KeyX', { ctrlKey: true, altKey: true })],
  ])('records %s without a word', (_label, keys) => {
    expect(captureOutcome(keys, 'hotkey').kind).toBe('record');
  });

  it('never warns of the key of a keyboard run', () => {
    expect(captureOutcome(press('KeyC', { ctrlKey: true }), 'key').kind).toBe('record');
  });
});

describe('key capture', () => {
  it('records the key with its label, sets lower case and ignores the modifiers', () => {
    expect(captureOutcome(press('KeyA', { shiftKey: true, ctrlKey: true }), 'key')).toEqual({
      kind: 'record',
      change: { keyVk: 65, keyLabel: 'A', keyUpper: false },
    });
  });
});

describe('presses that record nothing', () => {
  it.each([
    ['Shift alone', press('ShiftLeft', { shiftKey: true }), 'continue'],
    ['Ctrl alone', press('ControlRight', { ctrlKey: true }), 'continue'],
    ['the logo key', press('MetaLeft'), 'continue'],
    ['the keypad plus', press('NumpadAdd'), 'continue'],
    ['Caps Lock', press('CapsLock'), 'continue'],
    ['Print Screen', press('PrintScreen'), 'continue'],
    ['Escape', press('Escape'), 'cancel'],
    ['Ctrl and Escape', press('Escape', { ctrlKey: true }), 'cancel'],
  ])('%s', (_name, keys, kind) => {
    expect(captureOutcome(keys, 'hotkey')).toEqual({ kind });
    expect(captureOutcome(keys, 'key')).toEqual({ kind });
  });
});

describe('letters in the layout in force', () => {
  // Ctrl + Z and Ctrl + Q are warned of as editing shortcuts: by the letter
  // the key types, as the applications see them.
  it.each([
    ['German: the key that types z', press('KeyY', { key: 'z', ctrlKey: true }), 90, 'Ctrl + Z', 'warn'],
    ['Dvorak: the key that types k', press('KeyV', { key: 'k', altKey: true }), 75, 'Alt + K', 'record'],
    ['Dvorak: a letter on the place of a sign', press('Slash', { key: 'z', altKey: true }), 90, 'Alt + Z', 'record'],
    ['Shift gives the capital', press('KeyQ', { key: 'A', ctrlKey: true, shiftKey: true }), 65, 'Ctrl + Shift + A', 'record'],
    ['another script: by its place', press('KeyK', { key: '\u043b', ctrlKey: true }), 75, 'Ctrl + K', 'record'],
    ['a sign on a letter key: by its place', press('KeyQ', { key: ';', altKey: true }), 81, 'Alt + Q', 'record'],
  ])('%s', (_name, keys, vk, label, kind) => {
    const outcome = captureOutcome(keys, 'hotkey');
    expect(outcome.kind).toBe(kind);
    expect('change' in outcome && outcome.change).toMatchObject({ hotkeyVk: vk, hotkeyLabel: label });
  });

  it('records the key of a run the same way', () => {
    expect(captureOutcome(press('KeyY', { key: 'z' }), 'key')).toEqual({
      kind: 'record',
      change: { keyVk: 90, keyLabel: 'Z', keyUpper: false },
    });
  });
});
