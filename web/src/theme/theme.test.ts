import { describe, expect, it } from 'vitest';
import { defaultUi } from '../state/config';
import { accentSwatches } from '../tabs/SettingsTab';
import { accentText, accentTextSurface, applyUi, contrast, type Rgb, toRgba } from './theme';

const rgbIn = (css: string): Rgb => css.match(/\d+/g)!.map(Number) as unknown as Rgb;
const hexRgb = (hex: string): Rgb => rgbIn(toRgba(hex, 1)).slice(0, 3) as unknown as Rgb;

/** Hue in degrees, from the largest and smallest channels. */
function hue([r, g, b]: Rgb): number {
  const max = Math.max(r, g, b);
  const span = max - Math.min(r, g, b);
  const h = max === r ? (g - b) / span : max === g ? 2 + (b - r) / span : 4 + (r - g) / span;
  return (h * 60 + 360) % 360;
}

describe('toRgba', () => {
  it.each([
    ['#19c233', 0.4, 'rgba(25, 194, 51, 0.4)'],
    ['#19c233', 0.16, 'rgba(25, 194, 51, 0.16)'],
    ['#ffffff', 1, 'rgba(255, 255, 255, 1)'],
    ['#2f81f7', 0.4, 'rgba(47, 129, 247, 0.4)'],
  ])('%s at %s reads %s', (hex, opacity, css) => {
    expect(toRgba(hex, opacity)).toBe(css);
  });
});

describe('applyUi', () => {
  it('writes the theme, the accent family and the card settings', () => {
    const root = document.createElement('html');
    applyUi({ ...defaultUi, theme: 'light', panelOpacity: 40, panelBlur: 8 }, root);
    expect(root.getAttribute('data-theme')).toBe('light');
    expect(root.style.getPropertyValue('--accent')).toBe('#19c233');
    expect(root.style.getPropertyValue('--accent-ring')).toBe('rgba(25, 194, 51, 0.4)');
    expect(root.style.getPropertyValue('--accent-glow')).toBe('rgba(25, 194, 51, 0.4)');
    expect(root.style.getPropertyValue('--accent-soft')).toBe('rgba(25, 194, 51, 0.16)');
    expect(root.style.getPropertyValue('--card-alpha')).toBe('0.4');
    expect(root.style.getPropertyValue('--card-blur')).toBe('8px');
  });

  it.each([
    [100, '1'],
    [85, '0.85'],
  ])('writes an opacity of %s as %s', (opacity, alpha) => {
    const root = document.createElement('html');
    applyUi({ ...defaultUi, panelOpacity: opacity }, root);
    expect(root.style.getPropertyValue('--card-alpha')).toBe(alpha);
  });
});

describe('accentText', () => {
  const cases = accentSwatches.flatMap((accent) => (['dark', 'light'] as const).map((theme) => [accent, theme] as const));

  it.each(cases)('%s in the %s theme reads at 4.5:1 with the same hue', (accent, theme) => {
    const text = rgbIn(accentText(accent, theme));
    expect(contrast(text, accentTextSurface[theme])).toBeGreaterThanOrEqual(4.5);
    expect(Math.abs(hue(text) - hue(hexRgb(accent)))).toBeLessThan(2);
  });

  it('keeps an accent that already reads and moves the others no further than needed', () => {
    expect(accentText('#19c233', 'dark')).toBe('rgb(25, 194, 51)');
    const light = rgbIn(accentText('#19c233', 'light'));
    expect(contrast(light, accentTextSurface.light)).toBeLessThan(5);
  });

  it('leaves an accent it cannot read as it is', () => {
    expect(accentText('green', 'light')).toBe('green');
  });

  it('is written with the accent family', () => {
    const root = document.createElement('html');
    applyUi({ ...defaultUi, theme: 'light' }, root);
    expect(root.style.getPropertyValue('--accent-text')).toBe(accentText('#19c233', 'light'));
  });
});
