// The engine's status: asked for at once, then every 100 ms while it can
// change by itself (a run goes on, or no answer has yet said the engine is
// idle), whether or not the last request was answered. While the engine is
// idle the page asks only when the window shell says the status changed (a
// run that the hotkey started, a refused start); while the page is hidden
// (the window minimised) it asks for nothing, and asks once when it shows.
import { useEffect, useState } from 'preact/hooks';
import type { Bridge } from '../bridge';
import { initialStatus, sameStatus, type Status } from '../state/status';

/** How often the engine's status is asked for while it can change, in milliseconds. */
export const statusPollInterval = 100;

export function useStatusPoll(bridge: Bridge): Status {
  const [status, setStatus] = useState<Status>(initialStatus);
  useEffect(() => {
    let alive = true;
    let idle = false;
    let timer: ReturnType<typeof setInterval> | undefined;
    const hidden = (): boolean => document.hidden;
    // The repeating request runs exactly while the status can change by
    // itself and someone can see it.
    const follow = (): void => {
      const wanted = alive && !idle && !hidden();
      if (wanted && timer === undefined) timer = setInterval(poll, statusPollInterval);
      if (!wanted && timer !== undefined) {
        clearInterval(timer);
        timer = undefined;
      }
    };
    const poll = (): void => {
      bridge.getStatus().then(
        (answer) => {
          if (!alive) return;
          // An answer equal to the one shown changes nothing, so the page
          // is not drawn again while the engine is idle.
          setStatus((shown) => (sameStatus(shown, answer) ? shown : answer));
          idle = !answer.running;
          follow();
        },
        () => undefined,
      );
    };
    const onChange = (): void => {
      if (!hidden()) poll();
    };
    const onVisibility = (): void => {
      onChange();
      follow();
    };
    poll();
    follow();
    const unwatch = bridge.watchStatus(onChange);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      alive = false;
      follow();
      unwatch();
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [bridge]);
  return status;
}
