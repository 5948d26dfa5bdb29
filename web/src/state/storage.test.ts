import { afterEach, describe, expect, it } from 'vitest';
import { parseHeldRecords, type SettingsChannel, settingsChannel } from '../bridge';
import { memoryStorage } from '../testing/memoryStorage';
import { defaultConfig, defaultUi } from './config';
import { loadAll, loadStored, openStorage, settingsStore, storageKeys, writeStored } from './storage';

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
  const refusing = (setItem: () => void | Promise<void>) => ({ getItem: () => null, setItem });

  it('gives why a storage refused to write, thrown or as a rejected promise', async () => {
    const quota = new Error('The quota has been exceeded.');
    quota.name = 'QuotaExceededError';
    const cases: [string, () => void | Promise<void>, string][] = [
      ['local storage over its quota', () => {
        throw quota;
      }, "the web view's storage is full"],
      ['another error, thrown', () => {
        throw new Error('denied');
      }, 'denied'],
      ['the program, rejecting', () => Promise.reject(new Error('the disk is full')), 'the disk is full'],
      ['a rejection without a reason', () => Promise.reject(new Error('')), 'no reason was given'],
    ];
    for (const [name, setItem, reason] of cases) {
      expect(await writeStored(refusing(setItem), key, { a: 1 }), name).toBe(reason);
    }
  });

  it('gives null once the value is kept, or when there is no storage to keep it in', async () => {
    const store = memoryStorage();
    expect(await writeStored(store, key, { a: 1 })).toBeNull();
    expect(store.json(key)).toEqual({ a: 1 });
    expect(await writeStored(refusing(() => Promise.resolve()), key, 1)).toBeNull();
    expect(await writeStored(null, key, { a: 1 })).toBeNull();
  });
});

interface FakeChannel extends SettingsChannel {
  held: Record<string, string> | null;
  saved: [string, string][];
  /** While set, saves are refused with it. */
  failure: string | null;
}

/** A stand-in for the program's settings channel: what it holds, what it was sent, and a failure to give. */
function fakeChannel(held: Record<string, string> | null, loadFails = false): FakeChannel {
  const channel: FakeChannel = {
    held,
    saved: [],
    failure: null,
    load: () => (loadFails ? Promise.reject(new Error('no answer')) : Promise.resolve(channel.held)),
    save(name, text) {
      channel.saved.push([name, text]);
      return channel.failure === null ? Promise.resolve() : Promise.reject(new Error(channel.failure));
    },
  };
  return channel;
}

/** Local storage as the page sees it, with removeItem. */
function localStore(entries: Record<string, string>): Storage {
  const map = new Map(Object.entries(entries));
  return {
    get length() {
      return map.size;
    },
    key: (index: number) => [...map.keys()][index] ?? null,
    getItem: (name: string) => map.get(name) ?? null,
    setItem: (name: string, value: string) => void map.set(name, value),
    removeItem: (name: string) => void map.delete(name),
    clear: () => map.clear(),
  };
}

