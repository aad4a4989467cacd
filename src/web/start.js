// Put before the runtime's code: starts the embedded WebAssembly from the
// page's own copy. Left alone, the runtime fetches its data: URL, a round
// trip through the browser's network process that costs tens of ms at load.
if (typeof tryParseAsDataURI === 'function') {
  Module['instantiateWasm'] = function (imports, receive) {
    WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports)
      .then(function (result) { receive(result.instance); }, abort);
    return {};
  };
}
