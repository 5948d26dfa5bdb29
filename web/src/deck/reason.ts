// The line under the deck's status pill: why the last run ended, why a start
// was refused, how a run's input goes, or which button a key run without a
// key clicks.

/** The engine's word for a run: "Clicking", or "Clicking (...)" with how its input goes. */
const clicking = 'Clicking';

/** A message that says why a run ended by itself: it stays until the next run. */
export function isStopReason(message: string): boolean {
  return /^Reached \d+ clicks$/.test(message) || message === 'Time limit reached' || message.startsWith('Failsafe: ');
}

/**
 * A message that says why a start was refused: anything but the ordinary
 * ones, a run's, and a stop reason. It is about the settings it was given
 * for, and is shown only while the page holds those.
 */
export function isRefusal(message: string): boolean {
  return message !== 'Ready' && message !== 'Stopped' && !message.startsWith(clicking) && !isStopReason(message);
}

export interface ReasonInputs {
  running: boolean;
  message: string;
  /** With Key input and no key set, the mouse button a run clicks instead; else null. */
  keyless: string | null;
  /** Whether a refusal in `message` was given for the settings the page holds now. */
  refusalCurrent: boolean;
}

/**
 * While a run goes on: how its input goes, when the engine says more than
 * "Clicking" (a message left from before the run is not the run's). While
 * idle: why the last run ended, or why the last start was refused while the
 * settings are still those. Otherwise, with Key input and no key set, which
 * mouse button a run clicks instead. Empty when there is nothing to say.
 */
export function reasonLine({ running, message, keyless, refusalCurrent }: ReasonInputs): string {
  if (running) {
    if (message.startsWith(`${clicking} `)) return message;
  } else if (isStopReason(message) || (isRefusal(message) && refusalCurrent)) {
    return message;
  }
  if (keyless === null) return '';
  // The engine reads any other button text as the left button.
  const button = keyless === 'right' || keyless === 'middle' ? keyless : 'left';
  return `No key set: a run clicks the ${button} mouse button`;
}

/** Which message a refusal shown was given for, and the settings (as JSON text) the page held then. */
export interface RefusalMark {
  message: string;
  settings: string;
}

/**
 * The mark after a status with this message while the page holds these
 * settings: a message that differs from the one marked is the engine's
 * answer to the settings of now; the same message keeps its mark.
 */
export function markMessage(mark: RefusalMark | null, message: string, settings: string): RefusalMark {
  return mark !== null && mark.message === message ? mark : { message, settings };
}
