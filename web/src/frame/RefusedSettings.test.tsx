import { fireEvent } from '@testing-library/preact';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { failureText } from '../bridge';
import { startApp } from '../testing/appHarness';

beforeEach(() => {
  vi.useFakeTimers();
  return () => vi.useRealTimers();
});

const refusal =
  'set_config: argument "config" is not a valid configuration record: field "rate" must be a number, got "10"';

describe('RefusedSettings', () => {
  it('shows the engine\'s refusal on every tab until a later record is taken', async () => {
    const app = startApp();
    app.finishLoader();
    app.bridge.configRefusal = refusal;
    fireEvent.click(app.view.getByText('Hold'));
    await app.settle();
    expect(app.lastSent().mode).toBe('hold');
    for (const tab of ['Simple', 'Advanced', 'Zones', 'Settings'] as const) {
      app.open(tab);
      const notice = app.q('.refused-settings');
      expect(notice?.getAttribute('role')).toBe('alert');
      expect(notice?.querySelector('.refusal-reason')?.textContent).toBe(refusal);
    }

    app.bridge.configRefusal = null;
    app.open('Simple');
    fireEvent.click(app.view.getByText('Toggle'));
    await app.settle();
    expect(app.lastSent().mode).toBe('toggle');
    expect(app.q('.refused-settings')).toBeNull();
  });
});

describe('failureText', () => {
  it.each([
    ['an error', new Error('refused'), 'refused'],
    ['a text', 'refused', 'refused'],
    ['an object with a message', { message: 'refused' }, 'refused'],
    ['an empty message', new Error(''), 'no reason was given'],
    ['nothing', undefined, 'no reason was given'],
    ['null', null, 'no reason was given'],
    ['a message that is not a text', { message: 5 }, 'no reason was given'],
  ])('reads %s', (_name, error, text) => {
    expect(failureText(error)).toBe(text);
  });
});
