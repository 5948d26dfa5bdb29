import { describe, expect, it } from 'vitest';
import { coordinate, coordinateText, pointsOf, withNewPoint, withoutPoint, withPoint } from './points';

describe('the points of a record', () => {
  it.each([
    ['absent (a record from before points)', {}, []],
    ['not a list', { points: { x: 1, y: 2 } }, []],
    ['good points, extra keys dropped', { points: [{ x: 5, y: -7, label: 'a' }, { x: 0, y: 0 }] }, [{ x: 5, y: -7 }, { x: 0, y: 0 }]],
    ['malformed entries left out', { points: [null, [1, 2], { x: 1.5, y: 2 }, { x: '3', y: 4 }, { x: 3, y: 4 }, { x: 2 ** 31, y: 0 }] }, [{ x: 3, y: 4 }]],
  ])('%s', (_name, cfg, points) => {
    expect(pointsOf(cfg as never)).toEqual(points);
  });
});

describe('coordinate boxes', () => {
  it.each([
    ['120', 120],
    ['-40', -40],
    ['0', 0],
    ['', null],
    ['-', null],
    ['32767', 32767],
    ['-32767', -32767],
    ['32768', null],
    ['40000', null],
    ['2147483647', null],
    ['1.5', null],
  ])('%j holds %s', (text, value) => {
    expect(coordinate(text)).toBe(value);
  });

  it.each([
    ['12a3', '123'],
    ['-5', '-5'],
    [' -x9', '-9'],
    ['4-2', '42'],
    ['32767', '32767'],
    ['40000', '32767'],
    ['-70000', '-32767'],
    ['12345678901234', '32767'],
    ['0040', '40'],
    ['000', '0'],
  ])('typing %j keeps %j', (typed, kept) => {
    expect(coordinateText(typed)).toBe(kept);
  });
});

describe('editing the list', () => {
  it('adds beside the last point, replaces and removes by place', () => {
    const one = withNewPoint([]);
    expect(one).toEqual([{ x: 100, y: 100 }]);
    const two = withNewPoint(one);
    expect(two).toEqual([{ x: 100, y: 100 }, { x: 120, y: 120 }]);
    expect(withPoint(two, 1, { x: 7, y: 8 })).toEqual([{ x: 100, y: 100 }, { x: 7, y: 8 }]);
    expect(withoutPoint(two, 0)).toEqual([{ x: 120, y: 120 }]);
    expect(two).toEqual([{ x: 100, y: 100 }, { x: 120, y: 120 }]);
  });
});
