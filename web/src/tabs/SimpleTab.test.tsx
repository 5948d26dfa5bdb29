import { beforeEach, describe, expect, it, vi } from 'vitest';
import { storageKeys } from '../state/storage';
import { startApp } from '../testing/appHarness';

beforeEach(() => {
  vi.useFakeTimers();
  return () => vi.useRealTimers();
});

function simple(cfg: Record<string, unknown> = {}) {
  const app = startApp({ [storageKeys.cfg]: JSON.stringify(cfg) });
  app.open('Simple');
  return app;
}

describe('the rate and delay boxes', () => {
  it.each([
    ['12.5', '12.5', 12.5],
    ['1.2.3', '1.2.3', 1.2],
    ['.5', '.5', 0.5],
    ['007', '007', 7],
    ['-5', '5', 5],
    ['1,5', '15', 15],
    ['abc', '', 0],
  ])('typing %j into the rate box shows %j and sends rate %s', (typed, shown, rate) => {
    const app = simple();
    const box = app.q<HTMLInputElement>('.inputbox input.num-big');
    app.type(box, typed);
    expect(box?.value).toBe(shown);
    expect(app.lastSent().rate).toBe(rate);
    expect(app.cfg().rate).toBe(rate);
  });

  it.each([
    ['1500', 1500],
    ['8000x', 8000],
    ['', 0],
  ])('typing %j into the delay box sends delayMs %s', (typed, delay) => {
    const app = simple({ rateMode: 'delay' });
    app.type(app.q('.inputbox input.num-big'), typed);
    expect(app.lastSent().delayMs).toBe(delay);
  });

  // "1e999" and "Infinity" became JSON null in the configuration sent, and a refusal.
  it.each([
    ['rate', '1e999'],
    ['rate', 'Infinity'],
    ['rate', '-Infinity'],
    ['rate', '9'.repeat(400)],
    ['delay', '1e999'],
    ['delay', '9'.repeat(400)],
  ])('refuses a %s too large to be a number, %s, in the box, and never stores or sends it', (rateMode, typed) => {
    const app = simple({ rateMode, rate: 20, delayMs: 50 });
    const box = app.q<HTMLInputElement>('.inputbox input.num-big')!;
    const sent = app.bridge.configs.length;
    app.type(box, typed);
    const field = rateMode === 'delay' ? 'delay' : 'rate';
    expect(box.value).toBe(rateMode === 'delay' ? '50' : '20');
    expect(app.q('.cad-note.refused')?.textContent).toBe(`Too large to be a ${field}: the box keeps the last one.`);
    expect(app.q('.cad-note')?.getAttribute('role')).toBe('alert');
    expect(app.bridge.configs.length).toBe(sent);
    expect(app.cfg()).toMatchObject({ rate: 20, delayMs: 50 });
    // The next number typed is taken and the note goes.
    app.type(box, '30');
    expect(app.q('.cad-note.refused')).toBeNull();
    expect(app.lastSent()).toMatchObject(rateMode === 'delay' ? { delayMs: 30 } : { rate: 30 });
  });

  it('keeps the caret where it was when a character is dropped', () => {
    const app = simple();
    const box = app.q<HTMLInputElement>('.inputbox input.num-big')!;
    box.value = '1x0';
    box.setSelectionRange(2, 2);
    box.dispatchEvent(new Event('input', { bubbles: true }));
    expect([box.value, box.selectionStart]).toEqual(['10', 1]);
  });

  it.each([
    ['rate', '', '1ch'],
    ['rate', '12', '2ch'],
    ['rate', '123456789', '6ch'],
    ['delay', '', '2ch'],
    ['delay', '5', '2ch'],
    ['delay', '12345', '5ch'],
    ['delay', '123456789', '7ch'],
  ])('in %s mode a box holding %j is %s wide', (rateMode, text, width) => {
    const app = simple({ rateMode });
    const box = app.q<HTMLInputElement>('.inputbox input.num-big')!;
    app.type(box, text);
    expect(box.style.width).toBe(width);
  });

  it('swaps the boxes with the mode and keeps both values', () => {
    const app = simple();
    app.type(app.q('.inputbox input.num-big'), '25');
    app.clickText('Delay');
    expect([...app.q('.inputbox')!.children].map((el) => el.className || el.tagName)).toEqual(['lbl', 'num-big', 'lbl']);
    expect(app.q('.inputbox')?.textContent).toBe('Everymilliseconds');
    expect(app.q<HTMLInputElement>('.inputbox input')?.value).toBe('100');
    expect(app.q<HTMLInputElement>('.inputbox input')?.getAttribute('inputmode')).toBe('decimal');
    app.clickText('Rate');
    expect(app.q<HTMLInputElement>('.inputbox input')?.value).toBe('25');
    expect(app.lastSent()).toMatchObject({ rateMode: 'rate', rate: 25, delayMs: 100 });
  });

  it('lists the seven units in order and sends the chosen one', () => {
    const app = simple();
    const dropdown = app.q('.inputbox .dropdown')!;
    expect(app.shown(dropdown)).toBe('Second');
    app.click(dropdown.querySelector('[role="combobox"]'));
    expect(app.qa('.inputbox [role="option"]').map((o) => o.textContent)).toEqual([
      'Second', 'Minute', 'Hour', 'Day', 'Week', 'Month', 'Year',
    ]);
    app.click(app.qa('.inputbox [role="option"]')[5]!);
    expect(app.lastSent().unit).toBe('mo');
    expect(app.shown(dropdown)).toBe('Month');
  });
});

