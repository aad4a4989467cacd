// The page's measurements, reported (not a timed test): its size, time from
// load to ready by the page's own clock (the mark it sets when the form is
// usable) on a first visit in a fresh browser context and on a reload,
// Generate-to-shown for the largest Fast table against the browser's floor
// (the same text assigned to the output field), and Generate-to-shown for the
// slowest curve: the largest power-curve table the text budget allows (each
// from the click to the answer shown: the core works in a worker), and the
// window's longest task while the core works on hostile input; the live
// page: a field's change on a 1,000-level table (the window's longest frame)
// and the levels of a large table typed a key at a time. Also
// saves desktop and phone screenshots in Polish and English after a
// generation and prints their paths.
import { mkdirSync, statSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { SLOW_LINK, fill, launch, openPage, pagePath, pageUrl, plotDrawn } from './harness.mjs';

const RUNS = 15;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;

const browser = await launch();
try {
  const size = statSync(pagePath).size;
  console.log(`web bench: page size ${size} bytes (${(size / 1024).toFixed(0)} KB; target under 400 KB)`);

  const readyMark = (p) => p.evaluate(() => performance.getEntriesByName('exptable-ready')[0].startTime);
  const first = [];
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.newContext();
    const p = await context.newPage();
    await p.goto(pageUrl);
    await p.waitForSelector('html[data-ready=true]');
    first.push(await readyMark(p));
    await context.close();
  }
  console.log(`web bench: first visit (fresh context) to ready ${ms(median(first))} median of ${RUNS}, ` +
              `slowest ${ms(Math.max(...first))} (target under 200 ms)`);

  const page = await openPage(browser);
  const ready = [];
  for (let i = 0; i < RUNS; i++) {
    await page.reload();
    await page.waitForSelector('html[data-ready=true]');
    ready.push(await readyMark(page));
  }
  console.log(`web bench: reload to ready ${ms(median(ready))} median of ${RUNS} (target under 200 ms)`);

  // Resolves once the page has answered (its worker's reply shown).
  const ANSWERED = `window.answered = () => new Promise((done) => {
    const root = document.documentElement;
    if (!('pending' in root.dataset)) return done();
    const o = new MutationObserver(() => { if (!('pending' in root.dataset)) { o.disconnect(); done(); } });
    o.observe(root, { attributes: true, attributeFilter: ['data-pending'] });
  });`;
  await page.addScriptTag({ content: ANSWERED });
  await fill(page, { speed: 'fast', levels: '32768', multiplier: '1' });
  const timing = await page.evaluate(async (runs) => {
    const output = document.getElementById('output');
    const button = document.getElementById('generate');
    const clear = () => { output.value = ''; void output.scrollHeight; };
    const gen = [];
    const floor = [];
    for (let i = 0; i < runs; i++) {
      clear();
      let t0 = performance.now();
      button.click();
      await window.answered();
      void output.scrollHeight;
      gen.push(performance.now() - t0);
      const text = output.value;
      clear();
      t0 = performance.now();
      output.value = text;
      void output.scrollHeight;
      floor.push(performance.now() - t0);
    }
    return { gen, floor, bytes: output.value.length };
  }, RUNS);
  const g = median(timing.gen);
  const f = median(timing.floor);
  console.log(`web bench: largest Fast table (${timing.bytes} bytes): Generate-to-shown ${ms(g)}, ` +
              `floor ${ms(f)}, ratio ${(g / f).toFixed(2)} (target within 1.5x)`);

  // Each row of a power curve is worked out exactly (no floating pow), so
  // its largest table is the slowest Generate there is.
  const SLOW_RUNS = 5;
  await fill(page, { speed: 'fast', levels: '3998826', multiplier: '1', curve: 'power', exponent: '1.1' });
  const slow = await page.evaluate(async (runs) => {
    const output = document.getElementById('output');
    const button = document.getElementById('generate');
    const times = [];
    for (let i = 0; i < runs; i++) {
      output.value = '';
      void output.scrollHeight;
      const t0 = performance.now();
      button.click();
      await window.answered();
      void output.scrollHeight;
      times.push(performance.now() - t0);
    }
    return { times, message: document.getElementById('message').textContent };
  }, SLOW_RUNS);
  console.log(`web bench: largest power-curve table (power 1.1, fast, 3,998,826 levels, 32 MiB): ` +
              `Generate-to-shown ${ms(median(slow.times))} median of ${SLOW_RUNS} (${slow.message.slice(0, 20)}...)`);
  // A formula against the built-in curve it spells out: the same 4,000-level
  // table, from the click to the answer shown (target: the formula within 2x
  // of the curve).
  const FORMULA_RUNS = 9;
  const generateTimes = (runs) => page.evaluate(async (n) => {
    const output = document.getElementById('output');
    const button = document.getElementById('generate');
    const times = [];
    for (let i = 0; i < n; i++) {
      output.value = '';
      void output.scrollHeight;
      const t0 = performance.now();
      button.click();
      await window.answered();
      void output.scrollHeight;
      times.push(performance.now() - t0);
    }
    return times;
  }, runs);
  await fill(page, { speed: 'fast', levels: '4000', multiplier: '1', curve: 'power', exponent: '2.5' });
  const curveTime = median(await generateTimes(FORMULA_RUNS));
  await fill(page, { speed: 'fast', levels: '4000', multiplier: '1', curve: 'formula', formula: 'level^2.5' });
  const formulaTime = median(await generateTimes(FORMULA_RUNS));
  console.log(`web bench: 4,000 levels, level^2.5 as a formula ${ms(formulaTime)} against the power curve ` +
              `${ms(curveTime)}, ratio ${(formulaTime / curveTime).toFixed(2)} (target within 2x)`);
  await page.context().close();

  // Hostile input: a link to minutes of work, then a plain table asked for
  // while it runs (target: no task of the window over 100 ms).
  {
    const context = await browser.newContext();
    await context.addInitScript(() => {
      if (typeof window === 'undefined') return;
      window.longTasks = [];
      new PerformanceObserver((l) => { for (const e of l.getEntries()) window.longTasks.push(e.duration); })
        .observe({ type: 'longtask', buffered: true });
    });
    const p = await context.newPage();
    await p.goto(pageUrl + SLOW_LINK);
    await p.waitForSelector('#working:not([hidden])');
    const working = await p.evaluate(() => performance.getEntriesByName('exptable-working')[0].startTime);
    console.log(`web bench: hostile link answered (form filled, progress shown) ${ms(working)} after opening ` +
                '(target under 1 s)');
    await p.waitForTimeout(2000);
    await p.addScriptTag({ content: ANSWERED });
    const answer = await p.evaluate(async () => {
      document.getElementById('target').value = '';
      document.getElementById('curve').value = 'quadratic';
      document.getElementById('multiplier').value = '7';
      const t0 = performance.now();
      document.getElementById('generate').click();
      await window.answered();
      return performance.now() - t0;
    });
    const longest = await p.evaluate(() => Math.max(0, ...window.longTasks));
    console.log(`web bench: hostile link, then a plain Generate: answered in ${ms(answer)}, ` +
                `longest task of the window ${ms(longest)} (target under 100 ms)`);
    await context.close();
  }

  // The live page: a change of a field on a 1,000-level table, from the key
  // to the table, plot and tip shown; the window's longest frame while it
  // works (a 60 Hz frame is 16.7 ms; target: none longer than a frame).
  {
    const p = await openPage(browser, { locale: 'en-US' });
    await fill(p, { speed: 'fast', levels: '1000', multiplier: '1' });
    await plotDrawn(p);
    await p.focus('#plot');
    await p.keyboard.press('End');
    await p.addScriptTag({ content: ANSWERED });
    const live = await p.evaluate(async (runs) => {
      const field = document.getElementById('multiplier');
      const frames = [];
      let last = performance.now();
      let going = true;
      const tick = (t) => { frames.push(t - last); last = t; if (going) requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
      await new Promise((done) => setTimeout(done, 100));
      frames.length = 0;
      const times = [];
      for (let i = 0; i < runs; i++) {
        const t0 = performance.now();
        field.value = String(2 + (i % 9));
        field.dispatchEvent(new Event('input', { bubbles: true }));
        await window.answered();
        await new Promise((done) => {
          const seen = () => (document.getElementById('plot').dataset.generation ===
            document.getElementById('output').dataset.generation ? done() : requestAnimationFrame(seen));
          seen();
        });
        times.push(performance.now() - t0);
        await new Promise((done) => setTimeout(done, 30));
      }
      going = false;
      return { times, longest: Math.max(...frames), frames: frames.length };
    }, RUNS);
    // Typing the levels of a large table, a table for every key, up to
    // 2,000,000 levels at multiplier 0 (about 16 MB of text).
    await p.evaluate(() => {
      window.longTasks = [];
      new PerformanceObserver((l) => { for (const e of l.getEntries()) window.longTasks.push(e.duration); })
        .observe({ type: 'longtask' });
    });
    await p.fill('#multiplier', '0');
    await p.fill('#levels', '');
    await p.click('#levels');
    const t0 = Date.now();
    await p.keyboard.type('2000000', { delay: 20 });
    await p.waitForFunction(() => !('pending' in document.documentElement.dataset));
    const typed = Date.now() - t0;
    const large = await p.evaluate(() => Math.max(0, ...window.longTasks));
    console.log(`web bench: typing 2,000,000 levels a key at a time (multiplier 0): the last table shown ` +
                `${typed} ms after the first key; the window's longest task ${ms(large)} (over 50 ms only are ` +
                'reported; target under 100 ms)');
    console.log(`web bench: live change of a 1,000-level table: key to table, plot and tip shown ` +
                `${ms(median(live.times))} median of ${RUNS}; the window's longest frame meanwhile ` +
                `${ms(live.longest)} of ${live.frames} (target: one 60 Hz frame, 16.7 ms)`);
    await p.context().close();
  }

  const shots = resolve(dirname(pagePath), 'screenshots');
  mkdirSync(shots, { recursive: true });
  const sizes = [['desktop', { width: 1280, height: 900 }], ['phone', { width: 360, height: 780 }]];
  for (const [lang, locale] of [['pl', 'pl-PL'], ['en', 'en-US']]) for (const [name, viewport] of sizes) {
    const p = await openPage(browser, { viewport, locale });
    await fill(p, { speed: 'normal', levels: '100', multiplier: '100' });
    await p.click('#generate');
    await plotDrawn(p);
    // The tip as a pointer would show it, two thirds along the curve.
    await p.locator('#plot').scrollIntoViewIfNeeded();
    const at = await p.locator('#plot svg').boundingBox();
    await p.mouse.move(at.x + at.width * 0.66, at.y + at.height / 2);
    const file = resolve(shots, `${name}-${lang}.png`);
    await p.screenshot({ path: file, fullPage: true });
    console.log(`web screenshot: ${file}`);
    await p.context().close();
  }
} finally {
  await browser.close();
}
