import { fireEvent, render } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { bigFigure, StatusDeck, type StatusDeckProps } from './StatusDeck';

const idle: StatusDeckProps = {
  running: false,
  count: 0,
  elapsed: 0,
  derivedCps: 10,
  runLevel: 0,
  hotkeyLabel: 'F6',
  mode: 'toggle',
  reason: '',
  rateLine: '',
  onRun: () => undefined,
};

function read(props: Partial<StatusDeckProps>) {
  const { container } = render(<StatusDeck {...idle} {...props} />);
  const text = (selector: string) => container.querySelector(selector)?.textContent;
  return {
    deck: container.querySelector('.card.deck'),
    big: text('.cps-big'),
    pill: text('.deck-status'),
    clicks: container.querySelectorAll('.ds-v')[0]?.textContent,
    elapsed: container.querySelectorAll('.ds-v')[1]?.textContent,
    hint: text('.deck-hint'),
    reason: text('.deck-reason'),
    bold: text('.deck-hint b'),
    container,
  };
}

describe('StatusDeck', () => {
  it.each([
    ['page start', {}, '0.0', 'Idle', '0', '0s'],
    ['idle after a run', { count: 512, elapsed: 51.2 }, '0.0', 'Idle', '512', '51s'],
    ['running 1 h 2 min 5 s', { running: true, runLevel: 1, count: 1234567, elapsed: 3725.2 }, '10.0', 'Running', (1234567).toLocaleString(), '1h 2m 5s'],
    ['running at 200 per second', { running: true, runLevel: 1, derivedCps: 200 }, '200', 'Running', '0', '0s'],
    ['running at 0.5 per second', { running: true, runLevel: 1, derivedCps: 0.5 }, '0.5', 'Running', '0', '0s'],
    ['elapsed 59.6 s', { running: true, runLevel: 1, elapsed: 59.6 }, '10.0', 'Running', '0', '1m'],
    ['halfway up the easing', { running: true, runLevel: 0.875 }, '8.8', 'Running', '0', '0s'],
    ['idle at 200 per second', { derivedCps: 200 }, '0', 'Idle', '0', '0s'],
  ])('%s', (_name, props, big, pill, clicks, elapsed) => {
    const deck = read(props);
    expect([deck.big, deck.pill, deck.clicks, deck.elapsed]).toEqual([big, pill, clicks, elapsed]);
  });

  it('lights the pill and the figure while running', () => {
    const { container } = read({ running: true, runLevel: 1 });
    expect(container.querySelector('.deck-status')?.className).toBe('deck-status on');
    expect(container.querySelector('.deck-status > .dot')).not.toBeNull();
    expect(container.querySelector('.cps-big')?.className).toBe('cps-big live');
    expect(container.querySelector('.cps-label')?.textContent).toBe('clicks / second');
    expect([...container.querySelectorAll('.ds-k')].map((el) => el.textContent)).toEqual(['Clicks', 'Elapsed']);
  });

  // The blink is held and moved with each status, so it draws nothing of its own.
  it.each([
    ['running, 550 ms into the run', { running: true, blinkAt: 550 }, '-550ms'],
    ['running, no time given', { running: true }, ''],
    ['idle', { blinkAt: 550 }, ''],
  ])('the dot blinks with the statuses: %s', (_name, props, delay) => {
    const { container } = read(props);
    expect(container.querySelector<HTMLElement>('.deck-status > .dot')?.style.animationDelay).toBe(delay);
  });

  it.each([
    [{}, 'Press F6 to toggle anywhere', 'F6'],
    [{ hotkeyLabel: 'Ctrl + F8', mode: 'hold' }, 'Press Ctrl + F8 to hold anywhere', 'Ctrl + F8'],
    [{ hotkeyLabel: '' }, 'Press - to toggle anywhere', '-'],
  ])('hint for %o', (props, hint, bold) => {
    const deck = read(props);
    expect([deck.hint, deck.bold]).toEqual([hint, bold]);
  });

  it('keeps the decimals of the configured rate during the easing', () => {
    expect([bigFigure(150, 0.5), bigFigure(99.9, 0.5), bigFigure(100, 0)]).toEqual(['75', '50.0', '0']);
  });

  it.each([
    [1 / 31556952, 1, '0.0'],
    [9999, 1, '9999'],
    [10000, 1, '10.0k'],
    [12345, 1, '12.3k'],
    [12345, 0.5, '6.2k'],
    [12345, 0, '0'],
    [999999, 1, '1000k'],
    [1e6, 1, '1.00M'],
    [1e7, 1, '10.0M'],
    [123456789012, 1, '123G'],
    [123456789012, 0.875, '108G'],
    [2.5e15, 1, '2.50P'],
    [9.99e20, 1, '999E'],
    [1e21, 1, '1.0e21'],
    [1.234e300, 1, '1.2e300'],
    [Infinity, 1, '\u221e'],
    [Infinity, 0, '0'],
  ])('%s clicks per second at level %s reads %s', (cps, level, text) => {
    expect(bigFigure(cps, level)).toBe(text);
  });

  it('keeps the reason line in the deck, empty, when there is nothing to say', () => {
    const { container } = read({});
    const line = container.querySelector('.deck-status + .deck-reason');
    expect([line?.textContent, line?.getAttribute('role')]).toEqual(['', 'status']);
    expect(read({ reason: 'Reached 5 clicks' }).reason).toBe('Reached 5 clicks');
  });
});

