// From a physical key code (the `code` of a key event, the same whatever the
// keyboard layout and Shift state) to the Windows virtual-key code the
// configuration keeps and a short label. keyTable.json lists every code the
// page maps, this fixed table and the patterns written out, for the native
// key backends' tests to read; a unit test keeps it equal to this module.

export interface MappedKey {
  vk: number;
  label: string;
}

/** code, virtual-key code, label */
export const fixedKeyTable: ReadonlyArray<readonly [string, number, string]> = [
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
];

const fixedKeys: ReadonlyMap<string, MappedKey> = new Map(
  fixedKeyTable.map(([code, vk, label]) => [code, { vk, label }]),
);

/** Codes that never end a capture on their own. */
export const modifierCodes: ReadonlySet<string> = new Set([
  'ShiftLeft',
  'ShiftRight',
  'ControlLeft',
  'ControlRight',
  'AltLeft',
  'AltRight',
  'MetaLeft',
  'MetaRight',
  'OSLeft',
  'OSRight',
]);

/** The mapping of a physical key code, or null for a key the page does not record. */
export function keyFromEvent(code: string): MappedKey | null {
  const fixed = fixedKeys.get(code);
  if (fixed) return { ...fixed };
  let match = /^F(\d{1,2})$/.exec(code);
  if (match) {
    const n = Number(match[1]);
    // Only F1 to F24 exist; F0 or F25 would fall on other keys' codes.
    return n >= 1 && n <= 24 ? { vk: 112 + (n - 1), label: code } : null;
  }
  match = /^Key([A-Z])$/.exec(code);
  if (match) return { vk: match[1]!.charCodeAt(0), label: match[1]! };
  match = /^Digit(\d)$/.exec(code);
  if (match) return { vk: 48 + Number(match[1]), label: match[1]! };
  match = /^Numpad(\d)$/.exec(code);
  if (match) return { vk: 96 + Number(match[1]), label: `Num ${match[1]}` };
  return null;
}
