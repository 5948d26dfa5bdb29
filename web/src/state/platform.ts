// What the native side offers on this desktop, as get_platform answers it.

export interface PlatformInfo {
  /** The input backend that runs: "x11", "wayland", "portal", "uinput" or "null". */
  backend: string;
  /** "x11", "wayland" or "none". */
  session: string;
  /** The hotkey is seen in every application. */
  hotkey: boolean;
  /** Clicks and keys go through the kernel (/dev/uinput). */
  kernelInput: boolean;
  /** The cursor can be read, so the failsafes work. */
  failsafes: boolean;
  /** Sentences saying what does not work and why; empty when nothing is missing. */
  missing: string[];
  /** /dev/uinput can be written (false when the answer does not say). */
  uinputWritable: boolean;
  /** A keyboard in /dev/input can be read, for the hotkey (false when the answer does not say). */
  keyboardsReadable: boolean;
}

/** The platform record from get_platform's answer (JSON text or an object already decoded). */
export function parsePlatform(answer: unknown): PlatformInfo {
  const value: unknown = typeof answer === 'string' ? JSON.parse(answer) : answer;
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    throw new Error('the answer is not a platform record');
  }
  const record = value as Partial<PlatformInfo>;
  if (typeof record.backend !== 'string') throw new Error('the answer is not a platform record');
  return {
    backend: record.backend,
    session: String(record.session ?? ''),
    hotkey: record.hotkey === true,
    kernelInput: record.kernelInput === true,
    failsafes: record.failsafes === true,
    missing: Array.isArray(record.missing) ? record.missing.map(String) : [],
    uinputWritable: record.uinputWritable === true,
    keyboardsReadable: record.keyboardsReadable === true,
  };
}
