import { describe, expect, it } from 'vitest';
import keyTableFile from './keyTable.json';
import { fixedKeyTable, keyFromEvent, modifierCodes } from './keys';

describe('keyFromEvent', () => {
  it.each([
    ['Space', 32, 'Space'],
    ['Enter', 13, 'Enter'],
    ['Tab', 9, 'Tab'],
    ['Backspace', 8, 'Bksp'],
    ['ArrowLeft', 37, 'Left'],
    ['ArrowUp', 38, 'Up'],
    ['ArrowRight', 39, 'Right'],
    ['ArrowDown', 40, 'Down'],
    ['Insert', 45, 'Ins'],
    ['Delete', 46, 'Del'],
    ['Home', 36, 'Home'],
    ['End', 35, 'End'],
    ['PageUp', 33, 'PgUp'],
    ['PageDown', 34, 'PgDn'],
    ['Backquote', 192, '`'],
    ['Minus', 189, '-'],
    ['Equal', 187, '='],
    ['BracketLeft', 219, '['],
    ['BracketRight', 221, ']'],
    ['Backslash', 220, '\\'],
    ['Semicolon', 186, ';'],
    ['Quote', 222, "'"],
    ['Comma', 188, ','],
    ['Period', 190, '.'],
    ['Slash', 191, '/'],
    ['F1', 112, 'F1'],
    ['F6', 117, 'F6'],
    ['F12', 123, 'F12'],
    ['F24', 135, 'F24'],
    ['KeyA', 65, 'A'],
    ['KeyZ', 90, 'Z'],
    ['Digit0', 48, '0'],
    ['Digit9', 57, '9'],
    ['Numpad0', 96, 'Num 0'],
    ['Numpad5', 101, 'Num 5'],
    ['Numpad9', 105, 'Num 9'],
  ])('%s is %s, %s', (code, vk, label) => {
    expect(keyFromEvent(code)).toEqual({ vk, label });
  });

  it.each([
    'NumpadAdd',
    'NumpadEnter',
    'NumpadDecimal',
    'CapsLock',
    'PrintScreen',
    'ScrollLock',
    'Pause',
    'ContextMenu',
    'MediaPlayPause',
    'IntlBackslash',
    'Escape',
    'ShiftLeft',
    'F0',
    'F25',
    'F100',
    'Keya',
    'KeyAB',
    'Digit10',
    '',
  ])('%j has no mapping', (code) => {
    expect(keyFromEvent(code)).toBeNull();
  });

  it('never gives two codes the same virtual-key code', () => {
    const vks = keyTableFile.keys.map((key) => key.vk);
    expect(new Set(vks).size).toBe(vks.length);
  });
});

describe('keyTable.json, the list the native key backends are checked against', () => {
  it('holds exactly what keyFromEvent maps: the fixed table and every pattern code', () => {
    const patternCodes = [
      ...Array.from({ length: 24 }, (_, i) => `F${i + 1}`),
      ...Array.from({ length: 26 }, (_, i) => `Key${String.fromCharCode(65 + i)}`),
      ...Array.from({ length: 10 }, (_, i) => `Digit${i}`),
      ...Array.from({ length: 10 }, (_, i) => `Numpad${i}`),
    ];
    const expected = [...fixedKeyTable.map(([code]) => code), ...patternCodes].map((code) => ({
      code,
      ...keyFromEvent(code),
    }));
    expect(keyTableFile.keys.map(({ code, vk, label }) => ({ code, vk, label }))).toEqual(expected);
  });
});

describe('modifierCodes', () => {
  it('lists both sides of Shift, Ctrl, Alt and the logo keys', () => {
    expect([...modifierCodes].sort()).toEqual(
      ['AltLeft', 'AltRight', 'ControlLeft', 'ControlRight', 'MetaLeft', 'MetaRight', 'OSLeft', 'OSRight',
        'ShiftLeft', 'ShiftRight'].sort(),
    );
  });
});
