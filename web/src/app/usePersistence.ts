// Stores the configuration, the appearance and the presets whenever one is a
// new record (and once after the first drawing), pushes the configuration
// to the engine and applies the appearance to the document. The engine keeps
// its settings when it refuses a record, so a refusal is kept for the page
// to show until a later record is taken.
import { useEffect, useRef, useState } from 'preact/hooks';
import { type Bridge, failureText } from '../bridge';
import type { Config, Preset, Ui } from '../state/config';
import { type KeyValueStore, storageKeys, writeStored } from '../state/storage';
import { applyUi } from '../theme/theme';

export interface Persisted {
  cfg: Config;
  ui: Ui;
  presets: readonly Preset[];
}

/** Returns why the engine refused the configuration last sent, or null when it took it (or has not answered). */
export function usePersistence(
  storage: KeyValueStore | null,
  bridge: Bridge,
  { cfg, ui, presets }: Persisted,
): string | null {
  const [refusal, setRefusal] = useState<string | null>(null);
  const sent = useRef(0);

  useEffect(() => {
    writeStored(storage, storageKeys.cfg, cfg);
    // Only the answer to the latest record counts.
    const request = ++sent.current;
    bridge.setConfig(cfg).then(
      () => request === sent.current && setRefusal(null),
      (error: unknown) => request === sent.current && setRefusal(failureText(error)),
    );
  }, [storage, bridge, cfg]);

  useEffect(() => {
    writeStored(storage, storageKeys.ui, ui);
    applyUi(ui);
  }, [storage, ui]);

  useEffect(() => {
    writeStored(storage, storageKeys.presets, presets);
  }, [storage, presets]);

  return refusal;
}
