// The list of points a run at points clicks, as the Simple tab edits it.
import type { Config, Point } from './config';

const int32 = (value: unknown): value is number =>
  typeof value === 'number' && Number.isInteger(value) && value >= -2147483648 && value <= 2147483647;

/**
 * The points of a record that the engine can take: a stored or hand-edited
 * record may hold anything there, and the engine refuses a record with a
 * malformed list as a whole, so such entries are left out.
 */
export function pointsOf(cfg: Partial<Pick<Config, 'points'>>): Point[] {
  const list: unknown = cfg.points;
  if (!Array.isArray(list)) return [];
  return list
    .filter((p): p is Point => typeof p === 'object' && p !== null && int32((p as Point).x) && int32((p as Point).y))
    .map(({ x, y }) => ({ x, y }));
}

/**
 * The farthest a point lies from the primary monitor's corner on any screen:
 * X11's coordinates have 16 bits, and a point beyond them would wrap onto
 * another place. The engine refuses, when a run starts, a point on none of
 * the monitors there are.
 */
export const farthestPixel = 32767;

/** The whole pixel a coordinate box holds, or null while its text is not one (empty, a lone minus). */
export function coordinate(text: string): number | null {
  if (!/^-?\d{1,5}$/.test(text)) return null;
  const value = Number(text);
  return Math.abs(value) <= farthestPixel ? value : null;
}

/** Only what a coordinate can hold: a leading minus and digits, within the reach of a screen. */
export function coordinateText(typed: string): string {
  const negative = typed.trimStart().startsWith('-');
  const digits = typed.replace(/\D/g, '').replace(/^0+(?=\d)/, '');
  const kept = digits.length > 5 || Number(digits) > farthestPixel ? String(farthestPixel) : digits;
  return negative ? `-${kept}` : kept;
}

/** A new point: beside the last one, so it is seen as a new row, or near the corner of an empty list. */
export function withNewPoint(points: readonly Point[]): Point[] {
  const last = points.at(-1);
  return [...points, last ? { x: last.x + 20, y: last.y + 20 } : { x: 100, y: 100 }];
}

export function withPoint(points: readonly Point[], index: number, point: Point): Point[] {
  return points.map((p, i) => (i === index ? { ...point } : p));
}

export function withoutPoint(points: readonly Point[], index: number): Point[] {
  return points.filter((_, i) => i !== index);
}
