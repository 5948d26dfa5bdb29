import { beforeEach, describe, expect, it, vi } from 'vitest';
import { startApp } from '../testing/appHarness';

beforeEach(() => {
  vi.useFakeTimers();
  return () => vi.useRealTimers();
});

describe('ZonesTab', () => {
  it('dims every mark by default and lights only the picture of a failsafe switched on', () => {
    const app = startApp();
    app.open('Zones');
    const [corner, edge] = app.qa('.card');
    const marks = (card: Element) => [...card.querySelectorAll('.zone-vis > div')].map((el) => el.className);
    expect(marks(corner!)).toEqual(['zc zc-tl', 'zc zc-tr', 'zc zc-bl', 'zc zc-br', 'zone-screen']);
    expect(marks(edge!)).toEqual(['ze ze-t', 'ze ze-r', 'ze ze-b', 'ze ze-l', 'zone-screen']);

    app.clickText('ON', corner!);
    expect(app.lastSent()).toMatchObject({ failsafeCorner: true, failsafeEdge: false });
    expect(marks(corner!)).toEqual(['zc zc-tl on', 'zc zc-tr on', 'zc zc-bl on', 'zc zc-br on', 'zone-screen']);
    expect(marks(edge!).filter((name) => name.endsWith(' on'))).toEqual([]);

    app.clickText('ON', edge!);
    expect(app.lastSent()).toMatchObject({ failsafeCorner: true, failsafeEdge: true });
    expect(marks(edge!)).toEqual(['ze ze-t on', 'ze ze-r on', 'ze ze-b on', 'ze ze-l on', 'zone-screen']);
    expect(app.qa('.section-title').map((el) => el.textContent)).toEqual(['Corner Failsafe', 'Edge Failsafe', 'Click Area']);
    expect(app.qa('.zone-unavailable')).toEqual([]);
  });

  it('says the failsafes are unavailable where the cursor cannot be read, and never draws them armed', async () => {
    const app = startApp({}, { backend: 'wayland', session: 'wayland', failsafes: false });
    await app.settle();
    app.open('Zones');
    const [corner, edge] = app.qa('.card');
    for (const card of [corner!, edge!]) {
      expect(card.querySelector('.zone-unavailable')?.textContent).toMatch(/^Unavailable on this desktop/);
    }
    app.clickText('ON', corner!);
    expect(app.lastSent()).toMatchObject({ failsafeCorner: true });
    expect(corner!.querySelectorAll('.zone-vis > .on')).toHaveLength(0);
  });
});
