// Stores the configuration, the appearance and the presets whenever one is a
// new record (and once after the first drawing), pushes the configuration
// to the engine and applies the appearance to the document.
import { useEffect } from 'preact/hooks';
import { type Bridge, quietly } from '../bridge';
import type { Config, Preset, Ui } from '../state/config';
import { type KeyValueStore, storageKeys, writeStored } from '../state/storage';
import { applyUi } from '../theme/theme';

export interface Persisted {
  cfg: Config;
  ui: Ui;
  presets: readonly Preset[];
}

export function usePersistence(storage: KeyValueStore | null, bridge: Bridge, { cfg, ui, presets }: Persisted): void {
  useEffect(() => {
    writeStored(storage, storageKeys.cfg, cfg);
    quietly(bridge.setConfig(cfg));
  }, [storage, bridge, cfg]);

  useEffect(() => {
    writeStored(storage, storageKeys.ui, ui);
    applyUi(ui);
  }, [storage, ui]);

  useEffect(() => {
    writeStored(storage, storageKeys.presets, presets);
  }, [storage, presets]);
}
