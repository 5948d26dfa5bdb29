// A stand-in for the native side that records every call.
import { vi } from 'vitest';
import type { Bridge, RunCommand, WindowOp } from '../bridge';
import type { Size } from '../frame/startup';
import type { Config, Point } from '../state/config';
import type { PlatformInfo } from '../state/platform';
import { initialStatus, type Status } from '../state/status';

export interface FakeBridge extends Bridge {
  /** What the engine answers; setting it tells the page, as the window shell does. */
  status: Status;
  /** Makes every following call fail. */
  failing: boolean;
  /** While set, set_config is refused with this text, as the engine refuses a record it cannot take. */
  configRefusal: string | null;
  configs: Config[];
  capturing: boolean[];
  runs: RunCommand[];
  windowOps: WindowOp[];
  /** What get_platform answers: an X11 desktop where everything works. */
  platform: PlatformInfo;
  /** What the next picks answer, in turn; a pick beyond them is cancelled. */
  picks: Point[];
  /** What restoredSize answers: the size the window had last time (none by default). */
  restored: Size | null;
  /** Engine calls and window operations in the order they were made. */
  log: string[];
  getStatus: ReturnType<typeof vi.fn<() => Promise<Status>>>;
}

export function fakeBridge(): FakeBridge {
  let status: Status = { ...initialStatus, targetCps: 9.8, intervalMs: 102.0408163265306 };
  const watchers = new Set<() => void>();
  const bridge: FakeBridge = {
    get status() {
      return status;
    },
    set status(next) {
      status = next;
      for (const watcher of [...watchers]) watcher();
    },
    failing: false,
    configRefusal: null,
    configs: [],
    capturing: [],
    runs: [],
    picks: [],
    restored: null,
    windowOps: [],
    platform: {
      backend: 'x11', session: 'x11', hotkey: true, kernelInput: true, failsafes: true, missing: [],
      uinputWritable: true, keyboardsReadable: true,
    },
    log: [],
    setConfig(cfg) {
      bridge.configs.push(cfg);
      bridge.log.push('set_config');
      return bridge.configRefusal === null ? answer() : Promise.reject(new Error(bridge.configRefusal));
    },
    getStatus: vi.fn(() => answer()),
    setCapturing(capturing) {
      bridge.capturing.push(capturing);
      bridge.log.push(`set_capturing ${capturing}`);
      return answer();
    },
    getPlatform() {
      return bridge.failing ? Promise.reject(new Error('refused')) : Promise.resolve({ ...bridge.platform });
    },
    run(cmd) {
      bridge.runs.push(cmd);
      bridge.log.push(cmd);
      return answer();
    },
    pickPoint() {
      bridge.log.push('pickPoint');
      const next = bridge.picks.shift();
      return next ? Promise.resolve({ ...next }) : Promise.reject(new Error('cancelled'));
    },
    restoredSize() {
      return bridge.failing ? Promise.reject(new Error('refused')) : Promise.resolve(bridge.restored);
    },
    window(operation) {
      bridge.windowOps.push(operation);
      bridge.log.push(operation.op);
      return bridge.failing ? Promise.reject(new Error('refused')) : Promise.resolve();
    },
    watchStatus(watcher) {
      watchers.add(watcher);
      return () => {
        watchers.delete(watcher);
      };
    },
  };
  const answer = (): Promise<Status> =>
    bridge.failing ? Promise.reject(new Error('refused')) : Promise.resolve({ ...bridge.status });
  return bridge;
}
