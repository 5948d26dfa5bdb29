// Key capture: while a capture is under way the engine's hotkey watcher
// stays quiet, and the next suitable key press anywhere in the window is
// recorded. Ending it (a recorded key, Escape, the other target, the page
// going away) removes the listener and tells the engine before the new
// configuration is stored and sent.
import { useLayoutEffect } from 'preact/hooks';
import { type Bridge, quietly } from '../bridge';
import { type CaptureTarget, captureOutcome } from '../capture/capture';
import type { Config } from '../state/config';

export function useKeyCapture(
  bridge: Bridge,
  capturing: CaptureTarget | null,
  setCapturing: (target: CaptureTarget | null) => void,
  patch: (change: Partial<Config>) => void,
): void {
  // A layout effect, so the listener is in place from the moment the button
  // reads "Press keys...".
  useLayoutEffect(() => {
    if (!capturing) return undefined;
    quietly(bridge.setCapturing(true));
    const onKeyDown = (event: KeyboardEvent): void => {
      // The press belongs to the capture alone: no typing, no focus move,
      // no button or page shortcut acting on it as well.
      event.preventDefault();
      event.stopPropagation();
      const outcome = captureOutcome(event, capturing);
      if (outcome.kind === 'continue') return;
      if (outcome.kind === 'record') patch(outcome.change);
      setCapturing(null);
    };
    let ended = false;
    const end = (): void => {
      if (ended) return;
      ended = true;
      window.removeEventListener('keydown', onKeyDown, true);
      window.removeEventListener('pagehide', end);
      quietly(bridge.setCapturing(false));
    };
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('pagehide', end);
    return end;
  }, [bridge, capturing, setCapturing, patch]);
}
