// The click configuration as the page keeps it, the appearance settings, and
// the rate units. Choice fields are plain text: a stored record may hold any
// text there, and the engine reads an unknown one as its default choice.

/** A point on the screen to click at. */
export interface Point {
  x: number;
  y: number;
}

export interface Config {
  rate: number;
  unit: string;
  rateMode: string;
  delayMs: number;
  button: string;
  clickType: string;
  mode: string;
  inputType: string;
  keyVk: number;
  keyLabel: string;
  keyUpper: boolean;
  hotkeyVk: number;
  hotkeyLabel: string;
  hotkeyCtrl: boolean;
  hotkeyShift: boolean;
  hotkeyAlt: boolean;
  clickLimit: number;
  timeLimit: number;
  dutyCycle: number;
  variation: number;
  cpsOffset: number;
  cpsOffsetEnabled: boolean;
  failsafeCorner: boolean;
  failsafeEdge: boolean;
  /** "points" clicks `points` in turn; anything else, or absent, at the cursor. */
  clickAt: string;
  /** Screen pixels from the primary monitor's top-left corner. */
  points: Point[];
  /** Clicks scattered around their target (see state/scatter.ts); absent until set. */
  scatter?: boolean;
  scatterShape?: string;
  scatterRadius?: number;
  scatterWidth?: number;
  scatterHeight?: number;
  /** Keys a stored record carries beyond the known ones travel along untouched. */
  [extra: string]: unknown;
}

/** The page's defaults, in the key order of every JSON text the page writes. */
export const defaultConfig: Readonly<Config> = Object.freeze({
  rate: 10,
  unit: 's',
  rateMode: 'rate',
  delayMs: 100,
  button: 'left',
  clickType: 'single',
  mode: 'toggle',
  inputType: 'mouse',
  keyVk: 0,
  keyLabel: '',
  keyUpper: false,
  hotkeyVk: 117,
  hotkeyLabel: 'F6',
  hotkeyCtrl: false,
  hotkeyShift: false,
  hotkeyAlt: false,
  clickLimit: 0,
  timeLimit: 0,
  dutyCycle: 0,
  variation: 0,
  cpsOffset: -0.2,
  cpsOffsetEnabled: true,
  failsafeCorner: false,
  failsafeEdge: false,
  clickAt: 'cursor',
  points: [],
});

export interface Ui {
  theme: string;
  accent: string;
  panelOpacity: number;
  panelBlur: number;
  /**
   * Closing the window leaves the program running in the panel; off unless
   * true, and stored only once it was switched.
   */
  keepInPanel?: boolean;
  [extra: string]: unknown;
}

export const defaultUi: Readonly<Ui> = Object.freeze({
  theme: 'dark',
  accent: '#19c233',
  panelOpacity: 100,
  panelBlur: 0,
});

export interface Preset {
  name: string;
  cfg: Config;
}

/** Rate units in the order of the unit dropdown. */
export const unitCodes = ['s', 'm', 'h', 'd', 'w', 'mo', 'y'] as const;
export type UnitCode = (typeof unitCodes)[number];

export const unitLabels: Readonly<Record<UnitCode, string>> = {
  s: 'Second',
  m: 'Minute',
  h: 'Hour',
  d: 'Day',
  w: 'Week',
  mo: 'Month',
  y: 'Year',
};

/** A year is 365.2425 days and a month a twelfth of it. */
export const unitSeconds: Readonly<Record<UnitCode, number>> = {
  s: 1,
  m: 60,
  h: 3600,
  d: 86400,
  w: 604800,
  mo: 2629746,
  y: 31556952,
};

/** Seconds of a unit code; any unknown code counts as one second, as in the engine. */
export function secondsOfUnit(unit: unknown): number {
  return typeof unit === 'string' && Object.hasOwn(unitSeconds, unit) ? unitSeconds[unit as UnitCode] : 1;
}

/** Clicks per second the configuration asks for, without offset or variation. */
export function derivedCps(cfg: Pick<Config, 'rateMode' | 'delayMs' | 'rate' | 'unit'>): number {
  if (cfg.rateMode === 'delay') return cfg.delayMs > 0 ? 1000 / cfg.delayMs : 0;
  return cfg.rate > 0 ? cfg.rate / secondsOfUnit(cfg.unit) : 0;
}
