// Put before the runtime's code: starts the embedded WebAssembly from the
// page's own copy. Left alone, the runtime fetches its data: URL, a round
// trip through the browser's network process that costs tens of ms at load.
// The copy is gzipped (pack_wasm.mjs, after the link): unpacked here by the
// browser's DecompressionStream.
if (typeof tryParseAsDataURI === 'function') {
  Module['instantiateWasm'] = function (imports, receive) {
    var bytes = tryParseAsDataURI(wasmBinaryFile);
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
