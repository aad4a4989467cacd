// The page against exptable and the window's rules, in Debian's Chromium.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  MSG, copied, lowMemoryUrl, downloaded, fill, generate, launch, onStaticHost, openBlank, openPage, output,
  pageUrl, plotSvg, reference, referenceTable,
} from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

describe('the window chain', () => {
  // Each case: the form, then what must show. `table` cases compare output and
  // clipboard with exptable's bytes; the others expect a message and the
  // previous table kept everywhere.
  const cases = [
    { what: 'no speed, empty fields', speed: null, levels: '', multiplier: '', message: MSG.noSpeed },
    { what: 'no speed, good fields', speed: null, levels: '10', multiplier: '100', message: MSG.noSpeed },
    { what: 'empty levels', speed: 'fast', levels: '', multiplier: '1', message: MSG.badLevels },
    { what: 'blank before levels', speed: 'fast', levels: ' 5', multiplier: '1', message: MSG.badLevels },
    { what: 'blank after levels', speed: 'fast', levels: '5 ', multiplier: '1', message: MSG.badLevels },
    { what: 'signed levels', speed: 'fast', levels: '+5', multiplier: '1', message: MSG.badLevels },
    { what: 'negative levels', speed: 'fast', levels: '-5', multiplier: '1', message: MSG.badLevels },
    { what: 'levels with separator', speed: 'fast', levels: '1,000', multiplier: '1', message: MSG.badLevels },
    { what: 'Polish letter in levels', speed: 'fast', levels: '1ż', multiplier: '1', message: MSG.badLevels },
    { what: 'non-ASCII digit in levels', speed: 'fast', levels: '٣', multiplier: '1', message: MSG.badLevels },
    { what: 'levels above 2147483647', speed: 'fast', levels: '2147483648', multiplier: '1', message: MSG.badLevels },
    { what: 'levels that used to wrap to 1', speed: 'fast', levels: '4294967297', multiplier: '1', message: MSG.badLevels },
    { what: 'both fields bad: levels first', speed: 'slow', levels: 'x', multiplier: 'y', message: MSG.badLevels },
    { what: 'empty multiplier', speed: 'normal', levels: '10', multiplier: '', message: MSG.badMultiplier },
    { what: 'decimal multiplier', speed: 'normal', levels: '10', multiplier: '1.5', message: MSG.badMultiplier },
    { what: 'multiplier above 2147483647', speed: 'normal', levels: '10', multiplier: '2147483648', message: MSG.badMultiplier },
    { what: 'fast past the limit', speed: 'fast', levels: '32769', multiplier: '1', message: MSG.overLimit, exit: 1 },
    { what: 'slow value that used to wrap', speed: 'slow', levels: '1', multiplier: '858993460', message: MSG.overLimit, exit: 1 },
    { what: 'most levels, multiplier 1', speed: 'normal', levels: '2147483647', multiplier: '1', message: MSG.overLimit, exit: 1 },
    { what: 'over the text budget', speed: 'fast', levels: '17000000', multiplier: '0', message: MSG.tooLarge, exit: 1 },
    { what: 'zero levels', speed: 'fast', levels: '0', multiplier: '1', table: true },
    { what: 'a line of 20 and one more', speed: 'fast', levels: '21', multiplier: '1', table: true },
    { what: 'the window example', speed: 'normal', levels: '10', multiplier: '100', table: true },
    { what: 'leading zeros', speed: 'slow', levels: '00000000007', multiplier: '007', table: true },
    { what: 'largest fast table', speed: 'fast', levels: '32768', multiplier: '1', table: true },
    { what: 'largest normal table', speed: 'normal', levels: '18918', multiplier: '1', table: true },
    { what: 'largest slow table', speed: 'slow', levels: '14654', multiplier: '1', table: true },
    { what: 'multiplier 0', speed: 'slow', levels: '45', multiplier: '0', table: true },
  ];

  let page;
  let previous;  // the table every failure must leave in place
  before(async () => {
    page = await openPage(browser);
    assert.equal(await generate(page, { speed: 'fast', levels: '3', multiplier: '10' }), MSG.ready);
    previous = { text: await output(page), plot: await plotSvg(page) };
    assert.equal(previous.text, 'new LevelXP[4] = {\n0,10,40,1073741824}');
  });
  after(async () => { await page.context().close(); });

  for (const c of cases) {
    test(c.what, async () => {
      // A speed chosen once cannot be unchosen, as in the window, and a first
      // visit chooses Normal Exp: the no-speed cases need a page opened from
      // a link with no speed.
      const p = c.speed === null ? await openBlank(browser) : page;
      // Every change of a field makes its table: the one a refused Generate
      // keeps is the last one made while the form was filled in.
      await fill(p, c);
      if (!c.table && p === page && await p.isVisible('#figure')) {
        previous = { text: await output(p), plot: await plotSvg(p) };
      }
      await p.click('#generate');
      const message = await p.textContent('#message');
      if (c.table) {
        const expected = referenceTable(c.speed, c.levels, c.multiplier).toString('latin1');
        assert.equal(message, MSG.ready);
        assert.equal(await output(p), expected);
        assert.equal(await copied(p), expected);
        assert.ok(await p.isHidden('#previous'), 'no "previous table" label after a success');
        assert.equal(await p.getAttribute('#outcome', 'role'), 'status');
        previous = { text: expected, plot: await plotSvg(p) };
      } else {
        assert.equal(message, c.message);
        if (c.exit !== undefined) {
          const r = reference(['--speed', c.speed, '--levels', c.levels, '--multiplier', c.multiplier]);
          assert.equal(r.status, c.exit, 'exptable refuses the same table');
        }
        assert.equal(await p.getAttribute('#outcome', 'role'), 'alert');
        if (p === page) {
          assert.ok(await p.isVisible('#previous'), 'the kept table is labelled as the previous one');
          assert.equal(await output(p), previous.text);
          assert.equal(await plotSvg(p), previous.plot);
          assert.equal(await copied(p), previous.text);
          assert.equal((await downloaded(p)).bytes.toString('latin1'), previous.text);
        } else {
          assert.equal(await output(p), '');
          assert.equal(await plotSvg(p), null);
          await p.context().close();
        }
      }
      assert.deepEqual(p.errors ?? [], []);
    });
  }
});

