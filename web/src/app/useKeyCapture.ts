// Key capture: while a capture is under way the engine's hotkey watcher
// stays quiet, and the next suitable key press anywhere in the window is
// recorded; a hotkey that would fire while typing is refused, with why, and
// the capture goes on. Ending it (a recorded key, Escape, the other target,
// the window losing the focus, the page going away; App ends it on a tab
// change) removes the listener and tells the engine before the new
// configuration is stored and sent.
import { useLayoutEffect, useState } from 'preact/hooks';
import { type Bridge, quietly } from '../bridge';
import { type CaptureTarget, captureOutcome } from '../capture/capture';
import type { Config } from '../state/config';

export function useKeyCapture(
  bridge: Bridge,
  capturing: CaptureTarget | null,
  setCapturing: (target: CaptureTarget | null) => void,
  patch: (change: Partial<Config>) => void,
): string {
  /** Why the last combination was refused, while the capture goes on. */
  const [refusal, setRefusal] = useState('');
  // A layout effect, so the listener is in place from the moment the button
  // reads "Press keys...".
  useLayoutEffect(() => {
    setRefusal('');
    if (!capturing) return undefined;
    quietly(bridge.setCapturing(true));
    const onKeyDown = (event: KeyboardEvent): void => {
      // The press belongs to the capture alone: no typing, no focus move,
      // no button or page shortcut acting on it as well.
      event.preventDefault();
      event.stopPropagation();
      const outcome = captureOutcome(event, capturing);
      if (outcome.kind === 'continue') return;
      if (outcome.kind === 'refuse') {
        setRefusal(outcome.reason);
        return;
      }
      if (outcome.kind === 'record') patch(outcome.change);
      setCapturing(null);
    };
    // Keys pressed in another window must not be taken for it afterwards.
    const cancel = (): void => setCapturing(null);
    let ended = false;
    const end = (): void => {
      if (ended) return;
      ended = true;
      window.removeEventListener('keydown', onKeyDown, true);
      window.removeEventListener('blur', cancel);
      window.removeEventListener('pagehide', end);
      quietly(bridge.setCapturing(false));
    };
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('blur', cancel);
    window.addEventListener('pagehide', end);
    return end;
  }, [bridge, capturing, setCapturing, patch]);
  return refusal;
}
