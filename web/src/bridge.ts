// The only module that talks to the native side. It posts to the channels
// the window shell offers: "strikeloom" for the engine's commands,
// "strikeloomWindow" for operations on the page's own window,
// "strikeloomStorage" for the page's stored records. On Linux they are
// WebKit's script message handlers (window.webkit.messageHandlers); on
// Windows WebView2's one channel (window.chrome.webview) carries them, each
// request with an id of its own and answered by it. Without either (a plain
// browser) every call rejects; the page ignores failed calls, except a
// refused configuration and a record that could not be saved, which it shows.
import type { Size } from './frame/startup';
import type { Config, Point } from './state/config';
import { type PlatformInfo, parsePlatform } from './state/platform';
import type { Status } from './state/status';

/** The commands that answer with the status record. */
export const statusCommands = ['set_config', 'start', 'stop', 'toggle', 'get_status', 'set_capturing'] as const;
export type CommandName = (typeof statusCommands)[number];

/** Every command the engine takes: those and get_platform (checked against the engine's list: bridgeLists.json). */
export const commandNames = [...statusCommands, 'get_platform'] as const;

/** The commands that start and stop a run. */
export type RunCommand = 'start' | 'stop' | 'toggle';

export type WindowOp =
  | { op: 'setSize'; width: number; height: number }
  | { op: 'center' }
  | { op: 'setMinSize'; width: number; height: number }
  | { op: 'setAlwaysOnTop'; value: boolean }
  | { op: 'minimize' }
  | { op: 'close' }
  | { op: 'startDragging' }
  | { op: 'toggleMaximize' };

/**
 * Every operation the window shell takes: those of WindowOp, and the two
 * with an answer (checked against the shell's list: bridgeLists.json).
 */
export const windowOpNames = [
  'setSize',
  'center',
  'setMinSize',
  'setAlwaysOnTop',
  'minimize',
  'close',
  'startDragging',
  'toggleMaximize',
  'pickPoint',
  'restoredSize',
] as const;
export type WindowOpName = (typeof windowOpNames)[number];

interface MessageHandler {
  postMessage(message: unknown): unknown;
}

/** The message handlers: the engine's commands, the window's operations, the stored records. */
export const channelNames = ['strikeloom', 'strikeloomWindow', 'strikeloomStorage'] as const;
type ChannelName = (typeof channelNames)[number];

/** The channels the Windows window serves through WebView2: all three. */
export const webView2Channels: readonly ChannelName[] = channelNames;

/** WebView2's side of the page: what window.chrome.webview offers. */
export interface WebView2Port {
  postMessage(message: unknown): void;
  addEventListener(type: 'message', listener: (event: { data: unknown }) => void): void;
}

/** One way to the native side: WebKit's handlers or WebView2's channel. */
interface Transport {
  has(name: ChannelName): boolean;
  post(name: ChannelName, message: unknown): Promise<unknown>;
}

function webkitTransport(): Transport | undefined {
  const handlers = (globalThis as { webkit?: { messageHandlers?: Record<string, MessageHandler | undefined> } }).webkit
    ?.messageHandlers;
  if (!handlers) return undefined;
  return {
    has: (name) => handlers[name] !== undefined,
    post: (name, message) => {
      const target = handlers[name];
      if (!target) return Promise.reject(new Error('the native side is not available'));
      try {
        return Promise.resolve(target.postMessage(message));
      } catch (error) {
        return Promise.reject(error);
      }
    },
  };
}

/**
 * The page's end of WebView2's channel: each request is posted as
 * {channel, id, message} and settled by the one answer with its id,
 * {id, ok, value} or {id, ok: false, error}; an answer for no request
 * waiting is ignored, and {event: "strikeloom-status"} is dispatched on the
 * page's window as the WebKit shell dispatches it.
 */
export function webView2Transport(port: WebView2Port, target: EventTarget = globalThis): Transport {
  let next = 1;
  const waiting = new Map<number, { resolve: (value: unknown) => void; reject: (error: Error) => void }>();
  port.addEventListener('message', (event) => {
    const data = event.data as { id?: unknown; ok?: unknown; value?: unknown; error?: unknown; event?: unknown } | null;
    if (typeof data !== 'object' || data === null) return;
    if (data.event === statusChangedEvent) {
      target.dispatchEvent(new Event(statusChangedEvent));
      return;
    }
    if (typeof data.id !== 'number') return;
    const request = waiting.get(data.id);
    if (!request) return;
    waiting.delete(data.id);
    if (data.ok === true) {
      request.resolve(data.value);
    } else {
      request.reject(new Error(typeof data.error === 'string' ? data.error : 'no reason was given'));
    }
  });
  return {
    has: (name) => webView2Channels.includes(name),
    post: (name, message) =>
      new Promise((resolve, reject) => {
        const id = next++;
        waiting.set(id, { resolve, reject });
        try {
          port.postMessage({ channel: name, id, message });
        } catch (error) {
          waiting.delete(id);
          reject(error instanceof Error ? error : new Error(String(error)));
        }
      }),
  };
}

let webView2: { port: WebView2Port; transport: Transport } | undefined;

/** WebKit's handlers where they are, else WebView2's channel where it is, else nothing. */
function transport(): Transport | undefined {
  const webkit = webkitTransport();
  if (webkit) return webkit;
  const port = (globalThis as { chrome?: { webview?: WebView2Port } }).chrome?.webview;
  if (!port) return undefined;
  if (webView2?.port !== port) webView2 = { port, transport: webView2Transport(port) };
  return webView2.transport;
}

function handler(name: ChannelName): boolean {
  return transport()?.has(name) ?? false;
}

