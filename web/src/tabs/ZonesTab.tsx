import type { ZonesTabProps } from './panelProps';

export function ZonesTab(_props: ZonesTabProps) {
  return null;
}
