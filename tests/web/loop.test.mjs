// The designer's loop on the page: where the table on screen comes from is
// always said, a loaded table stays the one Generate builds (in whatever
// format), the page agrees with exptable on defaults and warnings, and a
// result asked for shows on any screen.
import assert from 'node:assert/strict';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { MSG, accessibilityViolations, launch, openPage, output, plotDrawn, reference, settled } from './harness.mjs';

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

describe('the live page', () => {
  const ERR_LEVELS = { en: 'Wrong number of levels', pl: MSG.badLevels };

  test('a change redraws the table, the plot and the tip; a field that does not parse keeps the last table', async () => {
    for (const lang of ['en', 'pl']) {
      const page = await open(lang);
      await page.fill('#levels', '10');
      assert.equal(await output(page), reference(['--speed', 'normal', '--levels', '10', '--multiplier', '100']).stdout.toString('latin1'));
      await plotDrawn(page);
      // The tip on the last level stays on the table that follows.
      await page.focus('#plot');
      await page.keyboard.press('End');
      await page.waitForFunction(() => document.getElementById('tip').dataset.level === '9');
      const tipBefore = await page.textContent('#tip');
      await page.fill('#multiplier', '50');
      const half = reference(['--speed', 'normal', '--levels', '10', '--multiplier', '50']).stdout.toString('latin1');
      assert.equal(await output(page), half);
      await plotDrawn(page);
      await page.waitForFunction((t) => document.getElementById('tip').textContent !== t &&
        document.getElementById('tip').dataset.level === '9', tipBefore);
      // The address follows once the typing pauses.
      await page.waitForFunction(() => /multiplier=50/.test(location.hash));
      // Not a number: marked with its message, the table stays.
      await page.fill('#levels', '1x');
      assert.equal(await page.textContent('#message'), ERR_LEVELS[lang]);
      assert.equal(await page.getAttribute('#levels', 'aria-invalid'), 'true');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'levels', 'the focus stays where typing is');
      assert.equal(await output(page), half);
      assert.ok(await page.isVisible('#previous'));
      await assertAccessible(page, `a field that does not parse, live, ${lang}`);
      await page.fill('#levels', '12');
      assert.equal(await page.getAttribute('#levels', 'aria-invalid'), null);
      const twelve = reference(['--speed', 'normal', '--levels', '12', '--multiplier', '50']).stdout.toString('latin1');
      assert.equal(await output(page), twelve);
      // Generate does what it did.
      await page.click('#generate');
      assert.equal(await output(page), twelve);
      await assertAccessible(page, `a live table, ${lang}`);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    }
  });

  test('the table view open follows each change', async () => {
    const page = await open('en');
    await page.fill('#levels', '10');
    await page.click('#rows-box summary');
    await page.waitForFunction(() => document.querySelectorAll('#rows-body tr').length >= 10);
    const second = () => page.$eval('#rows-body tr:nth-child(2) td', (td) => td.textContent);
    assert.equal(await second(), '300');
    await page.fill('#multiplier', '50');
    await page.waitForFunction(() => document.querySelector('#rows-body tr:nth-child(2) td').textContent === '150');
    await page.fill('#levels', '3');
    await page.waitForFunction(() => document.querySelectorAll('#rows-body tr:not(.gap)').length === 3);
    await assertAccessible(page, 'the table view after a change');
    await page.context().close();
  });

  test('editing the design after a Load goes back to the design at once', async () => {
    const page = await open('en');
    await page.fill('#paste', 'new A[] = {0, 9, 30};');
    await page.click('#load');
    assert.equal(await page.textContent('#source-text'), 'Loaded table: A, 3 levels');
    await page.fill('#levels', '5');
    assert.equal(await page.textContent('#source-text'), 'Your design');
    assert.equal(await output(page), reference(['--speed', 'normal', '--levels', '5', '--multiplier', '100']).stdout.toString('latin1'));
    assert.ok(await page.isVisible('#back-to-loaded'));
    await page.context().close();
  });

  // The window's tasks over 50 ms, as the browser reports them.
  async function withLongTasks(options = {}) {
    const page = await open('en', options);
    await page.evaluate(() => {
      window.longTasks = [];
      new PerformanceObserver((l) => { for (const e of l.getEntries()) window.longTasks.push(e.duration); })
        .observe({ type: 'longtask' });
    });
    return page;
  }

  test('typing into a 1,000-level table never blocks the window for long', async () => {
    const page = await withLongTasks();
    await page.fill('#levels', '1000');
    await page.fill('#multiplier', '1');
    await page.selectOption('#speed', '1');
    await page.evaluate(() => { window.longTasks = []; });
    await page.click('#multiplier');
    await page.keyboard.press('End');
    for (const key of ['2', 'Backspace', '3']) await page.keyboard.press(key);
    await plotDrawn(page);
    assert.equal(await output(page), reference(['--speed', 'fast', '--levels', '1000', '--multiplier', '13']).stdout.toString('latin1'));
    const longest = await page.evaluate(() => Math.max(0, ...window.longTasks));
    // A generous bound for a shared machine; bench.mjs reports the real figure.
    assert.ok(longest < 400, `a task of ${longest} ms`);
    await page.context().close();
  });

  test('typing a large table works it out in the worker, the typing goes on', async () => {
    const page = await withLongTasks();
    await page.fill('#multiplier', '0');
    await page.fill('#levels', '');
    await page.click('#levels');
    // Each key a larger table, up to 2,000,000 levels; the newest one wins.
    await page.keyboard.type('2000000', { delay: 20 });
    assert.equal(await page.inputValue('#levels'), '2000000');
    await page.waitForFunction(() => document.getElementById('output').dataset.generation &&
      !('pending' in document.documentElement.dataset));
    assert.equal(await page.textContent('#message'), READY_EN);
    assert.match(await page.textContent('#pace') + await page.textContent('#note'), /MB/);
    const longest = await page.evaluate(() => Math.max(0, ...window.longTasks));
    assert.ok(longest < 1000, `a task of ${longest} ms`);
    await page.context().close();
  });
});

