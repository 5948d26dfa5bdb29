// Tab from the last control of the page goes on to the first, and Shift+Tab
// from the first to the last. The window holds nothing but the page: a Tab
// stop beyond it (the web view itself) would take the focus where no ring
// can show it.
import { useEffect } from 'preact/hooks';

/** The controls Tab stops at, in document order (the page sets no tab index of its own order). */
export function tabStops(root: ParentNode): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>('button, input, select, textarea, a[href], [tabindex]')].filter(
    (element) =>
      element.tabIndex >= 0 &&
      !(element as HTMLButtonElement).disabled &&
      !element.closest('[inert]') &&
      element.getClientRects().length > 0,
  );
}

/** Where Tab (or Shift+Tab) from `from` wraps around to, or null where it moves on as usual. */
export function wrapTarget(stops: readonly HTMLElement[], from: Element | null, backwards: boolean): HTMLElement | null {
  if (stops.length === 0 || !from) return null;
  const at = stops.indexOf(from as HTMLElement);
  if (at < 0) return null;
  if (backwards) return at === 0 ? stops.at(-1)! : null;
  return at === stops.length - 1 ? stops[0]! : null;
}

export function useTabWrap(): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent): void => {
      if (event.key !== 'Tab' || event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey) return;
      const target = wrapTarget(tabStops(document), document.activeElement, event.shiftKey);
      if (!target) return;
      event.preventDefault();
      target.focus();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, []);
}
