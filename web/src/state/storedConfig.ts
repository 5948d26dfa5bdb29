// A configuration record read from storage, its own or a preset's, made one
// the engine takes: a hand-edited, damaged or older record may hold anything,
// and the engine refuses a record with one unfit member as a whole, and with
// it every later change.
import { type Config, defaultConfig } from './config';
import { pointsOf } from './points';
import { overlay } from './overlay';

/**
 * The members the engine keeps as unsigned whole numbers, with the first
 * number each cannot hold: key codes take 32 bits, the click limit 64.
 */
const wholeNumberEnds = { keyVk: 2 ** 32, hotkeyVk: 2 ** 32, clickLimit: 2 ** 64 } as const;

/**
 * The stored record laid over the defaults (a member of the wrong kind
 * takes its default, unknown members stay), with its key codes and click
 * limit whole numbers in their range, else their defaults, and only the
 * usable points of its list.
 */
export function configOf(stored: Readonly<Record<string, unknown>>): Config {
  const cfg = overlay<Config>(defaultConfig, stored);
  for (const [member, end] of Object.entries(wholeNumberEnds) as [keyof typeof wholeNumberEnds, number][]) {
    const value = cfg[member];
    if (!Number.isInteger(value) || value < 0 || value >= end) cfg[member] = defaultConfig[member];
  }
  return { ...cfg, points: pointsOf(cfg) };
}
