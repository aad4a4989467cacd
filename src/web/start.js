// Put before the runtime's code. The page's own window runs no core: the
// core runs in a worker made from this same script (see page.js), so the
// window never instantiates the WebAssembly and stays free for the person.
// The embedded copy is gzipped (pack_wasm.mjs, after the link) and unpacked
// by the browser's DecompressionStream; left alone, the runtime would fetch
// its data: URL, a round trip that costs tens of ms.
//
// The window compiles it once, as the page's script runs (the engine does
// the work off the window's thread), and hands the compiled module to every
// worker, which then only instantiates it: no worker waits for a compile,
// and none reads the embedded copy.

// The embedded WebAssembly, compiled as it is unpacked; instantiated too
// when given the imports.
function exptableCompile(bytes, imports) {
  var packed = bytes[0] === 0x1f && bytes[1] === 0x8b;
  var source = packed
    ? new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip')),
      { headers: { 'Content-Type': 'application/wasm' } })
    : null;
  if (imports) {
    return packed ? WebAssembly.instantiateStreaming(source, imports) : WebAssembly.instantiate(bytes, imports);
  }
  return packed ? WebAssembly.compileStreaming(source) : WebAssembly.compile(bytes);
}

// The page's texts and caps, gzipped into it at build time (pack_wasm.mjs):
// { pl, en, caps }.
function exptableTexts() {
  try {
    var text = document.getElementById('page-texts').textContent.trim();
    var bytes = typeof Uint8Array.fromBase64 === 'function'
      ? Uint8Array.fromBase64(text)
      : Uint8Array.from(atob(text), function (c) { return c.charCodeAt(0); });
    return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'))).json()
      .then(function (all) {
        if (!all || !all.pl || !all.en || !all.caps) throw new Error('no texts');
        return all;
      });
  } catch (e) {
    return Promise.reject(e);
  }
}

if (typeof document !== 'undefined') {
  // Every worker runs this script, sent to it as text (a worker made from the
  // whole script waits while the browser hands it over), without the
  // embedded WebAssembly; the first one started in the page's head
  // (shell.html). Then the compiled module, or the bytes to compile where
  // the window could not.
  (function () {
    var workerText = document.currentScript ? document.currentScript.textContent : '';
    // The copy is the gzip's base64 (H4sI...) after the runtime's prefix, up
    // to the quote; the last such text, since this line names it too (a
    // regular expression over the script took 10 ms).
    var prefix = 'data:application/octet-stream;base64,';
    var at = workerText.lastIndexOf(prefix + 'H4sI');
    var end = at < 0 ? -1 : workerText.indexOf('"', at);
    if (end > 0) workerText = workerText.slice(0, at + prefix.length) + workerText.slice(end);
    var early = self['exptableWorker'];
    // page.js reads them as it starts, once the WebAssembly is on its way.
    Module['pageTexts'] = exptableTexts;
    var compiled = null;
    var bytes = null;
    var started = [];
    self['exptableWorker'] = null;
    // The runtime asks for its instance once its code is read: the window
    // takes the chance to compile (it never instantiates).
    Module['instantiateWasm'] = function () {
      try {
        // The browser's own decoder where there is one: the runtime's loop
        // over the text takes tens of ms.
        bytes = typeof Uint8Array.fromBase64 === 'function' && isDataURI(wasmBinaryFile)
          ? Uint8Array.fromBase64(wasmBinaryFile.slice(dataURIPrefix.length))
          : tryParseAsDataURI(wasmBinaryFile);
        compiled = exptableCompile(bytes).catch(function () { return null; });
      } catch (e) {
        compiled = Promise.resolve(null);
      }
      started.splice(0).forEach(handOver);
      return {};
    };
    function sendBytes(worker) {
      worker.postMessage({ exptableWasm: null, exptableBytes: bytes });
    }
    function handOver(worker) {
      compiled.then(function (module) {
        if (!module) return sendBytes(worker);
        try {
          worker.postMessage({ exptableWasm: module });
        } catch (e) {
          sendBytes(worker);
        }
      });
    }
    Module['newWorker'] = function () {
      var worker = early || new Worker(self['exptableWorkerUrl']);
      early = null;
      // A worker that could not take the module asks for the bytes.
      worker.addEventListener('message', function (e) {
        if (!e.data || !e.data.exptableWasmLost) return;
        e.stopImmediatePropagation();
        sendBytes(worker);
      });
      worker.postMessage(workerText);
      if (compiled) handOver(worker);
      else started.push(worker);
      return worker;
    };
    try {
      Module['worker'] = Module['newWorker']();
    } catch (e) {
      // page.js tries again and says so when it cannot.
    }
  })();
} else {
  Module['instantiateWasm'] = function (imports, receive) {
    // The window's message after this script: the compiled module, or the
    // bytes to compile here.
    new Promise(function (resolve) {
      self.addEventListener('message', function take(e) {
        if (!e.data || typeof e.data !== 'object' || !('exptableWasm' in e.data)) return;
        e.stopImmediatePropagation();
        self.removeEventListener('message', take);
        self.removeEventListener('messageerror', lost);
        resolve(e.data);
      });
      function lost() {
        self.postMessage({ exptableWasmLost: true });
      }
      self.addEventListener('messageerror', lost);
    }).then(function (m) {
      if (m.exptableWasm instanceof WebAssembly.Module) return WebAssembly.instantiate(m.exptableWasm, imports);
      if (!m.exptableBytes) throw new Error('no WebAssembly');
      return exptableCompile(m.exptableBytes, imports).then(function (result) { return result.instance; });
    }).then(receive, abort);
    return {};
  };
}
