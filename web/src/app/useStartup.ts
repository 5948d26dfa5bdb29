// The startup sequence seen from App: the loader's progress, then the main
// layout while the window grows to its working size, or to the size it had
// last time ("growing"), then the main layout at whatever size the window has
// ("ready"). A page loaded again while the program runs (its web process
// made anew as the window shows again, resume.ts) is at once "ready": the
// window keeps the size it has.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { FrameClock } from '../anim/clock';
import { type Bridge, quietly } from '../bridge';
import { growthTarget, runStartup, type Size, workingSize } from '../frame/startup';

export type Phase = 'loading' | 'growing' | 'ready';

export function useStartup(
  clock: FrameClock,
  bridge: Bridge,
  resumed = false,
): { phase: Phase; progress: number; size: Size } {
  const [phase, setPhase] = useState<Phase>(resumed ? 'ready' : 'loading');
  const [progress, setProgress] = useState(resumed ? 100 : 0);
  const [size, setSize] = useState<Size>(workingSize);
  // Answered long before the loader ends; a later answer is not waited for.
  const restored = useRef<Size | null>(null);
  useEffect(() => {
    if (resumed) return undefined;
    let live = true;
    bridge.restoredSize().then(
      (answer) => void (live && (restored.current = answer)),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [bridge, resumed]);
  useEffect(
    () =>
      resumed
        ? undefined
        : runStartup(clock, {
            progress: setProgress,
            target: () => growthTarget(restored.current),
            ready: (target) => {
              setSize(target);
              setPhase('growing');
            },
            grown: () => setPhase('ready'),
            setSize: (width, height) => quietly(bridge.window({ op: 'setSize', width, height })),
            center: () => quietly(bridge.window({ op: 'center' })),
            setMinSize: (width, height) => quietly(bridge.window({ op: 'setMinSize', width, height })),
          }),
    [clock, bridge, resumed],
  );
  return { phase, progress, size };
}
