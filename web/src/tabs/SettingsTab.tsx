import { useState } from 'preact/hooks';
import { CloseIcon } from '../controls/icons';
import { OnOffSwitch } from '../controls/OnOffSwitch';
import { SectionHead } from '../controls/SectionHead';
import { type Option, SegmentedSwitch } from '../controls/SegmentedSwitch';
import { Slider } from '../controls/Slider';
import { info } from './infoTexts';
import type { SettingsTabProps } from './panelProps';

/** The accent colours offered, the default first. */
export const accentSwatches = ['#19c233', '#2f81f7', '#a371f7', '#f7913f', '#f778ba', '#ff5f58'] as const;

export const credit = `Strikeloom v${__STRIKELOOM_VERSION__} - Made by the Strikeloom developers.`;

/** The panel icon's choice, in full (the row's label is its start). */
export const keepInPanelText = 'Keep running in the panel when the window is closed';

const themes: readonly Option[] = [
  { v: 'dark', label: 'Dark' },
  { v: 'light', label: 'Light' },
];

/** Appearance, the panel icon's choice, named presets of the configuration, the credit and the reset. */
export function SettingsTab({ ui, setUi, presets, onSavePreset, onApplyPreset, onDeletePreset, onReset }: SettingsTabProps) {
  // The name box lives only as long as the panel is shown.
  const [presetName, setPresetName] = useState('');
  const name = presetName.trim();
  const save = (): void => {
    if (name === '') return;
    onSavePreset(name);
    setPresetName('');
  };

  return (
    <>
      <section class="card">
        <SectionHead title="Appearance" info={info.appearance}>
          <div class="keep-in-panel" title={keepInPanelText}>
            <span>Keep running in the panel</span>
            <OnOffSwitch on={ui.keepInPanel === true} onChange={(keepInPanel) => setUi({ keepInPanel })} />
          </div>
        </SectionHead>
        <div class="set-row">
          <span class="set-lbl">Theme</span>
          <SegmentedSwitch value={ui.theme} options={themes} onChange={(theme) => setUi({ theme })} />
        </div>
        <div class="set-row">
          <span class="set-lbl">Accent</span>
          <div class="swatches">
            {accentSwatches.map((accent) => (
              <button key={accent} type="button" class={ui.accent === accent ? 'swatch active' : 'swatch'}
                style={{ background: accent }} aria-label={accent} onClick={() => setUi({ accent })} />
            ))}
          </div>
        </div>
        <div class="set-row">
          <span class="set-lbl">Panel opacity</span>
          <Slider value={ui.panelOpacity} min={40} max={100} suffix="%" label="Panel opacity" onChange={(panelOpacity) => setUi({ panelOpacity })} />
        </div>
        <div class="set-row">
          <span class="set-lbl">Panel blur</span>
          <Slider value={ui.panelBlur} min={0} max={20} suffix="px" label="Panel blur" onChange={(panelBlur) => setUi({ panelBlur })} />
        </div>

      </section>
      <section class="card">
        <SectionHead title="Presets" info={info.presets} />
        <div class="preset-add">
          <input class="preset-input" type="text" placeholder="Preset name" value={presetName}
            onInput={(event) => setPresetName(event.currentTarget.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && !event.isComposing) save();
            }} />
          <button type="button" class="mini-btn accent" disabled={name === ''} onClick={save}>
            Save
          </button>
        </div>
        <div class="preset-list">
          {presets.length === 0 ? (
            <p class="desc">No presets yet. Configure things, then save.</p>
          ) : (
            presets.map((preset) => (
              <div key={preset.name} class="preset-item">
                <span class="preset-name">{preset.name}</span>
                <button type="button" class="mini-btn" onClick={() => onApplyPreset(preset)}>
                  Apply
                </button>
                <button type="button" class="mini-btn danger" title="Delete" onClick={() => onDeletePreset(preset.name)}>
                  <CloseIcon size={13} strokeWidth={2.4} />
                </button>
              </div>
            ))
          )}
        </div>
      </section>
      <section class="card">
        <SectionHead title="Authors" info={info.authors} />
        <p class="desc">{credit}</p>
        <button type="button" class="reset-btn" onClick={onReset}>
          Reset everything
        </button>
      </section>
    </>
  );
}
