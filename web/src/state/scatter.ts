// Clicks scattered around their target: members of the configuration that
// a record carries only once they were set (absent, the engine takes these
// defaults, and the clicks land exactly on their target).
import type { Config } from './config';

export const scatterDefaults: Readonly<{
  scatter: boolean;
  scatterShape: string;
  scatterRadius: number;
  scatterWidth: number;
  scatterHeight: number;
}> = Object.freeze({
  scatter: false,
  scatterShape: 'circle',
  scatterRadius: 10,
  scatterWidth: 40,
  scatterHeight: 20,
});

type ScatterKey = keyof typeof scatterDefaults;
const scatterKeys = Object.keys(scatterDefaults) as ScatterKey[];

/** The largest radius, width or height the page offers, in pixels. */
export const scatterLargest = { radius: 100, side: 200 } as const;

export interface Scatter {
  on: boolean;
  rectangle: boolean;
  radius: number;
  width: number;
  height: number;
}

function member<K extends ScatterKey>(cfg: Readonly<Config>, key: K): (typeof scatterDefaults)[K] {
  const value = cfg[key];
  return (typeof value === typeof scatterDefaults[key] ? value : scatterDefaults[key]) as (typeof scatterDefaults)[K];
}

/** What the record says of the scatter, with the defaults where it says nothing usable. */
export function scatterOf(cfg: Readonly<Config>): Scatter {
  return {
    on: member(cfg, 'scatter'),
    rectangle: member(cfg, 'scatterShape') === 'rectangle',
    radius: member(cfg, 'scatterRadius'),
    width: member(cfg, 'scatterWidth'),
    height: member(cfg, 'scatterHeight'),
  };
}

/**
 * A stored record without the scatter members of the wrong kind (a text
 * where a number belongs), which would make the engine refuse the whole
 * record; the engine then takes their defaults.
 */
export function withUsableScatter(cfg: Config): Config {
  const out: Config = { ...cfg };
  for (const key of scatterKeys) {
    const value = out[key];
    const wrongKind = typeof value !== typeof scatterDefaults[key];
    if (value !== undefined && (wrongKind || (typeof value === 'number' && !Number.isFinite(value)))) delete out[key];
  }
  return out;
}