describe('the storage the page opens', () => {
  const cfgText = JSON.stringify({ ...defaultConfig, rateMode: 'delay' });
  const presetsText = JSON.stringify([{ name: 'Kept', cfg: defaultConfig }]);

  it('is local storage where the program is not there', async () => {
    const local = localStore({});
    expect(await openStorage(null, local)).toBe(local);
    expect(await openStorage(null, null)).toBeNull();
  });

  it('reads what the program holds, and not what local storage still holds', async () => {
    const channel = fakeChannel({ [storageKeys.cfg]: cfgText });
    const local = localStore({ [storageKeys.presets]: presetsText });
    const store = await openStorage(channel, local);
    expect(loadAll(store).cfg.rateMode).toBe('delay');
    expect(loadAll(store).presets).toEqual([]);
    expect(local.getItem(storageKeys.presets)).toBe(presetsText);
  });

  it('brings over what local storage holds when the program holds nothing yet, and removes each once it is saved', async () => {
    const channel = fakeChannel(null);
    const local = localStore({ [storageKeys.cfg]: cfgText, [storageKeys.presets]: presetsText, other: 'x' });
    const store = await openStorage(channel, local);
    const loaded = loadAll(store);
    expect(loaded.cfg.rateMode).toBe('delay');
    expect(loaded.presets.map((p) => p.name)).toEqual(['Kept']);

    // A save that fails leaves the record where it was.
    channel.failure = 'the disk is full';
    expect(await writeStored(store, storageKeys.cfg, loaded.cfg)).toBe('the disk is full');
    expect(local.getItem(storageKeys.cfg)).toBe(cfgText);
    channel.failure = null;
    expect(await writeStored(store, storageKeys.cfg, loaded.cfg)).toBeNull();
    expect(await writeStored(store, storageKeys.presets, loaded.presets)).toBeNull();
    expect([local.getItem(storageKeys.cfg), local.getItem(storageKeys.presets), local.getItem('other')]).toEqual([
      null,
      null,
      'x',
    ]);
    expect(channel.saved.map(([k]) => k)).toEqual([storageKeys.cfg, storageKeys.cfg, storageKeys.presets]);
    expect(JSON.parse(channel.saved.at(-1)![1])).toEqual(loaded.presets);
  });

  it('brings nothing over when what the program holds is not known', async () => {
    const local = localStore({ [storageKeys.cfg]: cfgText });
    const store = await openStorage(fakeChannel(null, true), local);
    expect(loadAll(store).cfg).toEqual(defaultConfig);
    expect(local.getItem(storageKeys.cfg)).toBe(cfgText);
  });

  it('keeps a value in the page at once, whatever the program answers later', async () => {
    const channel = fakeChannel({});
    channel.failure = 'the disk is read-only';
    const store = settingsStore({}, channel);
    const written = writeStored(store, storageKeys.ui, { theme: 'light' });
    expect(loadAll(store).ui.theme).toBe('light');
    expect(await written).toBe('the disk is read-only');
    expect(store.savesAll).toBe(true);
  });
});

describe('the program\'s settings channel', () => {
  afterEach(() => {
    delete (globalThis as { webkit?: unknown }).webkit;
  });

  it('is there only where the window shell offers it, and posts load and save', async () => {
    expect(settingsChannel()).toBeNull();
    const posted: unknown[] = [];
    (globalThis as { webkit?: unknown }).webkit = {
      messageHandlers: {
        strikeloomStorage: {
          postMessage(message: { op: string }) {
            posted.push(message);
            return Promise.resolve(message.op === 'load' ? '{"strikeloom.ui":"{}"}' : true);
          },
        },
      },
    };
    const channel = settingsChannel();
    expect(await channel?.load()).toEqual({ 'strikeloom.ui': '{}' });
    await channel?.save(storageKeys.cfg, '{"rate":5}');
    expect(posted).toEqual([{ op: 'load' }, { op: 'save', key: 'strikeloom.cfg', value: '{"rate":5}' }]);
  });

  it('reads what a load answers', () => {
    expect(parseHeldRecords('null')).toBeNull();
    expect(parseHeldRecords(null)).toBeNull();
    expect(parseHeldRecords('{"strikeloom.cfg":"{}","strikeloom.ui":5}')).toEqual({ 'strikeloom.cfg': '{}' });
    for (const answer of ['[]', '"x"', '5', 'not json']) expect(() => parseHeldRecords(answer)).toThrow();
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

  it.each([
    ['#19C233', '#19C233'],
    ['#abcdef', '#abcdef'],
    ['red', defaultUi.accent],
    ['#abc', defaultUi.accent],
    ['#12345g', defaultUi.accent],
    ['#1234567', defaultUi.accent],
    [' #123456', defaultUi.accent],
    ['', defaultUi.accent],
    [7, defaultUi.accent],
  ])('reads a stored accent %j as %s', (accent, shown) => {
    const store = memoryStorage({ [storageKeys.ui]: JSON.stringify({ theme: 'light', accent }) });
    expect(loadAll(store).ui).toEqual({ ...defaultUi, theme: 'light', accent: shown });
  });

  it('drops stored presets it could neither show nor apply', () => {
    const good = { name: 'Fast', cfg: { ...defaultConfig, rate: 50 } };
    const store = memoryStorage({
      [storageKeys.presets]: JSON.stringify([null, 3, { name: 5, cfg: {} }, { name: 'x' }, { name: 'y', cfg: [] }, good]),
    });
    expect(loadAll(store).presets).toEqual([good]);
  });
});
