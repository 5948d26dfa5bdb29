// Number boxes take only some characters: the rest are dropped as they are
// typed or pasted, and the caret stays where the user left it.
import { leadingNumber } from '../state/format';

export const decimalChars = /[0-9.]/;
export const digitChars = /[0-9]/;

export function keepChars(text: string, allowed: RegExp): string {
  return [...text].filter((char) => allowed.test(char)).join('');
}

/** Filters a box's text in place and gives the text it now holds. */
export function filterBox(input: HTMLInputElement, allowed: RegExp): string {
  const typed = input.value;
  const kept = keepChars(typed, allowed);
  if (kept !== typed) {
    const caret = keepChars(typed.slice(0, input.selectionStart ?? typed.length), allowed).length;
    input.value = kept;
    input.setSelectionRange(caret, caret);
  }
  return kept;
}

/**
 * The text a rate or delay box keeps of a typing, and the number it stands
 * for; null for a number too large to be one (a paste of "1e999" or
 * "Infinity", or hundreds of digits), which the page never stores or sends.
 */
export function numberEntry(typed: string): { text: string; value: number } | null {
  const spelled = Number(typed.trim());
  if (spelled === Infinity || spelled === -Infinity) return null;
  const text = keepChars(typed, decimalChars);
  const value = leadingNumber(text);
  return Number.isFinite(value) ? { text, value } : null;
}

/**
 * Takes a typing into a rate or delay box: the box keeps the characters a
 * number has, or, for a number too large, goes back to what it held before
 * (null).
 */
export function takeNumber(input: HTMLInputElement, before: string): { text: string; value: number } | null {
  const entry = numberEntry(input.value);
  if (!entry) {
    input.value = before;
    input.setSelectionRange(before.length, before.length);
    return null;
  }
  filterBox(input, decimalChars);
  return entry;
}

/** A box as many characters wide as its text, within the given bounds. */
export function boxWidth(text: string, least: number, most: number): string {
  return `${Math.min(most, Math.max(least, text.length))}ch`;
}
