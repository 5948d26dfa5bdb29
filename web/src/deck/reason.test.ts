import { describe, expect, it } from 'vitest';
import { isRefusal, isStopReason, markMessage, type ReasonInputs, reasonLine } from './reason';

const line = (fields: Partial<ReasonInputs>) =>
  reasonLine({ running: false, message: 'Ready', keyless: null, refusalCurrent: true, ...fields });

describe('the reason line', () => {
  it.each([
    ['a failsafe stop', false, 'Failsafe: cursor in corner', 'Failsafe: cursor in corner'],
    ['an edge stop', false, 'Failsafe: cursor at edge', 'Failsafe: cursor at edge'],
    ['the time limit', false, 'Time limit reached', 'Time limit reached'],
    ['the click limit', false, 'Reached 1000 clicks', 'Reached 1000 clicks'],
    ['a refused start', false, 'Rate must be greater than 0', 'Rate must be greater than 0'],
    ['a run without a thread', false, 'Could not start clicking: no thread for the run', 'Could not start clicking: no thread for the run'],
    ['the start of the page', false, 'Ready', ''],
    ['a stop by the hotkey', false, 'Stopped', ''],
    ['a run', true, 'Clicking', ''],
    // These were hidden with every message that begins with Clicking.
    ['a run through kernel input', true, 'Clicking (kernel input)', 'Clicking (kernel input)'],
    ['a keyboard run through XTest', true, 'Clicking (XTest \u2014 enable uinput for kernel input)', 'Clicking (XTest \u2014 enable uinput for kernel input)'],
    ['a run whose failsafes cannot watch', true, 'Clicking (failsafes unavailable on this desktop)', 'Clicking (failsafes unavailable on this desktop)'],
    ['a run that reaches only X11 windows', true, 'Clicking (only X11 windows get the clicks)', 'Clicking (only X11 windows get the clicks)'],
    ['the next run, before its first click', true, 'Time limit reached', ''],
    ['the next run, before it says how it goes', true, 'Rate must be greater than 0', ''],
    ['a run that stopped before it began', false, 'Clicking (kernel input)', ''],
  ])('after %s the reason line reads %j', (_name, running, message, reason) => {
    expect(line({ running, message })).toBe(reason);
  });

  it.each([
    ['a refused start', 'Rate must be greater than 0', ''],
    ['a point in a failsafe corner', 'Point 2 (5, 5) lies in a failsafe corner', ''],
    ['a run at points without one', 'Click at points: add a point first', ''],
    ['the click limit, which stays until the next run', 'Reached 25 clicks', 'Reached 25 clicks'],
    ['a failsafe stop, which stays too', 'Failsafe: cursor in corner', 'Failsafe: cursor in corner'],
  ])('once the settings changed, %s reads %j', (_name, message, reason) => {
    expect(line({ message, refusalCurrent: false })).toBe(reason);
  });

  it.each([
    ['left', 'No key set: a run clicks the left mouse button'],
    ['middle', 'No key set: a run clicks the middle mouse button'],
    ['right', 'No key set: a run clicks the right mouse button'],
    ['Left', 'No key set: a run clicks the left mouse button'],
  ])('with Key input and no key, says the %s button is clicked, idle or running', (button, text) => {
    expect(line({ keyless: button })).toBe(text);
    expect(line({ keyless: button, running: true, message: 'Clicking' })).toBe(text);
    expect(line({ keyless: button, message: 'Rate must be greater than 0', refusalCurrent: false })).toBe(text);
  });

  it('gives a run that ended by itself, or how a run goes, the line before the missing key', () => {
    expect(line({ keyless: 'left', message: 'Reached 5 clicks' })).toBe('Reached 5 clicks');
    expect(line({ keyless: 'left', running: true, message: 'Clicking (kernel input)' })).toBe('Clicking (kernel input)');
  });

  it('tells stop reasons from refusals', () => {
    expect(['Reached 1 clicks', 'Time limit reached', 'Failsafe: cursor at edge'].map(isStopReason)).toEqual([true, true, true]);
    expect(['Reached many clicks', 'Ready', 'Stopped', 'Clicking'].map(isStopReason)).toEqual([false, false, false, false]);
    expect(['Ready', 'Stopped', 'Clicking (kernel input)', 'Reached 3 clicks'].map(isRefusal)).toEqual([false, false, false, false]);
    expect(['Rate must be greater than 0', 'A start that reaches nothing'].map(isRefusal)).toEqual([true, true]);
  });
});

describe('markMessage', () => {
  it('marks a new message with the settings of now and keeps the mark while it stays', () => {
    const first = markMessage(null, 'Rate must be greater than 0', 'A');
    expect(first).toEqual({ message: 'Rate must be greater than 0', settings: 'A' });
    expect(markMessage(first, 'Rate must be greater than 0', 'B')).toBe(first);
    expect(markMessage(first, 'Stopped', 'B')).toEqual({ message: 'Stopped', settings: 'B' });
  });
});
