// Says that the latest change could not be saved, and why: the page and the
// engine go on with it, but it is gone once the program ends, unless a
// later try to save it succeeds.
export function UnsavedSettings({ reason }: { reason: string | null }) {
  if (reason === null) return null;
  return (
    <section class="card unsaved-settings" role="alert">
      <h2 class="section-title">Your settings could not be saved: {reason}</h2>
      <p class="desc">
        Your latest changes are in use for now. Strikeloom tries to save them again with each change and as it closes; if
        that fails too, they are lost.
      </p>
    </section>
  );
}
