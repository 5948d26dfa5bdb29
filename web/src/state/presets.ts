// The preset list operations and the page inputs that follow a configuration.
import type { Config, Preset } from './config';
import { numberText } from './format';

/** Saving under an existing name replaces that preset and moves it to the end. */
export function savePreset(list: readonly Preset[], name: string, cfg: Config): Preset[] {
  return [...list.filter((preset) => preset.name !== name), { name, cfg }];
}

export function deletePreset(list: readonly Preset[], name: string): Preset[] {
  return list.filter((preset) => preset.name !== name);
}

/** The text mirrors and switches that are derived from a configuration. */
export interface Mirrors {
  rateText: string;
  delayText: string;
  varOn: boolean;
  limOn: boolean;
  timeOn: boolean;
  limText: string;
}

export function mirrorsOf(cfg: Config): Mirrors {
  return {
    rateText: numberText(cfg.rate),
    delayText: numberText(cfg.delayMs),
    varOn: cfg.variation > 0,
    limOn: cfg.clickLimit > 0,
    timeOn: cfg.timeLimit > 0,
    limText: cfg.clickLimit === 0 ? '1000' : numberText(cfg.clickLimit),
  };
}
