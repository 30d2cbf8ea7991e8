// Starts a page's program with its WebAssembly, which NAME.wasm.js holds as
// base64 text: a page opened from file:// may fetch nothing beside it, but
// may run a script. Over http(s) the file is fetched and decoded piece by
// piece as it arrives; from a file it runs as a script. Emscripten's own
// way into a single-file build fetches a data: URL, one of the slowest
// parts of the page's start. The bytes are kept, so a program run again
// starts at once.
'use strict';

(function () {
  const loaded = new Map();

  // The bytes of base64 text in whole groups of four characters.
  function bytesOf(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let k = 0; k < binary.length; ++k) bytes[k] = binary.charCodeAt(k);
    return bytes;
  }

  function joined(pieces) {
    const bytes = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
    let offset = 0;
    for (const piece of pieces) {
      bytes.set(piece, offset);
      offset += piece.length;
    }
    return bytes;
  }

  // The file's text between its first two double quotes, decoded as it
  // arrives.
  async function fetched(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
    const reader = response.body.getReader();
    const decoder = new TextDecoder();
    const pieces = [];
    let text = '';
    let inside = false;
    let closed = false;
    while (!closed) {
      const {done, value} = await reader.read();
      if (done) break;
      text += decoder.decode(value, {stream: true});
      if (!inside) {
        const open = text.indexOf('"');
        text = open < 0 ? '' : text.slice(open + 1);
        inside = open >= 0;
      }
      const close = text.indexOf('"');
      if (close >= 0) {
        text = text.slice(0, close);
        closed = true;
      }
      const whole = closed ? text.length : text.length - text.length % 4;
      pieces.push(bytesOf(text.slice(0, whole)));
      text = text.slice(whole);
    }
    if (!closed) throw new Error(url + ' ends early');
    reader.cancel().catch(() => {});
    return joined(pieces);
  }

  function scripted(url, name) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = url;
      script.onload = () => {
        const text = window.lensWasm && window.lensWasm[name];
        if (text === undefined) {
          reject(new Error(url + ' holds no ' + name));
          return;
        }
        delete window.lensWasm[name];
        resolve(bytesOf(text));
      };
      script.onerror = () => reject(new Error(url + ' did not load'));
      document.head.append(script);
    });
  }

  function load(name) {
    const url = name + '.wasm.js';
    if (!loaded.has(name))
      loaded.set(name, /^https?:$/.test(location.protocol) ? fetched(url) : scripted(url, name));
    return loaded.get(name);
  }

  // Runs the program NAME, whose emscripten factory is the global named
  // FACTORY, with `options`: the factory's promise.
  window.lensRun = (name, factory, options) =>
    load(name).then((wasmBinary) => window[factory]({...options, wasmBinary}), (error) => {
      loaded.delete(name);
      throw error;
    });

  // The page's program (data-wasm on this script's element) loads while the
  // page's other scripts do.
  const program = document.currentScript && document.currentScript.dataset.wasm;
  if (program) load(program).catch(() => {});
})();