describe('a design kept in a file', () => {
  const dir = join(tmpdir(), `exptable-design-${process.pid}`);
  before(() => mkdirSync(dir, { recursive: true }));
  after(() => rmSync(dir, { recursive: true, force: true }));

  async function savedDesign(page) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-design')]);
    const file = join(dir, `saved-${Date.now()}.json`);
    await download.saveAs(file);
    return { file, name: download.suggestedFilename() };
  }

  const designs = [
    { what: 'a formula with an earn, rounding, a name and a semicolon', fields: { curve: 'formula', formula: '100*level^1.5 + 7', earn: '600*(level+1)', round: '2', name: 'gXp', semicolon: true } },
    { what: 'chosen ends, counted as the highest level', fields: { first: '100', last: '500000', count: 'max', levels: '60', curve: 'power', exponent: '2.35' } },
    { what: 'a speed and a multiplier', fields: { speed: '3', levels: '40', multiplier: '7', curve: 'exponential', growth: '8.5' } },
  ];
  for (const d of designs) {
    test(`Save design opens in exptable --design as the same table: ${d.what}`, async () => {
      const page = await open('en');
      for (const [id, value] of Object.entries(d.fields)) {
        if (id === 'semicolon') await page.check('#semicolon');
        else if (['curve', 'speed', 'count'].includes(id)) await page.selectOption(`#${id}`, value);
        else await page.fill(`#${id}`, value);
      }
      await settled(page);
      assert.equal(await page.textContent('#message'), READY_EN);
      const { file, name } = await savedDesign(page);
      assert.equal(name, 'design.json');
      const r = reference(['--design', file]);
      assert.equal(r.status, 0, r.stderr);
      assert.equal(r.stdout.toString('latin1'), await output(page));
      // And back: the page opens it into the same fields and table.
      const fresh = await open('pl');
      await fresh.setInputFiles('#design-file', file);
      await settled(fresh);
      assert.equal(await output(fresh), await output(page));
      for (const id of ['levels', 'count', 'curve', 'formula', 'exponent', 'growth', 'earn', 'round', 'name', 'first', 'last'])
        if (await page.isVisible(`#${id}`) && id !== 'levels' && id !== 'count') assert.equal(await fresh.inputValue(`#${id}`), await page.inputValue(`#${id}`), id);
      assert.match(await fresh.textContent('#design-status'), /^Otwarto projekt saved-/);
      await assertAccessible(fresh, 'a design opened');
      await fresh.context().close();
      await page.context().close();
    });
  }

  test('a design written by exptable fills the same fields on the page', async () => {
    const file = join(dir, 'cli.json');
    const r = reference(['--max-level', '50', '--curve', 'formula', '--formula', '100*level^1.5', '--round', '2',
                         '--name', 'gMine', '--format', 'json', '--output', file]);
    assert.equal(r.status, 0, r.stderr);
    for (const lang of ['en', 'pl']) {
      const page = await open(lang);
      await page.setInputFiles('#design-file', file);
      await settled(page);
      const seen = {};
      for (const id of ['speed', 'levels', 'count', 'multiplier', 'curve', 'formula', 'round', 'name', 'first', 'last', 'earn'])
        seen[id] = await page.inputValue(`#${id}`);
      assert.deepEqual(seen, { speed: '1', levels: '51', count: 'levels', multiplier: '1', curve: 'formula',
                               formula: '100*level^1.5', round: '2', name: 'gMine', first: '', last: '', earn: '' });
      assert.equal(await output(page), reference(['--design', file]).stdout.toString('latin1'));
      await page.context().close();
    }
  });

  test('a file that is no design is refused in the reader\'s words, in both languages; the table stays', async () => {
    const cases = [['spiral.json', '{"levels": 10, "curve": "spiral"}'], ['words.json', 'nope']];
    for (const [name, text] of cases) {
      const file = join(dir, name);
      writeFileSync(file, text);
      const cli = reference(['--design', file]);
      assert.notEqual(cli.status, 0);
      const words = cli.stderr.trim().replace(/^exptable: --design '[^']*': /, '');
      for (const lang of ['en', 'pl']) {
        const page = await open(lang);
        const before = await output(page);
        await page.setInputFiles('#design-file', file);
        await settled(page);
        assert.equal(await page.textContent('#message'),
          lang === 'en' ? 'This design cannot be opened' : 'Nie da się otworzyć projektu');
        const detail = await page.textContent('#detail');
        if (lang === 'en') assert.equal(detail.toLowerCase(), (words + '.').toLowerCase());
        else assert.ok(detail.length > 10 && !detail.toLowerCase().includes(words.slice(8).toLowerCase()), detail);
        assert.equal(await page.getAttribute('#design-file', 'aria-invalid'), 'true');
        assert.equal(await output(page), before);
        await assertAccessible(page, `a refused design, ${lang}`);
        await page.context().close();
      }
    }
  });

  test('a design file over the reader\'s cap is refused before it is read', async () => {
    const page = await open('en');
    await page.evaluate(() => {
      const input = document.getElementById('design-file');
      const big = new File([new Uint8Array(1)], 'huge.json');
      Object.defineProperty(big, 'size', { value: 65 * 1024 * 1024 });
      Object.defineProperty(big, 'text', { value: () => { throw new Error('read'); } });
      const list = { 0: big, length: 1, item: () => big };
      Object.defineProperty(input, 'files', { value: list, configurable: true });
      input.dispatchEvent(new Event('change'));
    });
    await settled(page);
    assert.equal(await page.textContent('#message'), 'This design cannot be opened');
    assert.match(await page.textContent('#detail'), /MB|MiB|bytes/);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('a chosen file that cannot be read is said to be so, by name, not too large; nothing typed is lost', async () => {
    // Each file input, the words of its section, and where its refusal shows.
    const cases = [
      { input: 'paste-file', field: 'paste', shown: '#detail', message: '#message',
        en: 'The pasted table cannot be used', pl: 'Wklejonej tabeli nie da się użyć' },
      { input: 'design-file', field: 'design-file', shown: '#detail', message: '#message',
        en: 'This design cannot be opened', pl: 'Nie da się otworzyć projektu' },
      { input: 'old-file', field: 'old-paste', shown: '#old-paste-error', message: '#old-paste-error',
        en: 'The old table cannot be used', pl: 'Starej tabeli nie da się użyć' },
    ];
    const words = {
      en: 'The file gone.json cannot be read; it may have been moved or changed since it was chosen.',
      pl: 'Nie da się odczytać pliku gone.json; może został przeniesiony albo zmieniony po wybraniu.',
    };
    for (const c of cases) {
      for (const lang of ['en', 'pl']) {
        const page = await open(lang);
        const before = await output(page);
        if (c.field !== 'design-file') await page.fill(`#${c.field}`, 'typed before');
        // A file removed after it was chosen: its size is known, its read fails.
        await page.evaluate((id) => {
          const input = document.getElementById(id);
          const gone = new File(['{}'], 'gone.json');
          Object.defineProperty(gone, 'text', { value: () => Promise.reject(new DOMException('gone', 'NotReadableError')) });
          const list = { 0: gone, length: 1, item: () => gone };
          Object.defineProperty(input, 'files', { value: list, configurable: true });
          input.dispatchEvent(new Event('change'));
        }, c.input);
        await page.waitForFunction((sel) => document.querySelector(sel).textContent !== '', c.shown);
        await settled(page);
        assert.ok((await page.textContent(c.message)).startsWith(c[lang]), `${c.input}, ${lang}`);
        assert.ok((await page.textContent(c.shown)).endsWith(words[lang]), `${c.input}, ${lang}`);
        assert.equal(await page.getAttribute(`#${c.field}`, 'aria-invalid'), 'true');
        if (c.field !== 'design-file') assert.equal(await page.inputValue(`#${c.field}`), 'typed before');
        assert.equal(await output(page), before);
        assert.deepEqual(page.errors, []);
        await page.context().close();
      }
    }
  });
});

describe('the designer\'s count and the examples', () => {
  test('the highest level instead of the levels, in the label and the link, both languages', async () => {
    for (const lang of ['en', 'pl']) {
      const page = await open(lang);
      await page.fill('#levels', '50');
      await page.selectOption('#count', 'max');
      assert.equal(await page.textContent('label[for=levels]'), lang === 'en' ? 'Highest level' : 'Najwyższy level');
      assert.equal(await output(page), reference(['--speed', 'normal', '--max-level', '50', '--multiplier', '100']).stdout.toString('latin1'));
      await page.waitForFunction(() => /max-level=50/.test(location.hash));
      assert.doesNotMatch(page.url(), /[#&]levels=/);
      await assertAccessible(page, `the highest level, ${lang}`);
      // The link opens the same.
      const again = await open(lang, { hash: new URL(page.url()).hash });
      assert.equal(await again.inputValue('#count'), 'max');
      assert.equal(await output(again), await output(page));
      await again.context().close();
      await page.context().close();
    }
    for (const viewport of [{ width: 1280, height: 800 }, { width: 360, height: 740 }]) {
      const page = await open('en', { viewport, hash: '#max-level=20' });
      await assertAccessible(page, `the count at ${viewport.width}`);
      const fits = await page.$eval('#count', (el) => el.getBoundingClientRect().right <= document.documentElement.clientWidth);
      assert.ok(fits, 'the list fits the screen');
      await page.context().close();
    }
  });

  test('a link to a formula makes the table exptable makes from the same options', async () => {
    const cases = [
      // neither speed nor multiplier: the formula's own numbers
      ['#levels=10&curve=formula&formula=100*level%5E1.5', ['--levels', '10', '--curve', 'formula', '--formula', '100*level^1.5']],
      ['#levels=10&curve=formula&formula=100*level%5E1.5&target=500000', ['--levels', '10', '--curve', 'formula', '--formula', '100*level^1.5', '--target', '500000']],
      // either one given: the speed's factor and the multiplier apply
      ['#levels=10&curve=formula&formula=level%5E2&multiplier=7', ['--levels', '10', '--curve', 'formula', '--formula', 'level^2', '--multiplier', '7']],
      ['#levels=10&curve=formula&formula=level%5E2&speed=slow&multiplier=2', ['--levels', '10', '--curve', 'formula', '--formula', 'level^2', '--speed', 'slow', '--multiplier', '2']],
    ];
    for (const [hash, args] of cases) {
      const page = await open('en', { hash });
      const cli = reference(args);
      assert.equal(cli.status, 0, cli.stderr);
      assert.equal(await output(page), cli.stdout.toString('latin1'), hash);
      await page.context().close();
    }
  });

  test('every example makes its table with the formula\'s own numbers; the classic MMO one as published', async () => {
    const page = await open('en');
    await page.selectOption('#curve', 'formula');
    const examples = await page.$$eval('#formula-examples option', (l) => l.map((o) => o.value).filter(Boolean));
    assert.ok(examples.length >= 5);
    for (const formula of examples) {
      await page.selectOption('#formula-examples', formula);
      await settled(page);
      assert.equal(await page.textContent('#message'), READY_EN, formula);
      const levels = await page.inputValue('#levels');
      const cli = reference(['--levels', levels, '--curve', 'formula', '--formula', formula]);
      assert.equal(cli.status, 0, cli.stderr);
      assert.equal(await output(page), cli.stdout.toString('latin1'), formula);
    }
    await page.selectOption('#formula-examples', { index: 1 });
    await settled(page);
    // The classic table's level 99 (here 98: its level 1 is this level 0).
    assert.equal(await page.inputValue('#levels'), '99');
    assert.match(await output(page), /13034431/);
    await assertAccessible(page, 'an example');
    await page.context().close();
  });
});

describe('players from an old table', () => {
  test('the old table goes to the worker once while its text is unchanged', async () => {
    const page = await open('en');
    await page.evaluate(() => {
      window.sentOld = 0;
      const post = Worker.prototype.postMessage;
      Worker.prototype.postMessage = function (m, ...rest) {
        if (m && m.op === 'migrate' && m.args.text !== undefined) window.sentOld++;
        return post.call(this, m, ...rest);
      };
    });
    await page.fill('#old-paste', 'new Old[] = {0, 100, 400, 900};');
    await page.click('#old-load');
    assert.match(await page.textContent('#migrate-summary'), /4/);
    await page.fill('#levels', '20');
    await page.click('#old-load');
    await page.fill('#old-total', '250');
    await page.click('#convert');
    assert.equal(await page.evaluate(() => window.sentOld), 1);
    assert.notEqual(await page.textContent('#new-total'), '');
    await page.fill('#old-paste', 'new Old[] = {0, 100, 400, 901};');
    await page.click('#old-load');
    assert.equal(await page.evaluate(() => window.sentOld), 2);
    await page.context().close();
  });
});
