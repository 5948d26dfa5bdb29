import { logo } from './logo';

/** The startup loader: logo, title, bar and percentage. */
export function Loader({ progress }: { progress: number }) {
  const clamped = Math.min(100, Math.max(0, progress));
  return (
    <div class="loader">
      <div class="loader-logo">
        <img src={logo} width={60} height={64} alt="" draggable={false} />
      </div>
      <div class="loader-title">Strikeloom</div>
      <div class="loader-bar">
        <div class="loader-fill" style={{ width: `${clamped}%` }} />
      </div>
      <div class="loader-pct">{Math.round(clamped)}%</div>
    </div>
  );
}
