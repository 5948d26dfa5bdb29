import { Dropdown } from '../controls/Dropdown';
import { OnOffSwitch } from '../controls/OnOffSwitch';
import { SectionHead } from '../controls/SectionHead';
import type { Option } from '../controls/SegmentedSwitch';
import { Slider } from '../controls/Slider';
import type { Config } from '../state/config';
import { leadingNumber, leadingWhole } from '../state/format';
import { type TimeUnit, timeUnitSeconds } from '../state/inputs';
import { info } from './infoTexts';
import type { AdvancedTabProps } from './panelProps';
import { decimalChars, digitChars, filterBox } from './typedText';

const timeUnits: readonly Option[] = [
  { v: 's', label: 'sec' },
  { v: 'm', label: 'min' },
  { v: 'h', label: 'hr' },
];

const keyboardHold = ' At 0%, a key is held a natural ~60 ms so games register it; raise it to hold keys longer.';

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

/** Press duration, speed variation, the CPS offset, and the click and time limits. */
export function AdvancedTab(props: AdvancedTabProps) {
  const { cfg, patch, inputs, setInputs } = props;
  const { varOn, limOn, timeOn, limText, timeText, timeUnit } = inputs;
  const duty = Math.round(cfg.dutyCycle);
  const variation = shownVariation(varOn, cfg.variation);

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
