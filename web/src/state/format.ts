// Number and duration texts shared by the panels and the status deck.
import { rateUnits } from './config';

/** A number in its shortest decimal form: 10 reads "10", 2.5 reads "2.5". */
export function numberText(value: unknown): string {
  if (value === undefined || value === null) return '';
  if (Object.is(value, -0)) return '0';
  return String(value);
}

/** The number a floating-point parse reads from the start of a text, else 0. */
export function leadingNumber(text: string): number {
  const value = Number.parseFloat(text);
  return Number.isNaN(value) ? 0 : value;
}

/** The whole number read from the start of a text of digits, else 0. */
export function leadingWhole(text: string): number {
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) ? 0 : value;
}

// The rate units, longest first: a duration is written in the same letters.
const durationUnits: ReadonlyArray<readonly [number, string]> = rateUnits
  .map((unit): readonly [number, string] => [unit.seconds, unit.code])
  .reverse();

/** A compact duration such as "1d 1h 1m 1s"; fractions of a second are dropped. */
export function formatDuration(seconds: number): string {
  if (!(seconds > 0) || !Number.isFinite(seconds)) return '0s';
  let rest = seconds;
  const parts: string[] = [];
  for (const [size, letters] of durationUnits) {
    const count = Math.floor(rest / size);
    if (count > 0) {
      parts.push(`${count}${letters}`);
      rest %= size;
    }
  }
  return parts.length > 0 ? parts.join(' ') : '0s';
}
