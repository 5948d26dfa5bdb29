import { describe, expect, it } from 'vitest';
import { defaultConfig } from '../state/config';
import { startInputs } from '../state/inputs';
import { resumeOf } from './resume';

const start = startInputs(defaultConfig);

describe('the snapshot a page loaded again is handed', () => {
  it.each([
    ['nothing', undefined, null],
    ['a text', '{"tab":"zones"}', null],
    ['a list', ['zones'], null],
    ['an empty record', {}, { tab: 'simple', inputs: start, pinned: false, scroll: 0 }],
    [
      'a whole one',
      { tab: 'zones', inputs: { ...start, rateText: '12.', timeUnit: 'm' }, pinned: true, scroll: 140 },
      { tab: 'zones', inputs: { ...start, rateText: '12.', timeUnit: 'm' }, pinned: true, scroll: 140 },
    ],
    [
      'parts of other kinds, each left as at a start',
      { tab: 'elsewhere', inputs: { rateText: 12, varOn: 'yes', timeUnit: 'd', extra: 'x' }, pinned: 1, scroll: -5 },
      { tab: 'simple', inputs: start, pinned: false, scroll: 0 },
    ],
    ['a scroll that is no number', { tab: 'settings', scroll: Number.NaN }, { tab: 'settings', inputs: start, pinned: false, scroll: 0 }],
  ])('%s', (_, given, wanted) => {
    expect(resumeOf(given, start)).toEqual(wanted);
  });
});
