// Players from an old table on the page: the old table loaded (Pawn, CSV or
// JSON), moved to the table on screen (a design or a loaded table), and
// every number and download the same bytes exptable writes for the same
// inputs; refusals said beside their field, in both languages, with nothing
// downloaded.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { SPEEDS, accessibilityViolations, launch, openPage, reference, settled } from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const open = (lang) => openPage(browser, { locale: lang === 'pl' ? 'pl-PL' : 'en-US' });

async function assertAccessible(page, state) {
  assert.deepEqual(await accessibilityViolations(page), [], state);
}

// exptable's bytes for `args`, with `old` as the --migrate-from file.
function cli(old, args) {
  const file = join(tmpdir(), `exptable-migrate-${process.pid}.txt`);
  writeFileSync(file, old);
  const r = reference(['--migrate-from', file, ...args]);
  rmSync(file);
  return r;
}

function cliOk(old, args) {
  const r = cli(old, args);
  assert.equal(r.status, 0, r.stderr);
  return r.stdout;
}

// exptable --migrate-points for a list of totals.
function cliPoints(old, args, totals) {
  const file = join(tmpdir(), `exptable-points-${process.pid}.txt`);
  const oldFile = join(tmpdir(), `exptable-migrate-${process.pid}.txt`);
  writeFileSync(file, totals.join('\n') + '\n');
  writeFileSync(oldFile, old);
  const r = reference(['--migrate-from', oldFile, '--migrate-points', file, ...args]);
  rmSync(file);
  rmSync(oldFile);
  assert.equal(r.status, 0, r.stderr);
  return r.stdout.toString().trim().split('\n');
}

const table = (args) => {
  const r = reference(args);
  assert.equal(r.status, 0, r.stderr);
  return r.stdout.toString('latin1');
};

// What the section's table shows, as exptable's migration CSV.
async function shownCsv(page) {
  const rows = await page.$$eval('#migrate-body tr', (trs) => trs.map((tr) =>
    [...tr.cells].map((td) => td.textContent.replace(/[^\d-]/g, '')).join(',')));
  return ['level,old_xp,new_xp', ...rows].join('\r\n') + '\r\n';
}

// A download's file bytes after clicking `selector`.
async function downloadOf(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return readFileSync(await download.path());
}

async function loadOld(page, text, array = '') {
  await page.fill('#old-paste', text);
  await page.fill('#old-array', array);
  await page.click('#old-load');
}

// The new table on screen: a design (exptable's arguments and the form's
// fields), or a table pasted in and loaded.
async function showNew(page, c) {
  if (c.design) {
    await page.selectOption('#speed', SPEEDS[c.design.speed]);
    await page.fill('#levels', c.design.levels);
    await page.fill('#multiplier', c.design.multiplier);
    await page.click('#generate');
  } else {
    await page.fill('#paste', c.loaded);
    await page.click('#load');
  }
}

const designArgs = (d) => ['--speed', d.speed, '--levels', d.levels, '--multiplier', d.multiplier];

const CASES = [
  { what: 'a Pawn array to a longer design, sqlite',
    old: table(['--speed', 'fast', '--levels', '21', '--multiplier', '3']),
    design: { speed: 'normal', levels: '100', multiplier: '100' },
    sql: { dialect: 'sqlite', table: 'players', column: 'xp' },
    totals: ['0', '5', '-3', '1322', '1000000000000'] },
  { what: 'a CSV to a shorter design, mysql, the points past the new top',
    old: table(['--speed', 'slow', '--levels', '150', '--multiplier', '50', '--format', 'csv']),
    design: { speed: 'fast', levels: '40', multiplier: '7' },
    sql: { dialect: 'mysql', table: 'Accounts_2', column: '_score' },
    totals: ['5550250', '5550249', '99999999'] },
  { what: 'a JSON table to a loaded table named by its array',
    old: table(['--speed', 'normal', '--levels', '30', '--multiplier', '10', '--format', 'json']),
    loaded: table(['--speed', 'slow', '--levels', '35', '--multiplier', '20', '--name', 'gRank']),
    name: 'gRank',
    sql: { dialect: 'sqlite', table: 'users', column: 'points' },
    totals: ['17', '9223372036854775807'] },
  { what: 'one array of a file with several, picked by name',
    old: table(['--speed', 'fast', '--levels', '12', '--multiplier', '4', '--name', 'A']) +
      table(['--speed', 'slow', '--levels', '9', '--multiplier', '6', '--name', 'B']),
    array: 'B',
    design: { speed: 'slow', levels: '20', multiplier: '6' },
    sql: { dialect: 'mysql', table: 'players', column: 'xp' },
    totals: ['300'] },
];

