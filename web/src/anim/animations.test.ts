import { describe, expect, it } from 'vitest';
import { growthSize, runStartup, type StartupHooks } from '../frame/startup';
import { manualClock } from '../testing/manualClock';
import { easeOutCubic } from './clock';
import { tween } from './tween';

function recordingHooks() {
  const calls: string[] = [];
  let progress = 0;
  let ready = false;
  const hooks: StartupHooks = {
    progress: (percent) => void (progress = percent),
    ready: () => void (ready = true),
    grown: () => void calls.push('grown'),
    setSize: (width, height) => void calls.push(`size ${width}x${height}`),
    center: () => void calls.push('center'),
    setMinSize: (width, height) => void calls.push(`min ${width}x${height}`),
  };
  return { calls, hooks, progress: () => progress, ready: () => ready };
}

describe('the startup sequence', () => {
  it('raises the loader along the easing and shows the layout after 2000 ms', () => {
    const clock = manualClock(500);
    const run = recordingHooks();
    runStartup(clock, run.hooks);
    clock.frameAt(1500);
    expect(run.progress()).toBe(87.5);
    expect(run.ready()).toBe(false);
    clock.frameAt(2499);
    expect(run.ready()).toBe(false);
    expect(run.calls).toEqual([]);
    clock.frameAt(2500);
    expect(run.progress()).toBe(100);
    expect(run.ready()).toBe(true);
  });

  it('grows the window from 380 × 220 to 820 × 580, centring each frame, then sets the minimum', () => {
    const clock = manualClock(0);
    const run = recordingHooks();
    runStartup(clock, run.hooks);
    clock.frameAt(2000);
    clock.frameAt(2160);
    expect(run.calls).toEqual(['size 765x535', 'center']);
    clock.frameAt(2300);
    clock.frameAt(2320);
    expect(run.calls.slice(-4)).toEqual(['size 820x580', 'center', 'min 780x560', 'grown']);
    expect(clock.waiting).toBe(0);
  });

  it('rounds sizes to whole pixels, halves up', () => {
    // 380 + 440 × e and 220 + 360 × e
    expect(growthSize(0)).toEqual({ width: 380, height: 220 });
    expect(growthSize(0.5)).toEqual({ width: 600, height: 400 });
    expect(growthSize(1 / 880)).toEqual({ width: 381, height: 220 });
    expect(growthSize(easeOutCubic(0.5))).toEqual({ width: 765, height: 535 });
  });

  it('stops asking for frames once cancelled', () => {
    const clock = manualClock(0);
    const run = recordingHooks();
    const cancel = runStartup(clock, run.hooks);
    clock.frameAt(2000);
    cancel();
    expect(clock.waiting).toBe(0);
    expect(run.calls).toEqual([]);
  });
});

describe('tween', () => {
  it('eases with cubic ease-out and stops after the frame that reaches the end', () => {
    const clock = manualClock(0);
    const levels: number[] = [];
    tween(clock, 0, 1, 700, (level) => levels.push(level));
    clock.frameAt(350);
    clock.frameAt(700);
    expect(levels).toEqual([0.875, 1]);
    expect(clock.waiting).toBe(0);
  });

  it('runs downwards from a level reached halfway', () => {
    const clock = manualClock(0);
    const levels: number[] = [];
    tween(clock, 0.875, 0, 700, (level) => levels.push(level));
    clock.frameAt(350);
    clock.frameAt(800);
    expect(levels[0]).toBeCloseTo(0.875 - 0.875 * 0.875, 12);
    expect(levels[1]).toBe(0);
  });
});
