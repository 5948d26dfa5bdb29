import { describe, expect, expectTypeOf, it } from 'vitest';
import { channelNames, commandNames, type WindowOp, type WindowOpName, windowOpNames } from './bridge';
import { cadenceOf, fastestCps } from './state/cadence';
import { type Config, defaultConfig, rateUnits } from './state/config';
import { parsePlatform } from './state/platform';
import { scatterDefaults } from './state/scatter';
import { initialStatus } from './state/status';

// Cadences whose asked rate the engine must reckon as the page does: every
// unit, the offset on and off, the fastest rate, and no valid cadence.
const cadenceCases: ReadonlyArray<Partial<Config>> = [
  {},
  ...rateUnits.map(({ code }) => ({ rate: 7, unit: code })),
  { rate: 10, unit: 'min' },
  { rate: 10, cpsOffsetEnabled: false },
  { rate: 0.1 },
  { rate: 0.2, cpsOffset: -0.2 },
  { rate: 10000, cpsOffset: 0.5 },
  { rate: 1e9, unit: 'm' },
  { rate: 0 },
  { rate: -3 },
  { rateMode: 'delay', delayMs: 100 },
  { rateMode: 'delay', delayMs: 0.05 },
  { rateMode: 'delay', delayMs: 0 },
  { rateMode: 'Delay', rate: 5, delayMs: 1 },
];

describe('bridgeLists.json, the lists the native side is checked against', () => {
  it('is written from the page\'s lists: channels, commands, records, window operations, defaults, units, cadences', async () => {
    const json = (value: unknown): string => JSON.stringify(value);
    const about =
      'The names of the channels, of the commands and of the window operations the page sends, the members ' +
      'of the status and platform records it reads, its configuration defaults (and the scatter\'s, which it ' +
      'writes into a record only once they are set), ' +
      'the length of each rate unit in seconds and the clicks per second cadences ask of the engine (0: no ' +
      'valid cadence; before the engine holds them at fastestCps). Written from web/src/bridge.ts and ' +
      'web/src/state/ by the unit test beside it (npx vitest run -u); ' +
      'do not edit.';
    const cadences = cadenceCases.map(
      (change) => `    {"config": ${json(change)}, "askedCps": ${json(cadenceOf({ ...defaultConfig, ...change }).askedCps)}}`,
    );
    const units = rateUnits.map(({ code, seconds }) => `    {"code": ${json(code)}, "seconds": ${seconds}}`);
    const text =
      `{\n  "about": ${json(about)},\n` +
      `  "channels": ${json(channelNames)},\n` +
      `  "commands": ${json(commandNames)},\n` +
      `  "statusMembers": ${json(Object.keys(initialStatus))},\n` +
      `  "platformMembers": ${json(Object.keys(parsePlatform({ backend: '' })))},\n` +
      `  "windowOps": ${json(windowOpNames)},\n` +
      `  "defaults": ${json(defaultConfig)},\n` +
      `  "scatterDefaults": ${json(scatterDefaults)},\n` +
      `  "rateUnits": [\n${units.join(',\n')}\n  ],\n` +
      `  "fastestCps": ${fastestCps},\n` +
      `  "cadences": [\n${cadences.join(',\n')}\n  ]\n}\n`;
    await expect(text).toMatchFileSnapshot('./bridgeLists.json');
  });

  it('names every window operation the page can send', () => {
    expectTypeOf<WindowOp['op'] | 'pickPoint' | 'restoredSize'>().toEqualTypeOf<WindowOpName>();
    expect(new Set(windowOpNames).size).toBe(windowOpNames.length);
  });
});
