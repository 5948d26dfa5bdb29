import { describe, expect, it } from 'vitest';
import { initialStatus, type Status } from '../state/status';
import { rateLine, rateText } from './measuredRate';

const status = (fields: Partial<Status>): Status => ({ ...initialStatus, ...fields });

describe('the rate line', () => {
  it.each([
    ['before any run', status({}), ''],
    ['a run before its second click', status({ running: true, count: 1, actualCps: 0 }), 'measuring\u2026'],
    ['a run the engine has not measured yet', status({ running: true, count: 5, actualCps: 0 }), 'measuring\u2026'],
    // The page's own estimate from its 100 ms polls read 9.89 to 9.95 here.
    ['a run at 9.8 a second', status({ running: true, count: 12, elapsed: 1.1, actualCps: 9.8 }), 'measured 9.80 /s'],
    ['a run at 99.8 a second', status({ running: true, count: 300, actualCps: 99.8 }), 'measured 99.8 /s'],
    ['a run at the fastest rate', status({ running: true, count: 30000, actualCps: 9999.2 }), 'measured 10,000 /s'],
    // 25 clicks at 19.8 a second: 24 intervals over 1.2121 s, not 25 clicks over the run's time.
    ['after a run', status({ count: 25, elapsed: 1.2121, actualCps: 19.8 }), 'overall 19.8 /s'],
    ['after a run of 21 clicks at 9.8', status({ count: 21, elapsed: 2.04, actualCps: 9.8 }), 'overall 9.80 /s'],
    ['after a run of one click', status({ count: 1, elapsed: 0.2, actualCps: 0 }), ''],
    ['after a run the engine did not measure', status({ count: 3, elapsed: 0.2, actualCps: 0 }), ''],
  ])('%s: %j', (_name, answer, line) => {
    expect(rateLine(answer)).toBe(line);
  });

  it('reads nothing from the counts and times: the engine measures', () => {
    expect(rateLine(status({ running: true, count: 1000, elapsed: 1, actualCps: 50 }))).toBe('measured 50.0 /s');
  });
});

describe('rateText', () => {
  it.each([
    [9.8, '9.80'],
    [9.80392, '9.80'],
    [9.999, '10.0'],
    [99.8, '99.8'],
    [99.96, '100'],
    [123.4, '123'],
    [1234, '1,230'],
    [9876.5, '9,880'],
    [10000, '10,000'],
    [1, '1.00'],
    [0.5, '0.500'],
    [1 / 60, '0.0167'],
    [1 / 31556952, '0.0000000317'],
  ])('%s reads %s', (cps, text) => {
    expect(rateText(cps)).toBe(text);
  });
});