function post(name: ChannelName, message: unknown): Promise<unknown> {
  const target = transport();
  if (!target?.has(name)) return Promise.reject(new Error('the native side is not available'));
  return target.post(name, message);
}

/** The status record from a command's answer: its JSON text (or, leniently, an object already decoded). */
export function parseStatus(answer: unknown): Status {
  const value: unknown = typeof answer === 'string' ? JSON.parse(answer) : answer;
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    throw new Error('the answer is not a status record');
  }
  return value as Status;
}

/** The point a pick answers with, as JSON text or an object already decoded. */
export function parsePoint(answer: unknown): Point {
  const value: unknown = typeof answer === 'string' ? JSON.parse(answer) : answer;
  const { x, y } = (value ?? {}) as Partial<Point>;
  if (!Number.isInteger(x) || !Number.isInteger(y)) throw new Error('the answer is not a point');
  return { x: x!, y: y! };
}

/** The size the window had when the program last ended (JSON text or an object already decoded), or null. */
export function parseSize(answer: unknown): Size | null {
  const value: unknown = typeof answer === 'string' ? JSON.parse(answer) : answer;
  if (value === null || value === undefined) return null;
  const { width, height } = value as Partial<Size>;
  if (!Number.isInteger(width) || !Number.isInteger(height) || width! < 1 || height! < 1) {
    throw new Error('the answer is not a size');
  }
  return { width: width!, height: height! };
}

/** Sends one engine command; resolves with the status record it answers. */
export function command(cmd: CommandName, args: Record<string, unknown> = {}): Promise<Status> {
  return post('strikeloom', { cmd, args }).then(parseStatus);
}

/** Asks what the native side offers on this desktop (answered with the platform record, not a status). */
export function platformInfo(): Promise<PlatformInfo> {
  return post('strikeloom', { cmd: 'get_platform' satisfies (typeof commandNames)[number], args: {} }).then(
    parsePlatform,
  );
}

/** Asks the window shell for one operation on the page's window. */
export function windowOp(operation: WindowOp): Promise<void> {
  return post('strikeloomWindow', operation).then(() => undefined);
}

/** The event the window shell dispatches on the page's window when the engine's status changed. */
export const statusChangedEvent = 'strikeloom-status';

/** Calls `listener` whenever the native side says the status changed; returns the way to stop. */
export function onStatusChanged(listener: () => void): () => void {
  globalThis.addEventListener(statusChangedEvent, listener);
  return () => globalThis.removeEventListener(statusChangedEvent, listener);
}

/** What the page asks of the native side; tests hand App a double of it. */
export interface Bridge {
  setConfig(cfg: Config): Promise<Status>;
  getStatus(): Promise<Status>;
  setCapturing(capturing: boolean): Promise<Status>;
  getPlatform(): Promise<PlatformInfo>;
  run(cmd: RunCommand): Promise<Status>;
  window(operation: WindowOp): Promise<void>;
  /** Calls `listener` when the status changed without the page asking; returns the way to stop. */
  watchStatus(listener: () => void): () => void;
  /** The next point the user clicks anywhere on the screen; rejects when the pick is cancelled. */
  pickPoint(): Promise<Point>;
  /** The size the window had when the program last ended; null the first time. */
  restoredSize(): Promise<Size | null>;
}

export const nativeBridge: Bridge = {
  setConfig: (cfg) => command('set_config', { config: cfg }),
  getStatus: () => command('get_status'),
  setCapturing: (capturing) => command('set_capturing', { capturing }),
  getPlatform: platformInfo,
  run: (cmd) => command(cmd),
  window: windowOp,
  watchStatus: onStatusChanged,
  pickPoint: () => post('strikeloomWindow', { op: 'pickPoint' satisfies WindowOpName }).then(parsePoint),
  restoredSize: () => post('strikeloomWindow', { op: 'restoredSize' satisfies WindowOpName }).then(parseSize),
};

/** The text a failed call rejects with: the native side's error message, whatever form it arrives in. */
export function failureText(error: unknown): string {
  const text = typeof error === 'string' ? error : (error as { message?: unknown } | null)?.message;
  return typeof text === 'string' && text !== '' ? text : 'no reason was given';
}

/** Sends without waiting: the page ignores failures of these calls. */
export function quietly(request: Promise<unknown>): void {
  request.catch(() => undefined);
}

/** The records the program keeps for the page in a file of its own, under the page's storage keys. */
export interface SettingsChannel {
  /** What the program holds, storage key to JSON text; null when it holds nothing yet. */
  load(): Promise<Record<string, string> | null>;
  /** Keeps one record; resolves once it is on the disk, rejects with the reason it is not. */
  save(key: string, text: string): Promise<void>;
}

/** The records a load answers with (JSON text, or leniently an object already decoded): null, or texts by key. */
export function parseHeldRecords(answer: unknown): Record<string, string> | null {
  const value: unknown = typeof answer === 'string' ? JSON.parse(answer) : answer;
  if (value === null) return null;
  if (typeof value !== 'object' || Array.isArray(value)) throw new Error('the answer is not a set of records');
  const texts = Object.entries(value as Record<string, unknown>).filter(
    (entry): entry is [string, string] => typeof entry[1] === 'string',
  );
  return Object.fromEntries(texts);
}

/** The program's store of the page's records; null where the page runs without it (a plain browser). */
export function settingsChannel(): SettingsChannel | null {
  if (!handler('strikeloomStorage')) return null;
  return {
    load: () => post('strikeloomStorage', { op: 'load' }).then(parseHeldRecords),
    save: (key, text) => post('strikeloomStorage', { op: 'save', key, value: text }).then(() => undefined),
  };
}
