import type { SettingsTabProps } from './panelProps';

export function SettingsTab(_props: SettingsTabProps) {
  return null;
}
