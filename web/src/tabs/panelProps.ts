// What App hands each tab panel.
import type { CaptureTarget, KeyCapture } from '../capture/capture';
import type { Config, Point, Preset, Ui } from '../state/config';
import type { Inputs, SetInputs } from '../state/inputs';

export interface ConfigInputs {
  cfg: Config;
  patch: (change: Partial<Config>) => void;
  capturing: CaptureTarget | null;
  setCapturing: (target: CaptureTarget | null) => void;
}

/** The page's own inputs: the number boxes' texts, the switches, the time-limit unit. */
export interface PageInputs {
  inputs: Inputs;
  setInputs: SetInputs;
}

export interface SimpleTabProps extends ConfigInputs, PageInputs {
  /** What the hotkey capture says of the last combination, and the way to keep one it warned of. */
  capture: KeyCapture;
  /** The next point clicked anywhere on the screen; rejects when cancelled. */
  pickPoint: () => Promise<Point>;
}
export type AdvancedTabProps = ConfigInputs & PageInputs;
export interface ZonesTabProps extends ConfigInputs {
  /** Whether the cursor can be read on this desktop; without it the failsafes cannot work. */
  failsafes: boolean;
}

export interface SettingsTabProps {
  ui: Ui;
  setUi: (change: Partial<Ui>) => void;
  presets: readonly Preset[];
  onSavePreset: (name: string) => void;
  onApplyPreset: (preset: Preset) => void;
  onDeletePreset: (name: string) => void;
  onReset: () => void;
}
