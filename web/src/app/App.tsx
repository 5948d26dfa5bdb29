// The root component: it owns every piece of state the page keeps (some of it
// through the hooks it calls) and hands it down; every other component is
// drawn from what it is given.
import { memo } from 'preact/compat';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { type Bridge, nativeBridge, quietly } from '../bridge';
import { browserClock, type FrameClock } from '../anim/clock';
import type { CaptureTarget } from '../capture/capture';
import type { TabId } from '../controls/icons';
import { rateLine } from '../deck/measuredRate';
import { reasonLine } from '../deck/reason';
import { StatusDeck } from '../deck/StatusDeck';
import { Loader } from '../frame/Loader';
import { PlatformNotice } from '../frame/PlatformNotice';
import { RefusedSettings } from '../frame/RefusedSettings';
import { TitleBar, WindowButtons } from '../frame/TitleBar';
import { UnsavedSettings } from '../frame/UnsavedSettings';
import { derivedCps, fastestCps } from '../state/cadence';
import { type Config, defaultConfig, defaultUi, type Preset, type Ui } from '../state/config';
import { appliedInputs, type Inputs, startInputs } from '../state/inputs';
import { deletePreset, savePreset } from '../state/presets';
import { browserStorage, type KeyValueStore, loadAll } from '../state/storage';
import { AdvancedTab } from '../tabs/AdvancedTab';
import { SettingsTab } from '../tabs/SettingsTab';
import { SimpleTab } from '../tabs/SimpleTab';
import { ZonesTab } from '../tabs/ZonesTab';
import { withOwnRuns } from './ownRuns';
import { type Resume, takeResume } from './resume';
import { useKeyCapture } from './useKeyCapture';
import { usePlatform } from './usePlatform';
import { usePersistence } from './usePersistence';
import { useRefusalMark } from './useRefusalMark';
import { useRunLevel } from './useRunLevel';
import { useStartup } from './useStartup';
import { useStatusPoll } from './useStatusPoll';
import { useTabWrap } from './useTabWrap';

// Each status (ten a second while a run goes on) draws the root again: the
// parts it does not reach are drawn again only when what they are given
// changes, so a run's figures cost the deck alone.
const Simple = memo(SimpleTab);
const Advanced = memo(AdvancedTab);
const Zones = memo(ZonesTab);
const Settings = memo(SettingsTab);
const Title = memo(TitleBar);
const Buttons = memo(WindowButtons);
const Unsaved = memo(UnsavedSettings);
const Refused = memo(RefusedSettings);
const Notice = memo(PlatformNotice);

/**
 * Offers the program the page's snapshot (resume.ts): none while a key is
 * being captured, and an empty one until the start-up is done (the page then
 * starts from the beginning). A page that was given one scrolls its left
 * column back to where it was as it is first drawn.
 */
function useSnapshot(
  resumed: Resume | null,
  leftColumn: { current: HTMLDivElement | null },
  state: Omit<Resume, 'scroll'> & { capturing: boolean; ready: boolean },
): void {
  const latest = useRef(state);
  latest.current = state;
  useEffect(() => {
    window.strikeloomSnapshot = () => {
      const { capturing, ready, ...kept } = latest.current;
      if (capturing) return null;
      return ready ? JSON.stringify({ ...kept, scroll: leftColumn.current?.scrollTop ?? 0 }) : '';
    };
    return () => void delete window.strikeloomSnapshot;
  }, [leftColumn]);
  const scrolled = useRef(false);
  useLayoutEffect(() => {
    if (scrolled.current || !resumed || !leftColumn.current) return;
    scrolled.current = true;
    leftColumn.current.scrollTop = resumed.scroll;
  });
}

export interface AppProps {
  bridge?: Bridge;
  clock?: FrameClock;
  storage?: KeyValueStore | null;
}

