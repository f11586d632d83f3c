// The page's print function goes through the shell: printing is a web-view
// command, judged like any other request of the page.
(() => {
  'use strict';
  const bridge = window.__corvane;
  if (!bridge) return;
  const invoke = bridge.invoke;
  window.print = () => invoke('plugin:webview|print', {});
})();
