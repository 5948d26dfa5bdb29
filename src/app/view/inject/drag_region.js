// Drag region. A press of the primary button directly on an element marked
// with the attribute data-drag-region (the element itself, not one of its
// children) moves the window with the pointer; a double press there
// maximises the window or restores it. The page only marks the element.
// The operation goes to the window's channel: WebKit's handler on Linux, or
// WebView2's channel on Windows, with ids from the top of the range down,
// which the page's own requests (counted from 1 up) never reach; no answer
// is awaited.
(() => {
  'use strict';
  const webkit = window.webkit?.messageHandlers?.strikeloomWindow;
  const webview = window.chrome?.webview;
  if (!webkit && !webview) return;
  const ignore = () => {};
  let id = Number.MAX_SAFE_INTEGER;
  const post = (message) => {
    if (webkit) {
      webkit.postMessage(message).catch(ignore);
    } else {
      webview.postMessage({ channel: 'strikeloomWindow', id: id--, message });
    }
  };

  window.addEventListener(
    'mousedown',
    (event) => {
      if (event.button !== 0) return;
      const target = event.target;
      if (!(target instanceof Element) || !target.hasAttribute('data-drag-region')) return;
      // No text selection or focus change from a press on the bar.
      event.preventDefault();
      post({ op: event.detail === 2 ? 'toggleMaximize' : 'startDragging' });
    },
    true,
  );
})();