describe('formats, names, Download and plot', () => {
  let page;
  before(async () => { page = await openPage(browser); });
  after(async () => { await page.context().close(); });

  const formats = [
    { format: 'pawn', file: 'levelxp.pwn' },
    { format: 'inc', file: 'levelxp.inc' },
    { format: 'json', file: 'levelxp.json' },
    { format: 'csv', file: 'levelxp.csv' },
  ];
  for (const f of formats) {
    test(`${f.format}: output, clipboard and download are exptable's bytes`, async () => {
      const args = ['--format', f.format];
      const expected = referenceTable('normal', '45', '7', args);
      assert.equal(await generate(page, { speed: 'normal', levels: '45', multiplier: '7', format: f.format, name: 'LevelXP' }), MSG.ready);
      // A textarea's value has bare LF line ends whatever it was given (CSV
      // lines end in CR LF); Copy and Download must keep the exact bytes.
      assert.equal(await output(page), expected.toString('latin1').replace(/\r\n/g, '\n'));
      assert.equal(await copied(page), expected.toString('latin1'));
      const d = await downloaded(page);
      assert.equal(d.name, f.file);
      assert.ok(d.bytes.equals(expected), 'downloaded bytes');
    });
  }

  test('a chosen array name reaches the text and the file name', async () => {
    const expected = referenceTable('fast', '5', '2', ['--format', 'inc', '--name', 'Gracz_XP2']);
    assert.equal(await generate(page, { speed: 'fast', levels: '5', multiplier: '2', format: 'inc', name: 'Gracz_XP2' }), MSG.ready);
    assert.equal(await output(page), expected.toString('latin1'));
    const d = await downloaded(page);
    assert.equal(d.name, 'gracz_xp2.inc');
    assert.ok(d.bytes.equals(expected));
  });

  test('bad array names are refused and keep the table', async () => {
    // (The levels and multiplier first: every change makes its table.)
    await generate(page, { speed: 'slow', levels: '9', multiplier: '9', format: 'pawn', name: 'LevelXP' });
    const kept = await output(page);
    for (const name of ['', '1xp', 'new', 'level-xp', 'poziomż', 'a'.repeat(32)]) {
      assert.equal(await generate(page, { speed: 'slow', levels: '9', multiplier: '9', name }), MSG.badName, name);
      assert.equal(await output(page), kept, name);
      assert.equal((await downloaded(page)).name, 'levelxp.pwn', name);
    }
    assert.equal(reference(['--speed', 'slow', '--levels', '9', '--multiplier', '9', '--name', 'new']).status, 2);
    // Fine for an array, too long for an include's functions.
    const long = 'a'.repeat(19);
    assert.equal(await generate(page, { speed: 'slow', levels: '9', multiplier: '9', format: 'inc', name: long }), MSG.badName);
    // The new format applied at once to the table kept, which stays.
    assert.equal(await output(page), referenceTable('slow', '9', '9', ['--format', 'inc']).toString('latin1'));
    assert.equal(reference(['--speed', 'slow', '--levels', '9', '--multiplier', '9', '--format', 'inc', '--name', long]).status, 2);
  });

  test('the plot is the core\'s SVG and follows every table', async () => {
    // In English and 720 px wide, the page's picture is exptable's.
    const page = await openPage(browser, { locale: 'en-US' });
    const file = `/tmp/exptable-web-plot-${process.pid}.svg`;
    for (const [speed, levels, multiplier] of [['slow', '500', '3'], ['fast', '32768', '1']]) {
      assert.equal(reference(['--speed', speed, '--levels', levels, '--multiplier', multiplier, '--plot', file]).status, 0);
      const { readFileSync, rmSync } = await import('node:fs');
      const expected = readFileSync(file, 'utf8');
      rmSync(file);
      await generate(page, { speed, levels, multiplier, format: 'pawn', name: 'LevelXP' });
      assert.equal(await plotSvg(page), expected);
      assert.ok(await page.evaluate(() => document.querySelector('#plot svg').getBoundingClientRect().width > 0), 'the picture draws');
      assert.ok(await page.isVisible('#plot'));
    }
    await page.context().close();
  });
});

