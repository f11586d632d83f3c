// The page's end of the request bridge. The shell injects it at document
// start into the top frame only, with this run's request key written in place
// of the placeholder. The key lives in this closure alone: it is never put on
// a global, the DOM or the console, and the functions the page can reach do
// not contain it in their source text.
(() => {
  'use strict';
  const key = '__CORVANE_REQUEST_KEY__';

  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.corvane;
  if (!channel) return;

  // Everything the bridge calls is taken now, before any page script runs,
  // so that a page replacing a built-in later cannot see a request pass by.
  const post = channel.postMessage;
  const apply = Reflect.apply;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const createObject = Object.create;
  const defineProperty = Object.defineProperty;
  const freeze = Object.freeze;
  const PromiseConstructor = Promise;

  // Objects without a prototype: a toJSON or getter the page adds to
  // Object.prototype never gets to see a request.
  const pending = createObject(null);
  let nextId = 1;

  function invoke(cmd, args) {
    return new PromiseConstructor((resolve, reject) => {
      const id = nextId++;
      const request = createObject(null);
      request.cmd = cmd;
      request.args = args === undefined ? {} : args;
      request.key = key;
      request.id = id;
      let text;
      try {
        text = stringify(request);
      } catch (error) {
        reject(error);
        return;
      }
      const entry = createObject(null);
      entry.resolve = resolve;
      entry.reject = reject;
      pending[id] = entry;
      apply(post, channel, [text]);
    });
  }

  // The shell calls this with the request's id; each id settles once.
  function answer(id, ok, payload) {
    const entry = pending[id];
    if (entry === undefined) return;
    delete pending[id];
    if (!ok) {
      entry.reject(payload);
      return;
    }
    let value;
    try {
      value = parse(payload);
    } catch (error) {
      entry.reject(error);
      return;
    }
    entry.resolve(value);
  }

  const fixed = (value) => ({ value: freeze(value), writable: false, configurable: false, enumerable: false });
  defineProperty(window, '__corvane_answer', fixed(answer));
  defineProperty(window, '__corvane', fixed(createObject(null, { invoke: fixed(invoke) })));
})();
