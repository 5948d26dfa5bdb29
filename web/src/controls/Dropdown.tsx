import { ChevronIcon } from './icons';
import type { Option } from './SegmentedSwitch';

export interface DropdownProps {
  value: string;
  options: readonly Option[];
  onChange: (value: string) => void;
}

/** A native select list with the page's own chevron. */
export function Dropdown({ value, options, onChange }: DropdownProps) {
  return (
    <div class="dropdown">
      <select value={value} onChange={(event) => onChange(event.currentTarget.value)}>
        {options.map((option) => (
          <option key={option.v} value={option.v} selected={option.v === value}>
            {option.label}
          </option>
        ))}
      </select>
      <ChevronIcon />
    </div>
  );
}
