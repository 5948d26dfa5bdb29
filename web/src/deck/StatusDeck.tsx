import { formatDuration } from '../state/format';

export interface StatusDeckProps {
  running: boolean;
  count: number;
  elapsed: number;
  derivedCps: number;
  runLevel: number;
  hotkeyLabel: string;
  mode: string;
}

/** The big figure: one decimal below 100 clicks per second, none from there on. */
export function bigFigure(cps: number, level: number): string {
  return (cps * level).toFixed(cps < 100 ? 1 : 0);
}

/** The right-hand column: running state, configured rate, counters, hotkey hint. */
export function StatusDeck({ running, count, elapsed, derivedCps, runLevel, hotkeyLabel, mode }: StatusDeckProps) {
  return (
    <section class="card deck">
      <div class={running ? 'deck-status on' : 'deck-status'}>
        <span class="dot" />
        {running ? 'Running' : 'Idle'}
      </div>
      <div class="deck-readout">
        <div class={running ? 'cps-big live' : 'cps-big'}>{bigFigure(derivedCps, runLevel)}</div>
        <div class="cps-label">clicks / second</div>
      </div>
      <div class="deck-stats">
        <div class="ds">
          <div class="ds-v">{Number(count).toLocaleString()}</div>
          <div class="ds-k">Clicks</div>
        </div>
        <div class="ds">
          <div class="ds-v">{formatDuration(Math.round(elapsed))}</div>
          <div class="ds-k">Elapsed</div>
        </div>
      </div>
      <div class="deck-hint">
        Press <b>{hotkeyLabel || '-'}</b> to {mode === 'hold' ? 'hold' : 'toggle'} anywhere
      </div>
    </section>
  );
}
