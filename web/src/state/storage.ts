// The page's three stored entries, kept by the program in a file of its own
// (the settings channel) or, in a plain browser, in local storage. Reading
// never fails: anything missing, unreadable or of the wrong kind gives the
// fallback. A write that fails gives its reason, for the page to show; the
// page goes on with its state.
import { failureText, type SettingsChannel, settingsChannel } from '../bridge';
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
  /** Keeps a value: throws, or gives a promise that rejects, with the reason it could not. */
  setItem(key: string, value: string): void | Promise<void>;
  /**
   * Each write keeps every entry at once (the program's settings file), so
   * one that succeeds also keeps what earlier failed writes could not.
   */
  readonly savesAll?: boolean;
}

/** The web view's local storage, or null where the page may not use it. */
export function browserStorage(): Storage | null {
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

/** Why a write failed, as the end of "Your settings could not be saved: ...". */
function saveFailureText(error: unknown): string {
  const name = (error as { name?: unknown } | null)?.name;
  return name === 'QuotaExceededError' ? "the web view's storage is full" : failureText(error);
}

/**
 * Writes one entry: null once it is kept, else why it is not. Without a
 * storage (switched off in a browser) there is nothing to keep it in, and
 * nothing to tell.
 */
export async function writeStored(store: KeyValueStore | null, key: string, value: unknown): Promise<string | null> {
  try {
    await store?.setItem(key, JSON.stringify(value));
    return null;
  } catch (error) {
    return saveFailureText(error);
  }
}

/**
 * The records the program holds, kept through its settings channel. Records
 * brought over from `imported` (the web view's local storage) are removed
 * there once the program has them on the disk.
 */
export function settingsStore(
  held: Readonly<Record<string, string>>,
  channel: SettingsChannel,
  imported?: Pick<Storage, 'removeItem'>,
): KeyValueStore {
  const entries = new Map(Object.entries(held));
  const leftovers = new Set(imported ? entries.keys() : []);
  return {
    savesAll: true,
    getItem: (key) => entries.get(key) ?? null,
    async setItem(key, value) {
      entries.set(key, value);
      await channel.save(key, value);
      if (!leftovers.delete(key)) return;
      try {
        imported?.removeItem(key);
      } catch {
        // Left there: the program's copy is the one read from now on.
      }
    },
  };
}

/** The page's entries that a storage holds as texts. */
function entriesOf(store: Pick<Storage, 'getItem'> | null): Record<string, string> {
  const found: Record<string, string> = {};
  for (const key of Object.values(storageKeys)) {
    try {
      const text = store?.getItem(key);
      if (typeof text === 'string') found[key] = text;
    } catch {
      // Unreadable: as if it were not there.
    }
  }
  return found;
}

/**
 * The storage the page reads and writes: the program's own records when it
 * runs in the program, brought over from the web view's local storage the
 * first time (where earlier versions kept them); local storage in a plain
 * browser.
 */
export async function openStorage(
  channel: SettingsChannel | null = settingsChannel(),
  local: Storage | null = browserStorage(),
): Promise<KeyValueStore | null> {
  if (!channel) return local;
  let held: Record<string, string> | null;
  try {
    held = await channel.load();
  } catch {
    // Not known what is stored: nothing is brought over in its place.
    held = {};
  }
  return held === null ? settingsStore(entriesOf(local), channel, local ?? undefined) : settingsStore(held, channel);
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

/** An accent colour the theme can use: a number sign and six hexadecimal digits. */
const accentPattern = /^#[\da-f]{6}$/i;

/** The stored appearance, with the default accent in place of one that is not a colour. */
export function uiOf(stored: Ui): Ui {
  return accentPattern.test(stored.accent) ? stored : { ...stored, accent: defaultUi.accent };
}

export function loadAll(store: KeyValueStore | null): StoredState {
  return {
    cfg: configOf(loadStored<Record<string, unknown>>(store, storageKeys.cfg, {})),
    ui: uiOf(loadStored<Ui>(store, storageKeys.ui, { ...defaultUi })),
    // A preset is applied as the configuration, so it is read by the same rules.
    presets: loadStored<unknown[]>(store, storageKeys.presets, [])
      .filter(isUsablePreset)
      .map((preset) => ({ ...preset, cfg: configOf(preset.cfg) })),
  };
}