describe('the page moves old players as exptable does', () => {
  for (const c of CASES) {
    test(c.what, async () => {
      const newArgs = c.design ? designArgs(c.design) : [];
      const fromLoaded = c.loaded ? (() => {
        const f = join(tmpdir(), `exptable-new-${process.pid}.pwn`);
        writeFileSync(f, c.loaded);
        return f;
      })() : null;
      const args = [...(fromLoaded ? ['--from', fromLoaded] : newArgs),
                    ...(c.array ? ['--migrate-array', c.array] : [])];
      try {
        for (const lang of ['en', 'pl']) {
          const page = await open(lang);
          await showNew(page, c);
          await loadOld(page, c.old, c.array);
          assert.ok(await page.isVisible('#migrate-result'));
          assert.equal(await shownCsv(page), cliOk(c.old, [...args, '--format', 'csv']).toString());
          await assertAccessible(page, `an old table loaded, ${lang}`);

          const expected = cliPoints(c.old, args, c.totals);
          for (const [i, total] of c.totals.entries()) {
            await page.fill('#old-total', total);
            await page.press('#old-total', 'Enter');
            const said = await page.textContent('#new-total');
            assert.equal(said.replace(/^[^:]*:/, '').replace(/[^\d-]/g, ''), expected[i], `${total}, ${lang}`);
            assert.ok(said.startsWith(lang === 'en' ? 'In the new table: ' : 'W nowej tabeli: '), said);
          }

          await page.selectOption('#sql-dialect', c.sql.dialect);
          await page.fill('#sql-table', c.sql.table);
          await page.fill('#sql-column', c.sql.column);
          const sql = await downloadOf(page, '#download-sql');
          assert.deepEqual(sql, cliOk(c.old, [...args, '--format', 'sql', '--sql-dialect', c.sql.dialect,
            '--sql-table', c.sql.table, '--sql-column', c.sql.column]));
          const inc = await downloadOf(page, '#download-inc');
          assert.deepEqual(inc, cliOk(c.old, [...args, '--format', 'inc', ...(c.name ? [] : ['--name', 'LevelXP'])]));
          assert.deepEqual(page.errors, []);
          await page.context().close();
        }
      } finally {
        if (fromLoaded) rmSync(fromLoaded);
      }
    });
  }

  // A large old table from a file: kept aside (not in the box), its first
  // levels shown, the downloads whole, and the window never blocked (the
  // bound is generous, for a busy machine: the work is the worker's).
  test('a large old table from a file stays quick', async () => {
    const levels = 300000;
    let old = 'level,xp\r\n';
    for (let l = 0; l < levels; l++) old += `${l},${l * 7}\r\n`;
    const page = await open('en');
    await page.evaluate(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.longTasks.push(e.duration);
      }).observe({ type: 'longtask' });
    });
    await page.setInputFiles('#old-file', { name: 'old.csv', mimeType: 'text/csv', buffer: Buffer.from(old) });
    await page.waitForFunction(() => document.getElementById('old-paste').value.startsWith('(File old.csv'));
    await page.click('#old-load');
    await page.waitForSelector('#migrate-result:not([hidden])');
    assert.equal(await page.$$eval('#migrate-body tr', (trs) => trs.length), 1000);
    assert.equal(await page.textContent('#migrate-cut'),
      'The first 1,000 of 300,000 levels are shown; the SQL script and the include cover them all.');
    const expected = cliOk(old, ['--speed', 'normal', '--levels', '100', '--multiplier', '100', '--format', 'csv']).toString();
    assert.equal(await shownCsv(page), expected.split('\r\n').slice(0, 1001).join('\r\n') + '\r\n');
    const longest = await page.evaluate(() => Math.max(0, ...window.longTasks));
    assert.ok(longest < 1000, `the window was blocked for ${longest} ms`);
    await assertAccessible(page, 'a large old table, cut');
    // Pasted, the same text goes aside too, and loads the same.
    await page.fill('#old-paste', '');
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.getElementById('old-paste').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, old);
    assert.match(await page.inputValue('#old-paste'), /^\(Pasted 4\.\d MB of text;/);
    await page.click('#old-load');
    assert.equal(await shownCsv(page), expected.split('\r\n').slice(0, 1001).join('\r\n') + '\r\n');
    await page.context().close();
  });

  test('a new table on screen moves the old players again, or says why it cannot', async () => {
    const page = await open('en');
    const old = CASES[0].old;
    await loadOld(page, old);
    const design = { speed: 'slow', levels: '60', multiplier: '9' };
    await showNew(page, { design });
    assert.equal(await shownCsv(page), cliOk(old, [...designArgs(design), '--format', 'csv']).toString());
    // A new table no level can be kept in (multiplier 0): exptable's words,
    // beside the old table, and the focus stays where the person was.
    const flat = { speed: 'slow', levels: '60', multiplier: '0' };
    await showNew(page, { design: flat });
    const r = cli(old, [...designArgs(flat), '--format', 'csv']);
    assert.notEqual(r.status, 0);
    const said = await page.textContent('#old-paste-error');
    assert.ok(said.startsWith('Points cannot be moved between these tables: '), said);
    assert.ok(said.toLowerCase().includes(r.stderr.trim().replace(/^exptable: --migrate-from: /, '').toLowerCase()),
      `${said} / ${r.stderr}`);
    assert.ok(await page.isHidden('#migrate-result'));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'generate');
    await page.context().close();
  });
});

