import { Dropdown } from '../controls/Dropdown';
import { OnOffSwitch } from '../controls/OnOffSwitch';
import { SectionHead } from '../controls/SectionHead';
import { type Option, SegmentedSwitch } from '../controls/SegmentedSwitch';
import { Slider } from '../controls/Slider';
import type { Config } from '../state/config';
import { leadingNumber, leadingWhole } from '../state/format';
import { type TimeUnit, timeUnitSeconds } from '../state/inputs';
import { type Scatter, scatterLargest, scatterOf } from '../state/scatter';
import { info } from './infoTexts';
import type { AdvancedTabProps } from './panelProps';
import { decimalChars, digitChars, filterBox } from './typedText';

const timeUnits: readonly Option[] = [
  { v: 's', label: 'sec' },
  { v: 'm', label: 'min' },
  { v: 'h', label: 'hr' },
];

const keyboardHold = ' At 0%, a key is held a natural ~60 ms so games register it; raise it to hold keys longer.';

const scatterShapes: readonly Option[] = [
  { v: 'circle', label: 'Circle' },
  { v: 'rectangle', label: 'Rectangle' },
];

/** What the Click Area card says the clicks do. */
export function scatterText(scatter: Scatter, atPoints: boolean): string {
  const around = atPoints ? 'each point' : 'the cursor';
  if (!scatter.on) return `Each click lands exactly on ${around}.`;
  return scatter.rectangle
    ? `Each click lands anywhere in a ${scatter.width} \u00d7 ${scatter.height} px rectangle around ${around}.`
    : `Each click lands anywhere within ${scatter.radius} px of ${around}.`;
}

/**
 * The area a click lands in around its target, while the scatter is on, as
 * large as it is on the screen (one pixel of the page's for a pixel of the
 * screen's); the picture grows with it.
 */
function ScatterPicture({ scatter }: { scatter: Scatter }) {
  const width = scatter.rectangle ? scatter.width : 2 * scatter.radius;
  const height = scatter.rectangle ? scatter.height : 2 * scatter.radius;
  const tall = Math.max(height, 40) + 24;
  const cross = 5;
  return (
    <div class="scatter-vis" aria-hidden="true" style={{ height: `${tall}px` }}>
      <svg viewBox={`${-tall / 2} ${-tall / 2} ${tall} ${tall}`} preserveAspectRatio="xMidYMid meet" overflow="visible">
        {scatter.rectangle ? (
          <rect class="scatter-area" x={-width / 2} y={-height / 2} width={width} height={height} />
        ) : (
          <circle class="scatter-area" r={scatter.radius} />
        )}
        <path class="scatter-target" d={`M ${-cross} 0 H ${cross} M 0 ${-cross} V ${cross}`} />
      </svg>
    </div>
  );
}

/** The time limit in seconds that the switch, box and unit stand for. */
export function applyTimeLimit(on: boolean, text: string, unit: TimeUnit, patch: (change: Partial<Config>) => void): void {
  patch({ timeLimit: on ? leadingNumber(text) * timeUnitSeconds[unit] : 0 });
}

/**
 * The click limit a box of digits stands for. The engine takes at most a
 * 64-bit count and would refuse the whole configuration beyond it, so a
 * longer run of digits is held at the largest count the page writes exactly.
 */
export function clickLimitOf(text: string): number {
  return Math.min(leadingWhole(text), Number.MAX_SAFE_INTEGER);
}

/** The variation the switch and slider show. */
export function shownVariation(varOn: boolean, variation: number): number {
  if (!varOn) return 0;
  return variation === 0 ? 25 : Math.round(variation);
}

