// Put before the runtime's code. The page's own window runs no core: the
// core runs in a worker made from this same script (see page.js), so the
// window never instantiates the WebAssembly and stays free for the person.
// In the worker it starts from the page's embedded copy: left alone, the
// runtime fetches its data: URL, a round trip that costs tens of ms. The
// copy is gzipped (pack_wasm.mjs, after the link): unpacked here by the
// browser's DecompressionStream.
if (typeof document !== 'undefined') {
  Module['instantiateWasm'] = function () { return {}; };
  // Every worker runs this script, sent to it as text (a worker made from the
  // whole script waits while the browser hands it over); the first one
  // started in the page's head (shell.html). page.js takes it.
  (function () {
    var workerText = document.currentScript ? document.currentScript.textContent : '';
    var early = self['exptableWorker'];
    self['exptableWorker'] = null;
    Module['newWorker'] = function () {
      var worker = early || new Worker(self['exptableWorkerUrl']);
      early = null;
      worker.postMessage(workerText);
      return worker;
    };
    try {
      Module['worker'] = Module['newWorker']();
    } catch (e) {
      // page.js tries again and says so when it cannot.
    }
  })();
} else if (typeof tryParseAsDataURI === 'function') {
  Module['instantiateWasm'] = function (imports, receive) {
    // The browser's own decoder where there is one: the runtime's loop over
    // the text takes tens of ms.
    var bytes = typeof Uint8Array.fromBase64 === 'function' && isDataURI(wasmBinaryFile)
      ? Uint8Array.fromBase64(wasmBinaryFile.slice(dataURIPrefix.length))
      : tryParseAsDataURI(wasmBinaryFile);
    // Compiled as it is unpacked.
    var started = bytes[0] === 0x1f && bytes[1] === 0x8b
      ? WebAssembly.instantiateStreaming(new Response(
        new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip')),
        { headers: { 'Content-Type': 'application/wasm' } }), imports)
      : WebAssembly.instantiate(bytes, imports);
    started.then(function (result) { receive(result.instance); }, abort);
    return {};
  };
}