export function App({ bridge: given = nativeBridge, clock = browserClock, storage = browserStorage() }: AppProps) {
  const bridge = useMemo(() => withOwnRuns(given), [given]);
  const [stored] = useState(() => loadAll(storage));
  // What the page showed before its process was made anew (resume.ts).
  const [resumed] = useState(() => takeResume(startInputs(stored.cfg)));
  const [tab, setTab] = useState<TabId>(resumed?.tab ?? 'simple');
  const [cfg, setCfg] = useState<Config>(stored.cfg);
  const [ui, setUiState] = useState<Ui>(stored.ui);
  const [presets, setPresets] = useState<Preset[]>(stored.presets);
  const [inputs, setInputsState] = useState<Inputs>(() => resumed?.inputs ?? startInputs(stored.cfg));
  const [capturing, setCapturing] = useState<CaptureTarget | null>(null);
  const [pinned, setPinned] = useState(resumed?.pinned ?? false);
  const leftColumn = useRef<HTMLDivElement>(null);

  const patch = useCallback((change: Partial<Config>) => setCfg((old) => ({ ...old, ...change })), []);
  const setUi = useCallback((change: Partial<Ui>) => setUiState((old) => ({ ...old, ...change })), []);
  const setInputs = useCallback((change: Partial<Inputs>) => setInputsState((old) => ({ ...old, ...change })), []);

  // Right after the first drawing, in this order: the startup sequence, the
  // configuration stored and pushed, the appearance stored and applied, the
  // presets stored, the status poll.
  const { phase, progress, size } = useStartup(clock, bridge, resumed !== null);
  const { refusal: configRefusal, unsaved } = usePersistence(storage, bridge, { cfg, ui, presets });
  const status = useStatusPoll(bridge);
  const runLevel = useRunLevel(clock, status.running);
  // When the run shown began, on the frame clock: the running dot's blink
  // is drawn from it with every status.
  const runSince = useRef<number | null>(null);
  if (!status.running) runSince.current = null;
  else runSince.current ??= clock.now();
  const blinkAt = runSince.current === null ? undefined : clock.now() - runSince.current;
  const refusalMark = useRefusalMark(status.message, cfg);
  const capture = useKeyCapture(bridge, capturing, setCapturing, patch);
  const platform = usePlatform(bridge);
  useTabWrap();
  useSnapshot(resumed, leftColumn, { tab, inputs, pinned, capturing: capturing !== null, ready: phase === 'ready' });

  // A capture ends, as if cancelled, when the tab changes.
  const onTab = useCallback(
    (next: TabId) => {
      if (next !== tab) setCapturing(null);
      setTab(next);
    },
    [tab],
  );

  const onSavePreset = useCallback((name: string) => setPresets((list) => savePreset(list, name, cfg)), [cfg]);
  const onDeletePreset = useCallback((name: string) => setPresets((list) => deletePreset(list, name)), []);
  const onApplyPreset = useCallback(
    (preset: Preset) => {
      setCfg({ ...preset.cfg });
      setInputs(appliedInputs(preset.cfg));
    },
    [setInputs],
  );
  const onReset = useCallback(() => {
    setCfg({ ...defaultConfig });
    setUiState({ ...defaultUi });
    setInputsState(startInputs(defaultConfig));
  }, []);

  const onPin = useCallback(() => {
    const wanted = !pinned;
    bridge.window({ op: 'setAlwaysOnTop', value: wanted }).then(() => setPinned(wanted), () => undefined);
  }, [bridge, pinned]);
  const pickPoint = useCallback(() => bridge.pickPoint(), [bridge]);
  const { answered } = refusalMark;
  const onRun = useCallback(
    (cmd: 'start' | 'stop') =>
      quietly(bridge.run(cmd).then((answer) => !answer.running && answered(answer.message))),
    [bridge, answered],
  );
  const onMinimize = useCallback(() => quietly(bridge.window({ op: 'minimize' })), [bridge]);
  const onClose = useCallback(() => quietly(bridge.window({ op: 'close' })), [bridge]);

  if (phase === 'loading') {
    return (
      <div class="root loader-root">
        <Loader progress={progress} />
      </div>
    );
  }

  const configInputs = { cfg, patch, capturing, setCapturing };
  // While the window grows the layout keeps the size it grows to, centred in
  // the window, so no frame shows it laid out for a smaller one.
  const growing = phase === 'growing';
  return (
    <div class={growing ? 'root revealed growing' : 'root revealed'}
      style={growing ? { width: `${size.width}px`, height: `${size.height}px` } : undefined}>
      <Title tab={tab} setTab={onTab} running={status.running} />
      <main class="body">
        <div class="col col-left" key={tab} ref={leftColumn}>
          <div class="panel-anim">
            <Unsaved reason={unsaved} />
            <Refused reason={configRefusal} />
            <Notice platform={platform} />
            {tab === 'simple' && (
              <Simple {...configInputs} inputs={inputs} setInputs={setInputs} capture={capture}
                pickPoint={pickPoint} />
            )}
            {tab === 'advanced' && <Advanced {...configInputs} inputs={inputs} setInputs={setInputs} />}
            {tab === 'zones' && <Zones {...configInputs} failsafes={platform?.failsafes ?? true} />}
            {tab === 'settings' && (
              <Settings ui={ui} setUi={setUi} presets={presets} onSavePreset={onSavePreset}
                onApplyPreset={onApplyPreset} onDeletePreset={onDeletePreset} onReset={onReset} />
            )}
          </div>
        </div>
        <div class="col col-right">
          <StatusDeck running={status.running} count={status.count} elapsed={status.elapsed}
            derivedCps={Math.min(derivedCps(cfg), fastestCps)} runLevel={runLevel} hotkeyLabel={cfg.hotkeyLabel} mode={cfg.mode}
            reason={reasonLine({
              running: status.running,
              message: status.message,
              keyless: cfg.inputType === 'keyboard' && !cfg.keyVk ? cfg.button : null,
              refusalCurrent: refusalMark.current,
            })}
            rateLine={rateLine(status)} onRun={onRun} blinkAt={blinkAt} />
        </div>
      </main>
      <Buttons pinned={pinned} onPin={onPin} onMinimize={onMinimize} onClose={onClose} />
    </div>
  );
}
