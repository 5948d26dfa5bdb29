// The engine's status: asked for at once, then every 100 ms while it can
// change by itself (a run goes on, or no answer has yet said the engine is
// idle), whether or not the last request was answered. While the engine is
// idle the page asks only when the window shell says the status changed (a
// run that the hotkey started, a refused start); while the page is hidden
// (the window minimised) it asks for nothing, and asks once when it shows.
//
// A run's figures (the count, the elapsed time, the measured rate) are drawn
// at most four times a second, as the eye reads them: every drawing of the
// page is painted on the CPU, so drawing each of ten statuses a second was
// most of what a run cost with the window open. What a status says beyond
// its figures (a run began or ended, its message, its rate) is drawn at once,
// with the figures of the same answer.
import { useEffect, useState } from 'preact/hooks';
import type { Bridge } from '../bridge';
import { initialStatus, sameStatus, type Status } from '../state/status';

/** How often the engine's status is asked for while it can change, in milliseconds. */
export const statusPollInterval = 100;

/** How long a run's figures stay drawn before newer ones are, in milliseconds. */
export const figureInterval = 250;

/** Whether the answer differs from the one shown in a run's figures alone. */
function figuresOnly(shown: Readonly<Status>, answer: Readonly<Status>): boolean {
  return (
    shown.running &&
    answer.running &&
    shown.message === answer.message &&
    shown.targetCps === answer.targetCps &&
    shown.intervalMs === answer.intervalMs
  );
}

export function useStatusPoll(bridge: Bridge): Status {
  const [status, setStatus] = useState<Status>(initialStatus);
  useEffect(() => {
    let alive = true;
    let idle = false;
    let timer: ReturnType<typeof setInterval> | undefined;
    // The answer drawn last, the newest one held back meanwhile, and the
    // time the figures drawn last keep the place.
    let shown: Status = initialStatus;
    let held: Status | undefined;
    let resting: ReturnType<typeof setTimeout> | undefined;
    const draw = (answer: Status): void => {
      held = undefined;
      if (sameStatus(shown, answer)) return;
      // An answer equal to the one shown changes nothing, so the page is
      // not drawn again while the engine is idle.
      shown = answer;
      setStatus(answer);
      if (resting !== undefined) clearTimeout(resting);
      resting = setTimeout(() => {
        resting = undefined;
        if (alive && held) draw(held);
      }, figureInterval);
    };
    const receive = (answer: Status): void => {
      if (resting !== undefined && figuresOnly(shown, answer)) held = answer;
      else draw(answer);
    };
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
          receive(answer);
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
      if (resting !== undefined) clearTimeout(resting);
      unwatch();
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [bridge]);
  return status;
}
