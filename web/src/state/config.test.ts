import { describe, expect, it } from 'vitest';
import { derivedCps } from './cadence';
import { defaultConfig, unitCodes, unitLabels, unitSeconds } from './config';

describe('derivedCps', () => {
  it.each([
    ['rate 10 per second', { rateMode: 'rate', rate: 10, unit: 's' }, 10],
    ['rate 600 per minute', { rateMode: 'rate', rate: 600, unit: 'm' }, 10],
    ['delay 100 ms', { rateMode: 'delay', delayMs: 100 }, 10],
    ['delay 0', { rateMode: 'delay', delayMs: 0 }, 0],
    ['rate 0', { rateMode: 'rate', rate: 0, unit: 's' }, 0],
    ['a negative rate', { rateMode: 'rate', rate: -3, unit: 's' }, 0],
    ['a negative delay', { rateMode: 'delay', delayMs: -5 }, 0],
    ['rate 1 per year', { rateMode: 'rate', rate: 1, unit: 'y' }, 1 / 31556952],
    ['an unknown unit counts as seconds', { rateMode: 'rate', rate: 4, unit: 'min' }, 4],
    ['an unknown mode counts as rate', { rateMode: 'Delay', rate: 5, delayMs: 1, unit: 's' }, 5],
  ])('%s', (_name, change, cps) => {
    expect(derivedCps({ ...defaultConfig, ...change })).toBe(cps);
  });
});

describe('rate units', () => {
  it('lists labels and seconds in the dropdown order', () => {
    expect(unitCodes.map((code) => [code, unitLabels[code], unitSeconds[code]])).toEqual([
      ['s', 'Second', 1],
      ['m', 'Minute', 60],
      ['h', 'Hour', 3600],
      ['d', 'Day', 86400],
      ['w', 'Week', 604800],
      ['mo', 'Month', 2629746],
      ['y', 'Year', 31556952],
    ]);
  });
});

// The engine's defaults are held to these through bridgeLists.json
// (tests/commands/page_lists_test.cpp): every field of its record, with the
// same values, plus the page's two labels.
describe('defaultConfig', () => {
  it('writes its keys in the fixed order with the engine defaults', () => {
    expect(JSON.stringify(defaultConfig)).toBe(
      '{"rate":10,"unit":"s","rateMode":"rate","delayMs":100,"button":"left","clickType":"single",' +
        '"mode":"toggle","inputType":"mouse","keyVk":0,"keyLabel":"","keyUpper":false,"hotkeyVk":117,' +
        '"hotkeyLabel":"F6","hotkeyCtrl":false,"hotkeyShift":false,"hotkeyAlt":false,"clickLimit":0,' +
        '"timeLimit":0,"dutyCycle":0,"variation":0,"cpsOffset":-0.2,"cpsOffsetEnabled":true,' +
        '"failsafeCorner":false,"failsafeEdge":false,"clickAt":"cursor","points":[]}',
    );
  });
});
