// The designer's loop on the page: where the table on screen comes from is
// always said, a loaded table stays the one Generate builds (in whatever
// format), the page agrees with exptable on defaults and warnings, and a
// result asked for shows on any screen.
import assert from 'node:assert/strict';
import { rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { MSG, accessibilityViolations, launch, openPage, output, reference, settled } from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const READY_EN = 'Copy the table now with the right mouse button or with the Copy to Clipboard button';
const open = (lang, options = {}) => openPage(browser, { locale: lang === 'pl' ? 'pl-PL' : 'en-US', ...options });

async function assertAccessible(page, state) {
  assert.deepEqual(await accessibilityViolations(page), [], state);
}

// exptable --from on `text`, with `args`.
function fromCli(text, args) {
  const file = join(tmpdir(), `exptable-loop-${process.pid}.pwn`);
  writeFileSync(file, text);
  const r = reference(['--from', file, ...args]);
  rmSync(file);
  assert.equal(r.status, 0, r.stderr);
  return r.stdout.toString('latin1');
}

describe('a loaded table', () => {
  const pasted = reference(['--speed', 'fast', '--levels', '21', '--multiplier', '3', '--name', 'gLevelXP'])
    .stdout.toString('latin1');

  test('stays the table: the format applies to it at once, Generate keeps it, a design edit goes back', async () => {
    for (const lang of ['en', 'pl']) {
      const page = await open(lang);
      assert.equal(await page.textContent('#source-text'), lang === 'en' ? 'Your design' : 'Twój projekt');
      await page.fill('#paste', pasted);
      await page.click('#load');
      const loaded = lang === 'en' ? 'Loaded table: gLevelXP, 21 levels' : 'Wczytana tabela: gLevelXP, leveli: 21';
      assert.equal(await page.textContent('#source-text'), loaded);
      assert.equal(await output(page), fromCli(pasted, []));
      await assertAccessible(page, `a loaded table, ${lang}`);
      // The format, the semicolon and the name apply to it, not to the design.
      await page.selectOption('#format', 'inc');
      assert.equal(await output(page), fromCli(pasted, ['--format', 'inc']));
      await page.selectOption('#format', 'pawn');
      await page.check('#semicolon');
      assert.equal(await output(page), fromCli(pasted, ['--semicolon']));
      await page.uncheck('#semicolon');
      await page.selectOption('#format', 'inc');
      await page.click('#generate');
      assert.equal(await output(page), fromCli(pasted, ['--format', 'inc']), 'Generate keeps the loaded table');
      assert.equal(await page.textContent('#source-text'), loaded);
      assert.ok(await page.isHidden('#back-to-loaded'));
      // Editing the design goes back to it, the loaded table one click away.
      await page.fill('#levels', '10');
      await page.click('#generate');
      assert.equal(await page.textContent('#source-text'), lang === 'en' ? 'Your design' : 'Twój projekt');
      assert.equal(await output(page), reference(['--speed', 'normal', '--levels', '10', '--multiplier', '100', '--format', 'inc']).stdout.toString('latin1'));
      assert.ok(await page.isVisible('#back-to-loaded'));
      await assertAccessible(page, `the design, the loaded table a click away, ${lang}`);
      await page.click('#back-to-loaded');
      assert.equal(await page.textContent('#source-text'), loaded);
      assert.equal(await output(page), fromCli(pasted, ['--format', 'inc']));
      assert.ok(await page.isHidden('#back-to-loaded'));
      assert.deepEqual(page.errors, []);
      await page.context().close();
    }
  });
});

describe('the page says what exptable says', () => {
  test('a link that names no speed is Normal, as exptable takes it', async () => {
    const page = await open('en', { hash: '#levels=10&multiplier=50' });
    assert.equal(await page.textContent('#message'), READY_EN);
    assert.equal(await output(page), reference(['--levels', '10', '--multiplier', '50']).stdout.toString('latin1'));
    await page.context().close();
  });

  // exptable's warning as a sentence of the page: "--levels 0" is "0 levels".
  const cliWords = (stderr) => {
    const t = stderr.trim().replace(/^exptable: /, '')
      .replace(/^--levels (\d+)/, (all, n) => `${n} level${n === '1' ? '' : 's'}`).replace(/^--multiplier/, 'Multiplier');
    return t + '.';
  };
  const warnings = [
    { args: ['--levels', '10', '--multiplier', '0'], fields: { levels: '10', multiplier: '0' },
      pl: 'Mnożnik 0 sprawia, że każdy level wymaga 0 expa; zapewne nie o to chodziło.' },
    { args: ['--levels', '0', '--multiplier', '5'], fields: { levels: '0', multiplier: '5' },
      pl: '0 leveli daje tabelę bez leveli, z samym wpisem zamykającym; zapewne nie o to chodziło.' },
    { args: ['--levels', '1', '--multiplier', '5'], fields: { levels: '1', multiplier: '5' },
      pl: '1 level daje tabelę z samym levelem 0, który zawsze wymaga 0 expa; zapewne nie o to chodziło.' },
  ];
  for (const w of warnings) {
    test(`a table surely not meant is warned of: ${w.args.join(' ')}`, async () => {
      const r = reference(w.args);
      assert.equal(r.status, 0);
      const page = await open('en');
      await page.fill('#levels', w.fields.levels);
      await page.fill('#multiplier', w.fields.multiplier);
      await page.click('#generate');
      assert.equal(await page.textContent('#message'), READY_EN);
      assert.equal(await page.textContent('#detail'), cliWords(r.stderr));
      assert.equal(await output(page), r.stdout.toString('latin1'));
      await page.selectOption('#lang', 'pl');
      assert.equal(await page.textContent('#message'), MSG.ready);
      assert.equal(await page.textContent('#detail'), w.pl);
      await assertAccessible(page, 'a warning');
      // A plain table says nothing more.
      await page.fill('#levels', '10');
      await page.fill('#multiplier', '5');
      await page.click('#generate');
      assert.ok(await page.isHidden('#detail'));
      await page.context().close();
    });
  }
});

describe('a result asked for shows', () => {
  for (const viewport of [{ width: 1280, height: 800 }, { width: 360, height: 740 }]) {
    test(`after Generate and Load, at ${viewport.width}x${viewport.height}`, async () => {
      const page = await open('en', { viewport });
      for (const button of ['#generate', '#load']) {
        if (button === '#load') await page.fill('#paste', 'new A[] = {0, 9, 30};');
        await page.locator(button).scrollIntoViewIfNeeded();
        await page.click(button);
        await settled(page);
        assert.equal(await page.textContent('#message'), READY_EN);
        const box = await page.evaluate(() => {
          const r = document.getElementById('outcome').getBoundingClientRect();
          const o = document.getElementById('output').getBoundingClientRect();
          return { top: r.top, outputTop: o.top, room: window.innerHeight };
        });
        assert.ok(box.top >= 0 && box.outputTop < box.room, `${button}: ${JSON.stringify(box)}`);
      }
      await page.context().close();
    });
  }
});

describe('the table view', () => {
  // exptable's CSV rows with hours: [xp, hours, total_hours] per level.
  function cliRows(args) {
    const r = reference([...args, '--format', 'csv']);
    assert.equal(r.status, 0, r.stderr);
    return r.stdout.toString().trim().split('\r\n').slice(1).map((line) => line.split(',').slice(1));
  }

  async function shownRows(page) {
    return page.$$eval('#rows-body tr:not(.gap)', (rows) => rows.map((tr) =>
      [...tr.children].filter((c) => getComputedStyle(c).display !== 'none').map((c) => c.textContent)));
  }

  test('a real table of every level: points, to next, growth, hours, the pinned table; copied as CSV', async () => {
    const page = await open('en');
    const design = ['--speed', 'normal', '--levels', '100', '--multiplier', '100', '--earn', '1000 + 40*level'];
    await page.fill('#earn', '1000 + 40*level');
    await page.click('#generate');
    await page.click('#rows-box summary');
    await settled(page);
    const headers = await page.$$eval('#rows thead th', (l) => l.filter((c) => getComputedStyle(c).display !== 'none').map((c) => c.textContent));
    assert.deepEqual(headers, ['Level', 'XP', 'To next', 'Step growth (%)', 'Hours for the level', 'Hours in all']);
    const rows = cliRows(design);
    const seen = await shownRows(page);
    assert.ok(seen.length >= 10 && seen.length < 40, `${seen.length} rows made`);
    const n = (text) => text.replace(/,/g, '');
    for (let l = 0; l < 4; l++) {
      assert.equal(n(seen[l][0]), String(l));
      assert.equal(n(seen[l][1]), rows[l][0]);
      assert.equal(n(seen[l][2]), String(rows[l + 1][0] - rows[l][0]));
      assert.equal(n(seen[l][4]), rows[l][1]);
      assert.equal(n(seen[l][5]), rows[l][2]);
    }
    // 300, 1200, 2700: steps of 900 and 1500 after 300.
    assert.deepEqual(seen.slice(0, 4).map((r) => r[3]), ['', '', '200.0', '66.7']);
    await assertAccessible(page, 'the table view');
    // The last rows, scrolled to.
    await page.$eval('#rows-scroll', (el) => { el.scrollTop = el.scrollHeight; });
    await page.waitForFunction(() => [...document.querySelectorAll('#rows-body th')].some((th) => th.textContent === '99'));
    const last = (await shownRows(page)).find((r) => r[0] === '99');
    assert.equal(n(last[1]), rows[99][0]);
    assert.equal(last[2], '', 'no level after the last');
    // A pinned table adds its points and the difference.
    await page.click('#pin');
    await page.fill('#multiplier', '50');
    await page.click('#generate');
    await page.$eval('#rows-scroll', (el) => { el.scrollTop = 0; });
    await page.waitForFunction(() => document.querySelector('#rows-body th')?.textContent === '0' &&
      getComputedStyle(document.querySelector('#rows thead th.pin')).display !== 'none');
    const pinnedRows = await shownRows(page);
    assert.deepEqual(pinnedRows[1].slice(1, 2).concat(pinnedRows[1].slice(6)), ['150', '300', '\u2212150']);
    await assertAccessible(page, 'the table view with a pinned table');
    await page.click('#copy-rows');
    await page.waitForFunction(() => document.getElementById('copied').textContent !== '');
    const csv = (await page.evaluate(() => navigator.clipboard.readText())).split('\r\n');
    assert.equal(csv[0], 'level,xp,to_next,growth_percent,hours,total_hours,pinned_xp,difference');
    const half = cliRows(['--speed', 'normal', '--levels', '100', '--multiplier', '50', '--earn', '1000 + 40*level']);
    assert.equal(csv[3], `2,${half[2][0]},${half[3][0] - half[2][0]},200.0,${half[2][1]},${half[2][2]},${rows[2][0]},${half[2][0] - rows[2][0]}`);
    assert.equal(csv.length, 102);
    await page.context().close();
  });

  test('100,000 levels make only the rows in view, in Polish', async () => {
    const page = await open('pl');
    await page.fill('#levels', '100000');
    await page.fill('#multiplier', '0');
    await page.click('#generate');
    await page.click('#rows-box summary');
    await settled(page);
    const headers = await page.$$eval('#rows thead th', (l) => l.filter((c) => getComputedStyle(c).display !== 'none').map((c) => c.textContent));
    assert.deepEqual(headers, ['Level', 'Exp', 'Do następnego', 'Wzrost kroku (%)']);
    assert.ok((await page.$$('#rows-body tr')).length < 60);
    await page.focus('#rows-scroll');
    await page.keyboard.press('End');
    await page.waitForFunction(() => [...document.querySelectorAll('#rows-body th')].some((th) => th.textContent === '99\u00a0999'));
    assert.ok((await page.$$('#rows-body tr')).length < 60);
    await assertAccessible(page, 'a long table view');
    await page.context().close();
  });
});
