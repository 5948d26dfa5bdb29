import { useLayoutEffect, useRef } from 'preact/hooks';
import { formatDuration } from '../state/format';
import { restingRunButton, type RunButtonEvent, runButtonFace, runButtonStep } from './runButton';

export interface StatusDeckProps {
  running: boolean;
  count: number;
  elapsed: number;
  derivedCps: number;
  runLevel: number;
  hotkeyLabel: string;
  mode: string;
  /** The line under the status pill: why the last run ended or a start was refused, and the like. */
  reason: string;
  /** The line under the big figure: the measured rate, or the last run's overall rate. */
  rateLine: string;
  /** Asks the engine to start or stop a run. */
  onRun: (command: 'start' | 'stop') => void;
  /**
   * How far into its blink the running dot is drawn, in milliseconds (the
   * time since the run began): the blink steps with the statuses, so it
   * costs no drawing of its own. Without it the dot holds its first step.
   */
  blinkAt?: number;
}

const prefixes = 'kMGTPE';

/**
 * The big figure: one decimal below 100 clicks per second, none up to 9999;
 * from 10000 on, three figures and a prefix (12.3k, 1.23M, 123G, up to E),
 * then a power of ten (1.2e21). The form follows the configured rate, not
 * the eased level, so it holds still while the level moves; 0 stays 0.
 */
export function bigFigure(cps: number, level: number): string {
  const value = cps * level;
  if (cps < 1e4) return value.toFixed(cps < 100 ? 1 : 0);
  if (!(value > 0)) return '0';
  if (!Number.isFinite(value)) return '\u221e';
  if (cps >= 1e21) return value.toExponential(1).replace('+', '');
  const power = Math.floor(Math.log10(cps) / 3);
  const scale = 1000 ** power;
  const figures = cps / scale;
  return (value / scale).toFixed(figures < 10 ? 2 : figures < 100 ? 1 : 0) + prefixes[power - 1];
}

// A press of the mouse leaves the focus where it was, so a later Space or
// Enter (typed, or a key run's own) never presses the button by surprise.
const keepFocus = (event: MouseEvent): void => event.preventDefault();

export interface RunButtonProps {
  running: boolean;
  hotkeyLabel: string;
  onRun: (command: 'start' | 'stop') => void;
}

/** Start and Stop for mouse and keyboard users; the hotkey keeps working beside it. */
export function RunButton({ running, hotkeyLabel, onRun }: RunButtonProps) {
  const face = runButtonFace(running, hotkeyLabel);
  const state = useRef(restingRunButton);
  const step = (event: RunButtonEvent): void => {
    const next = runButtonStep(state.current, event);
    state.current = next.state;
    if (next.send) onRun(next.send);
  };
  // Before the next event can reach the button.
  useLayoutEffect(() => {
    if (running) state.current = runButtonStep(state.current, { kind: 'run-began' }).state;
  }, [running]);
  // A click from the keyboard (Enter, Space) has no pointer press behind it.
  const onClick = (event: MouseEvent): void => step({ kind: 'press', byPointer: event.detail > 0, running });
  return (
    <button type="button" class={running ? 'run-btn on' : 'run-btn'} onMouseDown={keepFocus} onClick={onClick}
      onPointerEnter={() => step({ kind: 'pointer-came' })}>
      <span class={running ? 'run-icon stop' : 'run-icon'} aria-hidden="true" />
      <span class="run-label">{face.label}</span>
    </button>
  );
}

/** The right-hand column: running state, configured and measured rate, counters, Start/Stop, hotkey hint. */
export function StatusDeck(props: StatusDeckProps) {
  const { running, count, elapsed, derivedCps, runLevel, hotkeyLabel, mode } = props;
  const deck = useRef<HTMLElement>(null);

  // A figure (or the button's label, with a long hotkey) wider than its
  // place is drawn smaller, just enough to fit. All are measured at their
  // full size first, so the result never depends on the sizes of the
  // drawing before.
  useLayoutEffect(() => {
    const figures = [...(deck.current?.querySelectorAll<HTMLElement>('.cps-big, .ds-v, .run-label') ?? [])];
    for (const figure of figures) figure.style.fontSize = '';
    const sizes = figures.map((figure) =>
      figure.scrollWidth > figure.clientWidth
        ? `${Math.floor((Number.parseFloat(getComputedStyle(figure).fontSize) * figure.clientWidth) / figure.scrollWidth)}px`
        : '',
    );
    figures.forEach((figure, index) => (figure.style.fontSize = sizes[index]!));
  });

  return (
    <section class="card deck" ref={deck}>
      <div class={running ? 'deck-status on' : 'deck-status'}>
        <span class="dot" style={running && props.blinkAt !== undefined ? { animationDelay: `${-props.blinkAt}ms` } : undefined} />
        {running ? 'Running' : 'Idle'}
      </div>
      <p class="deck-reason" role="status">
        {props.reason}
      </p>
      <div class="deck-readout">
        <div class={running ? 'cps-big live' : 'cps-big'}>{bigFigure(derivedCps, runLevel)}</div>
        <div class="cps-label">clicks / second</div>
        <div class="cps-measured">{props.rateLine}</div>
      </div>
      <div class="deck-stats">
        <div class="ds">
          <div class="ds-v ds-count">{Number(count).toLocaleString()}</div>
          <div class="ds-k">Clicks</div>
        </div>
        <div class="ds">
          <div class="ds-v">{formatDuration(Math.round(elapsed))}</div>
          <div class="ds-k">Elapsed</div>
        </div>
      </div>
      <RunButton running={running} hotkeyLabel={hotkeyLabel} onRun={props.onRun} />
      <div class="deck-hint">
        Press <b>{hotkeyLabel || '-'}</b> to {mode === 'hold' ? 'hold' : 'toggle'} anywhere
      </div>
    </section>
  );
}
