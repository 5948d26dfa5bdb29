// What each setting does, for the info dot beside its heading: one or two
// sentences that say more than the heading.
export const info = {
  cadence:
    'How often a run clicks: a number of clicks per second, minute or longer (Rate), or a fixed time between ' +
    'clicks (Delay). A run goes at most 10,000 clicks a second.',
  hotkey:
    'The key or combination that starts and stops a run from any application. Click the button, then press the ' +
    'keys; Escape keeps the one you have.',
  activation:
    'Toggle: one press of the hotkey starts a run and the next press stops it. Hold: a run goes on only while ' +
    'the hotkey is held down.',
  input: 'Whether a run clicks a mouse button or presses a key of the keyboard.',
  button: 'The mouse button a run presses and lets go at each click: the left, the right or the middle one.',
  key:
    'The key a run presses, in the window that has the keyboard focus. For a letter, the a/A button chooses ' +
    'lower or upper case.',
  clickType: 'Single presses once each interval. Double presses twice in quick succession, as a double-click does.',
  clickAt:
    'At the cursor clicks wherever the pointer is. At points moves the pointer to each point of the list in ' +
    'turn just before its click, and leaves it on the last.',
  clickDuration:
    'How long each press is held down before it is let go, as a share of the time between clicks (the duty ' +
    'cycle): at 50% the button is down for half of every interval. At 0% a click is a quick press and release.',
  speedVariation:
    'Moves each click earlier or later by up to this share of an interval, at random, so the clicks do not ' +
    'come like clockwork. The rate over a whole run stays the one you set.',
  clickArea:
    'Spreads the clicks of a mouse run over an area around the cursor or around each point, every pixel in it as ' +
    'likely, so that no two land exactly alike. At the cursor the pointer goes to each click and back after it, ' +
    'unless you moved it; no click lands in a failsafe zone that is on or off the screen.',
  cpsOffset:
    'Adds this much to the rate, in the rate\u2019s own unit, so the true rate is a little off your round number: ' +
    '10 a second with \u22120.2 clicks 9.8 times a second. It does nothing in Delay mode.',
  limits:
    'Ends a run by itself after this many clicks or this much time, whichever comes first; the deck then says ' +
    'which. Switched off, a run goes on until you stop it.',
  cornerFailsafe:
    'Stops a run at once when you throw the cursor into a corner of the screen, whatever window is in front. ' +
    'A run at points refuses to start when a point lies in a corner.',
  edgeFailsafe:
    'Stops a run at once when the cursor touches an outer edge of the screen, whatever window is in front. ' +
    'A run at points refuses to start when a point lies on an edge.',
  appearance:
    'How the page looks: the theme, the accent colour, and the opacity and blur of the cards; and whether closing ' +
    'the window leaves Strikeloom running in the panel (where a panel shows its icon), with its hotkey.',
  presets:
    'A preset keeps all the click settings under a name, and Apply brings them back at once. The appearance is ' +
    'not part of a preset.',
  authors:
    'Reset everything puts every click setting and the appearance back to their defaults at once; your presets ' +
    'are kept.',
} as const;