describe('clipboard', () => {
  test('Copy before any table copies the empty text, as the window does', async () => {
    const page = await openBlank(browser);
    await page.evaluate(() => navigator.clipboard.writeText('something else'));
    assert.equal(await copied(page), '');
    await page.context().close();
  });

  test('a refused copy says so and keeps the table', async () => {
    const page = await openPage(browser, { clipboard: false });
    await generate(page, { speed: 'fast', levels: '3', multiplier: '10' });
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException('denied', 'NotAllowedError'));
    });
    await page.click('#copy');
    await page.waitForFunction((m) => document.getElementById('message').textContent === m, MSG.copyFailed);
    assert.equal(await output(page), 'new LevelXP[4] = {\n0,10,40,1073741824}');
    await page.context().close();
  });
});

describe('keyboard and labels', () => {
  let page;
  before(async () => { page = await openPage(browser); });
  after(async () => { await page.context().close(); });

  test('labels name their inputs', async () => {
    // Before any plot, whose description also names the multiplier.
    const blank = await openBlank(browser);
    const labels = [
      ['Rodzaj bicia expa', 'speed'], ['Ile leveli', 'levels'], ['Mnożnik', 'multiplier'],
      ['Format', 'format'], ['Nazwa tablicy', 'name'], ['Tabela', 'output', true],
    ];
    // (The output's label exactly: the table view's is "Tabela leveli".)
    for (const [label, id, exact] of labels)
      assert.equal(await blank.getByLabel(label, { exact: !!exact }).getAttribute('id'), id, label);
    assert.deepEqual(await page.$$eval('#speed option', (o) => o.map((x) => x.textContent)),
                     ['', 'Fast Exp', 'Normal Exp', 'Slow Exp']);
    assert.equal(await page.inputValue('#speed'), '2', 'a first visit shows Normal Exp');
    // The window's buttons keep its words; the page's own speak Polish.
    for (const [id, text] of [['generate', 'Generuj Tabele'], ['copy', 'Copy to Clipboard'], ['download', 'Pobierz']])
      assert.equal(await page.textContent(`#${id}`), text);
    for (const id of ['levels', 'multiplier', 'name'])
      assert.equal(await page.getAttribute(`#${id}`, 'type'), 'text');
    for (const [label, id] of [['Krzywa', 'curve'], ['Cyfry znaczące', 'round'], ['Exp ostatniego levelu', 'target'], ['Język', 'lang'],
                               ['Średnik na końcu tablicy', 'semicolon']])
      assert.equal(await blank.getByLabel(label).getAttribute('id'), id, label);
    await blank.context().close();
    assert.deepEqual(await page.$$eval('#curve option', (o) => o.map((x) => [x.value, x.selected])),
                     [['quadratic', true], ['linear', false], ['power', false], ['exponential', false], ['formula', false]]);
    // The message and its detail are one live region; an error makes it an alert.
    assert.match(await page.getAttribute('#outcome', 'role'), /^(status|alert)$/);
    assert.ok(await page.$('#outcome #message'));
  });

  test('Tab goes through the form in reading order', async () => {
    await page.focus('#speed');
    const order = ['speed'];
    for (let i = 0; i < 17; i++) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    // The exponent, growth and formula fields show for their curves only.
    assert.deepEqual(order, ['speed', 'levels', 'count', 'multiplier', 'curve', 'round', 'target', 'first', 'last', 'earn',
                             'format', 'name', 'semicolon', 'generate', 'save-design', 'design-file', 'output', 'copy']);
    for (const [curve, next] of [['power', 'exponent'], ['exponential', 'growth'], ['formula', 'formula']]) {
      await page.selectOption('#curve', curve);
      await page.focus('#curve');
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), next, curve);
    }
    await page.selectOption('#curve', 'quadratic');
    // After a table: Copy, Download, Copy link, the plot, Download plot, Pin,
    // the table view, then the paste box and its file.
    const other = await openPage(browser);
    await generate(other, { speed: 'fast', levels: '5', multiplier: '2' });
    await plotSvg(other);
    await other.focus('#copy');
    const after = ['copy'];
    for (let i = 0; i < 9; i++) {
      await other.keyboard.press('Tab');
      after.push(await other.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(after, ['copy', 'download', 'link', 'plot', 'download-plot', 'pin', 'rows-summary', 'paste', 'paste-file',
                             'load']);
    await other.context().close();
  });

  test('Enter in a field generates', async () => {
    await page.focus('#speed');
    await page.keyboard.press('ArrowUp');  // Fast Exp, from the first visit's Normal
    assert.equal(await page.inputValue('#speed'), '1');
    for (const [field, levels] of [['#levels', '5'], ['#multiplier', '6'], ['#name', '7']]) {
      await page.fill('#levels', levels);
      await page.fill('#multiplier', '2');
      await page.focus(field);
      await page.keyboard.press('Enter');
      assert.equal(await page.textContent('#message'), MSG.ready, field);
      assert.equal(await output(page), referenceTable('fast', levels, '2').toString('latin1'), field);
    }
  });
});

