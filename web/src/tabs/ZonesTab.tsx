import { OnOffSwitch } from '../controls/OnOffSwitch';
import { ClickAreaCard } from './ClickAreaCard';
import { SectionHead } from '../controls/SectionHead';
import { info } from './infoTexts';
import type { ZonesTabProps } from './panelProps';

const corners = ['tl', 'tr', 'bl', 'br'] as const;
const edges = ['t', 'r', 'b', 'l'] as const;

/** A small screen whose corner marks or edge bars light up while armed. */
function ZonePicture({ kind, on }: { kind: 'corner' | 'edge'; on: boolean }) {
  const lit = on ? ' on' : '';
  return (
    <div class="zone-vis" aria-hidden="true">
      {kind === 'corner'
        ? corners.map((corner) => <div key={corner} class={`zc zc-${corner}${lit}`} />)
        : edges.map((edge) => <div key={edge} class={`ze ze-${edge}${lit}`} />)}
      <div class="zone-screen" />
    </div>
  );
}

/** Shown in each card where the desktop does not let a program read the cursor (Wayland). */
function Unavailable() {
  return (
    <p class="desc zone-unavailable" role="note">
      Unavailable on this desktop: a Wayland program cannot read where the cursor is, so this failsafe cannot stop a
      run. Stop with the hotkey instead.
    </p>
  );
}

/** The two safety stops (the cursor in a screen corner, or at a screen edge), and the area clicks land in. */
export function ZonesTab({ cfg, patch, failsafes }: ZonesTabProps) {
  return (
    <>
      <section class="card">
        <SectionHead title="Corner Failsafe" info={info.cornerFailsafe}>
          <OnOffSwitch on={cfg.failsafeCorner} onChange={(failsafeCorner) => patch({ failsafeCorner })} />
        </SectionHead>
        <p class="desc">
          Instantly stops clicking when your cursor is moved into any screen corner. The quickest panic button.
        </p>
        {!failsafes && <Unavailable />}
        <ZonePicture kind="corner" on={failsafes && cfg.failsafeCorner} />
      </section>
      <section class="card">
        <SectionHead title="Edge Failsafe" info={info.edgeFailsafe}>
          <OnOffSwitch on={cfg.failsafeEdge} onChange={(failsafeEdge) => patch({ failsafeEdge })} />
        </SectionHead>
        <p class="desc">Stops clicking when the cursor reaches any outer screen edge.</p>
        {!failsafes && <Unavailable />}
        <ZonePicture kind="edge" on={failsafes && cfg.failsafeEdge} />
      </section>
      {cfg.inputType !== 'keyboard' && <ClickAreaCard cfg={cfg} patch={patch} />}
    </>
  );
}
