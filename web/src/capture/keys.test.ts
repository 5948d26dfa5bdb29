import { describe, expect, it } from 'vitest';
import { keyFromEvent, keyTable, modifierCodes } from './keys';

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
    expect(keyFromEvent(code)).toMatchObject({ vk, label });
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
    const vks = [...keyTable.values()].map((key) => key.vk);
    expect(new Set(vks).size).toBe(vks.length);
  });

  it.each([
    ['the letters', /^Key[A-Z]$/, 26],
    ['the digits of both rows', /^(Digit|Numpad)\d$/, 20],
    ['white space and Backspace', /^(Space|Enter|Tab|Backspace)$/, 4],
    ['the punctuation keys', /^(Backquote|Minus|Equal|Bracket\w+|Backslash|Semicolon|Quote|Comma|Period|Slash)$/, 11],
  ])('counts %s as keys that type', (_name, codes, count) => {
    const typing = [...keyTable].filter(([code]) => codes.test(code));
    expect(typing).toHaveLength(count);
    expect(typing.every(([, key]) => key.types)).toBe(true);
  });

  it('counts the function, arrow and editing keys as keys that do not type', () => {
    const typing = new Set([...keyTable].filter(([, key]) => key.types).map(([code]) => code));
    for (const code of ['F1', 'F24', 'ArrowUp', 'Insert', 'Delete', 'Home', 'End', 'PageUp', 'PageDown']) {
      expect(typing.has(code), code).toBe(false);
    }
    expect(typing.size).toBe(26 + 20 + 4 + 11);
  });
});

describe('keyTable.json, the list the native key backends are checked against', () => {
  it('is written from the page\'s table: every code it records, with its virtual-key code and label', async () => {
    const json = JSON.stringify;
    const lines = [...keyTable].map(([code, { vk, label }]) => `    {"code": ${json(code)}, "vk": ${vk}, "label": ${json(label)}}`);
    const about =
      'Physical key codes (KeyboardEvent.code) the page can record, with the Windows virtual-key code and the ' +
      'label it records for each. Written from web/src/capture/keys.ts by its unit test (npx vitest run -u); ' +
      'do not edit. Codes not listed have no mapping.';
    const text = `{\n  "about": ${json(about)},\n  "keys": [\n${lines.join(',\n')}\n  ]\n}\n`;
    await expect(text).toMatchFileSnapshot('./keyTable.json');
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
