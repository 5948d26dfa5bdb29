import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import { formatDuration } from '../state/format';
import { pressCounts, runButtonFace } from './runButton';

export interface StatusDeckProps {
  running: boolean;
  count: number;
  elapsed: number;
  derivedCps: number;
  runLevel: number;
  hotkeyLabel: string;
  mode: string;
  /** The engine's message: why the last run ended or a start was refused. */
  message: string;
  /** With Key input and no key set, the mouse button a run clicks instead; else null. */
  keyless: string | null;
  /** The line under the big figure: the measured rate, or the last run's overall rate. */
  rateLine: string;
  /** Asks the engine to start or stop a run. */
  onRun: (command: 'start' | 'stop') => void;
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

/**
 * The line under the status pill: the engine's message while idle when it
 * tells why a run ended by itself or did not start (it stays until the next
 * run starts); otherwise, with Key input and no key set, which mouse button
 * a run clicks instead. Empty when there is nothing to say.
 */
export function reasonLine(running: boolean, message: string, keyless: string | null): string {
  const ordinary = message === 'Ready' || message === 'Stopped' || message.startsWith('Clicking');
  if (!running && !ordinary) return message;
  if (keyless === null) return '';
  // The engine reads any other button text as the left button.
  const button = keyless === 'right' || keyless === 'middle' ? keyless : 'left';
  return `No key set: a run clicks the ${button} mouse button`;
}

// A press of the mouse leaves the focus where it was, so a later Space or
// Enter (typed, or a key run's own) never presses the button by surprise.
const keepFocus = (event: MouseEvent): void => event.preventDefault();

/** Start and Stop for mouse and keyboard users; the hotkey keeps working beside it. */
export function RunButton({ running, onRun }: { running: boolean; onRun: (command: 'start' | 'stop') => void }) {
  const face = runButtonFace(running);
  const entered = useRef(false);
  useEffect(() => {
    if (running) entered.current = false;
  }, [running]);
  const onClick = (event: MouseEvent): void => {
    // A click from the keyboard (Enter, Space) has no pointer press behind it.
    if (pressCounts(running, event.detail > 0, entered.current)) onRun(face.command);
  };
  return (
    <button type="button" class={running ? 'run-btn on' : 'run-btn'} onMouseDown={keepFocus} onClick={onClick}
      onPointerEnter={() => (entered.current = true)}>
      <span class={running ? 'run-icon stop' : 'run-icon'} aria-hidden="true" />
      {face.label}
    </button>
  );
}

/** The right-hand column: running state, configured and measured rate, counters, Start/Stop, hotkey hint. */
export function StatusDeck(props: StatusDeckProps) {
  const { running, count, elapsed, derivedCps, runLevel, hotkeyLabel, mode } = props;
  const deck = useRef<HTMLElement>(null);

  // A figure wider than its place is drawn smaller, just enough to fit. All
  // are measured at their full size first, so the result never depends on
  // the sizes of the drawing before.
  useLayoutEffect(() => {
    const figures = [...(deck.current?.querySelectorAll<HTMLElement>('.cps-big, .ds-v') ?? [])];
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
        <span class="dot" />
        {running ? 'Running' : 'Idle'}
      </div>
      <p class="deck-reason" role="status">
        {reasonLine(running, props.message, props.keyless)}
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
      <RunButton running={running} onRun={props.onRun} />
      <div class="deck-hint">
        Press <b>{hotkeyLabel || '-'}</b> to {mode === 'hold' ? 'hold' : 'toggle'} anywhere
      </div>
    </section>
  );
}