describe('the Start/Stop button', () => {
  const button = (container: Element) => container.querySelector<HTMLButtonElement>('.run-btn')!;
  // detail is the number of pointer presses behind a click: 0 from the keyboard.
  const press = (container: Element, detail: number) => fireEvent.click(button(container), { detail });

  it('starts while idle and stops while running, naming the hotkey as the hint does', () => {
    const onRun = vi.fn();
    const { container, rerender } = render(<StatusDeck {...idle} onRun={onRun} />);
    expect([button(container).textContent, button(container).className]).toEqual(['Start (F6)', 'run-btn']);
    press(container, 1);
    rerender(<StatusDeck {...idle} onRun={onRun} running={true} runLevel={1} />);
    expect([button(container).textContent, button(container).className]).toEqual(['Stop (F6)', 'run-btn on']);
    // The run's own clicks land on the button the pointer rests on.
    press(container, 1);
    press(container, 1);
    expect(onRun.mock.calls).toEqual([['start']]);
    // Enter or Space stops it at once; so does a click once the pointer comes back.
    press(container, 0);
    fireEvent.pointerEnter(button(container));
    press(container, 1);
    expect(onRun.mock.calls).toEqual([['start'], ['stop'], ['stop']]);
  });

  it.each([
    ['Ctrl + Shift + F8', 'Start (Ctrl + Shift + F8)'],
    ['', 'Start'],
  ])('names the hotkey %j', (hotkeyLabel, label) => {
    const { container } = render(<StatusDeck {...idle} hotkeyLabel={hotkeyLabel} />);
    expect(button(container).textContent).toBe(label);
  });

  it('takes no click after a stop until the pointer has left and come back', () => {
    const onRun = vi.fn();
    const { container, rerender } = render(<StatusDeck {...idle} onRun={onRun} running={true} />);
    fireEvent.pointerEnter(button(container));
    // The run's click, then the user's, which lands on Start once the page has seen the stop.
    press(container, 1);
    rerender(<StatusDeck {...idle} onRun={onRun} />);
    press(container, 1);
    expect(onRun.mock.calls).toEqual([['stop']]);
    fireEvent.pointerLeave(button(container));
    fireEvent.pointerEnter(button(container));
    press(container, 1);
    expect(onRun.mock.calls).toEqual([['stop'], ['start']]);
  });

  it('forgets the pointer coming onto it when the next run begins', () => {
    const onRun = vi.fn();
    const { container, rerender } = render(<StatusDeck {...idle} onRun={onRun} running={true} />);
    fireEvent.pointerEnter(button(container));
    rerender(<StatusDeck {...idle} onRun={onRun} />);
    rerender(<StatusDeck {...idle} onRun={onRun} running={true} />);
    press(container, 1);
    expect(onRun).not.toHaveBeenCalled();
  });

  it('leaves the focus where it was on a pointer press, so no later Space presses it', () => {
    const { container } = render(<StatusDeck {...idle} />);
    const down = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    button(container).dispatchEvent(down);
    expect(down.defaultPrevented).toBe(true);
  });

  it('shows the rate line under the caption', () => {
    const { container } = render(<StatusDeck {...idle} rateLine="measured 9.80 /s" />);
    expect(container.querySelector('.cps-label + .cps-measured')?.textContent).toBe('measured 9.80 /s');
  });
});
