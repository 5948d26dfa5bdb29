// Stores the configuration, the appearance and the presets whenever one is a
// new record (and once after the first drawing), pushes the configuration
// to the engine and applies the appearance to the document. The engine keeps
// its settings when it refuses a record, so a refusal is kept for the page
// to show until a later record is taken; so is a record that could not be
// saved, until it (or, where one write keeps them all, any record) is.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { type Bridge, failureText } from '../bridge';
import type { Config, Preset, Ui } from '../state/config';
import { type KeyValueStore, storageKeys, writeStored } from '../state/storage';
import { applyUi } from '../theme/theme';

export interface Persisted {
  cfg: Config;
  ui: Ui;
  presets: readonly Preset[];
}

export interface Persistence {
  /** Why the engine refused the configuration last sent; null when it took it (or has not answered). */
  refusal: string | null;
  /** Why the latest change could not be saved; null while every record is. */
  unsaved: string | null;
}

type StorageKey = (typeof storageKeys)[keyof typeof storageKeys];

export function usePersistence(
  storage: KeyValueStore | null,
  bridge: Bridge,
  { cfg, ui, presets }: Persisted,
): Persistence {
  const [refusal, setRefusal] = useState<string | null>(null);
  const [failures, setFailures] = useState<Partial<Record<StorageKey, string>>>({});
  const sent = useRef(0);
  const alive = useRef(true);
  useEffect(
    () => () => {
      alive.current = false;
    },
    [],
  );

  // The outcomes of the writes are taken in the order they come, which is
  // the order of the writes.
  const keep = useCallback(
    (key: StorageKey, value: unknown) =>
      void writeStored(storage, key, value).then((failure) => {
        if (!alive.current) return;
        setFailures((old) => {
          if (failure !== null) return { ...old, [key]: failure };
          if (storage?.savesAll) return {};
          const { [key]: _, ...rest } = old;
          return rest;
        });
      }),
    [storage],
  );

  useEffect(() => {
    keep(storageKeys.cfg, cfg);
    // Only the answer to the latest record counts.
    const request = ++sent.current;
    bridge.setConfig(cfg).then(
      () => request === sent.current && setRefusal(null),
      (error: unknown) => request === sent.current && setRefusal(failureText(error)),
    );
  }, [keep, bridge, cfg]);

  useEffect(() => {
    keep(storageKeys.ui, ui);
    applyUi(ui);
  }, [keep, ui]);

  useEffect(() => {
    keep(storageKeys.presets, presets);
  }, [keep, presets]);

  const unsaved = failures[storageKeys.cfg] ?? failures[storageKeys.ui] ?? failures[storageKeys.presets] ?? null;
  return { refusal, unsaved };
}
