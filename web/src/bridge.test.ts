import { describe, expect, it } from 'vitest';
import { parseSize } from './bridge';

describe('the size the window had last time', () => {
  it('is read from the window shell’s answer, or is none', () => {
    const cases: [unknown, { width: number; height: number } | null][] = [
      ['{"width":900,"height":640}', { width: 900, height: 640 }],
      [{ width: 900, height: 640 }, { width: 900, height: 640 }],
      ['null', null],
      [null, null],
      [undefined, null],
    ];
    for (const [answer, size] of cases) expect(parseSize(answer)).toEqual(size);
  });

  it('refuses an answer that is not a size', () => {
    for (const answer of [true, '{"width":900}', '{"width":0,"height":640}', '{"width":900.5,"height":640}', '[]']) {
      expect(() => parseSize(answer)).toThrow();
    }
  });
});
