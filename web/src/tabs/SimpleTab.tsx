import { CaptureButton } from '../controls/CaptureButton';
import { Dropdown } from '../controls/Dropdown';
import { SectionHead } from '../controls/SectionHead';
import { type Option, SegmentedSwitch } from '../controls/SegmentedSwitch';
import { useState } from 'preact/hooks';
import { cadenceOf, fastestCps, heldAtFastest } from '../state/cadence';
import { unitCodes, unitLabels } from '../state/config';
import { formatDuration } from '../state/format';
import type { SimpleTabProps } from './panelProps';
import { info } from './infoTexts';
import { PointList } from './PointList';
import { pointsOf } from '../state/points';
import { boxWidth, takeNumber } from './typedText';

const rateModes: readonly Option[] = [
  { v: 'rate', label: 'Rate' },
  { v: 'delay', label: 'Delay' },
];
const unitOptions: readonly Option[] = unitCodes.map((code) => ({ v: code, label: unitLabels[code] }));
const activations: readonly Option[] = [
  { v: 'toggle', label: 'Toggle' },
  { v: 'hold', label: 'Hold' },
];
const inputTypes: readonly Option[] = [
  { v: 'mouse', label: 'Mouse' },
  { v: 'keyboard', label: 'Key' },
];
const buttons: readonly Option[] = [
  { v: 'left', label: 'Left' },
  { v: 'right', label: 'Right' },
  { v: 'middle', label: 'Middle' },
];
const clickAts: readonly Option[] = [
  { v: 'cursor', label: 'At the cursor' },
  { v: 'points', label: 'At points' },
];
const clickTypes: readonly Option[] = [
  { v: 'single', label: 'Single' },
  { v: 'double', label: 'Double' },
];

export interface CadenceNoteProps {
  /** Milliseconds between clicks (cadence.ts), or 0 without a valid cadence. */
  interval: number;
  /** The engine runs the cadence at its fastest rate instead. */
  held: boolean;
  /** Why the box refused what was typed, or empty. */
  refused: string;
}

/** Under the cadence box: the interval and rate it stands for, the fastest rate when it is held there, or why a typing was refused. */
export function CadenceNote({ interval, held, refused }: CadenceNoteProps) {
  if (refused) {
    return (
      <div class="cad-note refused" role="alert">
        {refused}
      </div>
    );
  }
  if (held) {
    return (
      <div class="cad-note held" role="status">
        Faster than a run goes: held at <b>{fastestCps.toLocaleString('en-US')}</b> CPS, 0.1 ms apart
      </div>
    );
  }
  return (
    <div class="cad-note">
      Interval <b>{formatDuration(interval / 1000)}</b>
      {interval > 0 && (
        <>
          {' \u00a0 / \u00a0 '}
          <b>{(1000 / interval).toFixed(2)}</b> CPS
        </>
      )}
    </div>
  );
}

const tooLarge = {
  rate: 'Too large to be a rate: the box keeps the last one.',
  delay: 'Too large to be a delay: the box keeps the last one.',
} as const;

