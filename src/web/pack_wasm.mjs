// Run after the link: the page carries its WebAssembly as base64 text,
// which nothing compresses on the way when the page opens from disk. This
// puts the gzip of it there instead (a third of the size); start.js
// unpacks it with the browser's own DecompressionStream before starting.
import { readFileSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

const file = process.argv[2];
const page = readFileSync(file, 'latin1');
// The runtime names the prefix itself too: the data is where "\0asm"
// (AGFzbQ in base64) follows it.
const prefix = 'data:application/octet-stream;base64,';
const start = page.indexOf(prefix + 'AGFzbQ');
if (start < 0) {
  console.error(`${file}: no embedded WebAssembly found (packed twice?)`);
  process.exit(1);
}
const from = start + prefix.length;
let end = from;
while (end < page.length && /[A-Za-z0-9+/=]/.test(page[end])) end++;
const wasm = Buffer.from(page.slice(from, end), 'base64');
const packed = gzipSync(wasm, { level: 9 }).toString('base64');
writeFileSync(file, page.slice(0, from) + packed + page.slice(end), 'latin1');
