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
    ['Shift and Digit1', press('Digit1', { shiftKey: true }), 49, [false, true, false], 'Shift + 1'],
    ['Alt and keypad 5', press('Numpad5', { altKey: true }), 101, [false, false, true], 'Alt + Num 5'],
    ['F24', press('F24'), 135, [false, false, false], 'F24'],
  ])('%s', (_name, keys, vk, [ctrl, shift, alt], label) => {
    expect(captureOutcome(keys, 'hotkey')).toEqual({
      kind: 'record',
      change: { hotkeyVk: vk, hotkeyCtrl: ctrl, hotkeyShift: shift, hotkeyAlt: alt, hotkeyLabel: label },
    });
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
