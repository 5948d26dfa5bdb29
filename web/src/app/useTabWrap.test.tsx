import { render } from '@testing-library/preact';
import { describe, expect, it } from 'vitest';
import { tabStops, wrapTarget } from './useTabWrap';

describe('Tab at the ends of the page', () => {
  function page() {
    const { container } = render(
      <div>
        <button type="button">first</button>
        <input aria-label="box" />
        <button type="button" disabled>
          disabled
        </button>
        <span tabIndex={-1}>not a stop</span>
        <button type="button">last</button>
      </div>,
    );
    // happy-dom lays nothing out: every element counts as shown.
    return { container, stops: tabStops(container) };
  }

  it('stops at the enabled controls in document order', () => {
    const { stops } = page();
    expect(stops.map((el) => el.textContent || el.getAttribute('aria-label'))).toEqual(['first', 'box', 'last']);
  });

  it.each([
    ['Tab from the last', 'last', false, 'first'],
    ['Shift+Tab from the first', 'first', true, 'last'],
    ['Tab from the first', 'first', false, null],
    ['Shift+Tab from the last', 'last', true, null],
  ])('%s goes to %s', (_name, from, backwards, to) => {
    const { stops } = page();
    const start = stops.find((el) => el.textContent === from)!;
    expect(wrapTarget(stops, start, backwards)?.textContent ?? null).toBe(to);
  });

  it('leaves Tab alone from where no control has the focus', () => {
    const { stops } = page();
    expect(wrapTarget(stops, document.body, false)).toBeNull();
    expect(wrapTarget([], null, false)).toBeNull();
  });
});
