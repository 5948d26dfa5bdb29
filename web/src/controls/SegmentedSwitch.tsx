export interface Option {
  v: string;
  label: string;
}

export interface SegmentedSwitchProps {
  value: string;
  options: readonly Option[];
  onChange: (value: string) => void;
  variant?: 'neutral' | 'onoff';
}

/** A row of options with a thumb that slides under the chosen one. */
export function SegmentedSwitch({ value, options, onChange, variant = 'neutral' }: SegmentedSwitchProps) {
  const index = Math.max(0, options.findIndex((option) => option.v === value));
  const thumbState = variant === 'onoff' ? (value === 'on' ? ' on' : ' off') : '';
  return (
    <div class={`seg seg-${variant}`} style={{ '--n': String(options.length), '--i': String(index) }}>
      <div class={`seg-thumb${thumbState}`} />
      {options.map((option) => (
        <button key={option.v} type="button" class={option.v === value ? 'active' : undefined}
          onClick={() => onChange(option.v)}>
          {option.label}
        </button>
      ))}
    </div>
  );
}
