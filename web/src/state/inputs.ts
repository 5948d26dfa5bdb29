// The page's own inputs beside the configuration, kept as one record: the
// texts of the number boxes as typed, the switches that stay on while their
// value is 0, and the time-limit box with its unit, which keep what they
// show while their feature is off.
import type { Config } from './config';
import { mirrorsOf, type Mirrors } from './presets';

export const timeUnitSeconds = { s: 1, m: 60, h: 3600 } as const;
export type TimeUnit = keyof typeof timeUnitSeconds;

export interface Inputs extends Mirrors {
  timeText: string;
  timeUnit: TimeUnit;
}

export type SetInputs = (change: Partial<Inputs>) => void;

/**
 * The inputs at a page start or after a reset. The time-limit box is never
 * derived from the configuration: it starts at 30 seconds whatever the
 * stored limit holds.
 */
export function startInputs(cfg: Config): Inputs {
  return { ...mirrorsOf(cfg), timeText: '30', timeUnit: 's' };
}
