// From a physical key code (the `code` of a key event, the same whatever the
// keyboard layout and Shift state) to the Windows virtual-key code the
// configuration keeps and a short label. This table is the one list of the
// keys the page records: keyTable.json is written from it (a unit test keeps
// the file current; `npx vitest run -u` rewrites it) for the native key
// backends' tests to read.

export interface MappedKey {
  vk: number;
  label: string;
  /** The key types text or white space, or edits it: it fires while the user types. */
  types: boolean;
}

/** code, virtual-key code, label, whether it types */
const namedKeys: ReadonlyArray<readonly [string, number, string, boolean]> = [
  ['Space', 32, 'Space', true],
  ['Enter', 13, 'Enter', true],
  ['Tab', 9, 'Tab', true],
  ['Backspace', 8, 'Bksp', true],
  ['ArrowLeft', 37, 'Left', false],
  ['ArrowUp', 38, 'Up', false],
  ['ArrowRight', 39, 'Right', false],
  ['ArrowDown', 40, 'Down', false],
  ['Insert', 45, 'Ins', false],
  ['Delete', 46, 'Del', false],
  ['Home', 36, 'Home', false],
  ['End', 35, 'End', false],
  ['PageUp', 33, 'PgUp', false],
  ['PageDown', 34, 'PgDn', false],
  ['Backquote', 192, '`', true],
  ['Minus', 189, '-', true],
  ['Equal', 187, '=', true],
  ['BracketLeft', 219, '[', true],
  ['BracketRight', 221, ']', true],
  ['Backslash', 220, '\\', true],
  ['Semicolon', 186, ';', true],
  ['Quote', 222, "'", true],
  ['Comma', 188, ',', true],
  ['Period', 190, '.', true],
  ['Slash', 191, '/', true],
];

function buildTable(): Map<string, MappedKey> {
  const table = new Map<string, MappedKey>();
  for (const [code, vk, label, types] of namedKeys) table.set(code, { vk, label, types });
  for (let n = 1; n <= 24; n += 1) table.set(`F${n}`, { vk: 111 + n, label: `F${n}`, types: false });
  for (let vk = 65; vk <= 90; vk += 1) {
    const letter = String.fromCharCode(vk);
    table.set(`Key${letter}`, { vk, label: letter, types: true });
  }
  for (let d = 0; d <= 9; d += 1) table.set(`Digit${d}`, { vk: 48 + d, label: String(d), types: true });
  for (let d = 0; d <= 9; d += 1) table.set(`Numpad${d}`, { vk: 96 + d, label: `Num ${d}`, types: true });
  return table;
}

/** Every code the page records, in the order keyTable.json lists them. */
export const keyTable: ReadonlyMap<string, Readonly<MappedKey>> = buildTable();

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

/**
 * The code a press is recorded by: a key that types a letter A to Z by that
 * letter in the layout in force (the native side presses and watches the key
 * that types it, as the layout changes too), any other key by its place.
 */
export function recordedCode(press: { code: string; key?: string }): string {
  const letter = press.key?.length === 1 ? press.key.toUpperCase() : '';
  return letter >= 'A' && letter <= 'Z' && keyTable.has(press.code) ? `Key${letter}` : press.code;
}

/** The mapping of a physical key code, or null for a key the page does not record. */
export function keyFromEvent(code: string): MappedKey | null {
  const key = keyTable.get(code);
  return key ? { ...key } : null;
}
