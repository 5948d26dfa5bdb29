import { act, fireEvent, render } from '@testing-library/preact';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from '../app/App';
import type { KeyValueStore } from '../state/storage';
import { storageKeys } from '../state/storage';
import { fakeBridge } from '../testing/fakeBridge';
import { manualClock } from '../testing/manualClock';

beforeEach(() => {
  vi.useFakeTimers();
  return () => vi.useRealTimers();
});

interface FailingStorage extends KeyValueStore {
  entries: Map<string, string>;
  /** While set, writes fail with it. */
  failure: string | null;
  /** Writes fail only for these keys (all when empty). */
  only: string[];
}

/** A storage whose writes fail with `failure` while it is set: thrown, or as rejected promises. */
function failingStorage(kind: 'thrown' | 'rejected', savesAll = false): FailingStorage {
  const store: FailingStorage = {
    entries: new Map<string, string>(),
    failure: null,
    only: [],
    savesAll,
    getItem: (key: string) => store.entries.get(key) ?? null,
    setItem(key: string, value: string): void | Promise<void> {
      const fails = store.failure !== null && (store.only.length === 0 || store.only.includes(key));
      if (kind === 'thrown') {
        if (fails) throw new Error(store.failure!);
        store.entries.set(key, value);
        return;
      }
      if (fails) return Promise.reject(new Error(store.failure!));
      store.entries.set(key, value);
      return Promise.resolve();
    },
  };
  return store;
}

function start(storage: KeyValueStore) {
  const clock = manualClock(1000);
  const view = render(<App bridge={fakeBridge()} clock={clock} storage={storage} />);
  act(() => clock.frameAt(3000));
  const notice = () => view.container.querySelector('.unsaved-settings');
  const settle = async () => {
    for (let i = 0; i < 5; ++i) await act(async () => undefined);
  };
  return { view, notice, settle };
}

describe('UnsavedSettings', () => {
  it('is not shown while every write succeeds', async () => {
    const app = start(failingStorage('rejected', true));
    await app.settle();
    fireEvent.click(app.view.getByText('Delay'));
    await app.settle();
    expect(app.notice()).toBeNull();
  });

  it.each(['thrown', 'rejected'] as const)(
    'says why the latest change could not be saved (%s), on every tab, until one is',
    async (kind) => {
      const storage = failingStorage(kind, kind === 'rejected');
      const app = start(storage);
      await app.settle();
      storage.failure = 'the disk is full';
      fireEvent.click(app.view.getByText('Delay'));
      await app.settle();
      for (const tab of ['Simple', 'Advanced', 'Zones', 'Settings']) {
        fireEvent.click(app.view.getByText(tab));
        expect(app.notice()?.getAttribute('role')).toBe('alert');
        expect(app.notice()?.querySelector('.section-title')?.textContent).toBe(
          'Your settings could not be saved: the disk is full',
        );
      }
      // The change is in use all the same.
      fireEvent.click(app.view.getByText('Simple'));
      expect(app.view.getByText('Delay').closest('button')?.className).toContain('active');

      storage.failure = null;
      fireEvent.click(app.view.getByText('Hold'));
      await app.settle();
      expect(app.notice()).toBeNull();
      expect(JSON.parse(storage.entries.get(storageKeys.cfg)!)).toMatchObject({ rateMode: 'delay', mode: 'hold' });
    },
  );

  it.each([
    ['stays while local storage, which keeps one record at a time, has not kept it', 'thrown', false, true],
    ['goes once the program, which keeps every record at once, keeps another one', 'rejected', true, false],
  ] as const)('for a record that could not be kept %s', async (_name, kind, savesAll, stays) => {
    const storage = failingStorage(kind, savesAll);
    const app = start(storage);
    await app.settle();
    storage.failure = 'the disk is full';
    storage.only = [storageKeys.cfg];
    fireEvent.click(app.view.getByText('Delay'));
    await app.settle();
    expect(app.notice()).not.toBeNull();
    fireEvent.click(app.view.getByText('Settings'));
    fireEvent.click(app.view.getByText('Light'));
    await app.settle();
    expect(storage.entries.get(storageKeys.ui)).toContain('light');
    expect(app.notice() !== null).toBe(stays);
  });
});
