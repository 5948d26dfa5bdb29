// Drag region, as the WebKit window's script makes it (docs/page-bridge.md):
// a press of the primary button directly on an element marked with the
// attribute data-drag-region moves the window with the pointer; a double
// press there maximises the window or restores it. Through WebView2's
// channel, with ids from the top of the range down, which the page's own
// requests (counted from 1 up) never reach; their answers are not awaited.
(() => {
  'use strict';
  const port = window.chrome?.webview;
  if (!port) return;
  let id = Number.MAX_SAFE_INTEGER;

  window.addEventListener(
    'mousedown',
    (event) => {
      if (event.button !== 0) return;
      const target = event.target;
      if (!(target instanceof Element) || !target.hasAttribute('data-drag-region')) return;
      // No text selection or focus change from a press on the bar.
      event.preventDefault();
      const op = event.detail === 2 ? 'toggleMaximize' : 'startDragging';
      port.postMessage({ channel: 'strikeloomWindow', id: id--, message: { op } });
    },
    true,
  );
})();
