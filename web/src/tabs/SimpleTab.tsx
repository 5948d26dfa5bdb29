import { CaptureButton } from '../controls/CaptureButton';
import { Dropdown } from '../controls/Dropdown';
import { SectionHead } from '../controls/SectionHead';
import { type Option, SegmentedSwitch } from '../controls/SegmentedSwitch';
import { secondsOfUnit, unitCodes, unitLabels } from '../state/config';
import { formatDuration, leadingNumber } from '../state/format';
import type { SimpleTabProps } from './panelProps';
import { PointList } from './PointList';
import { pointsOf } from '../state/points';
import { boxWidth, decimalChars, filterBox } from './typedText';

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

/** Milliseconds between clicks as the boxes stand, or 0 without a valid cadence. */
export function intervalMs(rateMode: string, delayText: string, rate: number, unit: string): number {
  if (rateMode === 'delay') return leadingNumber(delayText);
  return rate > 0 ? (secondsOfUnit(unit) / rate) * 1000 : 0;
}

export function CadenceNote({ interval }: { interval: number }) {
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

/** Cadence, hotkey and activation, what is pressed, single or double clicks, and where a mouse run clicks. */
export function SimpleTab(props: SimpleTabProps) {
  const { cfg, patch, capturing, setCapturing, inputs, setInputs, refusal, pickPoint } = props;
  const atPoints = cfg.clickAt === 'points';
  const { rateText, delayText } = inputs;
  const delayMode = cfg.rateMode === 'delay';
  const keyboard = cfg.inputType === 'keyboard';
  const letterKey = cfg.keyVk >= 65 && cfg.keyVk <= 90;

  const onRate = (event: Event): void => {
    const text = filterBox(event.currentTarget as HTMLInputElement, decimalChars);
    setInputs({ rateText: text });
    patch({ rate: leadingNumber(text) });
  };
  const onDelay = (event: Event): void => {
    const text = filterBox(event.currentTarget as HTMLInputElement, decimalChars);
    setInputs({ delayText: text });
    patch({ delayMs: leadingNumber(text) });
  };

  return (
    <>
      <section class="card">
        <SectionHead title="Cadence">
          <SegmentedSwitch value={cfg.rateMode} options={rateModes} onChange={(rateMode) => patch({ rateMode })} />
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
        <CadenceNote interval={intervalMs(cfg.rateMode, delayText, cfg.rate, cfg.unit)} />
        <div class="row2">
          <div class="field">
            <SectionHead title="Hotkey" small />
            <CaptureButton label={cfg.hotkeyLabel || 'Set'} listening={capturing === 'hotkey'}
              onClick={() => setCapturing('hotkey')} />
            {refusal && (
              <p class="capture-note" role="alert">
                {refusal}
              </p>
            )}
          </div>
          <div class="field">
            <SectionHead title="Activation" small />
            <SegmentedSwitch value={cfg.mode} options={activations} onChange={(mode) => patch({ mode })} />
          </div>
        </div>
        <div class="row2">
          <div class="field">
            <SectionHead title="Input" small />
            <SegmentedSwitch value={cfg.inputType} options={inputTypes}
              onChange={(inputType) => patch({ inputType })} />
          </div>
          <div class="field">
            <SectionHead title={keyboard ? 'Key' : 'Button'} small />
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
      <section class="card">
        <div class="row2">
          <div class="field">
            <SectionHead title="Click Type" small />
            <SegmentedSwitch value={cfg.clickType} options={clickTypes}
              onChange={(clickType) => patch({ clickType })} />
          </div>
          {/* Keys go to the focused window wherever the pointer is. */}
          {!keyboard && (
            <div class="field">
              <SectionHead title="Click At" small />
              <SegmentedSwitch value={atPoints ? 'points' : 'cursor'} options={clickAts}
                onChange={(clickAt) => patch({ clickAt })} />
            </div>
          )}
        </div>
        {!keyboard && atPoints && (
          <PointList points={pointsOf(cfg)} onChange={(points) => patch({ points })} pickPoint={pickPoint} />
        )}
      </section>
    </>
  );
}
