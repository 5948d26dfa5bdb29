import { describe, expect, it } from 'vitest';
import { cadenceOf } from './cadence';
import { type Config, defaultConfig } from './config';

describe('cadenceOf', () => {
  it.each<[string, Partial<Config>, number, number]>([
    ['the defaults: the offset is asked of the engine, not shown', {}, 100, 9.8],
    ['rate 2 per hour', { rate: 2, unit: 'h', cpsOffsetEnabled: false }, 1800000, 2 / 3600],
    ['a negative rate', { rate: -1 }, 0, 0],
    ['an offset that takes the rate to 0', { rate: 0.2, cpsOffset: -0.2 }, 5000, 0],
    ['a delay of 1.5 ms', { rateMode: 'delay', delayMs: 1.5 }, 1.5, 1000 / 1.5],
    ['a delay of 0', { rateMode: 'delay', delayMs: 0 }, 0, 0],
    ['a negative delay', { rateMode: 'delay', delayMs: -5 }, 0, 0],
  ])('%s', (_name, change, intervalMs, askedCps) => {
    const cadence = cadenceOf({ ...defaultConfig, ...change });
    expect([cadence.intervalMs, cadence.askedCps]).toEqual([intervalMs, askedCps]);
    expect(cadence.cps).toBe(intervalMs > 0 ? 1000 / intervalMs : 0);
  });
});
