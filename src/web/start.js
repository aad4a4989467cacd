// Put before the runtime's code. The page's own window runs no core: the
// core runs in a worker made from this same script (see page.js), so the
// window never instantiates the WebAssembly and stays free for the person.
// In the worker it starts from the page's embedded copy: left alone, the
// runtime fetches its data: URL, a round trip that costs tens of ms.
if (typeof document !== 'undefined') {
  Module['instantiateWasm'] = function () { return {}; };
} else if (typeof tryParseAsDataURI === 'function') {
  Module['instantiateWasm'] = function (imports, receive) {
    WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports)
      .then(function (result) { receive(result.instance); }, abort);
    return {};
  };
}
