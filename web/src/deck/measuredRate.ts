// The line under the big figure: the rate the engine measures for the run
// that goes on, or for the last run once it has ended.
import type { Status } from '../state/status';

/** A rate to three significant figures: 9.80, 98.0, 980, 9,800, 0.0167. */
export function rateText(cps: number): string {
  // Judged on the rounded value, so 9.999 reads 10.0 rather than 10.00.
  const rounded = Number(cps.toPrecision(3));
  const decimals = Math.min(100, Math.max(0, 2 - Math.floor(Math.log10(rounded))));
  return rounded.toLocaleString('en-US', { minimumFractionDigits: decimals, maximumFractionDigits: decimals });
}

/**
 * While a run goes on, the engine's measure of it once it has one (it takes
 * two clicks); while idle, the last run's overall rate, which the engine
 * keeps until the next run; empty before any run and after a run of one
 * click.
 */
export function rateLine(status: Readonly<Pick<Status, 'running' | 'count' | 'actualCps'>>): string {
  const { running, count, actualCps } = status;
  const measured = count >= 2 && Number.isFinite(actualCps) && actualCps > 0;
  if (running) return measured ? `measured ${rateText(actualCps)} /s` : 'measuring\u2026';
  return measured ? `overall ${rateText(actualCps)} /s` : '';
}