// Refusals: where each shows, its words in both languages, and no download.
const good = table(['--speed', 'fast', '--levels', '21', '--multiplier', '3']);
const REFUSALS = [
  { what: 'an old table that cannot be read', field: 'old-paste', old: 'new new',
    en: 'The old table cannot be used: No table found',
    pl: 'Starej tabeli nie da się użyć: ',
    cli: ['--format', 'csv'], resultHidden: true },
  { what: 'an old table with several arrays and no name', field: 'old-paste',
    old: good + table(['--speed', 'slow', '--levels', '9', '--multiplier', '6', '--name', 'B']),
    en: 'The old table cannot be used: ', pl: 'Starej tabeli nie da się użyć: ',
    cli: ['--format', 'csv'], resultHidden: true },
  { what: 'a total that is not a whole number', field: 'old-total', total: '12a',
    en: "The points are not valid: '12a' is not a whole number.",
    pl: "Niepoprawna liczba punktów: '12a' nie jest liczbą całkowitą." },
  { what: 'an empty total', field: 'old-total', total: '',
    en: 'The points are not valid: Type a whole number.',
    pl: 'Niepoprawna liczba punktów: Wpisz liczbę całkowitą.' },
  { what: 'a table name with SQL in it', field: 'sql-table', sql: { table: 'players; DROP TABLE x' },
    en: "The SQL name is not valid: 'players; DROP TABLE x' is not a plain SQL name (a letter or _, then letters, digits or _); give a name such as players.",
    pl: "Niepoprawna nazwa SQL: 'players; DROP TABLE x' nie jest zwykłą nazwą SQL (litera lub _, dalej litery, cyfry lub _); podaj nazwę, np. players.",
    cli: ['--format', 'sql', '--sql-dialect', 'sqlite', '--sql-table', 'players; DROP TABLE x', '--sql-column', 'xp'] },
  { what: 'a column named as the script\'s own tables', field: 'sql-column', sql: { column: 'exptable_rows' },
    en: "The SQL name is not valid: 'exptable_rows' starts with exptable_, kept for the script's own tables; give a name such as xp.",
    pl: "Niepoprawna nazwa SQL: 'exptable_rows' zaczyna się od exptable_, a ten przedrostek należy do własnych tabel skryptu; podaj nazwę, np. xp.",
    cli: ['--format', 'sql', '--sql-dialect', 'sqlite', '--sql-table', 'players', '--sql-column', 'exptable_rows'] },
  { what: 'an empty table name', field: 'sql-table', sql: { table: '' },
    en: 'The SQL name is not valid: The name is empty; give a name such as players.',
    pl: 'Niepoprawna nazwa SQL: Nazwa jest pusta; podaj nazwę, np. players.' },
  { what: 'a name over 64 characters', field: 'sql-column', sql: { column: 'x'.repeat(65) },
    en: 'is longer than 64 characters; give a name such as xp.', pl: 'przekracza limit 64 znaków; podaj nazwę, np. xp.' },
  { what: 'a dialect that does not exist', field: 'sql-dialect', sql: { dialect: 'oracle' },
    en: "No such SQL dialect: 'oracle' is not an SQL dialect; give sqlite or mysql.",
    pl: "Nie ma takiego dialektu SQL: 'oracle' nie jest dialektem SQL; podaj sqlite albo mysql.",
    cli: ['--format', 'sql', '--sql-dialect', 'oracle', '--sql-table', 'players', '--sql-column', 'xp'] },
];

