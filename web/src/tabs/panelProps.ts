// What App hands each tab panel.
import type { CaptureTarget, TimeUnit } from '../app/App';
import type { Config, Preset, Ui } from '../state/config';

export interface ConfigInputs {
  cfg: Config;
  patch: (change: Partial<Config>) => void;
  capturing: CaptureTarget;
  setCapturing: (target: CaptureTarget) => void;
}

export interface SimpleTabProps extends ConfigInputs {
  rateText: string;
  setRateText: (text: string) => void;
  delayText: string;
  setDelayText: (text: string) => void;
}

export interface AdvancedTabProps extends ConfigInputs {
  varOn: boolean;
  setVarOn: (on: boolean) => void;
  limOn: boolean;
  setLimOn: (on: boolean) => void;
  timeOn: boolean;
  setTimeOn: (on: boolean) => void;
  limText: string;
  setLimText: (text: string) => void;
  timeText: string;
  setTimeText: (text: string) => void;
  timeUnit: TimeUnit;
  setTimeUnit: (unit: TimeUnit) => void;
}

export type ZonesTabProps = ConfigInputs;

export interface SettingsTabProps {
  ui: Ui;
  setUi: (change: Partial<Ui>) => void;
  presets: readonly Preset[];
  onSavePreset: (name: string) => void;
  onApplyPreset: (preset: Preset) => void;
  onDeletePreset: (name: string) => void;
  onReset: () => void;
}
