import type { AdvancedTabProps } from './panelProps';

export function AdvancedTab(_props: AdvancedTabProps) {
  return null;
}
