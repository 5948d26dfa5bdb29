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
