// The engine's status, asked for at once and then on a repeating timer for
// the life of the page, whether or not the last request was answered.
import { useEffect, useState } from 'preact/hooks';
import type { Bridge } from '../bridge';
import { initialStatus, sameStatus, type Status } from '../state/status';

/** How often the engine's status is asked for, in milliseconds. */
export const statusPollInterval = 100;

export function useStatusPoll(bridge: Bridge): Status {
  const [status, setStatus] = useState<Status>(initialStatus);
  useEffect(() => {
    let alive = true;
    const poll = (): void => {
      bridge.getStatus().then(
        (answer) => {
          // An answer equal to the one shown changes nothing, so the page
          // is not drawn again ten times a second while the engine is idle.
          if (alive) setStatus((shown) => (sameStatus(shown, answer) ? shown : answer));
        },
        () => undefined,
      );
    };
    poll();
    const timer = setInterval(poll, statusPollInterval);
    return () => {
      alive = false;
      clearInterval(timer);
    };
  }, [bridge]);
  return status;
}
