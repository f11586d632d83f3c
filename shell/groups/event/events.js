// The page's end of the event group. A listener's callback stays here, under
// a handler number; the shell only learns the event name and the number, and
// later calls window.__corvane_event(handler, eventText) for each event.
//
//   const id = await window.__corvane_events.listen('order:paid', (e) => ...);
//   // e is {event, id, payload}
//   await window.__corvane_events.unlisten('order:paid', id);
//   await window.__corvane_events.emit('order:paid', {total: 12});
//   await window.__corvane_events.emit_to('main', 'order:paid', null);
//   // application events (app group): 'app:window-shown', 'app:window-hidden',
//   // 'app:exit-requested', 'app:second-start'
//   const a = await window.__corvane_events.listen_app('app:window-hidden', (e) => ...);
//   await window.__corvane_events.unlisten_app('app:window-hidden', a);
(() => {
  'use strict';
  const bridge = window.__corvane;
  if (!bridge) return;
  const invoke = bridge.invoke;
  const parse = JSON.parse;
  const createObject = Object.create;
  const defineProperty = Object.defineProperty;
  const freeze = Object.freeze;

  const handlers = createObject(null);
  let nextHandler = 1;

  // `command` registers the handler number with the shell.
  async function subscribe(command, event, callback) {
    if (typeof callback !== 'function') throw new TypeError('listen needs a callback');
    const handler = nextHandler++;
    const entry = createObject(null);
    entry.event = event;
    entry.callback = callback;
    entry.listener = undefined;
    handlers[handler] = entry;
    try {
      entry.listener = await invoke(command, { event, handler });
    } catch (error) {
      delete handlers[handler];
      throw error;
    }
    return entry.listener;
  }

  function unsubscribe(command, event, id) {
    for (const handler in handlers) {
      if (handlers[handler].listener === id) delete handlers[handler];
    }
    return invoke(command, { event, eventId: id });
  }

  const listen = (event, callback) => subscribe('plugin:event|listen', event, callback);
  const unlisten = (event, id) => unsubscribe('plugin:event|unlisten', event, id);
  const listenApp = (event, callback) => subscribe('plugin:app|register_listener', event, callback);
  const unlistenApp = (event, id) => unsubscribe('plugin:app|remove_listener', event, id);

  const emit = (event, payload) => invoke('plugin:event|emit', { event, payload });
  const emitTo = (target, event, payload) => invoke('plugin:event|emit_to', { target, event, payload });

  // A handler number may outlive its document; the event's name and
  // listener id must match what this document registered under it.
  function deliver(handler, text) {
    const entry = handlers[handler];
    if (entry === undefined) return;
    const event = parse(text);
    if (event.event !== entry.event || event.id !== entry.listener) return;
    entry.callback(event);
  }

  const fixed = (value) => ({ value: freeze(value), writable: false, configurable: false, enumerable: false });
  defineProperty(window, '__corvane_event', fixed(deliver));
  defineProperty(window, '__corvane_events', fixed(createObject(null, {
    listen: fixed(listen),
    unlisten: fixed(unlisten),
    emit: fixed(emit),
    emit_to: fixed(emitTo),
    listen_app: fixed(listenApp),
    unlisten_app: fixed(unlistenApp),
  })));
})();
