// Says that the engine refused the page's settings, and why: until it takes
// a later record, runs and the hotkey go on with the settings it had before,
// whatever the page shows.
export function RefusedSettings({ reason }: { reason: string | null }) {
  if (reason === null) return null;
  return (
    <section class="card refused-settings" role="alert">
      <h2 class="section-title">Your settings could not be applied</h2>
      <p class="desc refusal-reason">{reason}</p>
      <p class="desc">
        Runs and the hotkey keep the settings from before. Change a setting to try again, or use Reset everything on
        the Settings tab.
      </p>
    </section>
  );
}
