import { describe, expect, it } from 'vitest';
import { overlay } from './overlay';

describe('overlay', () => {
  const defaults = { n: 1, t: 'x', f: false, list: [0], record: { a: 1 }, none: null };
  it.each([
    ['values of their default\'s kind win', { n: 2, t: 'y', f: true }, { n: 2, t: 'y', f: true }],
    ['a list and an object are taken whole', { list: ['a', 'b'], record: { z: 'z' } }, { list: ['a', 'b'], record: { z: 'z' } }],
    ['a list where an object belongs, and the other way', { list: { 0: 1 }, record: [1] }, {}],
    ['null where a value belongs', { n: null, t: null, list: null, record: null }, {}],
    ['a default of null takes any kind', { none: [3] }, { none: [3] }],
  ])('%s', (_name, stored, won) => {
    expect(overlay(defaults, stored)).toEqual({ ...defaults, ...won });
  });
});
