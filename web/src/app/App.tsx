// The root component: it owns every piece of state the page keeps, stores
// the configuration, appearance and presets, keeps the engine in step with
// the configuration, polls the engine's status and runs the startup
// sequence. Every other component is drawn from what it hands down.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { type Bridge, nativeBridge, quietly } from '../bridge';
import { browserClock, type FrameClock } from '../anim/clock';
import { tween } from '../anim/tween';
import { type CaptureTarget as Target, captureOutcome } from '../capture/capture';
import type { TabId } from '../controls/icons';
import { StatusDeck } from '../deck/StatusDeck';
import { Loader } from '../frame/Loader';
import { runStartup } from '../frame/startup';
import { TitleBar } from '../frame/TitleBar';
import { type Config, defaultConfig, defaultUi, derivedCps, type Preset, type Ui } from '../state/config';
import { deletePreset, mirrorsOf, savePreset } from '../state/presets';
import { initialStatus, sameStatus, type Status } from '../state/status';
import { browserStorage, type KeyValueStore, loadAll, storageKeys, writeStored } from '../state/storage';
import { AdvancedTab, type TimeUnit } from '../tabs/AdvancedTab';
import { SettingsTab } from '../tabs/SettingsTab';
import { SimpleTab } from '../tabs/SimpleTab';
import { ZonesTab } from '../tabs/ZonesTab';
import { applyUi } from '../theme/theme';

export type CaptureTarget = Target | null;
export type { TimeUnit };

/** How often the engine's status is asked for, in milliseconds. */
export const statusPollInterval = 100;
/** How long the running level takes to follow a change of the running state. */
export const runEasingDuration = 700;

export interface AppProps {
  bridge?: Bridge;
  clock?: FrameClock;
  storage?: KeyValueStore | null;
}

