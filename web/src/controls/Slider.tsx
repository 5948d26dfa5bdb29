import { numberText } from '../state/format';

export interface SliderProps {
  value: number;
  min: number;
  max: number;
  step?: number;
  suffix: string;
  /** The name a screen reader gives the slider. */
  label: string;
  onChange: (value: number) => void;
}

/** A range input with a display-only value box; every step is reported. */
export function Slider({ value, min, max, step = 1, suffix, label, onChange }: SliderProps) {
  const percent = ((value - min) / (max - min)) * 100;
  return (
    <div class="slider-row">
      <input type="range" class="slider" min={min} max={max} step={step} value={value} aria-label={label}
        style={{ '--pct': `${percent}%` }}
        onInput={(event) => onChange(Number.parseFloat(event.currentTarget.value))} />
      <div class="slider-val">{numberText(value)}{suffix}</div>
    </div>
  );
}
