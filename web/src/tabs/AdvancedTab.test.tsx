import { beforeEach, describe, expect, it, vi } from 'vitest';
import { storageKeys } from '../state/storage';
import { startApp } from '../testing/appHarness';
import { timeLimitInputs } from '../state/inputs';
import { applyTimeLimit, clickLimitOf } from './AdvancedTab';

beforeEach(() => {
  vi.useFakeTimers();
  return () => vi.useRealTimers();
});

function advanced(cfg: Record<string, unknown> = {}, tab: 'Advanced' | 'Zones' = 'Advanced') {
  const app = startApp({ [storageKeys.cfg]: JSON.stringify(cfg) });
  app.open(tab);
  const card = (title: string) => app.qa('.card').find((el) => el.querySelector('.section-title')?.textContent === title)!;
  const slider = (title: string) => card(title).querySelector<HTMLInputElement>('input.slider')!;
  const move = (title: string, value: string) => {
    const input = slider(title);
    input.value = value;
    app.dispatch(input, new Event('input', { bubbles: true }));
  };
  const switchOf = (title: string) => card(title).querySelector('.section-head .seg-onoff')!;
  const text = (title: string, selector: string) => card(title).querySelector(selector)?.textContent;
  return { app, card, slider, move, switchOf, text };
}

describe('Click Duration', () => {
  it.each([
    [{ inputType: 'keyboard', dutyCycle: 0 }, true],
    [{ inputType: 'keyboard', dutyCycle: 1 }, false],
    [{ inputType: 'mouse', dutyCycle: 0 }, false],
  ])('%o shows the keyboard sentence: %s', (cfg, sentence) => {
    const { text } = advanced(cfg);
    const desc = text('Click Duration', '.desc')!;
    expect(desc.startsWith(`How long the button stays held each click (${cfg.dutyCycle}% of the interval).`)).toBe(true);
    expect(desc.endsWith(' At 0%, a key is held a natural ~60 ms so games register it; raise it to hold keys longer.'))
      .toBe(sentence);
  });

  it('shows the duty cycle rounded and sends each step', () => {
    const { app, slider, move, text } = advanced({ dutyCycle: 33.4 });
    expect(slider('Click Duration').value).toBe('33');
    expect(text('Click Duration', '.slider-val')).toBe('33%');
    move('Click Duration', '40');
    expect(app.lastSent().dutyCycle).toBe(40);
  });
});

describe('Speed Variation', () => {
  it('switches on at 25, off at 0, and on again at 25', async () => {
    const { app, card, text, switchOf } = advanced();
    const desc = () => text('Speed Variation', '.desc');
    expect(desc()).toBe('Randomizes each interval by +/- 0% to look more human.');
    app.clickText('ON', switchOf('Speed Variation'));
    expect(app.lastSent().variation).toBe(25);
    expect(desc()).toBe('Randomizes each interval by +/- 25% to look more human.');
    expect(text('Speed Variation', '.slider-val')).toBe('25%');
    app.clickText('OFF', switchOf('Speed Variation'));
    expect(app.lastSent().variation).toBe(0);
    expect(desc()).toBe('Randomizes each interval by +/- 0% to look more human.');
    app.clickText('ON', switchOf('Speed Variation'));
    expect(app.lastSent().variation).toBe(25);
    expect(card('Speed Variation').querySelector('.seg-thumb')?.className).toBe('seg-thumb on');
  });

  it('follows the slider: 0 turns the switch off, above 0 on', () => {
    const { app, move, switchOf } = advanced({ variation: 40 });
    const thumb = () => switchOf('Speed Variation').querySelector('.seg-thumb')?.className;
    expect(thumb()).toBe('seg-thumb on');
    move('Speed Variation', '0');
    expect([app.lastSent().variation, thumb()]).toEqual([0, 'seg-thumb off']);
    move('Speed Variation', '1');
    expect([app.lastSent().variation, thumb()]).toEqual([1, 'seg-thumb on']);
  });
});

