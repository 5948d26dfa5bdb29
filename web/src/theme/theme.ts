// Applies the appearance settings to the document: the theme attribute, the
// accent family and the cards' opacity and blur. The style sheet holds the
// neutral defaults of both themes; what is written here wins over them.
import type { Ui } from '../state/config';

/** "#19c233" at 0.4 reads "rgba(25, 194, 51, 0.4)". */
export function toRgba(hex: string, opacity: number): string {
  const value = Number.parseInt(String(hex).replace('#', ''), 16);
  const red = (value >> 16) & 255;
  const green = (value >> 8) & 255;
  const blue = value & 255;
  return `rgba(${red}, ${green}, ${blue}, ${opacity})`;
}

export function applyUi(ui: Ui, root: HTMLElement = document.documentElement): void {
  root.setAttribute('data-theme', String(ui.theme));
  const accent = String(ui.accent);
  root.style.setProperty('--accent', accent);
  root.style.setProperty('--accent-ring', toRgba(accent, 0.4));
  root.style.setProperty('--accent-glow', toRgba(accent, 0.4));
  root.style.setProperty('--accent-soft', toRgba(accent, 0.16));
  root.style.setProperty('--card-alpha', String(ui.panelOpacity / 100));
  root.style.setProperty('--card-blur', `${ui.panelBlur}px`);
}
