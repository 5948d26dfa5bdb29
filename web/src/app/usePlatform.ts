// What the desktop offers, asked once when the page starts. Null until it
// is known, and when it cannot be asked (then nothing is shown as missing).
import { useEffect, useState } from 'preact/hooks';
import type { Bridge } from '../bridge';
import type { PlatformInfo } from '../state/platform';

export function usePlatform(bridge: Bridge): PlatformInfo | null {
  const [platform, setPlatform] = useState<PlatformInfo | null>(null);
  useEffect(() => {
    let live = true;
    bridge.getPlatform().then(
      (info) => live && setPlatform(info),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [bridge]);
  return platform;
}
