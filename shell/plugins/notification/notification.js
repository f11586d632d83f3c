// The web's Notification interface, shown through the notification plugin:
//
//   const n = new Notification('Paid', { body: '12.50', tag: 'order-7' });
//   n.onclick = () => ...;            // the user clicked the notice
//   n.onclose = () => ...;            // the desktop closed it
//   const state = await Notification.requestPermission();
//
// Every page load asks whether notifying is allowed, for the initial
// Notification.permission ('default' until the answer is in).
(() => {
  'use strict';
  const bridge = window.__corvane;
  if (!bridge) return;
  const invoke = bridge.invoke;
  const assign = Object.assign;
  const defineProperty = Object.defineProperty;

  let permission = 'default';
  const shown = new Map();  // plugin id -> Notification
  const attributeHandlers = new WeakMap();
  let listening;

  const fire = (id, type) => {
    const notification = shown.get(id);
    if (notification) notification.dispatchEvent(new Event(type));
    if (type === 'close') shown.delete(id);
  };

  // Clicks and closings come as page events once the page has asked for
  // them; asked once, before the first notice, so none is missed.
  function listenOnce() {
    if (listening) return listening;
    const events = window.__corvane_events;
    if (!events) return (listening = Promise.resolve());
    const hear = (kind, deliver) => invoke('plugin:notification|register_listener', { event: kind })
      .then((name) => events.listen(name, (event) => deliver(event.payload)));
    listening = Promise.all([
      hear('action', (payload) => { if (payload.actionId === 'default') fire(payload.id, 'click'); }),
      hear('closed', (payload) => fire(payload.id, 'close')),
    ]).catch(() => undefined);
    return listening;
  }

  class Notification extends EventTarget {
    #id;

    constructor(title, options) {
      super();
      if (arguments.length < 1) {
        throw new TypeError("Failed to construct 'Notification': 1 argument required, but only 0 present.");
      }
      const given = options === undefined || options === null ? {} : options;
      const sent = assign({}, given, { title: String(title) });
      defineProperty(this, 'title', { value: sent.title, enumerable: true });
      for (const [key, fallback] of [['body', ''], ['tag', ''], ['icon', ''], ['data', null],
        ['silent', false], ['requireInteraction', false]]) {
        defineProperty(this, key, { value: given[key] === undefined ? fallback : given[key], enumerable: true });
      }
      listenOnce()
        .then(() => invoke('plugin:notification|notify', { options: sent }))
        .then((id) => {
          this.#id = id;
          shown.set(id, this);
          this.dispatchEvent(new Event('show'));
        }, () => this.dispatchEvent(new Event('error')));
    }

    static get permission() { return permission; }

    static requestPermission(callback) {
      const asked = invoke('plugin:notification|request_permission', {})
        .then((state) => { permission = state; return state; }, () => permission);
      if (typeof callback === 'function') asked.then(callback);
      return asked;
    }

    close() {
      const id = this.#id;
      if (id === undefined || !shown.has(id)) return;
      invoke('plugin:notification|remove_active', { ids: [id] }).then(() => fire(id, 'close'), () => undefined);
    }
  }

  for (const type of ['click', 'show', 'error', 'close']) {
    defineProperty(Notification.prototype, 'on' + type, {
      get() { return (attributeHandlers.get(this) || {})[type] || null; },
      set(handler) {
        const handlers = attributeHandlers.get(this) || {};
        if (handlers[type]) this.removeEventListener(type, handlers[type]);
        handlers[type] = typeof handler === 'function' ? handler : null;
        if (handlers[type]) this.addEventListener(type, handlers[type]);
        attributeHandlers.set(this, handlers);
      },
      enumerable: true,
      configurable: true,
    });
  }

  defineProperty(window, 'Notification', { value: Notification, writable: true, configurable: true });
  invoke('plugin:notification|is_permission_granted', {})
    .then((granted) => { permission = granted ? 'granted' : 'denied'; }, () => undefined);
})();
