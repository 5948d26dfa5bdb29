// The page's three local-storage entries. Reading never fails: anything
// missing, unreadable or of the wrong kind gives the fallback. Writing ignores
// failures (storage full or switched off): the page goes on with its state.
import { type Config, defaultUi, type Preset, type Ui } from './config';
import { overlay } from './overlay';
import { configOf } from './storedConfig';

export const storageKeys = {
  cfg: 'strikeloom.cfg',
  ui: 'strikeloom.ui',
  presets: 'strikeloom.presets',
} as const;

export interface KeyValueStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

/** The web view's local storage, or null where the page may not use it. */
export function browserStorage(): KeyValueStore | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * Reads one entry. A list fallback takes a stored list as it is; a record
 * fallback takes a stored object laid over it (see `overlay`).
 */
export function loadStored<T>(store: KeyValueStore | null, key: string, fallback: T): T {
  try {
    const text = store?.getItem(key);
    if (text === null || text === undefined || text === '') return fallback;
    const parsed: unknown = JSON.parse(text);
    if (Array.isArray(fallback)) return (Array.isArray(parsed) ? parsed : fallback) as T;
    if (isRecord(parsed)) return overlay(fallback as object, parsed) as T;
    return fallback;
  } catch {
    return fallback;
  }
}

export function writeStored(store: KeyValueStore | null, key: string, value: unknown): void {
  try {
    store?.setItem(key, JSON.stringify(value));
  } catch {
    // Storage full or switched off: the page keeps working with what it holds.
  }
}

/**
 * A stored preset the page can show and apply: a text name and a record. A
 * hand-edited or damaged list may hold anything; other entries are dropped
 * rather than left to break the Settings tab.
 */
function isUsablePreset(entry: unknown): entry is Preset {
  return isRecord(entry) && typeof entry.name === 'string' && isRecord(entry.cfg);
}

export interface StoredState {
  cfg: Config;
  ui: Ui;
  presets: Preset[];
}

export function loadAll(store: KeyValueStore | null): StoredState {
  return {
    cfg: configOf(loadStored<Record<string, unknown>>(store, storageKeys.cfg, {})),
    ui: loadStored<Ui>(store, storageKeys.ui, { ...defaultUi }),
    // A preset is applied as the configuration, so it is read by the same rules.
    presets: loadStored<unknown[]>(store, storageKeys.presets, [])
      .filter(isUsablePreset)
      .map((preset) => ({ ...preset, cfg: configOf(preset.cfg) })),
  };
}
