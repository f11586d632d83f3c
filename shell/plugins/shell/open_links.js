// A click on a link that would open a new browsing context goes to the
// desktop's handler instead, when it is a web, mail or telephone address;
// the click's own navigation is cancelled. Every other link behaves as the
// web view makes it.
(() => {
  'use strict';
  const bridge = window.__corvane;
  if (!bridge) return;
  const invoke = bridge.invoke;
  const schemes = ['http://', 'https://', 'mailto:', 'tel:'];
  // Last in line, so that a page handling the click itself keeps it.
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || !(event.target instanceof Element)) return;
    const link = event.target.closest('a[href]');
    if (!link || link.target !== '_blank') return;
    const address = link.href;
    if (!schemes.some((scheme) => address.startsWith(scheme))) return;
    event.preventDefault();
    invoke('plugin:shell|open', { path: address });
  });
})();
