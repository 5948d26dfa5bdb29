// Starts App with a fake native side, a manual frame clock and an in-memory
// storage, for tests that drive the whole page.
import { act, fireEvent, render } from '@testing-library/preact';
import { App } from '../app/App';
import type { Size } from '../frame/startup';
import type { PlatformInfo } from '../state/platform';
import { storageKeys } from '../state/storage';
import { fakeBridge } from './fakeBridge';
import { manualClock } from './manualClock';
import { memoryStorage } from './memoryStorage';

export const startTime = 1000;

/**
 * `platform`: what get_platform answers (an X11 desktop where everything works by default);
 * `restored`: the size the window had last time (none by default).
 */
export function startApp(stored: Record<string, string> = {}, platform?: Partial<PlatformInfo>, restored?: Size) {
  const bridge = fakeBridge();
  bridge.platform = { ...bridge.platform, ...platform };
  bridge.restored = restored ?? null;
  const clock = manualClock(startTime);
  const storage = memoryStorage(stored);
  const view = render(<App bridge={bridge} clock={clock} storage={storage} />);
  const q = <E extends Element = HTMLElement>(selector: string) => view.container.querySelector<E>(selector);
  const qa = <E extends Element = HTMLElement>(selector: string) => [...view.container.querySelectorAll<E>(selector)];
  const app = {
    bridge,
    clock,
    storage,
    view,
    q,
    qa,
    frameAt: (ms: number) => void act(() => clock.frameAt(startTime + ms)),
    settle: () => act(async () => undefined),
    finishLoader: () => void act(() => clock.frameAt(startTime + 2000)),
    /** Removes App; effects' cleanups run after a paint, so flush them. */
    unmount: () => void act(() => view.unmount()),
    dispatch: (target: EventTarget, event: Event) => void act(() => void target.dispatchEvent(event)),
    /** The title bar's button of a tab. */
    tab: (tab: 'Simple' | 'Advanced' | 'Zones' | 'Settings') => {
      const button = qa('.tabs > .tab').find((el) => el.textContent === tab);
      if (!button) throw new Error(`no tab reads ${tab}`);
      return button;
    },
    /** Finishes the loader and shows a tab. */
    open(tab: 'Simple' | 'Advanced' | 'Zones' | 'Settings') {
      if (!q('.titlebar')) app.finishLoader();
      fireEvent.click(app.tab(tab));
    },
    cfg: () => storage.json(storageKeys.cfg) as Record<string, unknown>,
    lastSent: () => bridge.configs.at(-1) as Record<string, unknown>,
    click: (element: Element | null) => fireEvent.click(element as Element),
    clickText: (text: string, scope: ParentNode = view.container) => {
      const button = [...scope.querySelectorAll('button')].find((el) => el.textContent === text);
      if (!button) throw new Error(`no button reads ${text}`);
      fireEvent.click(button);
    },
    /** Types a whole new text into a box, as one input event. */
    type: (input: HTMLInputElement | null, text: string) => {
      const box = input as HTMLInputElement;
      box.value = text;
      box.setSelectionRange(text.length, text.length);
      fireEvent.input(box);
    },
    /** Opens a dropdown (or the one holding `within`) with a click and clicks the option of that label. */
    choose: (within: Element | null, label: string) => {
      const dropdown = (within as Element).closest('.dropdown') ?? (within as Element).querySelector('.dropdown');
      if (!dropdown) throw new Error('no dropdown there');
      fireEvent.click(dropdown.querySelector('[role="combobox"]') as Element);
      const option = [...dropdown.querySelectorAll('[role="option"]')].find((el) => el.textContent === label);
      if (!option) throw new Error(`no option reads ${label}`);
      fireEvent.click(option);
    },
    /** The text a dropdown shows. */
    shown: (within: Element | null) => (within as Element).querySelector('[role="combobox"]')?.textContent,
    key: (code: string, mods: { ctrlKey?: boolean; shiftKey?: boolean; altKey?: boolean } = {}, target?: Element) =>
      fireEvent.keyDown(target ?? document.body, { code, ...mods }),
  };
  return app;
}

export type AppHarness = ReturnType<typeof startApp>;
