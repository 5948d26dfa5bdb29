import type { ComponentChildren } from 'preact';
import { InfoIcon } from './icons';

export function InfoDot({ title }: { title: string }) {
  return (
    <span class="info-dot" title={title}>
      <InfoIcon />
    </span>
  );
}

export interface SectionHeadProps {
  title: string;
  small?: boolean;
  /** A control shown at the right end of the heading. */
  children?: ComponentChildren;
}

export function SectionHead({ title, small = false, children }: SectionHeadProps) {
  return (
    <div class="section-head">
      <div class={small ? 'section-title sm' : 'section-title'}>
        <InfoDot title={title} />
        {title}
      </div>
      {children}
    </div>
  );
}
