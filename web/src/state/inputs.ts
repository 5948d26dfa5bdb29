// The page's own inputs beside the configuration, kept as one record: the
// texts of the number boxes as typed, the switches that stay on while their
// value is 0, and the time-limit box with its unit, which keep what they
// show while their feature is off.
import type { Config } from './config';
import { numberText } from './format';
import { mirrorsOf, type Mirrors } from './presets';

export const timeUnitSeconds = { s: 1, m: 60, h: 3600 } as const;
export type TimeUnit = keyof typeof timeUnitSeconds;

export interface TimeLimitInputs {
  timeText: string;
  timeUnit: TimeUnit;
}

export interface Inputs extends Mirrors, TimeLimitInputs {}

export type SetInputs = (change: Partial<Inputs>) => void;

/** The time-limit box while no limit is set. */
const unsetTimeLimit: TimeLimitInputs = { timeText: '30', timeUnit: 's' };

/**
 * The time-limit box and unit that show a limit of this many seconds: in
 * the largest unit that holds it as a whole number (2 min, 90 min, 2.5 s),
 * so that the box and its unit stand for exactly the limit in force.
 */
export function timeLimitInputs(seconds: number): TimeLimitInputs {
  if (!(seconds > 0) || !Number.isFinite(seconds)) return unsetTimeLimit;
  for (const unit of ['h', 'm'] as const) {
    const count = seconds / timeUnitSeconds[unit];
    if (Number.isSafeInteger(count) && count * timeUnitSeconds[unit] === seconds) {
      return { timeText: numberText(count), timeUnit: unit };
    }
  }
  return { timeText: numberText(seconds), timeUnit: 's' };
}

/** The inputs at a page start or after a reset: the box shows the time limit in force, else 30 seconds. */
export function startInputs(cfg: Config): Inputs {
  return { ...mirrorsOf(cfg), ...timeLimitInputs(cfg.timeLimit) };
}

/**
 * The inputs after a preset is applied: those that follow its settings, and
 * the time-limit box when the preset sets a limit; without one the box
 * keeps what it shows.
 */
export function appliedInputs(cfg: Config): Partial<Inputs> {
  return cfg.timeLimit > 0 ? startInputs(cfg) : mirrorsOf(cfg);
}
