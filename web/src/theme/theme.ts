// Applies the appearance settings to the document: the theme attribute, the
// accent family and the cards' opacity and blur. The style sheet holds the
// neutral defaults of both themes; what is written here wins over them.
import type { Ui } from '../state/config';

export type Rgb = readonly [number, number, number];

function rgbOf(hex: string): Rgb {
  const value = Number.parseInt(String(hex).replace('#', ''), 16);
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

/** "#19c233" at 0.4 reads "rgba(25, 194, 51, 0.4)". */
export function toRgba(hex: string, opacity: number): string {
  return `rgba(${rgbOf(hex).join(', ')}, ${opacity})`;
}

/** Relative luminance, as WCAG defines it. */
function luminance(rgb: Rgb): number {
  const [r, g, b] = rgb.map((v) => {
    const c = v / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  }) as [number, number, number];
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

export function contrast(a: Rgb, b: Rgb): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x) as [number, number];
  return (light + 0.05) / (dark + 0.05);
}

/**
 * The surface of each theme on which accent-coloured text reads worst: the
 * input background (--bg-input in theme.css), behind a listening capture
 * button or the upper-case button; the tabs, the pill and the cards are
 * lighter in the light theme and darker in the dark one.
 */
export const accentTextSurface: Readonly<Record<'dark' | 'light', Rgb>> = {
  dark: [59, 59, 59],
  light: [223, 223, 226],
};

/**
 * The accent as a text colour: unchanged when it reads at 4.5:1 on the
 * theme's surfaces, else mixed with black (light theme) or white (dark
 * theme) just far enough. Mixing with black or white keeps the hue and
 * changes only the lightness.
 */
export function accentText(hex: string, theme: string): string {
  if (!/^#[\da-f]{6}$/i.test(hex)) return hex;
  const light = theme === 'light';
  const surface = accentTextSurface[light ? 'light' : 'dark'];
  const accent = rgbOf(hex);
  const toward = light ? 0 : 255;
  let color = accent;
  for (let share = 0; share <= 1 && contrast(color, surface) < 4.5; share += 0.02) {
    color = accent.map((v) => Math.round(v + (toward - v) * share)) as unknown as Rgb;
  }
  return `rgb(${color.join(', ')})`;
}

export function applyUi(ui: Ui, root: HTMLElement = document.documentElement): void {
  root.setAttribute('data-theme', String(ui.theme));
  const accent = String(ui.accent);
  root.style.setProperty('--accent', accent);
  root.style.setProperty('--accent-text', accentText(accent, String(ui.theme)));
  root.style.setProperty('--accent-ring', toRgba(accent, 0.4));
  root.style.setProperty('--accent-glow', toRgba(accent, 0.4));
  root.style.setProperty('--accent-soft', toRgba(accent, 0.16));
  root.style.setProperty('--card-alpha', String(ui.panelOpacity / 100));
  root.style.setProperty('--card-blur', `${ui.panelBlur}px`);
}
