// Drag regions: an element carrying data-corvane-drag-region acts as the
// window's title bar. A press of the primary button on the element itself
// (not on a child, so buttons inside a bar stay buttons) asks for a window
// drag; a double click toggles maximized. The shell judges both requests
// like any other, so a refused one simply does nothing.
(() => {
  'use strict';
  const bridge = window.__corvane;
  if (!bridge) return;
  const invoke = bridge.invoke;
  const attribute = 'data-corvane-drag-region';
  const ignore = () => {};

  document.addEventListener('mousedown', (event) => {
    const target = event.target;
    if (event.button !== 0 || !(target instanceof Element) || !target.hasAttribute(attribute)) return;
    if (event.detail === 2) invoke('plugin:window|internal_toggle_maximize', {}).catch(ignore);
    else if (event.detail === 1) invoke('plugin:window|start_dragging', {}).catch(ignore);
  }, true);
})();
