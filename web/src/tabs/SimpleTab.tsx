import type { SimpleTabProps } from './panelProps';

export function SimpleTab(_props: SimpleTabProps) {
  return null;
}
