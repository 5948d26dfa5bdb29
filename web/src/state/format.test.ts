import { describe, expect, it } from 'vitest';
import { formatDuration, leadingNumber, leadingWhole, numberText } from './format';

describe('formatDuration', () => {
  it.each([
    [0, '0s'],
    [-5, '0s'],
    [Infinity, '0s'],
    [Number.NaN, '0s'],
    [0.1, '0s'],
    [1.9, '1s'],
    [61, '1m 1s'],
    [3600, '1h'],
    [3605, '1h 5s'],
    [90061.5, '1d 1h 1m 1s'],
    [31556952, '1y'],
    [2629746 + 604800 * 2, '1mo 2w'],
    [31556952 + 2629746 + 604800 + 86400 + 3600 + 60 + 1, '1y 1mo 1w 1d 1h 1m 1s'],
  ])('%s seconds read %s', (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text);
  });
});

describe('numberText', () => {
  it.each([
    [10, '10'],
    [2.5, '2.5'],
    [0.1, '0.1'],
    [-0.2, '-0.2'],
    [-0, '0'],
    [1000, '1000'],
  ])('%s reads %s', (value, text) => {
    expect(numberText(value)).toBe(text);
  });
});

describe('reading numbers from typed text', () => {
  it.each([
    ['12.5', 12.5],
    ['1.2.3', 1.2],
    ['.5', 0.5],
    ['007', 7],
    ['', 0],
    ['.', 0],
  ])('%j reads %s as a float', (text, value) => {
    expect(leadingNumber(text)).toBe(value);
  });

  it.each([
    ['1000', 1000],
    ['007', 7],
    ['', 0],
  ])('%j reads %s as a whole number', (text, value) => {
    expect(leadingWhole(text)).toBe(value);
  });
});
