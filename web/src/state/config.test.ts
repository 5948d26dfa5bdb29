import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { derivedCps } from './cadence';
import { defaultConfig, unitCodes, unitLabels, unitSeconds } from './config';
import { scatterDefaults } from './scatter';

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

/**
 * The JSON names of the engine's choices, from the decoding's tables in
 * config_json.cpp: "RateUnit::Second" is "s".
 */
function engineChoiceNames(here: string): Map<string, string> {
  const source = readFileSync(join(here, '../../../src/config/config_json.cpp'), 'utf8');
  const names = new Map<string, string>();
  for (const [, name, choice] of source.matchAll(/\{"(\w*)",\s*(\w+::\w+)\}/g)) names.set(choice!, name!);
  return names;
}

/**
 * The engine's defaults: the member initialisers of its Config record, as
 * JSON values (text in double quotes, numbers, true and false, and a choice
 * by its JSON name).
 */
function engineDefaults(): Record<string, unknown> {
  const here = dirname(fileURLToPath(import.meta.url));
  const header = readFileSync(join(here, '../../../src/config/config.h'), 'utf8');
  const choices = engineChoiceNames(here);
  const record = /struct Config \{([\s\S]*?)\n\};/.exec(header)?.[1];
  if (!record) throw new Error('no struct Config in config.h');
  const fields: Record<string, unknown> = {};
  for (const line of record.split('\n')) {
    const code = line.replace(/\/\/.*/, '').trim();
    if (code === '' || code.includes('(')) continue; // comments, operators
    const member = /^[\w:<>]+\s+(\w+)\s*(?:=\s*(.+?)|\{(.*?)\})\s*;$/.exec(code);
    if (!member) throw new Error(`a member of Config without an initialiser this test reads: ${code}`);
    // An empty brace initialiser is an empty list.
    const value = member[2] ?? member[3]!;
    fields[member[1]!] = member[3] === '' ? [] : (choices.get(value) ?? JSON.parse(value));
  }
  return fields;
}

describe('defaultConfig against the engine', () => {
  it('holds every field of the engine\'s record with the engine\'s default, plus the two labels', () => {
    const engine = engineDefaults();
    const { keyLabel, hotkeyLabel, ...page } = defaultConfig;
    expect([keyLabel, hotkeyLabel]).toEqual(['', 'F6']);
    expect(Object.keys(engine).length).toBeGreaterThanOrEqual(22);
    // Same fields with the same values; the order of the page's keys is its
    // own. The scatter's members are written only once they are set.
    expect({ ...page, ...scatterDefaults }).toEqual(engine);
  });
});
