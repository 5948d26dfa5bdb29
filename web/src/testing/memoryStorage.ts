import type { KeyValueStore } from '../state/storage';

export interface MemoryStorage extends KeyValueStore {
  entries: Map<string, string>;
  json(key: string): unknown;
}

export function memoryStorage(initial: Record<string, string> = {}): MemoryStorage {
  const entries = new Map(Object.entries(initial));
  return {
    entries,
    getItem: (key) => entries.get(key) ?? null,
    setItem: (key, value) => void entries.set(key, value),
    json: (key) => JSON.parse(entries.get(key) ?? 'null'),
  };
}
