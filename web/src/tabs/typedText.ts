// Number boxes take only some characters: the rest are dropped as they are
// typed or pasted, and the caret stays where the user left it.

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

/** A box as many characters wide as its text, within the given bounds. */
export function boxWidth(text: string, least: number, most: number): string {
  return `${Math.min(most, Math.max(least, text.length))}ch`;
}
