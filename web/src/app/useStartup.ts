// The startup sequence seen from App: the loader's progress, then the main
// layout while the window grows to its working size ("growing"), then the
// main layout at whatever size the window has ("ready").
import { useEffect, useState } from 'preact/hooks';
import type { FrameClock } from '../anim/clock';
import { type Bridge, quietly } from '../bridge';
import { runStartup } from '../frame/startup';

export type Phase = 'loading' | 'growing' | 'ready';

export function useStartup(clock: FrameClock, bridge: Bridge): { phase: Phase; progress: number } {
  const [phase, setPhase] = useState<Phase>('loading');
  const [progress, setProgress] = useState(0);
  useEffect(
    () =>
      runStartup(clock, {
        progress: setProgress,
        ready: () => setPhase('growing'),
        grown: () => setPhase('ready'),
        setSize: (width, height) => quietly(bridge.window({ op: 'setSize', width, height })),
        center: () => quietly(bridge.window({ op: 'center' })),
        setMinSize: (width, height) => quietly(bridge.window({ op: 'setMinSize', width, height })),
      }),
    [clock, bridge],
  );
  return { phase, progress };
}