describe('the cadence note', () => {
  it.each([
    ['rate 10 per second', { rate: 10, unit: 's' }, 'Interval 0s \u00a0 / \u00a0 10.00 CPS'],
    ['rate 1 per minute', { rate: 1, unit: 'm' }, 'Interval 1m \u00a0 / \u00a0 0.02 CPS'],
    ['rate 1 per day', { rate: 1, unit: 'd' }, 'Interval 1d \u00a0 / \u00a0 0.00 CPS'],
    ['delay 1500', { rateMode: 'delay', delayMs: 1500 }, 'Interval 1s \u00a0 / \u00a0 0.67 CPS'],
    ['delay 8000', { rateMode: 'delay', delayMs: 8000 }, 'Interval 8s \u00a0 / \u00a0 0.13 CPS'],
    ['rate 0', { rate: 0 }, 'Interval 0s'],
  ])('%s', (_name, cfg, note) => {
    const app = simple(cfg);
    expect(app.q('.cad-note')?.textContent).toBe(note);
    expect(app.qa('.cad-note b').length).toBe(note.includes('CPS') ? 2 : 1);
  });

  it.each([
    ['10,000 a second with the offset on', { rate: 10000 }, false],
    ['10,000 a second with the offset off', { rate: 10000, cpsOffsetEnabled: false }, false],
    ['10,000.5 a second with the offset off', { rate: 10000.5, cpsOffsetEnabled: false }, true],
    ['10,000 a second raised by the offset', { rate: 10000, cpsOffset: 0.5 }, true],
    ['123,456,789,012 a second', { rate: 123456789012 }, true],
    ['1,000,000 a minute', { rate: 1000000, unit: 'm' }, true],
    ['600,000 a minute', { rate: 600000, unit: 'm', cpsOffsetEnabled: false }, false],
    ['a delay of 0.1 ms', { rateMode: 'delay', delayMs: 0.1 }, false],
    ['a delay of 0.05 ms', { rateMode: 'delay', delayMs: 0.05 }, true],
  ])('says a run holds %s at the fastest rate: %s', (_name, cfg, held) => {
    const app = simple(cfg);
    const note = app.q('.cad-note')!;
    if (held) {
      expect([note.className, note.textContent]).toEqual([
        'cad-note held',
        'Faster than a run goes: held at 10,000 CPS, 0.1 ms apart',
      ]);
    } else {
      expect(note.className).toBe('cad-note');
    }
  });

  it('says so as soon as a typed rate or a unit goes past the fastest rate', () => {
    const app = simple();
    app.type(app.q('.inputbox input.num-big'), '1000000');
    expect(app.q('.cad-note.held')).not.toBeNull();
    app.choose(app.q('.inputbox .dropdown'), 'Hour');
    expect(app.q('.cad-note.held')).toBeNull();
  });

  it('shows only the interval while the delay box is empty', () => {
    const app = simple({ rateMode: 'delay' });
    app.type(app.q('.inputbox input.num-big'), '');
    expect(app.q('.cad-note')?.textContent).toBe('Interval 0s');
  });

  it('reads the interval from the boxes as they stand', () => {
    const app = simple({ rateMode: 'delay' });
    app.type(app.q('.inputbox input.num-big'), '1500.');
    expect(app.q('.cad-note')?.textContent).toBe('Interval 1s \u00a0 / \u00a0 0.67 CPS');
  });
});

