// The page's end of the request bridge. The shell injects it at document
// start into the top frame only, with this run's request key written in place
// of the placeholder. The key lives in this closure alone: it is never put on
// a global, the DOM or the console, and the functions the page can reach do
// not contain it in their source text.
//
// One request is one message and its reply: the shell answers through the
// message's own reply, so there are no ids and nothing is kept per request.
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
  const then = Promise.prototype.then;
  const toWellFormed = String.prototype.toWellFormed;
  const createObject = Object.create;
  const defineProperty = Object.defineProperty;
  const freeze = Object.freeze;
  const PromiseConstructor = Promise;
  const TypeErrorConstructor = TypeError;

  // The document this copy of the script was injected into. The shell answers
  // only requests of the document it shows, so a request that is still on its
  // way when the next document commits is never judged as that document's.
  const documentAddress = location.href;

  function invoke(cmd, args) {
    return new PromiseConstructor((resolve, reject) => {
      if (typeof cmd !== 'string') {
        reject(new TypeErrorConstructor('the command name must be a string'));
        return;
      }
      // An object without a prototype: a toJSON or getter the page adds to
      // Object.prototype never gets to see the key.
      const header = createObject(null);
      header.key = key;
      header.doc = documentAddress;
      // A lone surrogate would make the header unreadable, and with it the key.
      header.cmd = apply(toWellFormed, cmd, []);
      let text;
      try {
        text = stringify(header) + '\n' + stringify(args === undefined ? {} : args);
      } catch (error) {
        reject(error);
        return;
      }
      const reply = apply(post, channel, [text]);
      apply(then, reply, [
        (answer) => {
          // Not text only when the shell dropped the request (its document
          // is no longer shown); such a request is never settled.
          if (typeof answer !== 'string') return;
          let value;
          try {
            value = parse(answer);
          } catch (error) {
            reject(error);
            return;
          }
          resolve(value);
        },
        (error) => reject(error && typeof error.message === 'string' ? error.message : error),
      ]);
    });
  }

  const fixed = (value) => ({ value: freeze(value), writable: false, configurable: false, enumerable: false });
  defineProperty(window, '__corvane', fixed(createObject(null, { invoke: fixed(invoke) })));
})();
