import { type Option, SegmentedSwitch } from './SegmentedSwitch';

const onOffOptions: readonly Option[] = [
  { v: 'off', label: 'OFF' },
  { v: 'on', label: 'ON' },
];

export function OnOffSwitch({ on, onChange }: { on: boolean; onChange: (on: boolean) => void }) {
  return (
    <SegmentedSwitch variant="onoff" value={on ? 'on' : 'off'} options={onOffOptions}
      onChange={(value) => onChange(value === 'on')} />
  );
}
