import { CloseIcon, MinimizeIcon, PinIcon, type TabId, tabIcons } from '../controls/icons';
import { logo } from './logo';

export const tabs: ReadonlyArray<{ id: TabId; label: string }> = [
  { id: 'simple', label: 'Simple' },
  { id: 'advanced', label: 'Advanced' },
  { id: 'zones', label: 'Zones' },
  { id: 'settings', label: 'Settings' },
];

export interface TitleBarProps {
  tab: TabId;
  setTab: (tab: TabId) => void;
  running: boolean;
}

/**
 * The page's own title bar. Its free surface is the window's drag region,
 * which the window shell serves for elements marked data-drag-region. The
 * window's buttons are drawn on it by WindowButtons.
 */
export function TitleBar({ tab, setTab, running }: TitleBarProps) {
  return (
    <header class="titlebar" data-drag-region="">
      <div class="tb-left">
        <div class="tb-logo">
          <img src={logo} width={24} height={24} alt="" draggable={false} />
        </div>
        <div class={running ? 'tb-brand live' : 'tb-brand'}>Strikeloom</div>
        <nav class="tabs">
          {tabs.map(({ id, label }) => (
            <button key={id} type="button" class={id === tab ? 'tab active' : 'tab'} onClick={() => setTab(id)}>
              {tabIcons[id]}
              <span>{label}</span>
            </button>
          ))}
        </nav>
      </div>
    </header>
  );
}

export interface WindowButtonsProps {
  pinned: boolean;
  onPin: () => void;
  onMinimize: () => void;
  onClose: () => void;
}

// A press of the mouse leaves the focus where it was: a button of the window
// keeps the focus only when the keyboard gave it (and shows it with a ring),
// so a later Space or Enter never minimises or closes the window by surprise.
const keepFocus = (event: MouseEvent): void => event.preventDefault();

/**
 * Pin, minimise and close, at the right end of the title bar. They follow the
 * panel in the document, so the keyboard reaches them last.
 */
export function WindowButtons({ pinned, onPin, onMinimize, onClose }: WindowButtonsProps) {
  return (
    <div class="tb-right">
      <button type="button" class={pinned ? 'tb-btn pinned' : 'tb-btn'} title="Always on top" onMouseDown={keepFocus}
        onClick={onPin}>
        <PinIcon filled={pinned} />
      </button>
      <button type="button" class="tb-btn" title="Minimize" onMouseDown={keepFocus} onClick={onMinimize}>
        <MinimizeIcon />
      </button>
      <button type="button" class="tb-btn danger" title="Close" onMouseDown={keepFocus} onClick={onClose}>
        <CloseIcon />
      </button>
    </div>
  );
}
