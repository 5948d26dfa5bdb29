// The deck's Start/Stop button: what it says and sends, and which presses
// are the user's.

export interface RunButtonFace {
  label: string;
  command: 'start' | 'stop';
}

/**
 * The shown state decides what a press sends: start while idle, stop while
 * running. Two quick presses before the next status answer then ask for the
 * same thing twice, and never undo each other as two toggles would. The
 * label names the hotkey that does the same, when there is one.
 */
export function runButtonFace(running: boolean, hotkeyLabel = ''): RunButtonFace {
  const word = running ? 'Stop' : 'Start';
  return { label: hotkeyLabel ? `${word} (${hotkeyLabel})` : word, command: running ? 'stop' : 'start' };
}

/**
 * Whether a pointer press on the button is the user's. A run clicks where
 * the pointer is, and after a press of Start or Stop that is on this
 * button: a run's next click there, or one that was already on its way,
 * must not start or stop a run again. A run's clicks never move the pointer,
 * so the button takes a pointer press only from a pointer that has come
 * onto it since the button last acted and since the last run began. Moving
 * onto Stop and clicking then ends stopped, whichever of the run's click and
 * the user's reaches the button first. A press from the keyboard always
 * counts.
 */
export interface RunButtonState {
  armed: boolean;
}

export type RunButtonEvent =
  | { kind: 'pointer-came' }
  | { kind: 'run-began' }
  | { kind: 'press'; byPointer: boolean; running: boolean };

export interface RunButtonStep {
  state: RunButtonState;
  /** The command the event sends, if any. */
  send: 'start' | 'stop' | null;
}

/** A pointer that rests on the button when the page appears has not pressed it yet. */
export const restingRunButton: RunButtonState = { armed: true };

export function runButtonStep(state: RunButtonState, event: RunButtonEvent): RunButtonStep {
  switch (event.kind) {
    case 'pointer-came':
      return { state: { armed: true }, send: null };
    case 'run-began':
      return { state: { armed: false }, send: null };
    case 'press':
      if (event.byPointer && !state.armed) return { state, send: null };
      return { state: { armed: state.armed && !event.byPointer }, send: runButtonFace(event.running).command };
  }
}
