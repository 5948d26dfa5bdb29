import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../testing/memoryStorage';
import { type Config, defaultConfig } from './config';
import { loadAll, storageKeys } from './storage';
import { maxMemberDepth } from './storedConfig';

/** A record with no member at its default, so a member that falls back shows. */
const custom: Config = {
  rate: 25,
  unit: 'm',
  rateMode: 'delay',
  delayMs: 40,
  button: 'right',
  clickType: 'double',
  mode: 'hold',
  inputType: 'keyboard',
  keyVk: 65,
  keyLabel: 'A',
  keyUpper: true,
  hotkeyVk: 118,
  hotkeyLabel: 'F7',
  hotkeyCtrl: true,
  hotkeyShift: true,
  hotkeyAlt: true,
  clickLimit: 500,
  timeLimit: 60,
  dutyCycle: 30,
  variation: 20,
  cpsOffset: 0.5,
  cpsOffsetEnabled: false,
  failsafeCorner: true,
  failsafeEdge: true,
  clickAt: 'points',
  points: [{ x: 1, y: 2 }],
};

/** A value of each kind a JSON text can hold; a member's wrong values are those of the other kinds. */
const oneOfEach: Record<string, unknown> = {
  number: 10,
  string: '10',
  boolean: true,
  null: null,
  array: [1],
  object: { x: 1, y: 2 },
};
const kindOf = (value: unknown): string => (value === null ? 'null' : Array.isArray(value) ? 'array' : typeof value);

const wrongTypes = Object.entries(defaultConfig).flatMap(([member, fallback]) =>
  Object.entries(oneOfEach)
    .filter(([kind]) => kind !== kindOf(fallback))
    .map(([kind, value]) => [member, kind, value] as const),
);

/** Numbers the engine keeps as unsigned whole numbers of 32 bits (the key codes) or 64 bits (the limit). */
const outOfRange = [
  ['keyVk', 65.5],
  ['keyVk', -1],
  ['keyVk', 2 ** 32],
  ['hotkeyVk', 1e300],
  ['hotkeyVk', -0.5],
  ['clickLimit', 2.5],
  ['clickLimit', -3],
  ['clickLimit', 2 ** 64],
] as const;

const loaded = (stored: Record<string, unknown>): Config =>
  loadAll(memoryStorage({ [storageKeys.cfg]: JSON.stringify(stored) })).cfg;

describe('a stored configuration', () => {
  it('keeps a record of the right types whole, with members the page does not know', () => {
    // The tables below take their members from the defaults, so every member is tried.
    expect(Object.keys(custom)).toEqual(Object.keys(defaultConfig));
    expect(loaded({ ...custom, future: 'kept' })).toEqual({ ...custom, future: 'kept' });
  });

  it.each(wrongTypes)('%s of the wrong type (%s) takes its default, the rest kept', (member, _kind, value) => {
    expect(loaded({ ...custom, [member]: value, future: 'kept' })).toEqual({
      ...custom,
      [member]: defaultConfig[member],
      future: 'kept',
    });
  });

  it.each(outOfRange)('%s of %d, which the engine cannot hold, takes its default', (member, value) => {
    expect(loaded({ ...custom, [member]: value })).toEqual({ ...custom, [member]: defaultConfig[member] });
  });

  it.each([
    ['keyVk', 2 ** 32 - 1],
    ['hotkeyVk', 0],
    ['clickLimit', Number.MAX_SAFE_INTEGER],
    ['clickLimit', 2 ** 64 - 2048],
  ] as const)('keeps %s at %d, the engine holds it', (member, value) => {
    expect(loaded({ ...custom, [member]: value })[member]).toBe(value);
  });

  it('gives a stored preset the same rules and the members it lacks', () => {
    const store = memoryStorage({
      [storageKeys.presets]: JSON.stringify([{ name: 'Old', cfg: { rate: 'fast', mode: 'hold', keyVk: 66.5, old: 1 } }]),
    });
    expect(loadAll(store).presets).toEqual([{ name: 'Old', cfg: { ...defaultConfig, mode: 'hold', old: 1 } }]);
  });
});

/** A value whose lists and objects nest `levels` deep, alternating the two kinds: 0 levels is a number. */
function nested(levels: number): unknown {
  let value: unknown = 1;
  for (let level = 0; level < levels; ++level) value = level % 2 === 0 ? [value] : { inner: value };
  return value;
}

describe('a stored member the page does not know', () => {
  it.each([0, 1, maxMemberDepth - 1, maxMemberDepth])('nested %d levels deep stays, and is sent on', (levels) => {
    expect(loaded({ ...custom, future: nested(levels) })).toEqual({ ...custom, future: nested(levels) });
  });

  it.each([maxMemberDepth + 1, 65, 200])('nested %d levels deep, which the engine cannot take, is left out', (levels) => {
    const cfg = loaded({ ...custom, deep: nested(levels), kept: nested(2) });
    expect(cfg).toEqual({ ...custom, kept: nested(2) });
    expect(Object.hasOwn(cfg, 'deep')).toBe(false);
  });

  it('is left out of a stored preset the same way', () => {
    const store = memoryStorage({
      [storageKeys.presets]: JSON.stringify([{ name: 'Deep', cfg: { ...custom, deep: nested(100) } }]),
    });
    expect(loadAll(store).presets).toEqual([{ name: 'Deep', cfg: custom }]);
  });
});
