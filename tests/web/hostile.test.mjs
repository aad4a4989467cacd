// Hostile input never freezes the page: the core works in a worker, the
// window only asks and shows, a new request ends the work still running, long
// work shows its progress, and a paste over the importer's cap is refused
// before it is read. Every case measures the window's longest task.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  SLOW_FORMULA, SLOW_LINK, accessibilityViolations, launch, openPage, output, pageUrl, plotDrawn, reference,
  referenceTable, settled,
} from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const READY_EN = 'Copy the table now with the right mouse button or with the Copy to Clipboard button';
// The page's target is no task of the window over 100 ms (bench.mjs reports
// the longest); a test on a machine shared with builds allows ten times that,
// still far below the freezes of seconds to minutes this guards against.
const LONGEST_TASK = 1000;
// The page's own synchronous handling of a paste or a link, timed by itself
// (a refusal lays the page out; generous for a busy machine too).
const OWN_PART = 500;
const MiB = 1024 * 1024;

// Records the window's long tasks from the start (the worker has no window).
async function watchTasks(context) {
  await context.addInitScript(() => {
    if (typeof window === 'undefined') return;
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longTasks.push({ start: e.startTime, duration: e.duration });
    }).observe({ type: 'longtask', buffered: true });
  });
}

async function now(page) {
  return page.evaluate(() => performance.now());
}

// The window's longest task that started after `since` (ms on the page's
// clock), leaving out the test's own work (axe's checks) and the browser's
// read of a pasted clipboard, which the page cannot split (its own part is
// measured apart, see pasteHandled).
async function longestTask(page, since) {
  return page.evaluate((t) => {
    const skipped = (window.untimed || []).concat(performance.getEntriesByName('exptable-paste-read', 'mark')
      .map((m) => [m.startTime - 1, m.startTime + 1]));
    const own = window.longTasks.filter((e) => e.start >= t &&
      !skipped.some(([a, b]) => e.start <= b && e.start + e.duration >= a));
    return Math.max(0, ...own.map((e) => e.duration));
  }, since);
}

// How long the page's own handling of the last long paste took.
async function pasteHandled(page) {
  return page.evaluate(() => {
    const m = performance.getEntriesByName('exptable-paste', 'measure');
    return m.length ? m[m.length - 1].duration : -1;
  });
}

async function open(lang = 'en', options = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, locale: lang === 'pl' ? 'pl-PL' : 'en-US' });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await watchTasks(context);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  if (options.hash !== undefined) {
    await page.goto(pageUrl + options.hash);
    return page;
  }
  await page.goto(pageUrl);
  await page.waitForSelector('html[data-ready=true]');
  await settled(page);
  return page;
}

// axe's checks run in the window: their time is the test's, not the page's.
async function assertAccessible(page, state) {
  const from = await now(page);
  const found = await accessibilityViolations(page);
  const to = await now(page);
  await page.evaluate(([a, b]) => { (window.untimed = window.untimed || []).push([a, b]); }, [from, to]);
  assert.deepEqual(found, [], state);
}

// Sets a field as typing would, without waiting for the page's answer.
async function type(page, id, value) {
  await page.$eval(`#${id}`, (el, v) => {
    el.value = v;
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  }, value);
}

