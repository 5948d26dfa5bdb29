import { fireEvent } from '@testing-library/preact';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultConfig, defaultUi } from '../state/config';
import { storageKeys } from '../state/storage';
import { startApp } from '../testing/appHarness';

beforeEach(() => {
  vi.useFakeTimers();
  return () => {
    vi.useRealTimers();
    document.documentElement.removeAttribute('data-theme');
    document.documentElement.removeAttribute('style');
  };
});

function settings(stored: Record<string, string> = {}) {
  const app = startApp(stored);
  app.open('Settings');
  const nameBox = () => app.q<HTMLInputElement>('.preset-input')!;
  const saveButton = () => app.q<HTMLButtonElement>('.preset-add .mini-btn.accent')!;
  const names = () => app.qa('.preset-item .preset-name').map((el) => el.textContent);
  const stored_ = () => app.storage.json(storageKeys.presets) as { name: string; cfg: Record<string, unknown> }[];
  return { app, nameBox, saveButton, names, storedPresets: stored_ };
}

describe('appearance', () => {
  it('switches the theme, the accent and the cards at once, and stores them', () => {
    const { app } = settings();
    const root = document.documentElement;
    app.clickText('Light');
    expect(root.getAttribute('data-theme')).toBe('light');
    const swatches = app.qa('.swatches > .swatch');
    expect(swatches.map((el) => el.style.background)).toHaveLength(6);
    expect(swatches.map((el) => el.className)).toEqual(['swatch active', 'swatch', 'swatch', 'swatch', 'swatch', 'swatch']);
    app.click(swatches[1]!);
    expect(root.style.getPropertyValue('--accent')).toBe('#2f81f7');
    expect(app.qa('.swatches > .swatch.active')).toEqual([swatches[1]]);
    const [opacity, blur] = app.qa<HTMLInputElement>('.set-row input.slider');
    expect([opacity!.min, opacity!.max, blur!.min, blur!.max]).toEqual(['40', '100', '0', '20']);
    opacity!.value = '40';
    app.dispatch(opacity!, new Event('input', { bubbles: true }));
    blur!.value = '8';
    app.dispatch(blur!, new Event('input', { bubbles: true }));
    expect(root.style.getPropertyValue('--card-alpha')).toBe('0.4');
    expect(root.style.getPropertyValue('--card-blur')).toBe('8px');
    expect(app.qa('.set-row .slider-val').map((el) => el.textContent)).toEqual(['40%', '8px']);
    expect(app.storage.json(storageKeys.ui)).toEqual({ theme: 'light', accent: '#2f81f7', panelOpacity: 40, panelBlur: 8 });
    expect(app.qa('.set-lbl').map((el) => el.textContent)).toEqual(['Theme', 'Accent', 'Panel opacity', 'Panel blur']);
  });

  it('marks no swatch for an accent stored earlier that is not offered, and still uses it', () => {
    settings({ [storageKeys.ui]: JSON.stringify({ accent: '#123456' }) });
    expect(document.querySelectorAll('.swatch.active')).toHaveLength(0);
    expect(document.documentElement.style.getPropertyValue('--accent')).toBe('#123456');
  });
});

describe('presets', () => {
  it('shows the hint, saves a trimmed name, empties the box and lists the preset', () => {
    const { app, nameBox, saveButton, names, storedPresets } = settings();
    expect(app.q('.preset-list')?.textContent).toBe('No presets yet. Configure things, then save.');
    expect(saveButton().disabled).toBe(true);
    app.type(nameBox(), '   ');
    expect(saveButton().disabled).toBe(true);
    fireEvent.keyDown(nameBox(), { key: 'Enter', code: 'Enter' });
    expect(storedPresets()).toEqual([]);
    app.type(nameBox(), '  Fast  ');
    expect(saveButton().disabled).toBe(false);
    app.click(saveButton());
    expect(nameBox().value).toBe('');
    expect(names()).toEqual(['Fast']);
    expect(storedPresets()).toEqual([{ name: 'Fast', cfg: defaultConfig }]);
    app.type(nameBox(), 'Slow');
    fireEvent.keyDown(app.view.getByPlaceholderText('Preset name'), { key: 'Enter', code: 'Enter' });
    expect(names()).toEqual(['Fast', 'Slow']);
  });

  it('saving an existing name replaces it at the end with the current configuration', () => {
    const a = { name: 'A', cfg: { ...defaultConfig, rate: 1 } };
    const b = { name: 'B', cfg: { ...defaultConfig, rate: 2 } };
    const { app, nameBox, saveButton, names, storedPresets } = settings({
      [storageKeys.presets]: JSON.stringify([a, b]),
      [storageKeys.cfg]: JSON.stringify({ rate: 3 }),
    });
    app.type(nameBox(), 'A');
    app.click(saveButton());
    expect(names()).toEqual(['B', 'A']);
    expect(storedPresets()[1]!.cfg.rate).toBe(3);
  });

  it('applies a preset whole, renews the mirrors and keeps the time box', () => {
    const preset = {
      name: 'Limited',
      cfg: { ...defaultConfig, rate: 2.5, variation: 10, clickLimit: 50, timeLimit: 0, extra: 1 },
    };
    const { app } = settings({ [storageKeys.presets]: JSON.stringify([preset]) });
    app.open('Advanced');
    const timeRow = app.qa('.limit-cell')[1]!;
    app.type(timeRow.querySelector('input'), '5');
    app.choose(timeRow.querySelector('.mini-dd'), 'min');
    app.open('Settings');
    app.clickText('Apply');
    expect(app.lastSent()).toEqual(preset.cfg);
    app.open('Advanced');
    const [limitRow, timeRowAfter] = app.qa('.limit-cell');
    expect(limitRow!.querySelector('input')?.value).toBe('50');
    expect(limitRow!.querySelector('.seg-thumb')?.className).toBe('seg-thumb on');
    expect(timeRowAfter!.querySelector('input')?.value).toBe('5');
    expect(app.shown(timeRowAfter!)).toBe('min');
    expect(app.qa('.card')[1]!.querySelector('.seg-thumb')?.className).toBe('seg-thumb on');
    app.open('Simple');
    expect(app.q<HTMLInputElement>('.inputbox input')?.value).toBe('2.5');
  });

  it('shows the time limit a preset sets, in the unit that fits it', () => {
    const preset = { name: 'Two minutes', cfg: { ...defaultConfig, timeLimit: 120 } };
    const { app } = settings({ [storageKeys.presets]: JSON.stringify([preset]) });
    app.open('Advanced');
    const timeRow = () => app.qa('.limit-cell')[1]!;
    app.type(timeRow().querySelector('input'), '5');
    app.open('Settings');
    app.clickText('Apply');
    app.open('Advanced');
    expect([timeRow().querySelector('input')?.value, app.shown(timeRow())]).toEqual(['2', 'min']);
    expect(timeRow().querySelector('.seg-thumb')?.className).toBe('seg-thumb on');
    expect(app.lastSent().timeLimit).toBe(120);
  });

  it('deletes a preset without asking and brings the hint back after the last', () => {
    const { app, names } = settings({
      [storageKeys.presets]: JSON.stringify([{ name: 'A', cfg: defaultConfig }, { name: 'B', cfg: defaultConfig }]),
    });
    const deleteOf = (name: string) =>
      app.qa('.preset-item').find((row) => row.querySelector('.preset-name')?.textContent === name)!.querySelector('.mini-btn.danger');
    expect(deleteOf('A')?.getAttribute('title')).toBe('Delete');
    app.click(deleteOf('A'));
    expect(names()).toEqual(['B']);
    app.click(deleteOf('B'));
    expect(app.q('.preset-list')?.textContent).toBe('No presets yet. Configure things, then save.');
  });

  it('forgets a typed name when the tab is left', () => {
    const { app, nameBox } = settings();
    app.type(nameBox(), 'half typed');
    app.open('Simple');
    app.open('Settings');
    expect(nameBox().value).toBe('');
  });
});