export function App({ bridge = nativeBridge, clock = browserClock, storage = browserStorage() }: AppProps) {
  const [stored] = useState(() => loadAll(storage));
  const [startMirrors] = useState(() => mirrorsOf(stored.cfg));

  const [tab, setTab] = useState<TabId>('simple');
  const [cfg, setCfg] = useState<Config>(stored.cfg);
  const [ui, setUiState] = useState<Ui>(stored.ui);
  const [presets, setPresets] = useState<Preset[]>(stored.presets);
  const [status, setStatus] = useState<Status>(initialStatus);
  const [capturing, setCapturing] = useState<CaptureTarget>(null);
  const [pinned, setPinned] = useState(false);
  const [phase, setPhase] = useState<'loading' | 'ready'>('loading');
  const [progress, setProgress] = useState(0);
  const [rateText, setRateText] = useState(startMirrors.rateText);
  const [delayText, setDelayText] = useState(startMirrors.delayText);
  const [varOn, setVarOn] = useState(startMirrors.varOn);
  const [limOn, setLimOn] = useState(startMirrors.limOn);
  const [timeOn, setTimeOn] = useState(startMirrors.timeOn);
  const [limText, setLimText] = useState(startMirrors.limText);
  const [timeText, setTimeText] = useState('30');
  const [timeUnit, setTimeUnit] = useState<TimeUnit>('s');
  const [runLevel, setRunLevel] = useState(0);

  // The level last drawn: a new easing starts from it.
  const drawnLevel = useRef(runLevel);
  drawnLevel.current = runLevel;

  const patch = useCallback((change: Partial<Config>) => setCfg((old) => ({ ...old, ...change })), []);
  const setUi = useCallback((change: Partial<Ui>) => setUiState((old) => ({ ...old, ...change })), []);

  const onSavePreset = useCallback((name: string) => setPresets((list) => savePreset(list, name, cfg)), [cfg]);
  const onDeletePreset = useCallback((name: string) => setPresets((list) => deletePreset(list, name)), []);
  const onApplyPreset = useCallback((preset: Preset) => {
    const mirrors = mirrorsOf(preset.cfg);
    setCfg({ ...preset.cfg });
    setRateText(mirrors.rateText);
    setDelayText(mirrors.delayText);
    setVarOn(mirrors.varOn);
    setLimOn(mirrors.limOn);
    setTimeOn(mirrors.timeOn);
    setLimText(mirrors.limText);
  }, []);
  const onReset = useCallback(() => {
    const mirrors = mirrorsOf(defaultConfig);
    setCfg({ ...defaultConfig });
    setUiState({ ...defaultUi });
    setRateText(mirrors.rateText);
    setDelayText(mirrors.delayText);
    setVarOn(false);
    setLimOn(false);
    setTimeOn(false);
    setLimText(mirrors.limText);
    setTimeText('30');
    setTimeUnit('s');
  }, []);

  const onPin = useCallback(() => {
    const wanted = !pinned;
    bridge.window({ op: 'setAlwaysOnTop', value: wanted }).then(() => setPinned(wanted), () => undefined);
  }, [bridge, pinned]);
  const onMinimize = useCallback(() => quietly(bridge.window({ op: 'minimize' })), [bridge]);
  const onClose = useCallback(() => quietly(bridge.window({ op: 'close' })), [bridge]);

  // Right after the first drawing, in this order: the startup sequence, the
  // configuration stored and pushed, the appearance stored and applied, the
  // presets stored, the status poll. The three stores run again on every
  // new record.
  useEffect(
    () =>
      runStartup(clock, {
        progress: setProgress,
        ready: () => setPhase('ready'),
        setSize: (width, height) => quietly(bridge.window({ op: 'setSize', width, height })),
        center: () => quietly(bridge.window({ op: 'center' })),
        setMinSize: (width, height) => quietly(bridge.window({ op: 'setMinSize', width, height })),
      }),
    [],
  );

  useEffect(() => {
    writeStored(storage, storageKeys.cfg, cfg);
    quietly(bridge.setConfig(cfg));
  }, [cfg]);

  useEffect(() => {
    writeStored(storage, storageKeys.ui, ui);
    applyUi(ui);
  }, [ui]);

  useEffect(() => {
    writeStored(storage, storageKeys.presets, presets);
  }, [presets]);

  useEffect(() => {
    let alive = true;
    const poll = (): void => {
      bridge.getStatus().then(
        (answer) => {
          // An answer equal to the one shown changes nothing, so the page
          // is not drawn again ten times a second while the engine is idle.
          if (alive) setStatus((shown) => (sameStatus(shown, answer) ? shown : answer));
        },
        () => undefined,
      );
    };
    poll();
    const timer = setInterval(poll, statusPollInterval);
    return () => {
      alive = false;
      clearInterval(timer);
    };
  }, []);

  useEffect(() => {
    const target = status.running ? 1 : 0;
    const from = drawnLevel.current;
    if (from === target) return undefined;
    return tween(clock, from, target, runEasingDuration, setRunLevel);
  }, [status.running]);

  // Key capture: the engine's hotkey watcher stays quiet while it is under
  // way, and the next suitable key press anywhere in the window is recorded.
  // Ending it (a recorded key, Escape, the other target, the page going
  // away) removes the listener and tells the engine before the new
  // configuration is stored and sent. A layout effect, so the listener is in
  // place from the moment the button reads "Press keys...".
  useLayoutEffect(() => {
    if (!capturing) return undefined;
    quietly(bridge.setCapturing(true));
    const onKeyDown = (event: KeyboardEvent): void => {
      // The press belongs to the capture alone: no typing, no focus move,
      // no button or page shortcut acting on it as well.
      event.preventDefault();
      event.stopPropagation();
      const outcome = captureOutcome(event, capturing);
      if (outcome.kind === 'continue') return;
      if (outcome.kind === 'record') patch(outcome.change);
      setCapturing(null);
    };
    let ended = false;
    const end = (): void => {
      if (ended) return;
      ended = true;
      window.removeEventListener('keydown', onKeyDown, true);
      window.removeEventListener('pagehide', end);
      quietly(bridge.setCapturing(false));
    };
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('pagehide', end);
    return end;
  }, [capturing]);

  if (phase === 'loading') {
    return (
      <div class="root loader-root">
        <Loader progress={progress} />
      </div>
    );
  }

  return (
    <div class="root revealed">
      <TitleBar tab={tab} setTab={setTab} running={status.running} pinned={pinned} onPin={onPin}
        onMinimize={onMinimize} onClose={onClose} />
      <main class="body">
        <div class="col col-left" key={tab}>
          <div class="panel-anim">
            {tab === 'simple' && (
              <SimpleTab cfg={cfg} patch={patch} capturing={capturing} setCapturing={setCapturing}
                rateText={rateText} setRateText={setRateText} delayText={delayText} setDelayText={setDelayText} />
            )}
            {tab === 'advanced' && (
              <AdvancedTab cfg={cfg} patch={patch} capturing={capturing} setCapturing={setCapturing}
                varOn={varOn} setVarOn={setVarOn} limOn={limOn} setLimOn={setLimOn} timeOn={timeOn}
                setTimeOn={setTimeOn} limText={limText} setLimText={setLimText} timeText={timeText}
                setTimeText={setTimeText} timeUnit={timeUnit} setTimeUnit={setTimeUnit} />
            )}
            {tab === 'zones' && (
              <ZonesTab cfg={cfg} patch={patch} capturing={capturing} setCapturing={setCapturing} />
            )}
            {tab === 'settings' && (
              <SettingsTab ui={ui} setUi={setUi} presets={presets} onSavePreset={onSavePreset}
                onApplyPreset={onApplyPreset} onDeletePreset={onDeletePreset} onReset={onReset} />
            )}
          </div>
        </div>
        <div class="col col-right">
          <StatusDeck running={status.running} count={status.count} elapsed={status.elapsed}
            derivedCps={derivedCps(cfg)} runLevel={runLevel} hotkeyLabel={cfg.hotkeyLabel} mode={cfg.mode} />
        </div>
      </main>
    </div>
  );
}