describe('hotkey, activation, input and click type', () => {
  it('sends every choice, also one already made', () => {
    const app = simple();
    const sent = app.bridge.configs.length;
    app.clickText('Hold');
    app.clickText('Hold');
    app.clickText('Double');
    app.choose(app.q('.field .dropdown'), 'Middle');
    expect(app.bridge.configs.length).toBe(sent + 4);
    expect(app.lastSent()).toMatchObject({ mode: 'hold', clickType: 'double', button: 'middle' });
    expect(app.q('.deck-hint')?.textContent).toBe('Press F6 to hold anywhere');
  });

  it('swaps the button dropdown for the key row and back, keeping the button', () => {
    const app = simple({ button: 'right' });
    const headings = () => app.qa('.section-title').map((el) => el.textContent);
    expect(headings()).toEqual(['Cadence', 'Hotkey', 'Activation', 'Input', 'Button', 'Click Type', 'Click At']);
    app.clickText('Key');
    // A key goes to the focused window wherever the pointer is: no Click At,
    // and Click Type is the heading of its card with its switch beside it.
    expect(headings()).toEqual(['Cadence', 'Hotkey', 'Activation', 'Input', 'Key', 'Click Type']);
    const clickType = app.qa('.panel-anim > .card').at(-1)!;
    expect([clickType.childElementCount, clickType.querySelector('.section-head > .seg')?.textContent]).toEqual([
      1,
      'SingleDouble',
    ]);
    expect(app.q('.key-row .capture')?.textContent).toBe('Set key');
    expect(app.q<HTMLButtonElement>('.case-btn')?.disabled).toBe(true);
    expect(app.lastSent()).toMatchObject({ inputType: 'keyboard', button: 'right' });
    app.clickText('Mouse');
    expect(app.shown(app.q('.field .dropdown'))).toBe('Right');
  });

  it.each([
    [65, false, false, 'a'],
    [90, true, false, 'A'],
    [49, false, true, 'a'],
    [112, false, true, 'a'],
    [32, false, true, 'a'],
  ])('with key code %s (upper %s) the case button is disabled: %s, reads %s', (keyVk, keyUpper, disabled, text) => {
    const app = simple({ inputType: 'keyboard', keyVk, keyLabel: 'K', keyUpper });
    const button = app.q<HTMLButtonElement>('.case-btn')!;
    expect([button.disabled, button.textContent, button.title]).toEqual([disabled, text, 'Letter case']);
  });

  it('turns the letter case over with each click', () => {
    const app = simple({ inputType: 'keyboard', keyVk: 65, keyLabel: 'A' });
    app.click(app.q('.case-btn'));
    expect(app.lastSent().keyUpper).toBe(true);
    expect(app.q('.case-btn')?.className).toBe('case-btn upper');
    app.click(app.q('.case-btn'));
    expect(app.lastSent().keyUpper).toBe(false);
  });

  it('reads "Set" on the hotkey button when the stored label is empty', () => {
    const app = simple({ hotkeyLabel: '' });
    expect(app.q('.capture')?.textContent).toBe('Set');
    expect(app.q('.deck-hint b')?.textContent).toBe('-');
  });
});

