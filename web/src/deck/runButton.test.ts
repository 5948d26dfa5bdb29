import { describe, expect, it } from 'vitest';
import { restingRunButton, type RunButtonEvent, runButtonFace, runButtonStep } from './runButton';

const came: RunButtonEvent = { kind: 'pointer-came' };
const began: RunButtonEvent = { kind: 'run-began' };
/** A pointer press (a click of the user's or of a run at the cursor) on the button as it reads then. */
const click = (running: boolean): RunButtonEvent => ({ kind: 'press', byPointer: true, running });
const key = (running: boolean): RunButtonEvent => ({ kind: 'press', byPointer: false, running });

/** What a sequence of events sends. */
function sent(events: readonly RunButtonEvent[]): (string | null)[] {
  let state = restingRunButton;
  return events.map((event) => {
    const step = runButtonStep(state, event);
    state = step.state;
    return step.send;
  });
}

describe('the Start/Stop button', () => {
  it.each([
    [
      'a run at the cursor started with the button, whose clicks land on it',
      [click(false), began, click(true), click(true)],
      ['start', null, null, null],
    ],
    [
      // The fault: the run's click stopped it, the user's click started another.
      'moving onto Stop: the run\u2019s click reaches it first, then the user\u2019s lands on Start',
      [click(false), began, click(true), came, click(true), click(false)],
      ['start', null, null, null, 'stop', null],
    ],
    [
      'moving onto Stop: the user\u2019s click reaches it first, then the run\u2019s last one',
      [click(false), began, came, click(true), click(true), click(false)],
      ['start', null, null, 'stop', null, null],
    ],
    [
      'after a stop, the pointer leaves and comes back: Start works',
      [came, click(true), click(false), came, click(false)],
      [null, 'stop', null, null, 'start'],
    ],
    [
      'a run the hotkey started while the pointer rests on the button',
      [came, began, click(true), click(true), came, click(true)],
      [null, null, null, null, null, 'stop'],
    ],
    [
      'a run that is already going when the page shows it',
      [began, click(true)],
      [null, null],
    ],
    [
      'Enter and Space always count, and leave the pointer as it was',
      [began, key(true), key(false), came, key(true), click(true)],
      [null, 'stop', 'start', null, 'stop', 'stop'],
    ],
    [
      'the first press after the page appears',
      [click(false)],
      ['start'],
    ],
  ])('%s', (_name, events, commands) => {
    expect(sent(events)).toEqual(commands);
  });

  it('names the hotkey beside what it does', () => {
    expect([runButtonFace(false, 'F6'), runButtonFace(true, 'Ctrl + F8'), runButtonFace(true)]).toEqual([
      { label: 'Start (F6)', command: 'start' },
      { label: 'Stop (Ctrl + F8)', command: 'stop' },
      { label: 'Stop', command: 'stop' },
    ]);
  });
});
