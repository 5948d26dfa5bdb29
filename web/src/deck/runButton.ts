// The deck's Start/Stop button: what it says and sends, and which presses
// are the user's.

export interface RunButtonFace {
  label: 'Start' | 'Stop';
  command: 'start' | 'stop';
}

/**
 * The shown state decides what a press sends: start while idle, stop while
 * running. Two quick presses before the next status answer then ask for the
 * same thing twice, and never undo each other as two toggles would.
 */
export function runButtonFace(running: boolean): RunButtonFace {
  return running ? { label: 'Stop', command: 'stop' } : { label: 'Start', command: 'start' };
}

/**
 * A run clicks where the cursor is, and right after a press of Start that is
 * on this button: those clicks must not stop the run they come from. They
 * never move the pointer, so while running a pointer press counts only once
 * the pointer has come onto the button since the run began (a jiggle that
 * stays on it does not count). A press from the keyboard always counts.
 */
export function pressCounts(running: boolean, byPointer: boolean, enteredSinceStart: boolean): boolean {
  return !running || !byPointer || enteredSinceStart;
}
