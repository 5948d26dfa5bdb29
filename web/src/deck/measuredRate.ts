// The rate a run actually achieves, measured on the page from the engine's
// status answers: how the click count grows against the run's elapsed time.
import type { Status } from '../state/status';

export interface RateSample {
  count: number;
  elapsed: number;
}

/** The answers of the current run that the measure still needs, oldest first. */
export type RateTrack = readonly RateSample[];

/** How far back the measure looks, in seconds of the run. */
export const measureSpan = 2;
/** A slower run is measured over as many answers as it takes to hold this many clicks. */
export const measureClicks = 10;

/**
 * The track after one more answer. A run that is not going on keeps no
 * answers; a count or time that goes back means a new run has begun (the
 * first answers of a run can still carry the last run's figures). Answers
 * older than needed are dropped: the oldest one kept is the last that lies
 * at least the span back with at least the clicks in between.
 */
export function trackRate(track: RateTrack, status: Readonly<Status>): RateTrack {
  if (!status.running) return [];
  const sample = { count: status.count, elapsed: status.elapsed };
  const last = track.at(-1);
  if (last && (sample.count < last.count || sample.elapsed < last.elapsed)) return [sample];
  if (last && sample.count === last.count && sample.elapsed === last.elapsed) return track;
  const next = [...track, sample];
  let first = 0;
  while (
    first + 1 < next.length &&
    sample.elapsed - next[first + 1]!.elapsed >= measureSpan &&
    sample.count - next[first + 1]!.count >= measureClicks
  ) {
    first += 1;
  }
  return first === 0 ? next : next.slice(first);
}

/**
 * The clicks per second the track shows: the least-squares slope of the
 * count against the elapsed time, which shakes less than the difference of
 * two answers (a count only moves in whole clicks). Null until the answers
 * span at least half a second with a click between them.
 */
export function measuredCps(track: RateTrack): number | null {
  const first = track[0];
  const last = track.at(-1);
  if (!first || !last || last.elapsed - first.elapsed < 0.5 || last.count === first.count) return null;
  const n = track.length;
  const meanT = track.reduce((sum, s) => sum + s.elapsed, 0) / n;
  const meanC = track.reduce((sum, s) => sum + s.count, 0) / n;
  let across = 0;
  let spread = 0;
  for (const s of track) {
    across += (s.elapsed - meanT) * (s.count - meanC);
    spread += (s.elapsed - meanT) ** 2;
  }
  const cps = across / spread;
  return Number.isFinite(cps) && cps > 0 ? cps : null;
}

/** A rate with three significant figures or more: 9.80, 98.0, 980, 9,800. */
export function rateText(cps: number): string {
  // Judged on the rounded value, so 9.999 reads 10.0 rather than 10.00.
  const decimals = cps < 9.995 ? 2 : cps < 99.95 ? 1 : 0;
  return cps.toLocaleString('en-US', { minimumFractionDigits: decimals, maximumFractionDigits: decimals });
}

/**
 * The line under the big figure: while a run goes on, the measured rate once
 * there is one; while idle, the last run's overall rate (its clicks over its
 * time); empty before any run.
 */
export function rateLine(track: RateTrack, status: Readonly<Status>): string {
  if (status.running) {
    const cps = measuredCps(track);
    return cps === null ? 'measuring\u2026' : `measured ${rateText(cps)} /s`;
  }
  if (status.count > 0 && status.elapsed > 0) return `overall ${rateText(status.count / status.elapsed)} /s`;
  return '';
}
