// Line icons on a 24-unit view box, stroked in the current text colour.
import type { ComponentChildren, JSX } from 'preact';

export type TabId = 'simple' | 'advanced' | 'zones' | 'settings';

interface LineIconProps {
  size: number;
  strokeWidth?: number;
  joins?: boolean;
  fill?: string;
  class?: string;
  children: ComponentChildren;
}

function LineIcon({ size, strokeWidth = 2, joins = false, fill = 'none', class: className, children }: LineIconProps) {
  return (
    <svg class={className} width={size} height={size} viewBox="0 0 24 24" fill={fill} stroke="currentColor"
      stroke-width={strokeWidth} stroke-linecap="round" stroke-linejoin={joins ? 'round' : undefined}
      aria-hidden="true">
      {children}
    </svg>
  );
}

const gear =
  'M10.05 4.96L10.31 2.14A10 10 0 0 1 13.69 2.14L13.95 4.96A7.3 7.3 0 0 1 15.6 5.65L17.77 3.83A10 10 0 0 1 20.17 6.23' +
  'L18.35 8.4A7.3 7.3 0 0 1 19.04 10.05L21.86 10.31A10 10 0 0 1 21.86 13.69L19.04 13.95A7.3 7.3 0 0 1 18.35 15.6' +
  'L20.17 17.77A10 10 0 0 1 17.77 20.17L15.6 18.35A7.3 7.3 0 0 1 13.95 19.04L13.69 21.86A10 10 0 0 1 10.31 21.86' +
  'L10.05 19.04A7.3 7.3 0 0 1 8.4 18.35L6.23 20.17A10 10 0 0 1 3.83 17.77L5.65 15.6A7.3 7.3 0 0 1 4.96 13.95' +
  'L2.14 13.69A10 10 0 0 1 2.14 10.31L4.96 10.05A7.3 7.3 0 0 1 5.65 8.4L3.83 6.23A10 10 0 0 1 6.23 3.83' +
  'L8.4 5.65A7.3 7.3 0 0 1 10.05 4.96Z';

/** The icon of each tab of the title bar. */
export const tabIcons: Readonly<Record<TabId, JSX.Element>> = {
  simple: (
    <LineIcon size={16} joins>
      <rect x="5" y="2" width="14" height="20" rx="3" />
      <path d="M11 18h2" />
    </LineIcon>
  ),
  advanced: (
    <LineIcon size={16} joins>
      <path d="M3 7h18M3 12h18M3 17h18" />
    </LineIcon>
  ),
  zones: (
    <LineIcon size={16} joins>
      <path d="M3 7V4h3M21 7V4h-3M3 17v3h3M21 17v3h-3" />
      <circle cx="12" cy="12" r="2.5" />
    </LineIcon>
  ),
  settings: (
    <LineIcon size={16} joins>
      <path d={gear} />
      <circle cx="12" cy="12" r="3" />
    </LineIcon>
  ),
};

export function PinIcon({ filled }: { filled: boolean }) {
  return (
    <LineIcon size={15} joins fill={filled ? 'currentColor' : 'none'}>
      <path d="M12 17v5M9 10.76V4a1 1 0 0 1 1-1h4a1 1 0 0 1 1 1v6.76a2 2 0 0 0 .55 1.38l1.6 1.7A1 1 0 0 1 17 16H7a1 1 0 0 1-.74-1.67l1.6-1.7A2 2 0 0 0 9 10.76Z" />
    </LineIcon>
  );
}

export function MinimizeIcon() {
  return (
    <LineIcon size={15}>
      <path d="M5 12h14" />
    </LineIcon>
  );
}

export function CloseIcon({ size = 15, strokeWidth = 2 }: { size?: number; strokeWidth?: number }) {
  return (
    <LineIcon size={size} strokeWidth={strokeWidth}>
      <path d="M6 6l12 12M18 6 6 18" />
    </LineIcon>
  );
}

export function ChevronIcon() {
  return (
    <LineIcon class="chev" size={16} strokeWidth={2.4} joins>
      <path d="m6 9 6 6 6-6" />
    </LineIcon>
  );
}

export function InfoIcon() {
  return (
    <LineIcon size={13}>
      <circle cx="12" cy="12" r="10" />
      <path d="M12 16v-4M12 8h.01" />
    </LineIcon>
  );
}
