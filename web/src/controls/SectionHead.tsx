import type { ComponentChildren } from 'preact';
import { InfoIcon } from './icons';

/** A dot beside a heading whose tooltip explains the setting in a sentence or two. */
export function InfoDot({ text }: { text: string }) {
  return (
    <span class="info-dot" title={text} role="img" aria-label={text}>
      <InfoIcon />
    </span>
  );
}

export interface SectionHeadProps {
  title: string;
  /** What the setting does, for the info dot. */
  info: string;
  small?: boolean;
  /** A control shown at the right end of the heading. */
  children?: ComponentChildren;
}

export function SectionHead({ title, info, small = false, children }: SectionHeadProps) {
  return (
    <div class="section-head">
      <div class={small ? 'section-title sm' : 'section-title'}>
        <InfoDot text={info} />
        {title}
      </div>
      {children}
    </div>
  );
}