describe('large tables and layout', () => {
  // Tables too long for the field: it shows a whole-line start of at most
  // 2000 lines, says so, and Copy and Download still give the whole text.
  const long = [
    { what: 'a multiplier-0 table of millions of rows', speed: 'fast', levels: '16000000', multiplier: '0', format: 'pawn', lines: 2000 },
    { what: 'the largest Fast table as CSV', speed: 'fast', levels: '32768', multiplier: '1', format: 'csv', lines: 2000 },
    { what: 'a multiplier-0 table as one JSON line', speed: 'slow', levels: '2000000', multiplier: '0', format: 'json', lines: 1 },
  ];
  for (const c of long) {
    test(`${c.what}: the field shows its start, Copy and Download the whole`, async () => {
      const page = await openPage(browser);
      const expected = referenceTable(c.speed, c.levels, c.multiplier, ['--format', c.format]);
      const whole = expected.toString('latin1').replace(/\r\n/g, '\n');
      assert.equal(await generate(page, c), MSG.ready);
      const shown = await output(page);
      assert.equal(shown.split('\n').length, c.lines);
      assert.ok(shown.length <= 512 * 1024, `shows ${shown.length} characters`);
      assert.ok(whole.startsWith(shown) && /^[\n,]/.test(whole.slice(shown.length)), 'cut between entries');
      assert.ok(await page.isVisible('#note'));
      assert.match(await page.textContent('#note'), /^Pole pokazuje tylko początek tabeli \(\d+ KB z [\d,]+ [KM]B\); przyciski Copy to Clipboard i Pobierz dają całą tabelę\.$/);
      const d = await downloaded(page);
      assert.ok(d.bytes.equals(expected), 'Download gives the whole table');
      await page.click('#copy');
      const clip = await page.evaluate(async () => {
        const t = await navigator.clipboard.readText();
        const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(t));
        return { length: t.length, sha: [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('') };
      });
      const { createHash } = await import('node:crypto');
      assert.deepEqual(clip, { length: expected.length, sha: createHash('sha256').update(expected).digest('hex') });
      // A table that fits shows whole again.
      await generate(page, { speed: 'fast', levels: '3', multiplier: '10', format: 'pawn' });
      assert.ok(await page.isHidden('#note'));
      assert.equal(await output(page), 'new LevelXP[4] = {\n0,10,40,1073741824}');
      await page.context().close();
    });
  }

  test('running out of memory is a message, and the page goes on', async () => {
    const page = await openPage(browser, { url: lowMemoryUrl });
    assert.equal(await generate(page, { speed: 'fast', levels: '3', multiplier: '10' }), MSG.ready);
    const plot = await plotSvg(page);
    assert.equal(await generate(page, { speed: 'fast', levels: '16000000', multiplier: '0' }), MSG.tooLarge);
    assert.equal(await output(page), 'new LevelXP[4] = {\n0,10,40,1073741824}');
    assert.equal(await plotSvg(page), plot);
    assert.equal(await copied(page), 'new LevelXP[4] = {\n0,10,40,1073741824}');
    assert.equal(await generate(page, { speed: 'normal', levels: '10', multiplier: '100' }), MSG.ready);
    assert.equal(await output(page), referenceTable('normal', '10', '100').toString('latin1'));
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('every largest Pawn table shows whole', async () => {
    const page = await openPage(browser);
    for (const [speed, levels] of [['fast', '32768'], ['normal', '18918'], ['slow', '14654']]) {
      await generate(page, { speed, levels, multiplier: '1', format: 'inc' });
      assert.equal(await output(page), referenceTable(speed, levels, '1', ['--format', 'inc']).toString('latin1'));
      assert.ok(await page.isHidden('#note'));
    }
    await page.context().close();
  });

  for (const width of [360, 1280]) {
    test(`no sideways scrolling at ${width} px`, async () => {
      const page = await openPage(browser, { viewport: { width, height: 800 } });
      await generate(page, { speed: 'fast', levels: '32768', multiplier: '1' });
      const sizes = await page.evaluate(() => ({
        scroll: document.documentElement.scrollWidth,
        outputRight: document.getElementById('output').getBoundingClientRect().right,
        plotRight: document.getElementById('plot').getBoundingClientRect().right,
      }));
      assert.ok(sizes.scroll <= width, `page is ${sizes.scroll} px wide`);
      assert.ok(sizes.outputRight <= width && sizes.plotRight <= width, JSON.stringify(sizes));
      await page.context().close();
    });
  }
});

test('works offline and asks nothing of the network', async () => {
  const context = await browser.newContext({ offline: true });
  const page = await context.newPage();
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  await page.goto(pageUrl);
  await page.waitForSelector('html[data-ready=true]');
  await fill(page, { speed: 'normal', levels: '10', multiplier: '100' });
  await page.click('#generate');
  assert.equal(await output(page), referenceTable('normal', '10', '100').toString('latin1'));
  const outside = requests.filter((u) => !/^(file|blob|data):/.test(u));
  assert.deepEqual(outside, []);
  assert.equal(await page.evaluate(() => document.characterSet), 'UTF-8');
  await context.close();
});

test('works from a static web host too', async () => {
  await onStaticHost(async (url) => {
    const page = await openPage(browser, { url });
    const expected = referenceTable('slow', '30', '12').toString('latin1');
    assert.equal(await generate(page, { speed: 'slow', levels: '30', multiplier: '12' }), MSG.ready);
    assert.equal(await output(page), expected);
    assert.equal(await copied(page), expected);
    assert.match(await plotSvg(page), /<svg /);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