describe('CPS Offset', () => {
  it('shows the offset unrounded and can be moved while switched off', () => {
    const { app, slider, move, switchOf, text } = advanced();
    expect(text('CPS Offset', '.slider-val')).toBe('-0.2');
    expect(slider('CPS Offset').step).toBe('0.1');
    app.clickText('OFF', switchOf('CPS Offset'));
    expect(app.lastSent().cpsOffsetEnabled).toBe(false);
    move('CPS Offset', '0');
    expect(app.lastSent()).toMatchObject({ cpsOffset: 0, cpsOffsetEnabled: false });
    expect(text('CPS Offset', '.slider-val')).toBe('0');
  });
});

describe('Limits', () => {
  function limits(cfg: Record<string, unknown> = {}) {
    const setup = advanced(cfg);
    const rows = setup.app.qa('.limit-grid > .limit-cell');
    const box = (row: number) => rows[row]!.querySelector<HTMLInputElement>('input.num-mini')!;
    const flip = (row: number, to: 'ON' | 'OFF') => setup.app.clickText(to, rows[row]!);
    return { ...setup, rows, box, flip };
  }

  it('lays out the two rows', () => {
    const { rows } = limits();
    expect(rows.map((row) => row.textContent)).toEqual(['OFFONStop afterclicks', 'OFFONStop aftersec']);
    expect(rows[1]!.querySelector('.mini-dd [role="combobox"]')?.getAttribute('aria-label')).toBe('Time limit unit');
  });

  it('sends the click limit from the box while switched on', () => {
    const { app, box, flip } = limits();
    expect(box(0).value).toBe('1000');
    expect(box(0).disabled).toBe(true);
    flip(0, 'ON');
    expect(app.lastSent().clickLimit).toBe(1000);
    expect(box(0).disabled).toBe(false);
    app.type(box(0), '');
    expect(app.lastSent().clickLimit).toBe(0);
    expect(app.qa('.limit-cell')[0]!.querySelector('.seg-thumb')?.className).toBe('seg-thumb on');
    app.type(box(0), '1.5');
    expect(box(0).value).toBe('15');
    expect(app.lastSent().clickLimit).toBe(15);
    flip(0, 'OFF');
    expect(app.lastSent().clickLimit).toBe(0);
    expect(box(0).value).toBe('15');
  });

  it('holds a click limit too long for the engine at the largest exact count', () => {
    expect(clickLimitOf('99999999999999999999999')).toBe(Number.MAX_SAFE_INTEGER);
    expect(clickLimitOf('007')).toBe(7);
  });

  it('sends the time limit in seconds from the box and the unit', () => {
    const { app, rows, box, flip } = limits();
    const unit = rows[1]!.querySelector('.mini-dd')!;
    app.choose(unit, 'min');
    expect(app.lastSent().timeLimit).toBe(0);
    flip(1, 'ON');
    expect(app.lastSent().timeLimit).toBe(1800);
    app.type(box(1), '1.5');
    expect(app.lastSent().timeLimit).toBe(90);
    app.choose(unit, 'hr');
    expect(app.lastSent().timeLimit).toBe(5400);
    app.choose(unit, 'sec');
    app.type(box(1), '0.5');
    expect(app.lastSent().timeLimit).toBe(0.5);
    app.type(box(1), '2a');
    expect(box(1).value).toBe('2');
  });

  // The box showed 30 seconds while the stored 2 minutes were in force.
  it.each([
    [120, '2', 'min'],
    [90, '90', 'sec'],
    [5400, '90', 'min'],
    [7200, '2', 'hr'],
    [2.5, '2.5', 'sec'],
    [0.1 + 0.2, '0.30000000000000004', 'sec'],
  ])('shows a stored time limit of %s s as on, as %s %s, and keeps it exact', (timeLimit, text, unit) => {
    const { app, rows, box } = limits({ timeLimit });
    expect(rows[1]!.querySelector('.seg-thumb')?.className).toBe('seg-thumb on');
    expect([box(1).value, app.shown(rows[1]!)]).toEqual([text, unit]);
    expect([app.lastSent().timeLimit, app.cfg().timeLimit]).toEqual([timeLimit, timeLimit]);
  });

  it('starts the box at 30 seconds without a stored time limit', () => {
    const { app, rows, box } = limits({ timeLimit: 0 });
    expect([box(1).value, app.shown(rows[1]!)]).toEqual(['30', 'sec']);
  });

  it.each([
    [120, '2', 'm'],
    [3600 * 1e15, '1000000000000000', 'h'],
    [1e300, '1e+300', 's'],
    [-5, '30', 's'],
    [Number.NaN, '30', 's'],
  ] as const)('timeLimitInputs(%s) is %j %s, which stands for the limit exactly', (seconds, timeText, timeUnit) => {
    const shown = timeLimitInputs(seconds);
    expect(shown).toEqual({ timeText, timeUnit });
    if (seconds > 0) {
      const patch = vi.fn();
      applyTimeLimit(true, shown.timeText, shown.timeUnit, patch);
      expect(patch).toHaveBeenCalledWith({ timeLimit: seconds });
    }
  });

  it.each([
    [true, '1.5', 'm', 90],
    [true, '', 'h', 0],
    [true, '.', 's', 0],
    [false, '10', 'h', 0],
  ] as const)('applyTimeLimit(%s, %j, %s) sends %s', (on, text, unit, seconds) => {
    const patch = vi.fn();
    applyTimeLimit(on, text, unit, patch);
    expect(patch).toHaveBeenCalledWith({ timeLimit: seconds });
  });
});

