// Key capture: while a capture is under way the engine's hotkey watcher
// stays quiet, and the next suitable key press anywhere in the window is
// recorded; the hotkey's capture also takes the middle and side mouse
// buttons. A hotkey that would fire while typing is refused, with why, and
// the capture goes on; one that applications use for editing or moving
// about is recorded only once the user keeps it (pressing it again, or the
// Keep button). Ending the capture (a recorded key, Escape, the other
// target, the window losing the focus, the page going away; App ends it on
// a tab change) removes the listener and tells the engine before the new
// configuration is stored and sent.
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { type Bridge, quietly } from '../bridge';
import {
  buttonCaptureOutcome,
  type CaptureNote,
  type CaptureOutcome,
  type CaptureTarget,
  captureOutcome,
  hotkeyButtons,
  type KeyCapture,
} from '../capture/capture';
import type { Config } from '../state/config';

/**
 * Keeps the release of a button that a capture took (its mouseup and
 * auxclick) from the page as well, also once the capture has ended with the
 * press: the middle button would paste on its release, the side buttons go
 * back or forward. Until the auxclick, or the next press of any button.
 */
function swallowRelease(button: number): void {
  const swallow = (event: MouseEvent): void => {
    if (event.type === 'mousedown') {
      done();
      return;
    }
    if (event.button !== button) return;
    event.preventDefault();
    event.stopPropagation();
    if (event.type === 'auxclick') done();
  };
  const types = ['mouseup', 'auxclick'] as const;
  function done(): void {
    for (const type of types) window.removeEventListener(type, swallow, true);
    window.removeEventListener('mousedown', swallow, true);
  }
  for (const type of types) window.addEventListener(type, swallow, true);
  // Added after the press that is under way, so that it ends only at the next one.
  setTimeout(() => window.addEventListener('mousedown', swallow, true), 0);
}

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
    const take = (outcome: CaptureOutcome, repeat: boolean): void => {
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
        if (repeat) return;
      }
      if (outcome.kind !== 'cancel') patch(outcome.change);
      setCapturing(null);
    };
    const onKeyDown = (event: KeyboardEvent): void => {
      // The press belongs to the capture alone: no typing, no focus move,
      // no button or page shortcut acting on it as well.
      event.preventDefault();
      event.stopPropagation();
      take(captureOutcome(event, capturing), event.repeat);
    };
    // The hotkey's buttons belong to the capture alone as well: no paste,
    // no going back or forward. Other buttons work as ever.
    const onButton = (event: MouseEvent): void => {
      if (capturing !== 'hotkey' || !hotkeyButtons.has(event.button)) return;
      event.preventDefault();
      event.stopPropagation();
      if (event.type !== 'mousedown') return;
      swallowRelease(event.button);
      take(buttonCaptureOutcome(event, capturing), false);
    };
    const buttonEvents = ['mousedown', 'mouseup', 'auxclick'] as const;
    // Keys pressed in another window must not be taken for it afterwards.
    const cancel = (): void => setCapturing(null);
    let ended = false;
    const end = (): void => {
      if (ended) return;
      ended = true;
      window.removeEventListener('keydown', onKeyDown, true);
      for (const type of buttonEvents) window.removeEventListener(type, onButton, true);
      window.removeEventListener('blur', cancel);
      window.removeEventListener('pagehide', end);
      quietly(bridge.setCapturing(false));
    };
    window.addEventListener('keydown', onKeyDown, true);
    for (const type of buttonEvents) window.addEventListener(type, onButton, true);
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