describe('the page refuses what exptable refuses, beside the field', () => {
  for (const r of REFUSALS) {
    test(r.what, async () => {
      const design = ['--speed', 'normal', '--levels', '100', '--multiplier', '100'];
      // exptable refuses the same input, in the same words where it says them.
      const refusedByCli = r.cli ? cli(r.old ?? good, [...design, ...r.cli]) : null;
      if (refusedByCli) assert.notEqual(refusedByCli.status, 0);
      for (const lang of ['en', 'pl']) {
        const page = await open(lang);
        let downloads = 0;
        page.on('download', () => { downloads++; });
        await loadOld(page, r.old ?? good);
        if (r.total !== undefined) {
          await page.fill('#old-total', r.total);
          await page.click('#convert');
          assert.equal(await page.textContent('#new-total'), '');
        }
        if (r.sql) {
          if (r.sql.dialect) {
            // Only a changed page can send another dialect: the core checks it all the same.
            await page.evaluate((d) => {
              const o = document.createElement('option');
              o.value = d;
              o.textContent = d;
              document.getElementById('sql-dialect').append(o);
            }, r.sql.dialect);
            await page.selectOption('#sql-dialect', r.sql.dialect);
          }
          if (r.sql.table !== undefined) await page.fill('#sql-table', r.sql.table);
          if (r.sql.column !== undefined) await page.fill('#sql-column', r.sql.column);
          await page.click('#download-sql');
        }
        await settled(page);
        const box = `#${r.field}-error`;
        assert.ok(await page.isVisible(box), `${r.what}, ${lang}`);
        const said = await page.textContent(box);
        assert.ok(said.includes(r[lang]), `${lang}: ${said}`);
        assert.equal(await page.getAttribute(`#${r.field}`, 'aria-invalid'), 'true');
        if (r.resultHidden) assert.ok(await page.isHidden('#migrate-result'));
        if (lang === 'en' && refusedByCli) {
          // The core's own sentence, as exptable says it.
          const words = refusedByCli.stderr.trim().replace(/^exptable: (--[\w-]+:? ?)/, '').replace(/^'[^']*' /, '');
          const core = words.split('; give a name')[0];
          assert.ok(said.toLowerCase().includes(core.toLowerCase()), `${said} / ${refusedByCli.stderr}`);
        }
        await assertAccessible(page, `${r.what}, ${lang}`);
        // The other language says it again.
        await page.selectOption('#lang', lang === 'en' ? 'pl' : 'en');
        assert.ok((await page.textContent(box)).includes(r[lang === 'en' ? 'pl' : 'en']));
        assert.equal(downloads, 0);
        assert.deepEqual(page.errors, []);
        await page.context().close();
      }
    });
  }
});
