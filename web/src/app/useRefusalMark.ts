// Which settings the engine's last refusal of a start was about: a refusal
// ("Rate must be greater than 0", a point in a failsafe corner) is shown
// only while the page holds the settings it was given for, and goes as soon
// as they change.
import { useCallback, useMemo, useRef, useState } from 'preact/hooks';
import { markMessage, type RefusalMark } from '../deck/reason';
import type { Config } from '../state/config';

export interface RefusalWatch {
  /** Whether the engine's message, if a refusal, was given for the settings of now. */
  current: boolean;
  /** The answer to a start the page asked for: a refusal in it is about the settings of now, even if it repeats the last. */
  answered: (message: string) => void;
}

export function useRefusalMark(message: string, cfg: Config): RefusalWatch {
  const settings = useMemo(() => JSON.stringify(cfg), [cfg]);
  const latest = useRef(settings);
  latest.current = settings;
  const mark = useRef<RefusalMark | null>(null);
  const [, redraw] = useState(0);
  mark.current = markMessage(mark.current, message, settings);
  const answered = useCallback((said: string) => {
    mark.current = { message: said, settings: latest.current };
    redraw((n) => n + 1);
  }, []);
  return { current: mark.current.settings === settings, answered };
}
