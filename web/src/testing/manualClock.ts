// A display-frame clock that tests step by hand.
import type { FrameCallback, FrameClock } from '../anim/clock';

export interface ManualClock extends FrameClock {
  /** Runs the callbacks waiting for a frame, with the frame time `at`. */
  frameAt(at: number): void;
  /** Moves time on by `ms` and runs one frame there. */
  step(ms: number): void;
  /** Steps frames of `frameMs` until `ms` have passed. */
  run(ms: number, frameMs?: number): void;
  readonly waiting: number;
}

export function manualClock(start = 1000): ManualClock {
  let time = start;
  let nextHandle = 1;
  const callbacks = new Map<number, FrameCallback>();
  const clock: ManualClock = {
    now: () => time,
    request(callback) {
      const handle = nextHandle++;
      callbacks.set(handle, callback);
      return handle;
    },
    cancel(handle) {
      callbacks.delete(handle);
    },
    frameAt(at) {
      time = at;
      const due = [...callbacks.values()];
      callbacks.clear();
      for (const callback of due) callback(at);
    },
    step(ms) {
      clock.frameAt(time + ms);
    },
    run(ms, frameMs = 16) {
      const end = time + ms;
      while (time + frameMs < end) clock.step(frameMs);
      clock.frameAt(end);
    },
    get waiting() {
      return callbacks.size;
    },
  };
  return clock;
}
