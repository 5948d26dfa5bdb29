// The engine's status record as the page receives it.

export interface Status {
  running: boolean;
  count: number;
  elapsed: number;
  actualCps: number;
  targetCps: number;
  intervalMs: number;
  message: string;
}

/** What the page shows before the first answer arrives. */
export const initialStatus: Readonly<Status> = Object.freeze({
  running: false,
  count: 0,
  elapsed: 0,
  actualCps: 0,
  targetCps: 0,
  intervalMs: 0,
  message: 'Ready',
});

/** Whether two answers hold the same values (an idle engine answers the same every time). */
export function sameStatus(a: Readonly<Status>, b: Readonly<Status>): boolean {
  return (
    a.running === b.running &&
    a.count === b.count &&
    a.elapsed === b.elapsed &&
    a.actualCps === b.actualCps &&
    a.targetCps === b.targetCps &&
    a.intervalMs === b.intervalMs &&
    a.message === b.message
  );
}
