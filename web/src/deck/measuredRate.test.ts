import { describe, expect, it } from 'vitest';
import { initialStatus, type Status } from '../state/status';
import { measuredCps, type RateTrack, rateLine, rateText, trackRate } from './measuredRate';

const running = (count: number, elapsed: number): Status => ({ ...initialStatus, running: true, count, elapsed });
const idle = (count: number, elapsed: number): Status => ({ ...initialStatus, count, elapsed });

/** The track after these answers in turn. */
const fed = (answers: Status[], from: RateTrack = []): RateTrack => answers.reduce(trackRate, from);

/** Answers every `poll` seconds (starting at `at`) of a run clicking `cps` times a second from 0. */
function run(cps: number, seconds: number, poll = 0.1, at = 0.013): Status[] {
  const answers: Status[] = [];
  for (let t = at; t <= seconds; t += poll) answers.push(running(Math.floor(t * cps) + 1, t));
  return answers;
}

describe('the measured rate', () => {
  it.each([
    // configured rate, run time, polling, how close the measure must be
    ['the default rate', 9.8, 10, 0.1, 0.6],
    ['a round rate the polls alias with', 10, 10, 0.1, 0.6],
    ['a fast run', 200, 10, 0.1, 1.5],
    ['a very fast run', 5000, 10, 0.1, 10],
    ['a slow run, measured over ten clicks', 3, 10, 0.1, 0.1],
    ['one click in two seconds', 0.5, 30, 0.1, 0.02],
    ['polls that come late', 9.8, 10, 0.37, 0.6],
  ])('%s: %s per second is measured within the count steps', (_name, cps, seconds, poll, within) => {
    const answers = run(cps, seconds, poll);
    const measured = measuredCps(fed(answers));
    expect(measured).not.toBeNull();
    expect(Math.abs(measured! - cps)).toBeLessThanOrEqual(within);
  });

  it('looks back about two seconds, or over ten clicks when that takes longer', () => {
    const fast = fed(run(100, 20));
    expect(fast.at(-1)!.elapsed - fast[0]!.elapsed).toBeGreaterThanOrEqual(2);
    expect(fast.at(-1)!.elapsed - fast[0]!.elapsed).toBeLessThan(2.2);
    const slow = fed(run(1, 60));
    expect(slow.at(-1)!.count - slow[0]!.count).toBeGreaterThanOrEqual(10);
    expect(slow.at(-1)!.count - slow[0]!.count).toBeLessThanOrEqual(11);
  });

  it('follows a change of pace within the span', () => {
    const slowFirst = run(10, 10);
    const then = slowFirst.at(-1)!;
    const faster = run(20, 3).map((s) => running(then.count + s.count, then.elapsed + s.elapsed));
    expect(measuredCps(fed([...slowFirst, ...faster]))).toBeCloseTo(20, 0);
  });

  it.each([
    ['no answer yet', [], null],
    ['one answer', [running(1, 0.05)], null],
    ['answers spanning under half a second', [running(1, 0.1), running(4, 0.4)], null],
    ['no click between the answers', [running(3, 1), running(3, 2)], null],
    ['a new run: the count goes back', [running(50, 5), running(60, 6), running(1, 0.05)], null],
    ['a new run: the time goes back', [running(50, 5), running(50, 0.01)], null],
  ])('%s: nothing measured yet', (_name, answers, cps) => {
    expect(measuredCps(fed(answers))).toBe(cps);
  });

  it('starts afresh when a run begins, even if its first answers carry the last run', () => {
    const before = fed(run(50, 5));
    // The engine answers running with the last run's figures until its worker begins.
    const track = fed([idle(250, 5), running(250, 5.3), running(1, 0.02), running(2, 0.12)], before);
    expect(track).toEqual([{ count: 1, elapsed: 0.02 }, { count: 2, elapsed: 0.12 }]);
  });

  it('keeps nothing while idle and takes a repeated answer once', () => {
    expect(fed([running(5, 1), idle(5, 1)])).toEqual([]);
    expect(fed([running(5, 1), running(5, 1)])).toEqual([{ count: 5, elapsed: 1 }]);
  });
});

describe('the rate line', () => {
  it.each([
    ['the page start', [idle(0, 0)], ''],
    ['a run just begun', [running(0, 0), running(1, 0.1)], 'measuring\u2026'],
    ['a run at 9.8 per second', Array.from({ length: 15 }, (_, k) => running(k * 0.98, k / 10)), 'measured 9.80 /s'],
    ['after a run', [idle(98, 10)], 'overall 9.80 /s'],
    ['after a run that never clicked', [idle(0, 3)], ''],
    ['after a long fast run', [idle(6_000_000, 1000)], 'overall 6,000 /s'],
  ])('%s', (_name, answers, line) => {
    expect(rateLine(fed(answers), answers.at(-1)!)).toBe(line);
  });

  it.each([
    [9.8, '9.80'],
    [0.5, '0.50'],
    [9.9999, '10.0'],
    [98.04, '98.0'],
    [99.96, '100'],
    [199.6, '200'],
    [12345.6, '12,346'],
  ])('%s per second reads %s', (cps, text) => {
    expect(rateText(cps)).toBe(text);
  });
});