describe('Authors', () => {
  it('credits the makers and resets everything but the presets and the tab', () => {
    const presets = [{ name: 'Keep', cfg: { ...defaultConfig, rate: 7 } }];
    const { app, names } = settings({
      [storageKeys.presets]: JSON.stringify(presets),
      [storageKeys.cfg]: JSON.stringify({ rate: 50, variation: 30, timeLimit: 60, hotkeyLabel: 'F2', hotkeyVk: 113 }),
      [storageKeys.ui]: JSON.stringify({ theme: 'light', accent: '#ff5f58', panelOpacity: 60 }),
    });
    // The project's version (from CMake) in the credit's fixed form.
    expect(app.qa('.card')[2]!.querySelector('.desc')?.textContent).toMatch(
      /^Strikeloom v\d+\.\d+\.\d+ - Made by the Strikeloom developers\.$/,
    );
    app.clickText('Reset everything');
    expect(app.lastSent()).toEqual(defaultConfig);
    expect(app.cfg()).toEqual(defaultConfig);
    expect(app.storage.json(storageKeys.ui)).toEqual(defaultUi);
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    expect(names()).toEqual(['Keep']);
    expect(app.q('.tab.active')?.textContent).toBe('Settings');
    app.open('Advanced');
    expect(app.qa('.seg-thumb.on')).toHaveLength(1); // only the CPS offset
    expect(app.qa<HTMLInputElement>('.limit-cell input').map((el) => el.value)).toEqual(['1000', '30']);
  });
});

describe('the panel icon', () => {
  const panelSwitch = (app: ReturnType<typeof startApp>) => {
    const card = app.q('.keep-in-panel')!;
    return { card, on: () => card.querySelector('.seg button.active')?.textContent };
  };

  it('keeps running in the panel only once switched on, stored beside the appearance', () => {
    const { app } = settings();
    const { card, on } = panelSwitch(app);
    expect(card.getAttribute('title')).toBe('Keep running in the panel when the window is closed');
    expect(on()).toBe('OFF');
    // Never switched: the stored appearance is as it always was.
    app.clickText('Light');
    expect(app.storage.json(storageKeys.ui)).toEqual({ ...defaultUi, theme: 'light' });
    app.click([...card.querySelectorAll<HTMLElement>('.seg button')].find((el) => el.textContent === 'ON')!);
    expect(on()).toBe('ON');
    expect(app.storage.json(storageKeys.ui)).toEqual({ ...defaultUi, theme: 'light', keepInPanel: true });
    app.click([...card.querySelectorAll<HTMLElement>('.seg button')].find((el) => el.textContent === 'OFF')!);
    expect(app.storage.json(storageKeys.ui)).toEqual({ ...defaultUi, theme: 'light', keepInPanel: false });
  });

  it.each([
    ['true', true, 'ON'],
    ['a text', 'yes', 'OFF'],
    ['a number', 1, 'OFF'],
  ])('reads a stored choice of %s', (_kind, stored, shown) => {
    const { app } = settings({ [storageKeys.ui]: JSON.stringify({ keepInPanel: stored }) });
    expect(panelSwitch(app).on()).toBe(shown);
  });
});
