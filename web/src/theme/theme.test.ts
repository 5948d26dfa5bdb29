import { describe, expect, it } from 'vitest';
import { defaultUi } from '../state/config';
import { applyUi, toRgba } from './theme';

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