describe('Click Area', () => {
  it('is off and unwritten until switched on, then shows and sends the area', () => {
    const { app, card, switchOf, text, move } = advanced({}, 'Zones');
    const desc = () => text('Click Area', '.desc');
    expect(desc()).toBe('Each click lands exactly on the cursor.');
    expect(card('Click Area').querySelector('.scatter-vis')).toBeNull();
    expect(Object.keys(app.lastSent()).filter((key) => key.startsWith('scatter'))).toEqual([]);

    app.clickText('ON', switchOf('Click Area'));
    expect(app.lastSent().scatter).toBe(true);
    expect(desc()).toBe('Each click lands anywhere within 10 px of the cursor.');
    expect(card('Click Area').querySelector('.scatter-vis circle')?.getAttribute('r')).toBe('10');
    move('Click Area', '25');
    expect(app.lastSent().scatterRadius).toBe(25);
    expect(card('Click Area').querySelector('.scatter-vis circle')?.getAttribute('r')).toBe('25');

    app.clickText('Rectangle', card('Click Area'));
    expect(app.lastSent().scatterShape).toBe('rectangle');
    expect(desc()).toBe('Each click lands anywhere in a 40 \u00d7 20 px rectangle around the cursor.');
    const [width, height] = card('Click Area').querySelectorAll<HTMLInputElement>('input.slider');
    width!.value = '60';
    app.dispatch(width!, new Event('input', { bubbles: true }));
    height!.value = '6';
    app.dispatch(height!, new Event('input', { bubbles: true }));
    expect([app.lastSent().scatterWidth, app.lastSent().scatterHeight]).toEqual([60, 6]);
    const rect = card('Click Area').querySelector('.scatter-vis rect')!;
    expect([rect.getAttribute('width'), rect.getAttribute('height')]).toEqual(['60', '6']);

    app.clickText('OFF', switchOf('Click Area'));
    expect(app.lastSent().scatter).toBe(false);
    expect(card('Click Area').querySelector('.scatter-vis')).toBeNull();
  });

  it('names the points of a run at points, and is not offered for keys', () => {
    expect(advanced({ clickAt: 'points', scatter: true, scatterRadius: 4 }, 'Zones').text('Click Area', '.desc')).toBe(
      'Each click lands anywhere within 4 px of each point.',
    );
    const { card } = advanced({ inputType: 'keyboard', keyVk: 65 }, 'Zones');
    expect(card('Click Area')).toBeUndefined();
  });

  it('drops stored members of the wrong kind, which the engine would refuse the record for', () => {
    const { app, text } = advanced({ scatter: true, scatterRadius: '12', scatterShape: 3, scatterWidth: 30 }, 'Zones');
    const sent = app.lastSent();
    expect([sent.scatter, sent.scatterRadius, sent.scatterShape, sent.scatterWidth]).toEqual([true, undefined, undefined, 30]);
    expect(text('Click Area', '.desc')).toBe('Each click lands anywhere within 10 px of the cursor.');
  });
});
