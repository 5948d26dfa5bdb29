import { useId, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { ChevronIcon } from './icons';
import type { Option } from './SegmentedSwitch';

export interface DropdownProps {
  value: string;
  options: readonly Option[];
  onChange: (value: string) => void;
  /** The name a screen reader gives the control. */
  label: string;
}

/** Letters typed within this many milliseconds of each other search together. */
const typeAheadPause = 500;
/** Space kept between the list and the edge of the area it must stay in. */
const margin = 6;

/**
 * A list box drawn in the page: a button showing the chosen option and, while
 * open, the options below it (above it when there is more room there). Only
 * whether it is open and which option is highlighted live here; the value is
 * the owner's, reported through onChange when it changes.
 */
export function Dropdown({ value, options, onChange, label }: DropdownProps) {
  const id = useId();
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(0);
  const button = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const typed = useRef({ text: '', at: -Infinity });
  const chosen = options.findIndex((option) => option.v === value);

  const show = (index: number): void => {
    setActive(index);
    setOpen(true);
  };
  const choose = (index: number): void => {
    setOpen(false);
    const option = options[index];
    if (option && option.v !== value) onChange(option.v);
  };
  const last = options.length - 1;

  // Opens downward where the list fits below, else toward the larger room,
  // within the column that would clip it and the window; a list taller than
  // that room scrolls.
  useLayoutEffect(() => {
    const box = list.current;
    const anchor = button.current;
    if (!open || !box || !anchor) return undefined;
    const self = anchor.getBoundingClientRect();
    const area = anchor.closest('.col')?.getBoundingClientRect();
    const below = Math.min(innerHeight, area?.bottom ?? innerHeight) - self.bottom - margin;
    const above = self.top - Math.max(0, area?.top ?? 0) - margin;
    const upward = box.scrollHeight > below && above > below;
    box.classList.toggle('up', upward);
    box.style.maxHeight = `${Math.max(0, upward ? above : below)}px`;
    // A press anywhere else closes the list.
    const outside = (event: PointerEvent): void => {
      if (!anchor.parentElement?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('pointerdown', outside, true);
    return () => document.removeEventListener('pointerdown', outside, true);
  }, [open]);

  // Keeps the highlighted option in view in a list that scrolls.
  useLayoutEffect(() => {
    const item = list.current?.children[active] as HTMLElement | undefined;
    const box = list.current;
    if (!open || !item || !box) return;
    if (item.offsetTop < box.scrollTop) box.scrollTop = item.offsetTop;
    else if (item.offsetTop + item.offsetHeight > box.scrollTop + box.clientHeight) {
      box.scrollTop = item.offsetTop + item.offsetHeight - box.clientHeight;
    }
  }, [open, active]);

  /** The next option whose label starts with what was typed, from after the highlighted one. */
  const typeAhead = (event: KeyboardEvent, from: number): number | null => {
    const state = typed.current;
    const text = (event.timeStamp - state.at > typeAheadPause ? '' : state.text) + event.key.toLowerCase();
    typed.current = { text, at: event.timeStamp };
    // A letter pressed again steps through the options that start with it.
    const start = text.length === 1 ? from + 1 : from;
    for (let step = 0; step < options.length; step += 1) {
      const index = (start + step) % options.length;
      if (options[index]!.label.toLowerCase().startsWith(text)) return index;
    }
    return null;
  };

  const onKeyDown = (event: KeyboardEvent): void => {
    const { key } = event;
    const here = open ? active : Math.max(0, chosen);
    let handled = true;
    if (key.length === 1 && key !== ' ' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      const found = typeAhead(event, here);
      show(found ?? here);
    } else if (!open) {
      if (key === 'ArrowDown' || key === 'ArrowUp' || key === 'Enter' || key === ' ') show(here);
      else if (key === 'Home') show(0);
      else if (key === 'End') show(last);
      else handled = false;
    } else if (key === 'ArrowDown') setActive(Math.min(last, active + (event.altKey ? 0 : 1)));
    else if (key === 'ArrowUp' && event.altKey) choose(active);
    else if (key === 'ArrowUp') setActive(Math.max(0, active - 1));
    else if (key === 'Home' || key === 'PageUp') setActive(0);
    else if (key === 'End' || key === 'PageDown') setActive(last);
    else if (key === 'Enter' || key === ' ') choose(active);
    else if (key === 'Escape') setOpen(false);
    else {
      // Tab takes the highlighted option and moves on, as a list box does.
      if (key === 'Tab') choose(active);
      handled = false;
    }
    if (handled) event.preventDefault();
  };

  return (
    <div class={open ? 'dropdown open' : 'dropdown'}>
      <button ref={button} type="button" role="combobox" aria-label={label} aria-haspopup="listbox"
        aria-expanded={open} aria-controls={`${id}-list`}
        aria-activedescendant={open ? `${id}-${active}` : undefined}
        onClick={(event) => {
          event.currentTarget.focus();
          if (open) setOpen(false);
          else show(Math.max(0, chosen));
        }}
        onKeyDown={onKeyDown}
        onBlur={() => setOpen(false)}>
        {options[chosen]?.label ?? value}
      </button>
      <ChevronIcon />
      {open && (
        // The list never takes the focus: the button keeps it, and a press
        // on an option would otherwise blur the button and close the list.
        <ul ref={list} id={`${id}-list`} role="listbox" aria-label={label} onMouseDown={(event) => event.preventDefault()}>
          {options.map((option, index) => (
            <li key={option.v} id={`${id}-${index}`} role="option" aria-selected={index === chosen}
              class={index === active ? 'active' : undefined} onMouseMove={() => setActive(index)}
              onClick={() => choose(index)}>
              {option.label}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
