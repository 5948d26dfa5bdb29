// The page's state that is not in storage, across a new start of its web
// process. While the window stays minimised or hidden the program ends the
// page's process, which holds most of what the program costs; it first asks
// the page for a snapshot (window.strikeloomSnapshot, a JSON text, or null
// while something is under way that must not be cut short: a key capture,
// a point pick) and, when the window shows again, loads the page with it
// (window.strikeloomResume). The settings, the appearance and the presets
// are in storage; the snapshot holds the rest the user would miss: the open
// tab, the number boxes as typed (a text not yet taken), the pinned mark
// and how far the left column is scrolled. The engine's status is asked for
// anew, so the deck shows what happened meanwhile.
import type { TabId } from '../controls/icons';
import type { Inputs } from '../state/inputs';

export interface Resume {
  tab: TabId;
  inputs: Inputs;
  pinned: boolean;
  scroll: number;
}

declare global {
  interface Window {
    strikeloomResume?: unknown;
    strikeloomSnapshot?: () => string | null;
  }
}

const tabs: readonly TabId[] = ['simple', 'advanced', 'zones', 'settings'];

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * The state a snapshot brings back, each part only where it has the form of
 * its kind (any other is left at `start`'s); null when there is none.
 */
export function resumeOf(value: unknown, start: Inputs): Resume | null {
  if (!isRecord(value)) return null;
  const inputs: Record<string, unknown> = { ...start };
  if (isRecord(value.inputs)) {
    for (const [key, kept] of Object.entries(start)) {
      const given = value.inputs[key];
      if (typeof given === typeof kept && (key !== 'timeUnit' || ['s', 'm', 'h'].includes(given as string))) {
        inputs[key] = given;
      }
    }
  }
  const scroll = typeof value.scroll === 'number' && Number.isFinite(value.scroll) ? Math.max(0, value.scroll) : 0;
  return {
    tab: tabs.includes(value.tab as TabId) ? (value.tab as TabId) : 'simple',
    inputs: inputs as unknown as Inputs,
    pinned: value.pinned === true,
    scroll,
  };
}

/** The snapshot the program handed this page as it loaded, once; null on a first start. */
export function takeResume(start: Inputs): Resume | null {
  const given = window.strikeloomResume;
  delete window.strikeloomResume;
  return resumeOf(given, start);
}
