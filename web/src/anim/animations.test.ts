import { describe, expect, it } from 'vitest';
import { growthSize, growthTarget, runStartup, type Size, type StartupHooks, workingSize } from '../frame/startup';
import { manualClock } from '../testing/manualClock';
import { easeOutCubic } from './clock';
import { tween } from './tween';

function recordingHooks(target: Size = workingSize) {
  const calls: string[] = [];
  let progress = 0;
  let ready = false;
  const hooks: StartupHooks = {
    progress: (percent) => void (progress = percent),
    target: () => target,
    ready: (size) => void ((ready = true), calls.push(`ready ${size.width}x${size.height}`)),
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
    expect(run.calls).toEqual(['ready 820x580']);
  });

  it('grows the window from 380 × 220 to 820 × 580, centring each frame, then sets the minimum', () => {
    const clock = manualClock(0);
    const run = recordingHooks();
    runStartup(clock, run.hooks);
    clock.frameAt(2000);
    clock.frameAt(2160);
    expect(run.calls).toEqual(['ready 820x580', 'size 765x535', 'center']);
    clock.frameAt(2300);
    clock.frameAt(2320);
    expect(run.calls.slice(-4)).toEqual(['size 820x580', 'center', 'min 780x560', 'grown']);
    expect(clock.waiting).toBe(0);
  });

  it('grows to the size the window had last time, asked when the loader ends', () => {
    const clock = manualClock(0);
    const run = recordingHooks({ width: 1000, height: 700 });
    runStartup(clock, run.hooks);
    clock.frameAt(2000);
    clock.frameAt(2160);
    // 380 + 620 × 0.875 and 220 + 480 × 0.875
    expect(run.calls).toEqual(['ready 1000x700', 'size 923x640', 'center']);
    clock.frameAt(2320);
    expect(run.calls.slice(-4)).toEqual(['size 1000x700', 'center', 'min 780x560', 'grown']);
  });

  it('takes the size from last time, never below the minimum, or else the working size', () => {
    const cases: [Size | null, Size][] = [
      [null, { width: 820, height: 580 }],
      [{ width: 1000, height: 700 }, { width: 1000, height: 700 }],
      [{ width: 790, height: 565 }, { width: 790, height: 565 }],
      [{ width: 400, height: 900 }, { width: 780, height: 900 }],
      [{ width: 1200, height: 100 }, { width: 1200, height: 560 }],
    ];
    for (const [restored, target] of cases) expect(growthTarget(restored)).toEqual(target);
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
    expect(run.calls).toEqual(['ready 820x580']);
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
