// The startup sequence seen from App: the loader's progress, then the main
// layout while the window grows to its working size, or to the size it had
// last time ("growing"), then the main layout at whatever size the window has
// ("ready").
import { useEffect, useRef, useState } from 'preact/hooks';
import type { FrameClock } from '../anim/clock';
import { type Bridge, quietly } from '../bridge';
import { growthTarget, runStartup, type Size, workingSize } from '../frame/startup';

export type Phase = 'loading' | 'growing' | 'ready';

export function useStartup(clock: FrameClock, bridge: Bridge): { phase: Phase; progress: number; size: Size } {
  const [phase, setPhase] = useState<Phase>('loading');
  const [progress, setProgress] = useState(0);
  const [size, setSize] = useState<Size>(workingSize);
  // Answered long before the loader ends; a later answer is not waited for.
  const restored = useRef<Size | null>(null);
  useEffect(() => {
    let live = true;
    bridge.restoredSize().then(
      (answer) => void (live && (restored.current = answer)),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [bridge]);
  useEffect(
    () =>
      runStartup(clock, {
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
    [clock, bridge],
  );
  return { phase, progress, size };
}
