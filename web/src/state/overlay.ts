// A stored record laid over the record of its defaults.

/** The kind of a JSON value: null, a list, an object, a text, a number or a boolean. */
function kindOf(value: unknown): string {
  if (value === null) return 'null';
  return Array.isArray(value) ? 'array' : typeof value;
}

/**
 * A stored record laid over its defaults, in the defaults' key order: a
 * stored member of its default's kind wins, one of another kind gives way to
 * the default (a text where a number belongs would stop the engine taking
 * the record at all), and members the defaults lack stay as they are. A
 * default of null takes a stored value of any kind; a stored list or object
 * is taken whole, its contents left to the record's own rules.
 */
export function overlay<T extends object>(defaults: T, stored: Readonly<Record<string, unknown>>): T {
  const fitting = Object.entries(stored).filter(([key, value]) => {
    if (!Object.hasOwn(defaults, key)) return true;
    const fallback: unknown = (defaults as Record<string, unknown>)[key];
    return fallback === null || kindOf(value) === kindOf(fallback);
  });
  // fromEntries defines each key as data, so a stored "__proto__" stays a plain member.
  return { ...defaults, ...Object.fromEntries(fitting) };
}
