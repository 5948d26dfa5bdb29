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

/**
 * The rate units, in the order of the unit dropdown: code, label and length
 * in seconds. A year is 365.2425 days and a month a twelfth of it. The
 * engine's lengths are checked against these (bridgeLists.json).
 */
export const rateUnits = [
  { code: 's', label: 'Second', seconds: 1 },
  { code: 'm', label: 'Minute', seconds: 60 },
  { code: 'h', label: 'Hour', seconds: 3600 },
  { code: 'd', label: 'Day', seconds: 86400 },
  { code: 'w', label: 'Week', seconds: 604800 },
  { code: 'mo', label: 'Month', seconds: 2629746 },
  { code: 'y', label: 'Year', seconds: 31556952 },
] as const;
export type UnitCode = (typeof rateUnits)[number]['code'];

export const unitCodes: readonly UnitCode[] = rateUnits.map((unit) => unit.code);

export const unitLabels: Readonly<Record<UnitCode, string>> = Object.fromEntries(
  rateUnits.map((unit) => [unit.code, unit.label]),
) as Record<UnitCode, string>;

export const unitSeconds: Readonly<Record<UnitCode, number>> = Object.fromEntries(
  rateUnits.map((unit) => [unit.code, unit.seconds]),
) as Record<UnitCode, number>;

/** Seconds of a unit code; any unknown code counts as one second, as in the engine. */
export function secondsOfUnit(unit: unknown): number {
  return typeof unit === 'string' && Object.hasOwn(unitSeconds, unit) ? unitSeconds[unit as UnitCode] : 1;
}
