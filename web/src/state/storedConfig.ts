// A configuration record read from storage, its own or a preset's, made one
// the engine takes: a hand-edited, damaged or older record may hold anything,
// and the engine refuses a record with one unfit member as a whole, and with
// it every later change.
import { type Config, defaultConfig } from './config';
import { pointsOf } from './points';
import { withUsableScatter } from './scatter';
import { overlay } from './overlay';

/**
 * The members the engine keeps as unsigned whole numbers, with the first
 * number each cannot hold: key codes take 32 bits, the click limit 64.
 */
const wholeNumberEnds = { keyVk: 2 ** 32, hotkeyVk: 2 ** 32, clickLimit: 2 ** 64 } as const;

/**
 * How deeply a member's value may nest its lists and objects: the engine
 * takes a command message nested at most 64 levels deep, and a member of the
 * configuration sits three levels down in it ({cmd, args: {config: {member: ...}}}).
 */
export const maxMemberDepth = 61;

/** Whether `value` nests lists and objects more than `levels` deep (a number or text nests none). */
function nestsDeeperThan(value: unknown, levels: number): boolean {
  if (typeof value !== 'object' || value === null) return false;
  if (levels === 0) return true;
  return Object.values(value).some((inner) => nestsDeeperThan(inner, levels - 1));
}

/**
 * The stored record laid over the defaults (a member of the wrong kind
 * takes its default, unknown members stay), with its key codes and click
 * limit whole numbers in their range, else their defaults, and only the
 * usable points of its list and its usable scatter members. An unknown
 * member nested too deeply for the engine to take the record is left out.
 */
export function configOf(stored: Readonly<Record<string, unknown>>): Config {
  const takeable = Object.entries(stored).filter(
    ([key, value]) => Object.hasOwn(defaultConfig, key) || !nestsDeeperThan(value, maxMemberDepth),
  );
  const cfg = overlay<Config>(defaultConfig, Object.fromEntries(takeable));
  for (const [member, end] of Object.entries(wholeNumberEnds) as [keyof typeof wholeNumberEnds, number][]) {
    const value = cfg[member];
    if (!Number.isInteger(value) || value < 0 || value >= end) cfg[member] = defaultConfig[member];
  }
  return withUsableScatter({ ...cfg, points: pointsOf(cfg) });
}
