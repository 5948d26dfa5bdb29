// The Zones tab's Click Area: clicks scattered over an area around the
// cursor or each point, with the area drawn as large as it is on the screen.
import { OnOffSwitch } from '../controls/OnOffSwitch';
import { SectionHead } from '../controls/SectionHead';
import { type Option, SegmentedSwitch } from '../controls/SegmentedSwitch';
import { Slider } from '../controls/Slider';
import type { Config } from '../state/config';
import { type Scatter, scatterLargest, scatterOf } from '../state/scatter';
import { info } from './infoTexts';

const scatterShapes: readonly Option[] = [
  { v: 'circle', label: 'Circle' },
  { v: 'rectangle', label: 'Rectangle' },
];

/** What the Click Area card says the clicks do. */
export function scatterText(scatter: Scatter, atPoints: boolean): string {
  const around = atPoints ? 'each point' : 'the cursor';
  if (!scatter.on) return `Each click lands exactly on ${around}.`;
  return scatter.rectangle
    ? `Each click lands anywhere in a ${scatter.width} \u00d7 ${scatter.height} px rectangle around ${around}.`
    : `Each click lands anywhere within ${scatter.radius} px of ${around}.`;
}

/**
 * The area a click lands in around its target, while the scatter is on, as
 * large as it is on the screen (one pixel of the page's for a pixel of the
 * screen's); the picture grows with it.
 */
function ScatterPicture({ scatter }: { scatter: Scatter }) {
  const width = scatter.rectangle ? scatter.width : 2 * scatter.radius;
  const height = scatter.rectangle ? scatter.height : 2 * scatter.radius;
  const tall = Math.max(height, 40) + 24;
  const cross = 5;
  return (
    <div class="scatter-vis" aria-hidden="true" style={{ height: `${tall}px` }}>
      <svg viewBox={`${-tall / 2} ${-tall / 2} ${tall} ${tall}`} preserveAspectRatio="xMidYMid meet" overflow="visible">
        {scatter.rectangle ? (
          <rect class="scatter-area" x={-width / 2} y={-height / 2} width={width} height={height} />
        ) : (
          <circle class="scatter-area" r={scatter.radius} />
        )}
        <path class="scatter-target" d={`M ${-cross} 0 H ${cross} M 0 ${-cross} V ${cross}`} />
      </svg>
    </div>
  );
}

/** Off, or a circle of a radius or a rectangle, for mouse runs. */
export function ClickAreaCard({ cfg, patch }: { cfg: Config; patch: (change: Partial<Config>) => void }) {
  const scatter = scatterOf(cfg);
  return (
    <section class="card">
      <SectionHead title="Click Area" info={info.clickArea}>
        <OnOffSwitch on={scatter.on} onChange={(on) => patch({ scatter: on })} />
      </SectionHead>
      <p class="desc">{scatterText(scatter, cfg.clickAt === 'points')}</p>
      {scatter.on && (
        <>
          <div class="set-row">
            <SegmentedSwitch value={scatter.rectangle ? 'rectangle' : 'circle'} options={scatterShapes}
              onChange={(scatterShape) => patch({ scatterShape })} />
          </div>
          {scatter.rectangle ? (
            <>
              <div class="set-row">
                <span class="set-lbl">Width</span>
                <Slider value={scatter.width} min={2} max={scatterLargest.side} suffix=" px" label="Area width"
                  onChange={(scatterWidth) => patch({ scatterWidth })} />
              </div>
              <div class="set-row">
                <span class="set-lbl">Height</span>
                <Slider value={scatter.height} min={1} max={scatterLargest.side} suffix=" px" label="Area height"
                  onChange={(scatterHeight) => patch({ scatterHeight })} />
              </div>
            </>
          ) : (
            <div class="set-row">
              <span class="set-lbl">Radius</span>
              <Slider value={scatter.radius} min={1} max={scatterLargest.radius} suffix=" px" label="Area radius"
                onChange={(scatterRadius) => patch({ scatterRadius })} />
            </div>
          )}
          <ScatterPicture scatter={scatter} />
        </>
      )}
    </section>
  );
}
