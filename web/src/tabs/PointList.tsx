// The points of a run at points: one row each with its X and Y boxes, Pick
// and Remove, and a button that adds a row.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { Point } from '../state/config';
import { coordinate, coordinateText, withNewPoint, withoutPoint, withPoint } from '../state/points';

interface CoordBoxProps {
  label: string;
  value: number;
  onValue: (value: number) => void;
}

/**
 * A box for one coordinate. It keeps what is typed while that is not yet a
 * number (empty, a lone minus) and shows a value set from elsewhere (a pick).
 */
function CoordBox({ label, value, onValue }: CoordBoxProps) {
  const [text, setText] = useState(String(value));
  useEffect(() => setText((shown) => (coordinate(shown) === value ? shown : String(value))), [value]);
  const onInput = (event: Event): void => {
    const box = event.currentTarget as HTMLInputElement;
    const kept = coordinateText(box.value);
    box.value = kept;
    setText(kept);
    const next = coordinate(kept);
    if (next !== null) onValue(next);
  };
  return <input class="coord" type="text" inputMode="numeric" aria-label={label} value={text} onInput={onInput} />;
}

export interface PointListProps {
  points: readonly Point[];
  onChange: (points: Point[]) => void;
  pickPoint: () => Promise<Point>;
}

export function PointList({ points, onChange, pickPoint }: PointListProps) {
  const [picking, setPicking] = useState<number | null>(null);
  // A pick ends after other changes may have come: it applies to the list as it is then.
  const latest = useRef(points);
  latest.current = points;
  const change = useRef(onChange);
  change.current = onChange;

  const pick = (index: number): void => {
    setPicking(index);
    pickPoint().then(
      (point) => {
        setPicking(null);
        if (index < latest.current.length) change.current(withPoint(latest.current, index, point));
      },
      () => setPicking(null),
    );
  };

  return (
    <div class="points">
      <ol class="point-list">
        {points.map((point, index) => (
          <li class="point-row" key={index}>
            <span class="point-n">{index + 1}</span>
            <span class="lbl">X</span>
            <CoordBox label={`Point ${index + 1} X`} value={point.x}
              onValue={(x) => onChange(withPoint(points, index, { ...point, x }))} />
            <span class="lbl">Y</span>
            <CoordBox label={`Point ${index + 1} Y`} value={point.y}
              onValue={(y) => onChange(withPoint(points, index, { ...point, y }))} />
            <button type="button" class={picking === index ? 'mini-btn accent' : 'mini-btn'} disabled={picking !== null}
              title={`Pick point ${index + 1} on the screen`} onClick={() => pick(index)}>
              {picking === index ? 'Click anywhere' : 'Pick'}
            </button>
            <button type="button" class="mini-btn danger" title={`Remove point ${index + 1}`}
              onClick={() => onChange(withoutPoint(points, index))}>
              {'\u00d7'}
            </button>
          </li>
        ))}
      </ol>
      <button type="button" class="mini-btn add-point" onClick={() => onChange(withNewPoint(points))}>
        + Add point
      </button>
    </div>
  );
}
