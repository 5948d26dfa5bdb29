// Key capture: while a capture is under way the engine's hotkey watcher
// stays quiet, and the next suitable key press anywhere in the window is
// recorded. A hotkey that would fire while typing is refused, with why, and
// the capture goes on; one that applications use for editing or moving
// about is recorded only once the user keeps it (pressing it again, or the
// Keep button). Ending the capture (a recorded key, Escape, the other
// target, the window losing the focus, the page going away; App ends it on
// a tab change) removes the listener and tells the engine before the new
// configuration is stored and sent.
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { type Bridge, quietly } from '../bridge';
import { type CaptureNote, type CaptureTarget, captureOutcome, type KeyCapture } from '../capture/capture';
import type { Config } from '../state/config';

export function useKeyCapture(
  bridge: Bridge,
  capturing: CaptureTarget | null,
  setCapturing: (target: CaptureTarget | null) => void,
  patch: (change: Partial<Config>) => void,
): KeyCapture {
  const [note, setNote] = useState<CaptureNote | null>(null);
  // The listener reads the note as it stands when a key arrives.
  const shown = useRef(note);
  const show = useCallback((next: CaptureNote | null) => {
    shown.current = next;
    setNote(next);
  }, []);
  // A layout effect, so the listener is in place from the moment the button
  // reads "Press keys...".
  useLayoutEffect(() => {
    show(null);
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
        show({ kind: 'refused', text: outcome.reason });
        return;
      }
      if (outcome.kind === 'warn') {
        const warned = shown.current;
        if (warned?.kind !== 'warned' || warned.label !== outcome.label) {
          show({ kind: 'warned', text: outcome.reason, label: outcome.label, change: outcome.change });
          return;
        }
        // Held down, a key repeats: only a second press keeps it.
        if (event.repeat) return;
      }
      if (outcome.kind !== 'cancel') patch(outcome.change);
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
  }, [bridge, capturing, setCapturing, patch, show]);

  const keep = useCallback(() => {
    const warned = shown.current;
    if (warned?.kind !== 'warned') return;
    patch(warned.change);
    setCapturing(null);
  }, [patch, setCapturing]);
  return useMemo(() => ({ note, keep }), [note, keep]);
}
