// The cadence a configuration asks for: the page's one reckoning of it, for
// the big figure, the note under the cadence box and the fastest-rate note.
// The engine keeps clicks at least 0.1 ms apart, in rate mode and in delay
// mode alike, and runs a faster cadence at that; the cases in
// bridgeLists.json hold this reckoning to the engine's.
import { type Config, secondsOfUnit } from './config';

/** Clicks per second at the shortest interval the engine keeps, 0.1 ms. */
export const fastestCps = 10000;

export type CadenceFields = Pick<Config, 'rateMode' | 'delayMs' | 'rate' | 'unit' | 'cpsOffset' | 'cpsOffsetEnabled'>;

export interface Cadence {
  /** Clicks per second the configuration shows, without offset or variation; 0 without a valid cadence. */
  cps: number;
  /** Milliseconds between clicks at `cps`; 0 without a valid cadence. */
  intervalMs: number;
  /**
   * The clicks per second asked of the engine, reckoned as the engine does:
   * in rate mode with the CPS offset added to the rate in its own unit when
   * it is on (10,000,000 a minute asks for 166,667 a second), in delay mode
   * from the delay; before the engine holds it at `fastestCps`. 0 without a
   * valid cadence.
   */
  askedCps: number;
}

const positive = (value: number): boolean => value > 0 && Number.isFinite(value);

export function cadenceOf(cfg: CadenceFields): Cadence {
  if (cfg.rateMode === 'delay') {
    const cps = cfg.delayMs > 0 ? 1000 / cfg.delayMs : 0;
    return { cps, intervalMs: cfg.delayMs > 0 ? cfg.delayMs : 0, askedCps: positive(cfg.delayMs) ? cps : 0 };
  }
  const seconds = secondsOfUnit(cfg.unit);
  const cps = cfg.rate > 0 ? cfg.rate / seconds : 0;
  const offsetRate = cfg.cpsOffsetEnabled ? cfg.rate + cfg.cpsOffset : cfg.rate;
  const askedCps = positive(cfg.rate) && offsetRate > 0 ? offsetRate / seconds : 0;
  return { cps, intervalMs: cfg.rate > 0 ? (seconds / cfg.rate) * 1000 : 0, askedCps };
}

/** Clicks per second the configuration asks for, without offset or variation. */
export function derivedCps(cfg: CadenceFields): number {
  return cadenceOf(cfg).cps;
}

/** Whether the engine holds this cadence at the fastest rate. */
export function heldAtFastest(cfg: CadenceFields): boolean {
  return cadenceOf(cfg).askedCps > fastestCps;
}
