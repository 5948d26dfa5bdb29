// What one key press, or press of a mouse button, does to a capture under way.
import type { Config } from '../state/config';
import { keyFromEvent, modifierCodes, recordedCode } from './keys';

export type CaptureTarget = 'hotkey' | 'key';

export interface KeyPress {
  code: string;
  /** What the key types in the layout in force (the event's `key`). */
  key?: string;
  ctrlKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/**
 * Go on waiting, end without a change, record a change of the configuration,
 * refuse the combination (with why) and go on waiting, or warn of what the
 * combination does elsewhere and go on waiting for the user to keep it.
 */
export type CaptureOutcome =
  | { kind: 'continue' }
  | { kind: 'cancel' }
  | { kind: 'record'; change: Partial<Config> }
  | { kind: 'refuse'; reason: string }
  | { kind: 'warn'; reason: string; label: string; change: Partial<Config> };

/**
 * Combinations that applications or the desktop use for editing and moving
 * about, by label, with what they do there. The global hotkey does not take
 * them away: a run would start or stop each time the user meant that.
 */
const appShortcuts: ReadonlyMap<string, string> = new Map([
  ['Ctrl + A', 'selects all'],
  ['Ctrl + C', 'copies'],
  ['Ctrl + V', 'pastes'],
  ['Ctrl + X', 'cuts'],
  ['Ctrl + Z', 'undoes'],
  ['Ctrl + Y', 'redoes'],
  ['Ctrl + Shift + Z', 'redoes'],
  ['Ctrl + S', 'saves'],
  ['Ctrl + F', 'finds'],
  ['Ctrl + W', 'closes a tab or window'],
  ['Ctrl + T', 'opens a tab'],
  ['Ctrl + Shift + T', 'reopens a closed tab'],
  ['Ctrl + Q', 'quits'],
  ['Ctrl + N', 'opens a new window'],
  ['Ctrl + O', 'opens a file'],
  ['Ctrl + P', 'prints'],
  ['Ctrl + R', 'reloads'],
  ['Ctrl + Shift + C', 'copies in a terminal'],
  ['Ctrl + Shift + V', 'pastes in a terminal'],
  ['Ctrl + Tab', 'goes to the next tab'],
  ['Ctrl + Shift + Tab', 'goes to the previous tab'],
  ['Ctrl + PgUp', 'goes to the previous tab'],
  ['Ctrl + PgDn', 'goes to the next tab'],
  ['Ctrl + Left', 'moves back a word'],
  ['Ctrl + Right', 'moves on a word'],
  ['Ctrl + Home', 'goes to the start'],
  ['Ctrl + End', 'goes to the end'],
  ['Ctrl + Bksp', 'deletes a word'],
  ['Ctrl + Del', 'deletes a word'],
  ['Alt + Left', 'goes back'],
  ['Alt + Right', 'goes forward'],
  ['Middle button', 'pastes the selection or opens a link in a new tab'],
  ['Mouse 4', 'goes back'],
  ['Mouse 5', 'goes forward'],
]);
const desktopShortcuts: ReadonlyMap<string, string> = new Map([
  ['Alt + Tab', 'switches windows'],
  ['Shift + Alt + Tab', 'switches windows'],
  ['Alt + F4', 'closes the window'],
  ['Alt + F2', 'runs a command'],
  ['Ctrl + Alt + Del', 'logs out'],
  ['Ctrl + Alt + T', 'opens a terminal'],
  ['Ctrl + Alt + Left', 'switches workspaces'],
  ['Ctrl + Alt + Right', 'switches workspaces'],
  ['Ctrl + Alt + Up', 'switches workspaces'],
  ['Ctrl + Alt + Down', 'switches workspaces'],
]);

/** What a combination does in other applications or the desktop, as a warning; null for one that is free. */
export function shortcutWarning(label: string): string | null {
  const inApps = appShortcuts.get(label);
  const onDesktop = desktopShortcuts.get(label);
  if (!inApps && !onDesktop) return null;
  const where = inApps ? `${inApps} in most applications` : `${onDesktop} on most desktops`;
  return `${label} ${where}: pressed there, it would start or stop clicking too.`;
}

/** What the capture under way says about the last combination pressed. */
export type CaptureNote =
  | { kind: 'refused'; text: string }
  | { kind: 'warned'; text: string; label: string; change: Partial<Config> };

export interface KeyCapture {
  /** The note under the hotkey button, or null. */
  note: CaptureNote | null;
  /** Records the combination warned of, and ends the capture. */
  keep: () => void;
}

export function hotkeyLabel(press: Omit<KeyPress, 'code'>, keyLabel: string): string {
  const parts: string[] = [];
  if (press.ctrlKey) parts.push('Ctrl');
  if (press.shiftKey) parts.push('Shift');
  if (press.altKey) parts.push('Alt');
  parts.push(keyLabel);
  return parts.join(' + ');
}

/**
 * The mouse buttons a hotkey may be, by the `button` of a DOM mouse event
 * (1 the middle button, 3 and 4 the side buttons "back" and "forward"), with
 * the virtual-key codes the configuration keeps for them.
 */
export const hotkeyButtons: ReadonlyMap<number, { vk: number; label: string }> = new Map([
  [1, { vk: 0x04, label: 'Middle button' }],
  [3, { vk: 0x05, label: 'Mouse 4' }],
  [4, { vk: 0x06, label: 'Mouse 5' }],
]);

export interface ButtonPress {
  button: number;
  ctrlKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/** What a press of a mouse button does to a capture: only the hotkey's takes the middle and side buttons. */
export function buttonCaptureOutcome(press: ButtonPress, target: CaptureTarget): CaptureOutcome {
  const button = hotkeyButtons.get(press.button);
  if (!button || target !== 'hotkey') return { kind: 'continue' };
  return hotkeyOutcome(press, button.vk, button.label);
}

function hotkeyOutcome(press: ButtonPress | KeyPress, vk: number, keyLabel: string): CaptureOutcome {
  const label = hotkeyLabel(press, keyLabel);
  const change = {
    hotkeyVk: vk,
    hotkeyCtrl: press.ctrlKey,
    hotkeyShift: press.shiftKey,
    hotkeyAlt: press.altKey,
    hotkeyLabel: label,
  };
  const warning = shortcutWarning(label);
  return warning === null ? { kind: 'record', change } : { kind: 'warn', reason: warning, label, change };
}

export function captureOutcome(press: KeyPress, target: CaptureTarget): CaptureOutcome {
  if (modifierCodes.has(press.code)) return { kind: 'continue' };
  if (press.code === 'Escape') return { kind: 'cancel' };
  const key = keyFromEvent(recordedCode(press));
  if (!key) return { kind: 'continue' };
  if (target === 'key') return { kind: 'record', change: { keyVk: key.vk, keyLabel: key.label, keyUpper: false } };
  const label = hotkeyLabel(press, key.label);
  // A global hotkey that types would fire in every other application while
  // the user writes. Ctrl or Alt make it safe; Shift does not, and the logo
  // key is not kept with the hotkey at all.
  if (key.types && !press.ctrlKey && !press.altKey) {
    return { kind: 'refuse', reason: `${label} would fire as you type: add Ctrl or Alt, or use an F\u00a0key.` };
  }
  return hotkeyOutcome(press, key.vk, key.label);
}
