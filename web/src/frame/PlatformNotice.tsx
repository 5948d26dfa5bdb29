// Says in plain words what this desktop keeps from working, and the
// one-time steps that mend it, only those still missing: the udev rule for
// /dev/uinput and the input group for reading the keyboards. Where the
// clicks go through the desktop's RemoteDesktop portal it explains the
// permission the desktop asks for instead; where the hotkey cannot be seen,
// it says how a desktop shortcut can start and stop instead.
import type { PlatformInfo } from '../state/platform';

export const udevRulePath = '/usr/lib/udev/rules.d/70-strikeloom-uinput.rules';

export function PlatformNotice({ platform }: { platform: PlatformInfo | null }) {
  const portal = platform?.backend === 'portal';
  if (!platform || (platform.missing.length === 0 && !portal)) return null;
  const needsUinput = !platform.uinputWritable && !portal;
  const steps = needsUinput || !platform.keyboardsReadable;
  const noHotkey = !platform.hotkey && platform.session === 'wayland';
  return (
    <section class="card platform-notice" role="alert">
      <h2 class="section-title">
        {platform.missing.length > 0 ? 'Not everything works on this desktop' : 'Clicks go through the desktop'}
      </h2>
      {platform.missing.map((line) => (
        <p key={line} class="desc">{line}</p>
      ))}
      {portal && (
        <p class="desc portal-permission">
          Clicks and keys go through the desktop&apos;s remote control (its RemoteDesktop portal), which needs no
          set-up: the desktop asks once whether Strikeloom may control the pointer and keyboard. Allow it in that
          dialog (GNOME: Share). Where the desktop keeps the answer it does not ask again; otherwise it asks at each
          start of Strikeloom. Until it is allowed, a start says so.
        </p>
      )}
      {steps && <p class="desc">To mend it, once:</p>}
      {steps && (
        <ol class="desc platform-steps">
          {needsUinput && (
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
      {noHotkey && (
        <p class="desc hotkey-shortcut">
          Or start and stop with a shortcut of the desktop: bind the command <code>strikeloom --toggle</code> to a key
          in its keyboard settings (GNOME: Settings, Keyboard, Custom Shortcuts).
        </p>
      )}
    </section>
  );
}
