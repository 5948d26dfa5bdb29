// The running level, 0 to 1, eased after every change of the running state;
// a change during an easing starts the next one from the level reached.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { FrameClock } from '../anim/clock';
import { tween } from '../anim/tween';

/** How long the running level takes to follow a change of the running state. */
export const runEasingDuration = 700;

export function useRunLevel(clock: FrameClock, running: boolean): number {
  const [level, setLevel] = useState(0);
  // The level last drawn: a new easing starts from it.
  const drawn = useRef(level);
  drawn.current = level;
  useEffect(() => {
    const target = running ? 1 : 0;
    const from = drawn.current;
    if (from === target) return undefined;
    return tween(clock, from, target, runEasingDuration, setLevel);
  }, [clock, running]);
  return level;
}
