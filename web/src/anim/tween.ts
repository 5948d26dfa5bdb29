// A value eased from one level to another on display frames.
import { easeOutCubic, type FrameClock, progressOf } from './clock';

/**
 * Moves from `from` to `to` over `duration` ms with cubic ease-out, reporting
 * the level on every frame and stopping after the frame that reaches the end.
 * Returns a function that cancels the rest.
 */
export function tween(clock: FrameClock, from: number, to: number, duration: number,
  onLevel: (level: number) => void): () => void {
  const start = clock.now();
  let handle = clock.request(function frame(time) {
    const t = progressOf(time, start, duration);
    onLevel(from + (to - from) * easeOutCubic(t));
    if (t < 1) handle = clock.request(frame);
  });
  return () => clock.cancel(handle);
}
