// The page's measurements, reported (not a timed test): its size, time from
// load to ready, and Generate-to-shown for the largest Fast table against the
// browser's floor (the same text assigned to the output field). Also saves a
// desktop and a phone screenshot after a generation and prints their paths.
import { mkdirSync, statSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fill, launch, openPage, pagePath, pageUrl } from './harness.mjs';

const RUNS = 15;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;

const browser = await launch();
try {
  const size = statSync(pagePath).size;
  console.log(`web bench: page size ${size} bytes (${(size / 1024).toFixed(0)} KB; target under 300 KB)`);

  const page = await openPage(browser);
  const ready = [];
  for (let i = 0; i < RUNS; i++) {
    await page.goto(pageUrl);
    await page.waitForSelector('html[data-ready=true]');
    ready.push(await page.evaluate(() => performance.getEntriesByName('exptable-ready')[0].startTime));
  }
  console.log(`web bench: load to ready ${ms(median(ready))} median of ${RUNS} (target under 200 ms)`);

  await fill(page, { speed: 'fast', levels: '32768', multiplier: '1' });
  const timing = await page.evaluate((runs) => {
    const output = document.getElementById('output');
    const button = document.getElementById('generate');
    const clear = () => { output.value = ''; void output.scrollHeight; };
    const gen = [];
    const floor = [];
    for (let i = 0; i < runs; i++) {
      clear();
      let t0 = performance.now();
      button.click();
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
  await page.context().close();

  const shots = resolve(dirname(pagePath), 'screenshots');
  mkdirSync(shots, { recursive: true });
  for (const [name, viewport] of [['desktop', { width: 1280, height: 900 }], ['phone', { width: 360, height: 780 }]]) {
    const p = await openPage(browser, { viewport });
    await fill(p, { speed: 'normal', levels: '100', multiplier: '100' });
    await p.click('#generate');
    await p.evaluate(() => document.getElementById('plot').decode());
    const file = resolve(shots, `${name}.png`);
    await p.screenshot({ path: file, fullPage: true });
    console.log(`web screenshot: ${file}`);
    await p.context().close();
  }
} finally {
  await browser.close();
}
