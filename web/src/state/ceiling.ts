// The fastest a run goes: the engine keeps clicks at least 0.1 ms apart, in
// rate mode and in delay mode alike, and runs a faster cadence at that.
import { type Config, secondsOfUnit } from './config';

/** Clicks per second at the shortest interval the engine keeps, 0.1 ms. */
export const fastestCps = 10000;

/**
 * The clicks per second a cadence asks of the engine, reckoned as the
 * engine does: in rate mode with the CPS offset added to the rate in its
 * own unit when it is on (10,000,000 a minute asks for 166,667 a second),
 * in delay mode from the delay. 0 without a valid cadence.
 */
export function askedCps(cfg: Pick<Config, 'rateMode' | 'delayMs' | 'rate' | 'unit' | 'cpsOffset' | 'cpsOffsetEnabled'>): number {
  if (cfg.rateMode === 'delay') return cfg.delayMs > 0 && Number.isFinite(cfg.delayMs) ? 1000 / cfg.delayMs : 0;
  if (!(cfg.rate > 0) || !Number.isFinite(cfg.rate)) return 0;
  const rate = cfg.cpsOffsetEnabled ? cfg.rate + cfg.cpsOffset : cfg.rate;
  return rate > 0 ? rate / secondsOfUnit(cfg.unit) : 0;
}

/** Whether the engine holds this cadence at the fastest rate. */
export function heldAtFastest(cfg: Parameters<typeof askedCps>[0]): boolean {
  return askedCps(cfg) > fastestCps;
}
