// Drag region. A press of the primary button directly on an element marked
// with the attribute data-drag-region (the element itself, not one of its
// children) moves the window with the pointer; a double press there
// maximises the window or restores it. The page only marks the element.
(() => {
  'use strict';
  const channel = window.webkit?.messageHandlers?.strikeloomWindow;
  if (!channel) return;
  const ignore = () => {};

  window.addEventListener(
    'mousedown',
    (event) => {
      if (event.button !== 0) return;
      const target = event.target;
      if (!(target instanceof Element) || !target.hasAttribute('data-drag-region')) return;
      // No text selection or focus change from a press on the bar.
      event.preventDefault();
      const op = event.detail === 2 ? 'toggleMaximize' : 'startDragging';
      channel.postMessage({ op }).catch(ignore);
    },
    true,
  );
})();