/** Press duration, speed variation, the click area, the CPS offset, and the click and time limits. */
export function AdvancedTab(props: AdvancedTabProps) {
  const { cfg, patch, inputs, setInputs } = props;
  const { varOn, limOn, timeOn, limText, timeText, timeUnit } = inputs;
  const duty = Math.round(cfg.dutyCycle);
  const variation = shownVariation(varOn, cfg.variation);
  const scatter = scatterOf(cfg);
  const keyboard = cfg.inputType === 'keyboard';

  return (
    <>
      <section class="card">
        <SectionHead title="Click Duration" info={info.clickDuration} />
        <p class="desc">
          How long the button stays held each click ({duty}% of the interval).
          {cfg.inputType === 'keyboard' && cfg.dutyCycle === 0 && keyboardHold}
        </p>
        <Slider value={duty} min={0} max={100} suffix="%" label="Click duration" onChange={(dutyCycle) => patch({ dutyCycle })} />
      </section>
      <section class="card">
        <SectionHead title="Speed Variation" info={info.speedVariation}>
          <OnOffSwitch on={varOn} onChange={(on) => {
            setInputs({ varOn: on });
            patch({ variation: on ? cfg.variation || 25 : 0 });
          }} />
        </SectionHead>
        <p class="desc">Randomizes each interval by +/- {variation}% to look more human.</p>
        <Slider value={variation} min={0} max={100} suffix="%" label="Speed variation" onChange={(value) => {
          setInputs({ varOn: value > 0 });
          patch({ variation: value });
        }} />
      </section>
      {!keyboard && (
        <section class="card">
          <SectionHead title="Click Area" info={info.clickArea}>
            <OnOffSwitch on={scatter.on} onChange={(on) => patch({ scatter: on })} />
          </SectionHead>
          <p class="desc">{scatterText(scatter, cfg.clickAt === 'points')}</p>
          {scatter.on && (
            <>
              <div class="set-row">
                <SegmentedSwitch value={scatter.rectangle ? 'rectangle' : 'circle'} options={scatterShapes}
                  onChange={(scatterShape) => patch({ scatterShape })} />
              </div>
              {scatter.rectangle ? (
                <>
                  <div class="set-row">
                    <span class="set-lbl">Width</span>
                    <Slider value={scatter.width} min={2} max={scatterLargest.side} suffix=" px" label="Area width"
                      onChange={(scatterWidth) => patch({ scatterWidth })} />
                  </div>
                  <div class="set-row">
                    <span class="set-lbl">Height</span>
                    <Slider value={scatter.height} min={1} max={scatterLargest.side} suffix=" px" label="Area height"
                      onChange={(scatterHeight) => patch({ scatterHeight })} />
                  </div>
                </>
              ) : (
                <div class="set-row">
                  <span class="set-lbl">Radius</span>
                  <Slider value={scatter.radius} min={1} max={scatterLargest.radius} suffix=" px" label="Area radius"
                    onChange={(scatterRadius) => patch({ scatterRadius })} />
                </div>
              )}
              <ScatterPicture scatter={scatter} />
            </>
          )}
        </section>
      )}
      <section class="card">
        <SectionHead title="CPS Offset" info={info.cpsOffset}>
          <OnOffSwitch on={cfg.cpsOffsetEnabled} onChange={(cpsOffsetEnabled) => patch({ cpsOffsetEnabled })} />
        </SectionHead>
        <p class="desc">
          Nudges the true click rate slightly off your target so it never lands on a perfectly round number.
          Positive speeds up, negative slows down.
        </p>
        <Slider value={cfg.cpsOffset} min={-5} max={5} step={0.1} suffix="" label="CPS offset" onChange={(cpsOffset) => patch({ cpsOffset })} />
      </section>
      <section class="card">
        <SectionHead title="Limits" info={info.limits} />
        <div class="limit-grid">
          <div class="limit-cell">
            <OnOffSwitch on={limOn} onChange={(on) => {
              setInputs({ limOn: on });
              patch({ clickLimit: on ? clickLimitOf(limText) : 0 });
            }} />
            <span class="cell-lbl">Stop after</span>
            <input class="num-mini" type="text" inputMode="numeric" aria-label="Click limit" value={limText}
              disabled={!limOn} onInput={(event) => {
                const text = filterBox(event.currentTarget, digitChars);
                setInputs({ limText: text });
                patch({ clickLimit: limOn ? clickLimitOf(text) : 0 });
              }} />
            <span class="unit-hint">clicks</span>
          </div>
          <div class="limit-cell">
            <OnOffSwitch on={timeOn} onChange={(on) => {
              setInputs({ timeOn: on });
              applyTimeLimit(on, timeText, timeUnit, patch);
            }} />
            <span class="cell-lbl">Stop after</span>
            <input class="num-mini" type="text" inputMode="numeric" aria-label="Time limit" value={timeText}
              disabled={!timeOn} onInput={(event) => {
                const text = filterBox(event.currentTarget, decimalChars);
                setInputs({ timeText: text });
                applyTimeLimit(timeOn, text, timeUnit, patch);
              }} />
            <div class="mini-dd">
              <Dropdown value={timeUnit} options={timeUnits} label="Time limit unit" onChange={(value) => {
                const unit = value as TimeUnit;
                setInputs({ timeUnit: unit });
                applyTimeLimit(timeOn, timeText, unit, patch);
              }} />
            </div>
          </div>
        </div>
      </section>
    </>
  );
}
