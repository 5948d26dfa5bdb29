// A run the page starts or stops with its own button is news the page has
// at once, in the command's answer: the status poll is told of it as of any
// change the window shell reports, so the deck follows the run from its
// first moment whatever the shell does.
import type { Bridge } from '../bridge';

export function withOwnRuns(bridge: Bridge): Bridge {
  const listeners = new Set<() => void>();
  return {
    ...bridge,
    run: (cmd) =>
      bridge.run(cmd).then((answer) => {
        for (const listener of [...listeners]) listener();
        return answer;
      }),
    watchStatus: (listener) => {
      listeners.add(listener);
      const unwatch = bridge.watchStatus(listener);
      return () => {
        listeners.delete(listener);
        unwatch();
      };
    },
  };
}
