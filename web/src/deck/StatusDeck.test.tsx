import { render } from '@testing-library/preact';
import { describe, expect, it } from 'vitest';
import { bigFigure, StatusDeck, type StatusDeckProps } from './StatusDeck';

const idle: StatusDeckProps = {
  running: false,
  count: 0,
  elapsed: 0,
  derivedCps: 10,
  runLevel: 0,
  hotkeyLabel: 'F6',
  mode: 'toggle',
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
});
