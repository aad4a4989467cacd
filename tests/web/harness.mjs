// What the browser tests share: the page under test, Debian's Chromium, the
// reference `exptable`, and a few steps on the page's form.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

// The builds under test: EXPTABLE_WEB_DIR (default build/web) and
// EXPTABLE_NATIVE_DIR (default build/native), relative to the project; a
// web build puts its test-only pages beside itself, in <web dir>-tests.
const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = resolve(root, process.env.EXPTABLE_WEB_DIR || 'build/web');
const nativeDir = resolve(root, process.env.EXPTABLE_NATIVE_DIR || 'build/native');
export const pagePath = process.env.EXPTABLE_HTML || resolve(webDir, 'exptable.html');
export const pageUrl = pathToFileURL(pagePath).href;
// The same page built with too little memory for the largest tables.
export const lowMemoryPath = resolve(`${webDir}-tests`, 'exptable-lowmem.html');
export const lowMemoryUrl = pathToFileURL(lowMemoryPath).href;
export const exptablePath = process.env.EXPTABLE || resolve(nativeDir, 'bin/exptable');
export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

for (const [what, path] of [['page', pagePath], ['low-memory page', lowMemoryPath], ['exptable', exptablePath],
                            ['chromium', chromiumPath]])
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
  // The page's own, in correct Polish.
  badName: 'Niepoprawna nazwa tablicy (na początku litera lub _, dalej litery, cyfry i _; najwyżej 31 znaków, 21 dla formatu inc; nie może to być słowo kluczowe Pawn)',
};

// Work no budget lets finish in a blink: the page must stay usable meanwhile.
// Work that spends the whole budget of one Generate, about a second natively
// and longer in WebAssembly: long enough to see it worked on and stopped.
export const SLOW_FORMULA = 'level + 0*sum(k,1,2400,((0.5+0*k)^(1/3))^(10^4900))';
export const SLOW_LINK = '#speed=normal&levels=100&target=1000000&curve=formula&formula=' + encodeURIComponent(SLOW_FORMULA);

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

// A fresh page in a context of its own (its own clipboard permission and
// stored language). The browser prefers Polish unless told otherwise, so the
// window's texts show; `hash` and `query` go into the page's address.
export async function openPage(browser, {
  viewport = { width: 1280, height: 900 }, clipboard = true, url = pageUrl, locale = 'pl-PL',
  hash = '', query = '', hasTouch = false,
} = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true, locale, hasTouch });
  if (clipboard) await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url + query + hash);
  await page.waitForSelector('html[data-ready=true]');
  page.errors = errors;
  answeredSteps(page);
  return page;
}

// The page works out tables in a worker and answers a moment later: it is
// settled once ready with no request out (<html data-pending> gone).
export async function settled(page) {
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true' &&
    !('pending' in document.documentElement.dataset));
}

// Every step of a test, as a person's, waits for the page's answer to it.
function answeredSteps(page) {
  const steps = [
    [page, ['click', 'fill', 'selectOption', 'press', 'check', 'uncheck', 'focus', 'setViewportSize', 'type', 'tap']],
    [page.keyboard, ['press', 'type', 'insertText']],
    [page.mouse, ['move', 'click']],
    [page.touchscreen, ['tap']],
  ];
  for (const [owner, names] of steps) {
    for (const name of names) {
      const step = owner[name].bind(owner);
      owner[name] = async (...args) => {
        const result = await step(...args);
        await settled(page);
        return result;
      };
    }
  }
}

// A page opened from a link that names no speed: the form as the window
// starts it, no table yet, and the window's "no speed" message.
export async function openBlank(browser, options = {}) {
  return openPage(browser, { ...options, hash: '#speed=' });
}

// axe-core's findings on the page as it is now: [] when it finds nothing.
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
export async function accessibilityViolations(page) {
  if (!await page.evaluate(() => 'axe' in window)) await page.addScriptTag({ content: axeSource });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id} (${v.impact}): ${v.help}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

// Fills the form as a person would; `speed` of null leaves the list
// untouched, and the curve fields stay as they are unless given. The name
// is typed only where the format uses it (the field is off for json, csv).
// The chosen ends go first: both filled, they turn the speed, multiplier
// and target off, which are then left alone.
export async function fill(page, {
  speed = null, levels = '', multiplier = '', format = null, name = null,
  curve = null, exponent = null, growth = null, round = null, target = null,
  formula = null, first = null, last = null, earn = null,
}) {
  if (first !== null) await page.fill('#first', first);
  if (last !== null) await page.fill('#last', last);
  if (speed !== null && await page.isEnabled('#speed')) await page.selectOption('#speed', SPEEDS[speed]);
  await page.fill('#levels', levels);
  if (await page.isEnabled('#multiplier')) await page.fill('#multiplier', multiplier);
  if (curve !== null) await page.selectOption('#curve', curve);
  // A curve's hidden field keeps what was typed before.
  for (const [id, value] of [['exponent', exponent], ['growth', growth], ['formula', formula]]) {
    if (value === null) continue;
    if (await page.isVisible(`#${id}`)) await page.fill(`#${id}`, value);
    else await page.$eval(`#${id}`, (el, v) => { el.value = v; }, value);
  }
  if (round !== null) await page.fill('#round', round);
  if (target !== null && await page.isEnabled('#target')) await page.fill('#target', target);
  if (earn !== null) await page.fill('#earn', earn);
  if (format !== null) await page.selectOption('#format', format);
  if (name !== null && await page.isEnabled('#name')) await page.fill('#name', name);
}

// exptable's arguments for the same form (the curve fields when given).
export function cliArgs({ speed, levels, multiplier, format = null, name = null, curve = null, exponent = null,
                          growth = null, round = null, target = null, formula = null, first = null, last = null,
                          earn = null }) {
  // The ends take the place of the speed, multiplier and target.
  const ends = first || last;
  const args = ends ? ['--levels', levels, '--first', first, '--last', last] : ['--speed', speed, '--levels', levels];
  if (!ends) args.push(...(target ? ['--target', target] : ['--multiplier', multiplier]));
  if (curve) args.push('--curve', curve);
  if (exponent && curve === 'power') args.push('--exponent', exponent);
  if (growth && curve === 'exponential') args.push('--growth', growth);
  if (formula && curve === 'formula') args.push('--formula', formula);
  if (earn) args.push('--earn', earn);
  if (round) args.push('--round', round);
  if (format) args.push('--format', format);
  if (name && (format === null || format === 'pawn' || format === 'inc')) args.push('--name', name);
  return args;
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

// Waits until the picture of the latest table is drawn (it follows the table).
export async function plotDrawn(page) {
  await page.waitForFunction(() =>
    document.getElementById('plot').dataset.generation === document.getElementById('output').dataset.generation);
}

// The plot's SVG text as the page saves it (Download plot), once drawn;
// null when no plot shows.
export async function plotSvg(page) {
  await plotDrawn(page);
  if (!await page.isVisible('#figure')) return null;
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-plot')]);
  const { readFileSync } = await import('node:fs');
  const text = readFileSync(await download.path(), 'utf8');
  page.lastPlotName = download.suggestedFilename();
  return text;
}

// Serves the page from a web host on this machine for as long as `use(url)`
// runs: the page must work there as from a file.
export async function onStaticHost(use) {
  const { createServer } = await import('node:http');
  const html = readFileSync(pagePath);
  const server = createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(html);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  try {
    return await use(`http://127.0.0.1:${server.address().port}/exptable.html`);
  } finally {
    server.close();
  }
}

export { execFileSync };
