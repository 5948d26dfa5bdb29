// Shared by the test pages: report() sends a value to the test, which reads
// it from the harness's standard output.
'use strict';
window.report = (value) => window.webkit.messageHandlers.strikeloomTest.postMessage(value);
window.outcome = (promise) =>
  promise.then(
    (value) => ({ ok: true, value }),
    (error) => ({ ok: false, error: String(error && error.message !== undefined ? error.message : error) }),
  );
