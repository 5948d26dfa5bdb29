import { beforeEach, describe, expect, it, vi } from 'vitest';
import { storageKeys } from '../state/storage';
import { startApp } from '../testing/appHarness';

beforeEach(() => {
  vi.useFakeTimers();
  return () => vi.useRealTimers();
});

const sentences = (text: string) => text.split(/(?<=[.!?])\s+/);

describe('the info dots', () => {
  for (const inputType of ['mouse', 'keyboard']) {
    it(`explain each setting in a sentence or two, never repeating the heading, with ${inputType} input`, () => {
      const app = startApp({ [storageKeys.cfg]: JSON.stringify({ inputType }) });
      const seen: string[][] = [];
      for (const tab of ['Simple', 'Advanced', 'Zones', 'Settings'] as const) {
        app.open(tab);
        for (const title of app.qa('.panel-anim .section-title')) {
          const text = title.querySelector('.info-dot')?.getAttribute('title') ?? '';
          seen.push([title.textContent ?? '', text]);
        }
      }
      expect(seen.length).toBe(inputType === 'mouse' ? 17 : 15);
      for (const [heading, text] of seen) {
        expect(text.length, heading).toBeGreaterThan(heading.length + 30);
        expect(text.toLowerCase().startsWith(heading.toLowerCase()), heading).toBe(false);
        expect(sentences(text).length, `${heading}: ${text}`).toBeLessThanOrEqual(2);
        expect(text.endsWith('.'), heading).toBe(true);
      }
      expect(new Set(seen.map(([, text]) => text)).size).toBe(seen.length);
    });
  }
});
