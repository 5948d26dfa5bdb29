// Says in plain words what this desktop keeps from working, and the
// one-time steps that mend it, only those still missing: the udev rule for
// /dev/uinput and the input group for reading the keyboards.
import type { PlatformInfo } from '../state/platform';

export const udevRulePath = '/usr/lib/udev/rules.d/70-strikeloom-uinput.rules';

export function PlatformNotice({ platform }: { platform: PlatformInfo | null }) {
  if (!platform || platform.missing.length === 0) return null;
  const steps = !platform.uinputWritable || !platform.keyboardsReadable;
  return (
    <section class="card platform-notice" role="alert">
      <h2 class="section-title">Not everything works on this desktop</h2>
      {platform.missing.map((line) => (
        <p key={line} class="desc">{line}</p>
      ))}
      {steps && <p class="desc">To mend it, once:</p>}
      {steps && (
        <ol class="desc platform-steps">
          {!platform.uinputWritable && (
            <li>
              Let your login write <code>/dev/uinput</code>: install the package (it brings the rule <code>{udevRulePath}</code>),
              then run <code>sudo udevadm control --reload &amp;&amp; sudo udevadm trigger</code> or restart.
            </li>
          )}
          {!platform.keyboardsReadable && (
            <li>
              Let it read the keyboards for the hotkey: <code>sudo usermod -aG input $USER</code>, then log out and in.
              Strikeloom can then see every key you type; it only checks whether the hotkey is down.
            </li>
          )}
        </ol>
      )}
    </section>
  );
}
