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
  pinned: boolean;
  onPin: () => void;
  onMinimize: () => void;
  onClose: () => void;
}

/**
 * The page's own title bar. Its free surface is the window's drag region,
 * which the window shell serves for elements marked data-drag-region.
 */
export function TitleBar({ tab, setTab, running, pinned, onPin, onMinimize, onClose }: TitleBarProps) {
  return (
    <header class="titlebar" data-drag-region="">
      <div class="tb-left">
        <div class="tb-logo">
          <img src={logo} width={24} height={24} alt="" draggable={false} />
        </div>
        <div class={running ? 'tb-brand live' : 'tb-brand'}>Strikeloom</div>
        <nav class="tabs">
          {tabs.map(({ id, label }) => (
            <button key={id} type="button" class={id === tab ? 'tab active' : 'tab'} title={label}
              onClick={() => setTab(id)}>
              {tabIcons[id]}
              <span>{label}</span>
            </button>
          ))}
        </nav>
      </div>
      <div class="tb-right">
        <button type="button" class={pinned ? 'tb-btn pinned' : 'tb-btn'} title="Always on top" onClick={onPin}>
          <PinIcon filled={pinned} />
        </button>
        <button type="button" class="tb-btn" title="Minimize" onClick={onMinimize}>
          <MinimizeIcon />
        </button>
        <button type="button" class="tb-btn danger" title="Close" onClick={onClose}>
          <CloseIcon />
        </button>
      </div>
    </header>
  );
}
