// The startup sequence: the loader's rising percentage, then the growth of
// the window from the loader's size to the working size (or the size it had
// when the program last ended), kept centred.
import { easeOutCubic, type FrameClock, progressOf } from '../anim/clock';

export const loaderSize = { width: 380, height: 220 } as const;
export const workingSize = { width: 820, height: 580 } as const;
export const minimumSize = { width: workingSize.width - 40, height: workingSize.height - 20 } as const;
export const loaderDuration = 2000;
export const growthDuration = 320;

export interface Size {
  width: number;
  height: number;
}

export interface StartupHooks {
  progress(percent: number): void;
  /** The size the window grows to, asked once the loader is done. */
  target(): Size;
  /** The loader is done: the main layout replaces it and the window grows to `target`. */
  ready(target: Size): void;
  /** The window has its working size. */
  grown(): void;
  setSize(width: number, height: number): void;
  center(): void;
  setMinSize(width: number, height: number): void;
}

/** The size the window grows to: the one it had last time, never below the minimum, or else the working size. */
export function growthTarget(restored: Size | null): Size {
  if (!restored) return { ...workingSize };
  return {
    width: Math.max(restored.width, minimumSize.width),
    height: Math.max(restored.height, minimumSize.height),
  };
}

/** The window size asked for when a share `eased` of the growth to `target` is done. */
export function growthSize(eased: number, target: Size = workingSize): Size {
  return {
    width: Math.round(loaderSize.width + (target.width - loaderSize.width) * eased),
    height: Math.round(loaderSize.height + (target.height - loaderSize.height) * eased),
  };
}

/** Runs the sequence on display frames; returns a function that cancels what is left. */
export function runStartup(clock: FrameClock, hooks: StartupHooks): () => void {
  const start = clock.now();
  let growthStart = 0;
  let target: Size = workingSize;

  const grow = (time: number): void => {
    const u = progressOf(time, growthStart, growthDuration);
    const size = growthSize(easeOutCubic(u), target);
    hooks.setSize(size.width, size.height);
    hooks.center();
    if (u < 1) {
      handle = clock.request(grow);
      return;
    }
    hooks.setMinSize(minimumSize.width, minimumSize.height);
    hooks.grown();
  };

  const load = (time: number): void => {
    const t = progressOf(time, start, loaderDuration);
    hooks.progress(easeOutCubic(t) * 100);
    if (t < 1) {
      handle = clock.request(load);
      return;
    }
    target = hooks.target();
    hooks.ready(target);
    growthStart = time;
    handle = clock.request(grow);
  };

  let handle = clock.request(load);
  return () => clock.cancel(handle);
}
