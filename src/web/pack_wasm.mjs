// Run after the link: the page carries its WebAssembly as base64 text,
// which nothing compresses on the way when the page opens from disk. This
// puts the gzip of it there instead (a third of the size); start.js
// unpacks it with the browser's own DecompressionStream before starting.
// Given the texts tool (texts_json.cpp, built for node), it also puts the
// page's texts in, gzipped the same way, in place of XP_PAGE_TEXTS.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

const [file, textsTool] = process.argv.slice(2);
let page = readFileSync(file, 'latin1');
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
page = page.slice(0, from) + packed + page.slice(end);
if (textsTool) {
  const json = execFileSync(process.execPath, [textsTool]);
  JSON.parse(json.toString('utf8'));  // a broken list stops the build here
  const marker = 'XP_PAGE_TEXTS';
  const at = page.indexOf(marker);
  if (at < 0 || page.indexOf(marker, at + 1) >= 0) {
    console.error(`${file}: no single ${marker} to put the texts in`);
    process.exit(1);
  }
  page = page.slice(0, at) + gzipSync(json, { level: 9 }).toString('base64') + page.slice(at + marker.length);
}
writeFileSync(file, page, 'latin1');
