// What the browser tests share: the page under test, Debian's Chromium, the
// reference `exptable`, and a few steps on the page's form.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const pagePath = process.env.EXPTABLE_HTML || resolve(root, 'build/web/exptable.html');
export const pageUrl = pathToFileURL(pagePath).href;
// The same page built with too little memory for the largest tables.
export const lowMemoryUrl = pathToFileURL(resolve(dirname(pagePath), 'exptable-lowmem.html')).href;
export const exptablePath = process.env.EXPTABLE || resolve(root, 'build/native/bin/exptable');
export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

for (const [what, path] of [['page', pagePath], ['exptable', exptablePath], ['chromium', chromiumPath]])
  if (!existsSync(path)) throw new Error(`${what} not found at ${path}: build it first`);

// The window's messages, written out here so a broken text pipeline shows.
export const MSG = {
  noSpeed: 'Nie wybrałeś szybkości bicia expa!',
  badLevels: 'Nie poprawna ilosc leveli',
  badMultiplier: 'Mnożnik jest do niczego',
  overLimit: 'Wystapił błąd (Zmniejsz liczbę leveli , ustaw inny mnożnik lub zmień szybkośc bicia expa)',
  ready: 'Skopiuj teraz tabelke za pomocą prawego klawisza myszy lub za pomocą przycisku Copy to Clipboard',
  tooLarge: 'Za mało pamięci na tak dużą tabelę (zmniejsz liczbę leveli)',
  copyFailed: 'Nie udało się skopiować tabeli do schowka',
  badName: 'Nie poprawna nazwa tablicy (litera lub _ na początku, potem litery, cyfry i _, najwyżej 31 znaków, 21 dla formatu inc, nie słowo kluczowe Pawn)',
};

export const SPEEDS = { fast: '1', normal: '2', slow: '3' };

// exptable's answer for the same inputs: its exit status and exact bytes.
export function reference(args) {
  const r = spawnSync(exptablePath, args, { maxBuffer: 64 << 20 });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr.toString() };
}

export function referenceTable(speed, levels, multiplier, extra = []) {
  const r = reference(['--speed', speed, '--levels', levels, '--multiplier', multiplier, ...extra]);
  if (r.status !== 0) throw new Error(`exptable refused ${speed} ${levels} ${multiplier}: ${r.stderr}`);
  return r.stdout;
}

export async function launch() {
  return chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
}

// A fresh page in a context of its own (its own clipboard permission).
export async function openPage(browser, { viewport = { width: 1280, height: 900 }, clipboard = true, url = pageUrl } = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true });
  if (clipboard) await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForSelector('html[data-ready=true]');
  page.errors = errors;
  return page;
}

// Fills the form as a person would; `speed` of null leaves the list untouched.
export async function fill(page, { speed = null, levels = '', multiplier = '', format = null, name = null }) {
  if (speed !== null) await page.selectOption('#speed', SPEEDS[speed]);
  await page.fill('#levels', levels);
  await page.fill('#multiplier', multiplier);
  if (format !== null) await page.selectOption('#format', format);
  if (name !== null) await page.fill('#name', name);
}

export async function generate(page, fields) {
  await fill(page, fields);
  await page.click('#generate');
  return page.textContent('#message');
}

export async function output(page) {
  return page.inputValue('#output');
}

// What Copy put on the clipboard, read back through the same API.
export async function copied(page) {
  await page.click('#copy');
  return page.evaluate(() => navigator.clipboard.readText());
}

// Download's file name and exact bytes.
export async function downloaded(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const path = await download.path();
  const { readFileSync } = await import('node:fs');
  return { name: download.suggestedFilename(), bytes: readFileSync(path) };
}

// The plot's SVG text, read back from the image's own address, once the
// picture of the latest table is drawn (it follows the table).
export async function plotSvg(page) {
  await page.waitForFunction(() =>
    document.getElementById('plot').dataset.generation === document.getElementById('output').dataset.generation);
  return page.evaluate(async () => {
    const img = document.getElementById('plot');
    if (img.hidden || !img.src) return null;
    await img.decode();
    return (await fetch(img.src)).text();
  });
}

export { execFileSync };
