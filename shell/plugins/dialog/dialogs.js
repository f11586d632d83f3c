// The page's alert and confirmation boxes go through the shell as dialog
// commands, judged like any other request of the page. The web's functions
// block until answered; the bridge cannot, so both return at once: alert
// gives undefined while the box stays up, and confirm gives false (no
// answer is a "no"). A refusal or failure surfaces as an unhandled rejection.
(() => {
  'use strict';
  const bridge = window.__corvane;
  if (!bridge) return;
  const invoke = bridge.invoke;
  const text = (value) => (value === undefined ? '' : String(value));
  window.alert = (message) => {
    invoke('plugin:dialog|message', { message: text(message) });
  };
  window.confirm = (message) => {
    invoke('plugin:dialog|confirm', { message: text(message) });
    return false;
  };
})();
