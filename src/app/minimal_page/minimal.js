// Stand-in page until the real one is built from web/: polls the engine's
// status ten times a second, as the real page does, and shows it.
'use strict';

const bridge = window.webkit.messageHandlers;

function command(cmd, args = {}) {
  return bridge.strikeloom.postMessage({ cmd, args }).then((text) => JSON.parse(text));
}

// Writes a text only when it changed, so that an idle page paints nothing.
function setText(id, text) {
  const element = document.getElementById(id);
  if (element.textContent !== text) element.textContent = text;
}

function show(status) {
  setText('message', status.message);
  setText(
    'counts',
    `${status.running ? 'Running' : 'Idle'} · ${status.count} clicks · ${status.elapsed.toFixed(1)} s · ` +
      `${status.targetCps} per second`,
  );
}

function poll() {
  command('get_status').then(show, () => {});
}

document.getElementById('close').addEventListener('click', () => {
  bridge.strikeloomWindow.postMessage({ op: 'close' }).catch(() => {});
});

poll();
setInterval(poll, 100);
