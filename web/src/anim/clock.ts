// The display-frame clock the page's animations run on. Tests hand App a
// manual clock so the loader, the growth and the running easing step exactly.

export type FrameCallback = (frameTime: number) => void;

export interface FrameClock {
  /** The current time in milliseconds, on the same time line as frame times. */
  now(): number;
  /** Calls back on the next display frame with that frame's time. */
  request(callback: FrameCallback): number;
  cancel(handle: number): void;
}

export const browserClock: FrameClock = {
  now: () => performance.now(),
  request: (callback) => requestAnimationFrame(callback),
  cancel: (handle) => cancelAnimationFrame(handle),
};

/** Cubic ease-out: quick at first, settling gently. */
export function easeOutCubic(t: number): number {
  return 1 - (1 - t) ** 3;
}

/** The share of a duration that has passed, from 0 to 1. */
export function progressOf(frameTime: number, start: number, duration: number): number {
  return Math.min(1, Math.max(0, (frameTime - start) / duration));
}