describe('clicking at points', () => {
  const card = (app: ReturnType<typeof simple>) =>
    app.qa('.field').find((el) => el.querySelector('.section-title')?.textContent === 'Click At');
  const boxes = (app: ReturnType<typeof simple>) => app.qa<HTMLInputElement>('.point-row input.coord');

  it('clicks at the cursor by default, also for a record stored before points', () => {
    const app = simple({ rate: 20 });
    expect(card(app)?.querySelector('button.active')?.textContent).toBe('At the cursor');
    expect(app.q('.point-list')).toBeNull();
    expect([app.lastSent().clickAt, app.lastSent().points]).toEqual(['cursor', []]);
  });

  it('adds, types and removes points, sending each change', () => {
    const app = simple();
    app.clickText('At points');
    expect([app.lastSent().clickAt, app.lastSent().points]).toEqual(['points', []]);
    app.clickText('+ Add point');
    app.clickText('+ Add point');
    expect(app.lastSent().points).toEqual([{ x: 100, y: 100 }, { x: 120, y: 120 }]);
    app.type(boxes(app)[2]!, '1650');
    app.type(boxes(app)[3]!, '-');
    expect(boxes(app)[3]!.value).toBe('-');
    expect(app.lastSent().points).toEqual([{ x: 100, y: 100 }, { x: 1650, y: 120 }]);
    app.type(boxes(app)[3]!, '-4x0');
    expect(app.lastSent().points).toEqual([{ x: 100, y: 100 }, { x: 1650, y: -40 }]);
    app.click(app.view.getByTitle('Remove point 1'));
    expect(app.cfg().points).toEqual([{ x: 1650, y: -40 }]);
    expect(boxes(app).map((box) => box.value)).toEqual(['1650', '-40']);
  });

  it('keeps a typed coordinate within the reach of a screen, and the box shows what is sent', () => {
    const app = simple({ clickAt: 'points', points: [{ x: 5, y: 6 }] });
    app.type(boxes(app)[0]!, '40000');
    app.type(boxes(app)[1]!, '-70000');
    expect(boxes(app).map((box) => box.value)).toEqual(['32767', '-32767']);
    expect(app.lastSent().points).toEqual([{ x: 32767, y: -32767 }]);
  });

  it('picks a point on the screen into its row, and a cancelled pick changes nothing', async () => {
    const app = simple({ clickAt: 'points', points: [{ x: 1, y: 2 }, { x: 3, y: 4 }] });
    app.bridge.picks.push({ x: 640, y: 360 });
    app.click(app.view.getByTitle('Pick point 2 on the screen'));
    expect(app.view.getByTitle('Pick point 2 on the screen').textContent).toBe('Click anywhere');
    await app.settle();
    expect(app.lastSent().points).toEqual([{ x: 1, y: 2 }, { x: 640, y: 360 }]);
    expect(boxes(app).map((box) => box.value)).toEqual(['1', '2', '640', '360']);
    app.click(app.view.getByTitle('Pick point 1 on the screen'));
    await app.settle();
    expect(app.cfg().points).toEqual([{ x: 1, y: 2 }, { x: 640, y: 360 }]);
    expect(app.bridge.log.filter((entry) => entry === 'pickPoint')).toHaveLength(2);
    expect(app.view.getByTitle('Pick point 1 on the screen').textContent).toBe('Pick');
  });

  it('leaves malformed stored points out of the list and of what it sends, and hides the card for Key input', () => {
    const app = simple({ clickAt: 'points', points: [{ x: 5, y: 6 }, { x: 'a' }, null] });
    expect(boxes(app).map((box) => box.value)).toEqual(['5', '6']);
    expect(app.lastSent().points).toEqual([{ x: 5, y: 6 }]);
    app.clickText('Key');
    expect(card(app)).toBeUndefined();
  });
});
