// What one key press does to a capture under way.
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
 * or refuse the combination (with why) and go on waiting.
 */
export type CaptureOutcome =
  | { kind: 'continue' }
  | { kind: 'cancel' }
  | { kind: 'record'; change: Partial<Config> }
  | { kind: 'refuse'; reason: string };

export function hotkeyLabel(press: KeyPress, keyLabel: string): string {
  const parts: string[] = [];
  if (press.ctrlKey) parts.push('Ctrl');
  if (press.shiftKey) parts.push('Shift');
  if (press.altKey) parts.push('Alt');
  parts.push(keyLabel);
  return parts.join(' + ');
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
  return {
    kind: 'record',
    change: {
      hotkeyVk: key.vk,
      hotkeyCtrl: press.ctrlKey,
      hotkeyShift: press.shiftKey,
      hotkeyAlt: press.altKey,
      hotkeyLabel: label,
    },
  };
}