describe('the page stays free while the core works', () => {
  test('a link to hours of work is answered at once, with its progress, and a new Generate ends that work', async () => {
    const page = await open('en', { hash: SLOW_LINK });
    // The form is usable and says it is working (within a second on a quiet
    // machine, which bench.mjs reports; here the bound is for a busy one).
    await page.waitForSelector('#working:not([hidden])', { timeout: 10000 });
    assert.equal(await page.inputValue('#formula'), SLOW_FORMULA);
    assert.ok(await page.isEnabled('#generate'));
    assert.ok(await page.isVisible('#working progress'));
    assert.match(await page.textContent('#working-text'), /^Working out the table… \(\d+ s\)$/);
    await assertAccessible(page, 'working');
    // A plain design instead: its table shows long before the first is done.
    const started = Date.now();
    await type(page, 'target', '');
    await type(page, 'multiplier', '7');
    await type(page, 'curve', 'quadratic');
    await type(page, 'levels', '30');
    await page.click('#generate');
    await settled(page);
    assert.ok(Date.now() - started < 15000, 'the slow work was ended, not waited for');
    assert.equal(await page.textContent('#message'), READY_EN);
    assert.equal(await output(page), referenceTable('normal', '30', '7').toString('latin1'));
    assert.ok(await page.isHidden('#working'));
    await plotDrawn(page);
    const longest = await longestTask(page, 0);
    assert.ok(longest < LONGEST_TASK, `longest task ${longest} ms`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('Stop ends the work and keeps the table on screen, which the tip and a pin still read', async () => {
    const page = await open('pl');
    const since = await now(page);
    const before = await output(page);
    await type(page, 'curve', 'formula');
    await type(page, 'formula', SLOW_FORMULA);
    await type(page, 'target', '1000000');
    await page.click('#generate');
    await page.waitForSelector('#working:not([hidden])');
    // Stopped at once, while the work goes on (the working state's
    // accessibility is checked in the test before).
    assert.match(await page.textContent('#working-text'), /^Liczę tabelę… \(\d+ s\)$/);
    await page.click('#stop');
    await settled(page);
    assert.equal(await page.textContent('#message'), 'Zatrzymano liczenie tabeli');
    assert.equal(await output(page), before);
    assert.ok(await page.isHidden('#working'));
    await assertAccessible(page, 'stopped');
    // The worker that replaced the stopped one still knows the table on screen.
    await page.focus('#plot');
    await page.keyboard.press('End');
    await settled(page);
    assert.match(await page.textContent('#tip'), /^Level 99: /);
    await page.click('#pin');
    await settled(page);
    assert.ok(await page.isVisible('#pinned'));
    const longest = await longestTask(page, since);
    assert.ok(longest < LONGEST_TASK, `longest task ${longest} ms`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('a link\'s whole field is read: a formula of a megabyte is too long, not an unknown name', async () => {
    const page = await open('en', { hash: '#speed=normal&levels=10&multiplier=1&curve=formula&formula=' + 'level+'.repeat(180000) + '1' });
    await page.waitForSelector('html[data-ready=true]', { timeout: 30000 });
    await settled(page);
    assert.equal(await page.textContent('#message'), 'The formula cannot be read');
    const detail = await page.textContent('#detail');
    assert.match(detail, /too long \(at most 4096 characters\)/);
    assert.doesNotMatch(detail, /unknown|4093/i);
    assert.deepEqual(await page.$$eval('[aria-invalid=true]', (l) => l.map((el) => el.id)), ['formula']);
    // The field shows the start of it, still too long, so Generate says the same.
    assert.equal((await page.inputValue('#formula')).length, 8192);
    await page.click('#generate');
    assert.match(await page.textContent('#detail'), /too long \(at most 4096 characters\)/);
    // Only the page's own reading is timed: the browser (and the test's
    // driver) pass a megabyte of address around in tasks of their own.
    const read = await page.evaluate(() => performance.getEntriesByName('exptable-address-read')[0].duration);
    assert.ok(read < OWN_PART, `the address took ${read} ms`);
    await page.context().close();
  });
});

describe('a long paste', () => {
  // Comments, then a small array: the importer reads past megabytes of text.
  const ARRAY = 'new LevelXP[5] = {0, 10, 40, 90, 160};\n';
  function longText(bytes) {
    const line = '// ' + 'x'.repeat(76) + '\n';
    return line.repeat(Math.ceil(bytes / line.length)) + ARRAY;
  }

  // Pastes the long text with Ctrl+V, from the clipboard, as a person would.
  async function paste(page, bytes) {
    await page.evaluate(async ([n, array]) => {
      const line = '// ' + 'x'.repeat(76) + '\n';
      await navigator.clipboard.writeText(line.repeat(Math.ceil(n / line.length)) + array);
    }, [bytes, ARRAY]);
    const since = await now(page);
    await page.focus('#paste');
    await page.keyboard.press('Control+V');
    return since;
  }

  // The window's own heap, after a collection.
  async function heap(page) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('HeapProfiler.collectGarbage');
    await cdp.send('Performance.enable');
    const { metrics } = await cdp.send('Performance.getMetrics');
    await cdp.detach();
    return metrics.find((m) => m.name === 'JSHeapUsedSize').value;
  }

  test('10 MB is kept aside, summed up in the box, and loads without a freeze', async () => {
    const page = await open('en');
    const base = await heap(page);
    const since = await paste(page, 10 * MiB);
    await page.waitForFunction(() => document.getElementById('paste').value.startsWith('(Pasted'));
    const box = await page.inputValue('#paste');
    assert.match(box, /^\(Pasted 10(\.0)? MB of text; not shown here/);
    assert.ok(await pasteHandled(page) < OWN_PART);
    await assertAccessible(page, 'a long paste kept aside');
    await page.click('#load');
    await settled(page);
    assert.equal(await page.textContent('#message'), READY_EN);
    const file = join(tmpdir(), `exptable-long-${process.pid}.pwn`);
    writeFileSync(file, longText(10 * MiB));
    const r = reference(['--from', file]);
    rmSync(file);
    assert.equal(r.status, 0, r.stderr);
    assert.equal(await output(page), r.stdout.toString('latin1'));
    await plotDrawn(page);
    const longest = await longestTask(page, since);
    assert.ok(longest < LONGEST_TASK, `longest task ${longest} ms`);
    // The window holds the text once or twice, not gigabytes of layout.
    const grown = await heap(page) - base;
    assert.ok(grown < 4 * 10 * MiB, `the window's heap grew ${Math.round(grown / MiB)} MiB`);
    // Typing over the summary drops the text kept aside.
    await page.fill('#paste', 'new A[2] = {0, 5};');
    await page.click('#load');
    await settled(page);
    assert.equal(await output(page), 'new A[3] = {\n0,5,1073741824}');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('over 64 MiB is refused before it is read, in the importer\'s words', async () => {
    for (const [lang, words] of [['en', 'The text is larger than 64 MiB.'], ['pl', 'Tekst jest większy niż 64 MiB.']]) {
      const page = await open(lang);
      const before = await output(page);
      const since = await paste(page, 70 * MiB);
      await page.waitForFunction(() => document.getElementById('detail').textContent !== '');
      assert.ok(await pasteHandled(page) < OWN_PART);
      assert.equal(await page.textContent('#message'), lang === 'en' ? 'The pasted table cannot be used' : 'Wklejonej tabeli nie da się użyć');
      assert.equal(await page.textContent('#detail'), words);
      assert.equal(await page.inputValue('#paste'), '');
      assert.equal(await output(page), before, 'the table on screen stays');
      assert.deepEqual(await page.$$eval('[aria-invalid=true]', (l) => l.map((el) => el.id)), ['paste']);
      await assertAccessible(page, `a paste over the cap, ${lang}`);
      const longest = await longestTask(page, since);
      assert.ok(longest < LONGEST_TASK, `longest task ${longest} ms`);
      await page.context().close();
    }
  });

  test('a file is measured before it is read, and loads like a paste', async () => {
    const page = await open('en');
    // Files on disk, as a person picks them (a buffer would be built by a
    // script in the window, the test's work).
    const dir = mkdtempSync(join(tmpdir(), 'exptable-files-'));
    const file = join(dir, 'levels.pwn');
    writeFileSync(file, longText(10 * MiB));
    const big = join(dir, 'big.pwn');
    writeFileSync(big, Buffer.alloc(65 * MiB, 0x20));
    const since = await now(page);
    await page.setInputFiles('#paste-file', file);
    await page.waitForFunction(() => document.getElementById('paste').value.startsWith('(File levels.pwn, 10'));
    await page.click('#load');
    await settled(page);
    // Read by the browser off the window: no task of the window is long.
    const longest = await longestTask(page, since);
    assert.ok(longest < LONGEST_TASK, `longest task ${longest} ms`);
    assert.equal(await page.textContent('#message'), READY_EN);
    assert.match(await output(page), /^new LevelXP\[6\] = \{\n0,10,40,90,160,1073741824\}$/);
    // Past the cap: refused by its size alone.
    await page.setInputFiles('#paste-file', big);
    await page.waitForFunction(() => document.getElementById('detail').textContent === 'The text is larger than 64 MiB.');
    assert.equal(await page.inputValue('#paste'), '');
    rmSync(dir, { recursive: true });
    await page.context().close();
  });
});