/** Cadence, hotkey and activation, what is pressed, single or double clicks, and where a mouse run clicks. */
export function SimpleTab(props: SimpleTabProps) {
  const { cfg, patch, capturing, setCapturing, inputs, setInputs, capture, pickPoint } = props;
  // Why the last typing in the cadence box was refused, until the next is taken.
  const [refused, setRefused] = useState('');
  const atPoints = cfg.clickAt === 'points';
  const { rateText, delayText } = inputs;
  const delayMode = cfg.rateMode === 'delay';
  const keyboard = cfg.inputType === 'keyboard';
  const letterKey = cfg.keyVk >= 65 && cfg.keyVk <= 90;

  const onRate = (event: Event): void => {
    const taken = takeNumber(event.currentTarget as HTMLInputElement, rateText);
    setRefused(taken ? '' : tooLarge.rate);
    if (!taken) return;
    setInputs({ rateText: taken.text });
    patch({ rate: taken.value });
  };
  const onDelay = (event: Event): void => {
    const taken = takeNumber(event.currentTarget as HTMLInputElement, delayText);
    setRefused(taken ? '' : tooLarge.delay);
    if (!taken) return;
    setInputs({ delayText: taken.text });
    patch({ delayMs: taken.value });
  };

  return (
    <>
      <section class="card">
        <SectionHead title="Cadence" info={info.cadence}>
          <SegmentedSwitch value={cfg.rateMode} options={rateModes} onChange={(rateMode) => {
            setRefused('');
            patch({ rateMode });
          }} />
        </SectionHead>
        {delayMode ? (
          <div class="inputbox">
            <span class="lbl">Every</span>
            <input class="num-big" type="text" inputMode="decimal" aria-label="Delay in milliseconds"
              value={delayText} style={{ width: boxWidth(delayText, 2, 7) }} onInput={onDelay} />
            <span class="lbl">milliseconds</span>
          </div>
        ) : (
          <div class="inputbox">
            <input class="num-big" type="text" inputMode="decimal" aria-label="Clicks" value={rateText}
              style={{ width: boxWidth(rateText, 1, 6) }} onInput={onRate} />
            <span class="lbl">Clicks Per</span>
            <span class="divider" />
            <Dropdown value={cfg.unit} options={unitOptions} label="Rate unit" onChange={(unit) => patch({ unit })} />
          </div>
        )}
        <CadenceNote interval={cadenceOf(cfg).intervalMs} held={heldAtFastest(cfg)}
          refused={refused} />
        <div class="row2">
          <div class="field">
            <SectionHead title="Hotkey" small info={info.hotkey} />
            <CaptureButton label={cfg.hotkeyLabel || 'Set'} listening={capturing === 'hotkey'}
              onClick={() => setCapturing('hotkey')} />
            {capture.note && (
              <div class={`capture-note ${capture.note.kind}`} role="alert">
                <p>{capture.note.text}</p>
                {capture.note.kind === 'warned' && (
                  <button type="button" class="mini-btn" onClick={capture.keep}>
                    Keep {capture.note.label}
                  </button>
                )}
              </div>
            )}
          </div>
          <div class="field">
            <SectionHead title="Activation" small info={info.activation} />
            <SegmentedSwitch value={cfg.mode} options={activations} onChange={(mode) => patch({ mode })} />
          </div>
        </div>
        <div class="row2">
          <div class="field">
            <SectionHead title="Input" small info={info.input} />
            <SegmentedSwitch value={cfg.inputType} options={inputTypes}
              onChange={(inputType) => patch({ inputType })} />
          </div>
          <div class="field">
            <SectionHead title={keyboard ? 'Key' : 'Button'} small info={keyboard ? info.key : info.button} />
            {keyboard ? (
              <div class="key-row">
                <CaptureButton label={cfg.keyLabel || 'Set key'} listening={capturing === 'key'}
                  onClick={() => setCapturing('key')} />
                <button type="button" class={cfg.keyUpper ? 'case-btn upper' : 'case-btn'} title="Letter case"
                  disabled={!letterKey} onClick={() => patch({ keyUpper: !cfg.keyUpper })}>
                  {cfg.keyUpper ? 'A' : 'a'}
                </button>
              </div>
            ) : (
              <Dropdown value={cfg.button} options={buttons} label="Mouse button" onChange={(button) => patch({ button })} />
            )}
          </div>
        </div>
      </section>
      {keyboard ? (
        // Keys go to the focused window wherever the pointer is: there is
        // no place to click at, and the card is only its heading.
        <section class="card">
          <SectionHead title="Click Type" info={info.clickType}>
            <SegmentedSwitch value={cfg.clickType} options={clickTypes} onChange={(clickType) => patch({ clickType })} />
          </SectionHead>
        </section>
      ) : (
        <section class="card">
          <div class="row2">
            <div class="field">
              <SectionHead title="Click Type" small info={info.clickType} />
              <SegmentedSwitch value={cfg.clickType} options={clickTypes}
                onChange={(clickType) => patch({ clickType })} />
            </div>
            <div class="field">
              <SectionHead title="Click At" small info={info.clickAt} />
              <SegmentedSwitch value={atPoints ? 'points' : 'cursor'} options={clickAts}
                onChange={(clickAt) => patch({ clickAt })} />
            </div>
          </div>
          {atPoints && (
            <PointList points={pointsOf(cfg)} onChange={(points) => patch({ points })} pickPoint={pickPoint} />
          )}
        </section>
      )}
    </>
  );
}
