import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../testing/memoryStorage';
import { defaultConfig, defaultUi } from './config';
import { loadAll, loadStored, storageKeys, writeStored } from './storage';

const key = 'strikeloom.test';

describe('loadStored with a record fallback', () => {
  const fallback = { a: 1, b: 'two' };
  it.each([
    ['no entry', undefined, fallback],
    ['an empty text', '', fallback],
    ['text that is not JSON', '{"a":', fallback],
    ['a number', '5', fallback],
    ['a text', '"x"', fallback],
    ['a boolean', 'true', fallback],
    ['null', 'null', fallback],
    ['a list', '[1,2]', fallback],
    ['an empty object', '{}', fallback],
    ['a partial object', '{"b":"three"}', { a: 1, b: 'three' }],
    ['a value of another kind takes the default', '{"a":"not a number"}', fallback],
    ['null takes the default', '{"a":null,"b":"three"}', { a: 1, b: 'three' }],
    ['a list or object takes the default', '{"a":[1],"b":{"c":"d"}}', fallback],
    ['keys the fallback lacks, of any kind', '{"z":true,"a":2,"n":null}', { a: 2, b: 'two', z: true, n: null }],
  ])('%s', (_name, stored, expected) => {
    const store = memoryStorage(stored === undefined ? {} : { [key]: stored });
    expect(loadStored(store, key, fallback)).toEqual(expected);
  });

  it('keeps the fallback key order, then the stored extra keys in their order', () => {
    const store = memoryStorage({ [key]: '{"y":1,"b":"B","x":2}' });
    expect(Object.keys(loadStored(store, key, fallback))).toEqual(['a', 'b', 'y', 'x']);
  });

  it('keeps a stored "__proto__" as a plain member', () => {
    const loaded = loadStored(memoryStorage({ [key]: '{"__proto__":{"a":5},"b":"B"}' }), key, fallback);
    expect(Object.getPrototypeOf(loaded)).toBe(Object.prototype);
    expect([loaded.a, loaded.b, Object.hasOwn(loaded, '__proto__')]).toEqual([1, 'B', true]);
  });

  it('falls back when the storage cannot be read', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => undefined,
    };
    expect(loadStored(broken, key, fallback)).toBe(fallback);
    expect(loadStored(null, key, fallback)).toBe(fallback);
  });
});

describe('loadStored with a list fallback', () => {
  it.each([
    ['a list', '[{"name":"A"}]', [{ name: 'A' }]],
    ['an object', '{"name":"A"}', []],
    ['not JSON', 'nope', []],
  ])('%s', (_name, stored, expected) => {
    expect(loadStored(memoryStorage({ [key]: stored }), key, [])).toEqual(expected);
  });
});

describe('writeStored', () => {
  it('ignores a storage that refuses to write', () => {
    const full = {
      getItem: () => null,
      setItem: () => {
        throw new Error('quota exceeded');
      },
    };
    expect(() => writeStored(full, key, { a: 1 })).not.toThrow();
    expect(() => writeStored(null, key, { a: 1 })).not.toThrow();
  });
});

describe('loadAll', () => {
  it('gives the defaults for an empty storage', () => {
    expect(loadAll(memoryStorage())).toEqual({ cfg: defaultConfig, ui: defaultUi, presets: [] });
  });

  it('fills a stored configuration without failsafeEdge and keeps unknown keys', () => {
    const { failsafeEdge: _, ...partial } = defaultConfig;
    const store = memoryStorage({ [storageKeys.cfg]: JSON.stringify({ ...partial, rate: 25, future: [1] }) });
    const { cfg } = loadAll(store);
    expect(cfg.failsafeEdge).toBe(false);
    expect(cfg.rate).toBe(25);
    expect(cfg.future).toEqual([1]);
  });

  it('drops stored presets it could neither show nor apply', () => {
    const good = { name: 'Fast', cfg: { ...defaultConfig, rate: 50 } };
    const store = memoryStorage({
      [storageKeys.presets]: JSON.stringify([null, 3, { name: 5, cfg: {} }, { name: 'x' }, { name: 'y', cfg: [] }, good]),
    });
    expect(loadAll(store).presets).toEqual([good]);
  });
});
