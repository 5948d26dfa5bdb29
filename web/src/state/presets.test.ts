import { describe, expect, it } from 'vitest';
import { type Config, defaultConfig } from './config';
import { deletePreset, mirrorsOf, savePreset } from './presets';

const cfgA: Config = { ...defaultConfig, rate: 1 };
const cfgB: Config = { ...defaultConfig, rate: 2 };
const current: Config = { ...defaultConfig, rate: 3 };

describe('presets', () => {
  it('saving an existing name replaces that preset and moves it to the end', () => {
    const list = [
      { name: 'A', cfg: cfgA },
      { name: 'B', cfg: cfgB },
    ];
    expect(savePreset(list, 'A', current)).toEqual([
      { name: 'B', cfg: cfgB },
      { name: 'A', cfg: current },
    ]);
  });

  it('compares names exactly', () => {
    const list = [{ name: 'A', cfg: cfgA }];
    expect(savePreset(list, 'a', current).map((preset) => preset.name)).toEqual(['A', 'a']);
    expect(deletePreset(list, 'a')).toEqual(list);
    expect(deletePreset(list, 'A')).toEqual([]);
  });
});

describe('mirrorsOf', () => {
  it.each([
    ['the defaults', {}, { rateText: '10', delayText: '100', varOn: false, limOn: false, timeOn: false, limText: '1000' }],
    [
      'a configuration with every feature on',
      { rate: 2.5, delayMs: 0.1, variation: 10, clickLimit: 50, timeLimit: 120 },
      { rateText: '2.5', delayText: '0.1', varOn: true, limOn: true, timeOn: true, limText: '50' },
    ],
  ])('%s', (_name, change, mirrors) => {
    expect(mirrorsOf({ ...defaultConfig, ...change })).toEqual(mirrors);
  });
});
