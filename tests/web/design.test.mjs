// The page's design tools against exptable: formulas, chosen ends, hours of
// play, a pinned table to compare with, and a pasted table made the one on
// screen; each error said with exptable's words, in both languages.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  MSG, accessibilityViolations, cliArgs, copied, fill, generate, launch, openPage, output, plotDrawn, plotSvg,
  reference,
} from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const NBSP = '\u00a0';
const READY_EN = 'Copy the table now with the right mouse button or with the Copy to Clipboard button';
const DESKTOP = { width: 1280, height: 900 };
const PHONE = { width: 360, height: 740 };
const MMO = 'floor(sum(k, 1, level, floor(k + 300 * 2^(k/7))) / 4)';
// Every field a case may leave out, as a first visit leaves it.
const PLAIN = { round: '', target: '', first: '', last: '', earn: '', format: 'pawn', name: 'LevelXP' };

const open = (lang, options = {}) => openPage(browser, { locale: lang === 'pl' ? 'pl-PL' : 'en-US', ...options });

// exptable's bytes for the same form; it must make the table.
function cliTable(fields, extra = []) {
  const r = reference([...cliArgs(fields), ...extra]);
  assert.equal(r.status, 0, r.stderr);
  return r.stdout;
}

// exptable's CSV rows: [xp, hours, total_hours] per level.
function cliRows(fields, extra = []) {
  return cliTable({ ...fields, format: 'csv' }, extra).toString().trim().split('\r\n').slice(1)
    .map((line) => line.split(',').slice(1));
}

// exptable's one-line refusal, without its prefix and option name.
function cliRefusal(args) {
  const r = reference(args);
  assert.notEqual(r.status, 0, 'exptable refuses it too');
  return r.stderr.trim().replace(/^exptable: (--[a-z]+: )?/, '');
}

// A core sentence as the page shows it: capital first, a full stop.
const sentence = (text) => text[0].toUpperCase() + text.slice(1) + (text.endsWith('.') ? '' : '.');
const hoursEn = (h) => Number(h).toLocaleString('en-US', { minimumFractionDigits: 2 });
const numbers = (text) => (text.match(/-?\d[\d,\u00a0]*/g) || []).map((n) => n.replace(/[,\u00a0]/g, ''));
// Polish groups digits with no-break spaces.
const polish = (text) => text.replace(/(?<=\d) (?=\d{3}\b)/g, NBSP);

async function marked(page) {
  return page.$$eval('[aria-invalid=true]', (l) => l.map((el) => el.id));
}

async function assertAccessible(page, state) {
  assert.deepEqual(await accessibilityViolations(page), [], state);
}

// The elements' boxes lie within the window, and nothing scrolls sideways.
async function assertInView(page, ids, what) {
  const seen = await page.evaluate((list) => ({
    boxes: list.map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [id, r.top, r.bottom];
    }),
    height: innerHeight, width: innerWidth, scroll: document.documentElement.scrollWidth,
  }), ids);
  for (const [id, top, bottom] of seen.boxes)
    assert.ok(top >= 0 && bottom <= seen.height, `${what}: #${id} at ${top}..${bottom} of ${seen.height}`);
  assert.ok(seen.scroll <= seen.width, `${what}: the page is ${seen.scroll} px wide`);
}

// Moves the tip to `level` with the keys: Home, then one level a key (the
// tables here are short enough).
async function tipAt(page, level) {
  await page.focus('#plot');
  await page.keyboard.press('Home');
  for (let k = 0; k < level; k++) await page.keyboard.press('ArrowRight');
  return page.textContent('#tip');
}

// A table shown, then a refused one: the shown table stays, only `field`
// (and `also`) marked, the first focused; the detail in both languages.
// Every change of a field makes its table, so the table kept is the last
// one the fields made before the one at fault.
async function refusedAfterTable(page, fields, field, also = null) {
  await generate(page, { ...PLAIN, speed: 'normal', levels: '10', multiplier: '100', curve: 'quadratic' });
  await fill(page, { ...PLAIN, ...fields });
  const kept = await output(page);
  await page.click('#generate');
  const message = await page.textContent('#message');
  assert.equal(await page.getAttribute('#outcome', 'role'), 'alert');
  assert.deepEqual((await marked(page)).sort(), [field, also].filter(Boolean).sort());
  assert.equal(await page.evaluate(() => document.activeElement.id), field);
  assert.equal(await output(page), kept);
  assert.ok(await page.isVisible('#previous'));
  return message;
}

describe('formulas', () => {
  // Each a design exptable makes too; `example` is its place in the list of
  // examples, which fills the field.
  const designs = [
    { speed: 'normal', levels: '100', multiplier: '1', formula: MMO, example: 1 },
    { speed: 'fast', levels: '200', multiplier: '4', formula: '0.5*level^2 + 2.25*level', format: 'json', example: 2 },
    { speed: 'slow', levels: '120', multiplier: '1', formula: 'if(level < 50, 100*level^2, 250000 + 5000*(level - 50)^1.5)',
      format: 'inc', name: 'Etapy', example: 3 },
    { speed: 'normal', levels: '300', multiplier: '2', formula: 'level^2.5', round: '3', format: 'csv', example: 4 },
    { speed: 'fast', levels: '150', multiplier: '1', formula: '100 * 1.1^level', example: 5 },
    { speed: 'slow', levels: '64', multiplier: '3', formula: 'min(level^3, 500*level) + (level > 30 or level == 30) * 1000' },
  ];
  for (const d of designs) {
    test(`the page makes exptable's bytes, and a link keeps the formula: ${d.formula}`, async () => {
      const page = await open('en');
      await page.selectOption('#curve', 'formula');
      assert.ok(await page.isVisible('#formula'));
      const fields = { ...PLAIN, ...d, curve: 'formula' };
      if (d.example) {
        await page.selectOption('#formula-examples', { index: d.example });
        assert.equal(await page.inputValue('#formula'), d.formula, 'the example fills the field');
        assert.equal(await page.inputValue('#formula-examples'), '', 'the list is ready for another');
        delete fields.formula;
      }
      assert.equal(await generate(page, fields), READY_EN);
      const expected = cliTable({ ...d, curve: 'formula' });
      assert.equal(await copied(page), expected.toString('latin1'));
      const hash = await page.evaluate(() => location.hash);
      assert.equal(new URLSearchParams(hash.slice(1)).get('formula'), d.formula);
      const again = await open('en', { hash });
      assert.equal(await again.inputValue('#formula'), d.formula);
      assert.equal(await copied(again), expected.toString('latin1'));
      assert.deepEqual([...page.errors, ...again.errors], []);
      await again.context().close();
      await page.context().close();
    });
  }

  test('the examples and the language\'s summary in both languages', async () => {
    const page = await open('pl');
    await page.selectOption('#curve', 'formula');
    const summary = { pl: /^Wzór od level: liczby.*floor, ceil, round.*if\(warunek, tak, nie\).*sum\(k, od, do, wyrażenie\)/,
                      en: /^A formula in level: numbers.*floor, ceil, round.*if\(condition, then, else\).*sum\(k, from, to, expression\)/ };
    for (const lang of ['pl', 'en']) {
      await page.selectOption('#lang', lang);
      const options = await page.$$eval('#formula-examples option', (l) => l.map((o) => o.textContent));
      assert.equal(options.length, 6, lang);
      assert.ok(options.every((t) => t.length > 3), options.join(' | '));
      await page.click('#formula-field summary');
      assert.match(await page.textContent('#formula-help'), summary[lang]);
      assert.ok(await page.isVisible('#formula-help'));
      await page.click('#formula-field summary');
      assert.equal(await page.textContent('label[for=formula]'), lang === 'pl' ? 'Wzór od level' : 'Formula in level');
    }
    await page.context().close();
  });

  // The formula marked with exptable's words; `pl` written out so a broken
  // text pipeline shows.
  const refusals = [
    { what: 'a power with nothing after it', formula: 'level^', message: ['Nie da się odczytać wzoru', 'The formula cannot be read'],
      pl: 'Kolumna 7: oczekiwano liczby, nazwy lub \'(\'.' },
    { what: 'an unknown name', formula: 'lvl^2', message: ['Nie da się odczytać wzoru', 'The formula cannot be read'],
      pl: /^Kolumna 1: nieznana nazwa 'lvl'; dostępne nazwy to level, floor/ },
    { what: 'a level below 0', formula: 'level - 5', message: ['Tej tabeli nie da się zbudować', 'This table cannot be built'],
      pl: 'Level 1 potrzebowałby -12 expa, mniej niż 0; każdy level potrzebuje 0 expa lub więcej.',
      en: 'Level 1 would need -12 XP, below 0; every level needs 0 XP or more.' },
    { what: 'a level no higher than the one before', formula: '10 - level', message: ['Tej tabeli nie da się zbudować', 'This table cannot be built'],
      pl: 'Level 2 potrzebowałby 24 expa, nie więcej niż level 1 (27): gracz przeskoczyłby level.',
      en: 'Level 2 would need 24 XP, no more than level 1\'s 27: a player would skip a level.' },
    { what: 'a level with no value', formula: '1000/(10 - level)', levels: '20', message: ['Tej tabeli nie da się zbudować', 'This table cannot be built'],
      pl: 'Brak wartości dla levelu 10: dzielenie przez zero.' },
  ];
  for (const c of refusals) {
    test(`refused, the formula marked, as exptable says: ${c.what}`, async () => {
      const page = await open('pl');
      const fields = { speed: 'normal', levels: c.levels ?? '10', multiplier: '1', curve: 'formula', formula: c.formula };
      assert.equal(await refusedAfterTable(page, fields, 'formula'), c.message[0]);
      const cli = cliRefusal(cliArgs(fields));
      const detail = { pl: await page.textContent('#detail') };
      await page.selectOption('#lang', 'en');
      detail.en = await page.textContent('#detail');
      assert.equal(await page.textContent('#message'), c.message[1]);
      if (typeof c.pl === 'string') assert.equal(detail.pl, c.pl);
      else assert.match(detail.pl, c.pl);
      // Read errors and missing values are exptable's very words; the rows'
      // refusals carry its numbers.
      if (c.en) {
        assert.equal(detail.en, c.en);
        assert.deepEqual(numbers(detail.en), numbers(cli));
      } else {
        assert.equal(detail.en, sentence(cli));
      }
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }
});

describe('chosen ends', () => {
  test('both ends turn the speed, multiplier and target off, with a note; one alone does not', async () => {
    const page = await open('en');
    const off = async () => Promise.all(['speed', 'multiplier', 'target'].map(async (id) =>
      [await page.isDisabled(`#${id}`), await page.isVisible(`#${id}-unused`)]));
    assert.deepEqual(await off(), [[false, false], [false, false], [false, false]]);
    await page.fill('#first', '100');
    assert.deepEqual(await off(), [[false, false], [false, false], [false, false]]);
    await page.fill('#last', '5000');
    assert.deepEqual(await off(), [[true, true], [true, true], [true, true]]);
    assert.equal(await page.textContent('#multiplier-unused'), 'Not used: the chosen ends set the table');
    await page.selectOption('#lang', 'pl');
    assert.equal(await page.textContent('#target-unused'), 'Nieużywane: tabelę wyznaczają wybrane końce');
    await page.fill('#first', '');
    assert.deepEqual(await off(), [[false, false], [false, false], [false, false]]);
    await page.context().close();
  });

  const designs = [
    { levels: '50', first: '100', last: '1000000' },
    { levels: '80', first: '50', last: '250000', curve: 'power', exponent: '2.5', round: '2', format: 'json' },
    { levels: '60', first: '10', last: '5000000', curve: 'exponential', growth: '12.5', format: 'csv' },
    { levels: '99', first: '83', last: '13034431', curve: 'formula', formula: MMO, format: 'inc', name: 'Mmo' },
  ];
  for (const d of designs) {
    test(`exptable's bytes from the ends, and a link without speed or multiplier: ${JSON.stringify(d)}`, async () => {
      const page = await open('en');
      // A speed, multiplier and target typed first, then set aside by the ends.
      await fill(page, { speed: 'slow', levels: '5', multiplier: '7', target: '99' });
      assert.equal(await generate(page, { ...PLAIN, target: null, ...d }), READY_EN);
      const expected = cliTable(d).toString('latin1');
      assert.equal(await copied(page), expected);
      const p = new URLSearchParams((await page.evaluate(() => location.hash)).slice(1));
      assert.deepEqual([p.get('first'), p.get('last'), p.has('speed'), p.has('multiplier'), p.has('target')],
                       [d.first, d.last, false, false, false]);
      const again = await open('en', { hash: `#${p}` });
      assert.equal(await copied(again), expected);
      assert.ok(await again.isDisabled('#multiplier'));
      await again.context().close();
      await page.context().close();
    });
  }

  const refusals = [
    { what: 'one end alone', fields: { levels: '50', first: '100' }, field: 'last', message: 'Both ends are needed',
      en: 'Fill in the XP of both level 1 and the last level, or leave both empty.' },
    { what: 'the last end at or below the first', fields: { levels: '50', first: '500', last: '500' }, field: 'last',
      message: 'The XP of the last level is not valid',
      en: 'The last level must need more than level 1 (500): every level needs more than the one before.',
      pl: 'Ostatni level musi potrzebować więcej niż level 1 (500): każdy level potrzebuje więcej niż poprzedni.' },
    { what: 'two levels', fields: { levels: '2', first: '1', last: '10' }, field: 'levels', message: 'Wrong number of levels',
      en: 'Chosen ends need 3 levels or more: with 2 there is no level after level 1.' },
    { what: 'a last end over the limit', fields: { levels: '10', first: '1', last: '1073741825' }, field: 'last',
      message: 'The XP of the last level is not valid', en: 'Give a whole number from 2 to 1073741824, digits only, or leave it empty.' },
    { what: 'ends too close for so many levels', fields: { levels: '50', first: '100', last: '110' }, field: 'last',
      message: 'This table cannot be built',
      en: 'Level 2 would need 100 XP, no more than level 1\'s 100: a player would skip a level. Raise the XP of the last level to at least 550 or lower the number of levels.',
      pl: 'Level 2 potrzebowałby 100 expa, nie więcej niż level 1 (100): gracz przeskoczyłby level. Podnieś exp ostatniego levelu do co najmniej 550 albo zmniejsz liczbę leveli.',
      cli: true },
    { what: 'a closing entry past the limit', fields: { levels: '10', first: '1', last: '1073741824' }, field: 'last',
      message: 'This table cannot be built',
      en: 'Level 10, the closing entry, follows the curve past the last level and would need 1,328,755,507 XP, over the limit of 1,073,741,824: lower the XP of the last level.',
      cli: true },
    { what: 'a flat formula between the ends', fields: { levels: '10', first: '10', last: '100', curve: 'formula', formula: '7' },
      field: 'formula', message: 'This table cannot be built',
      en: 'The formula has the same value at level 1 and at level 9: the curve does not rise between the chosen ends.',
      pl: 'Wzór ma tę samą wartość na levelu 1 i na levelu 9: krzywa nie rośnie między wybranymi końcami.',
      cli: true },
    // Rounding lifts the last level itself over the limit: no closing entry.
    { what: 'the last level rounded over the limit', fields: { levels: '3', first: '1', last: '1073741824', curve: 'linear', round: '7' },
      field: 'last', message: 'This table cannot be built',
      en: 'Level 2 needs 1,073,742,000 XP, over the limit of 1,073,741,824: lower the XP of the last level.',
      pl: 'Level 2 potrzebuje 1 073 742 000 expa, a limit to 1 073 741 824: zmniejsz exp ostatniego levelu.',
      cli: true },
  ];
  for (const c of refusals) {
    test(`refused with the field to change: ${c.what}`, async () => {
      const page = await open('en');
      await refusedAfterTable(page, { curve: 'quadratic', first: '', last: '', ...c.fields }, c.field);
      assert.equal(await page.textContent('#message'), c.message);
      assert.equal(await page.textContent('#detail'), c.en);
      if (c.pl) {
        await page.selectOption('#lang', 'pl');
        assert.equal(await page.textContent('#detail'), polish(c.pl));
      }
      if (c.cli) {
        // exptable names the same level, values and smallest last end.
        const args = cliArgs({ ...c.fields });
        for (const n of numbers(cliRefusal(args)).filter((n) => n !== '1073741824'))
          assert.ok(numbers(c.en).includes(n), `exptable's ${n}`);
      }
      await page.context().close();
    });
  }
});

describe('hours of play', () => {
  const design = { ...PLAIN, speed: 'normal', levels: '100', multiplier: '100', curve: 'quadratic', earn: '1000 + 40*level' };

  test('the pace and the tip give exptable\'s hours, in both languages', async () => {
    const page = await open('en');
    assert.ok(await page.isHidden('#pace'), 'no earn, no pace');
    assert.equal(await generate(page, design), READY_EN);
    await plotDrawn(page);
    const rows = cliRows(design);
    const total = rows[99][2];
    assert.equal(await page.textContent('#pace'), `The whole climb: level 99 after ${hoursEn(total)} hours of play.`);
    for (const level of [0, 1, 37]) {
      const tip = await tipAt(page, level);
      const [xp, each, sum] = rows[level];
      const step = level ? `, ${(xp - rows[level - 1][0]).toLocaleString('en-US')} more than the previous level` : '';
      assert.equal(tip, `Level ${level}: ${Number(xp).toLocaleString('en-US')} XP${step}; ${hoursEn(each)} h for this level, ${hoursEn(sum)} h in all`);
    }
    await page.selectOption('#lang', 'pl');
    assert.equal(await page.textContent('#pace'), `Cała wspinaczka: level 99 po ${polish(total.replace(/\B(?=(\d{3})+\.)/g, ' ')).replace('.', ',')} godz. gry.`);
    assert.match(await page.textContent('#tip'), new RegExp(`; ${rows[37][1].replace('.', ',')} godz\\. na ten level, razem ${rows[37][2].replace('.', ',')} godz\\.$`));
    // No earn: no hours.
    await generate(page, { ...design, earn: '' });
    assert.ok(await page.isHidden('#pace'));
    assert.doesNotMatch(await tipAt(page, 3), /godz/);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('with an earn, CSV, JSON and the plot are exptable\'s', async () => {
    const page = await open('en');
    for (const format of ['csv', 'json']) {
      await generate(page, { ...design, format });
      assert.equal(await copied(page), cliTable({ ...design, format }).toString('latin1'), format);
    }
    const svg = await plotSvg(page);
    assert.match(svg, /class="hours"/);
    const file = join(tmpdir(), `exptable-web-hours-${process.pid}.svg`);
    assert.equal(reference([...cliArgs(design), '--plot', file]).status, 0);
    assert.equal(svg, readFileSync(file, 'utf8'), 'exptable\'s picture with its hours line');
    rmSync(file);
    await page.context().close();
  });

  const refusals = [
    { what: 'an earn not above 0 at a level', earn: '100 - level', levels: '200', message: ['Nie da się policzyć godzin gry', 'The hours of play cannot be worked out'],
      pl: 'Na levelu 100 zdobywa się 0 expa na godzinę, a musi to być więcej niż 0.' },
    { what: 'an earn below 0 from the start', earn: '-3', levels: '10', message: ['Nie da się policzyć godzin gry', 'The hours of play cannot be worked out'],
      pl: 'Na levelu 0 zdobywa się -3 expa na godzinę, a musi to być więcej niż 0.' },
    { what: 'an earn that cannot be read', earn: '3000 xp', levels: '10', message: ['Nie da się odczytać expa na godzinę', 'The XP per hour cannot be read'],
      pl: 'Kolumna 6: oczekiwano operatora lub końca wzoru.' },
  ];
  for (const c of refusals) {
    test(`refused, the earn marked, as exptable says: ${c.what}`, async () => {
      const page = await open('pl');
      const fields = { speed: 'normal', levels: c.levels, multiplier: '1', curve: 'quadratic', earn: c.earn };
      assert.equal(await refusedAfterTable(page, fields, 'earn'), c.message[0]);
      assert.equal(await page.textContent('#detail'), c.pl);
      await page.selectOption('#lang', 'en');
      assert.equal(await page.textContent('#message'), c.message[1]);
      assert.equal(await page.textContent('#detail'), sentence(cliRefusal([...cliArgs(fields), '--format', 'csv'])));
      await page.context().close();
    });
  }
});

describe('pinning', () => {
  const a = { ...PLAIN, speed: 'normal', levels: '60', multiplier: '100', curve: 'quadratic' };
  const b = { ...PLAIN, speed: 'normal', levels: '40', multiplier: '50', curve: 'power', exponent: '2.5' };

  test('a pinned table is drawn dashed with a legend, the tip compares, Unpin removes it', async () => {
    const page = await open('en');
    await generate(page, a);
    await plotDrawn(page);
    assert.ok(await page.isHidden('#unpin'));
    await page.click('#pin');
    assert.ok(await page.isVisible('#unpin'));
    assert.equal(await page.textContent('#pinned'), 'Compared with: Normal Exp, 60 levels, multiplier 100');
    await generate(page, b);
    const svg = await plotSvg(page);
    assert.match(svg, /class="curve compare"/);
    assert.match(svg, /<g class="legend">[^]*Normal Exp, 40 levels, multiplier 50, power 2\.5[^]*Normal Exp, 60 levels, multiplier 100</);
    const ours = cliRows(b);
    const theirs = cliRows(a);
    for (const level of [0, 5, 39]) {
      const tip = await tipAt(page, level);
      const d = ours[level][0] - theirs[level][0];
      const difference = d > 0 ? `+${d.toLocaleString('en-US')}` : d < 0 ? `\u2212${(-d).toLocaleString('en-US')}` : '0';
      assert.ok(tip.endsWith(`; pinned: ${Number(theirs[level][0]).toLocaleString('en-US')} XP, difference ${difference}`), tip);
    }
    await page.click('#unpin');
    assert.ok(await page.isHidden('#unpin'));
    assert.ok(await page.isHidden('#pinned'));
    assert.doesNotMatch(await page.innerHTML('#plot'), /compare/);
    assert.doesNotMatch(await tipAt(page, 5), /pinned/);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('pinning stays through Generate and a language switch, and no link holds it', async () => {
    const page = await open('en');
    await generate(page, a);
    await page.click('#pin');
    await generate(page, b);
    await plotDrawn(page);
    await page.selectOption('#lang', 'pl');
    assert.match(await page.innerHTML('#plot'), /class="curve compare"[^]*/);
    assert.match(await page.innerHTML('#plot'), /Normal Exp, liczba leveli: 60, mnożnik: 100/);
    assert.equal(await page.textContent('#pinned'), 'Porównanie z: Normal Exp, liczba leveli: 60, mnożnik: 100');
    assert.match(await tipAt(page, 2), /; przypięta: 1\u00a0200 expa, różnica /);
    await generate(page, { ...b, multiplier: '60' });
    assert.match(await plotSvg(page), /class="curve compare"/);
    const hash = await page.evaluate(() => location.hash);
    assert.deepEqual([...new URLSearchParams(hash.slice(1)).keys()], ['speed', 'levels', 'multiplier', 'curve', 'exponent']);
    const again = await open('pl', { hash });
    assert.doesNotMatch(await plotSvg(again), /compare/);
    assert.ok(await again.isHidden('#unpin'));
    await again.context().close();
    await page.context().close();
  });
});

describe('pasting a table', () => {
  const file = join(tmpdir(), `exptable-web-paste-${process.pid}`);
  const source = ['--speed', 'fast', '--levels', '30', '--multiplier', '7'];
  // What exptable --from makes of the same text.
  function fromCli(text, args) {
    writeFileSync(file, text);
    const r = reference(['--from', file, ...args]);
    rmSync(file);
    assert.equal(r.status, 0, r.stderr);
    return r.stdout.toString('latin1');
  }

  async function load(page, text, { format = 'pawn', name = 'LevelXP', earn = '' } = {}) {
    await page.fill('#paste', text);
    await page.selectOption('#format', format);
    if (await page.isEnabled('#name')) await page.fill('#name', name);
    await page.fill('#earn', earn);
    await page.click('#load');
    return page.textContent('#message');
  }

  const cases = [
    { what: 'a Pawn array keeps its own name', from: ['--name', 'Poziomy'], format: 'pawn', args: [] },
    { what: 'the name field renames it', from: ['--name', 'Poziomy', '--format', 'inc'], format: 'pawn', name: 'Gracz', args: ['--name', 'Gracz'] },
    { what: 'exptable\'s CSV as JSON, "curve":"imported"', from: ['--format', 'csv'], format: 'json', args: ['--format', 'json'] },
    { what: 'exptable\'s JSON as an include', from: ['--format', 'json'], format: 'inc', args: ['--format', 'inc'] },
  ];
  for (const c of cases) {
    test(`${c.what}: exptable --from's bytes, the plot and its tip`, async () => {
      const page = await open('en');
      const text = reference([...source, ...c.from]).stdout.toString('latin1');
      assert.equal(await load(page, text, c), READY_EN);
      const expected = fromCli(text, c.args);
      if (c.format === 'json') assert.match(expected, /"curve":"imported"/);
      assert.equal(await copied(page), expected);
      const svg = await plotSvg(page);
      assert.match(svg, /imported table/);
      const rows = cliRows({ speed: 'fast', levels: '30', multiplier: '7' });
      assert.match(await tipAt(page, 29), new RegExp(`^Level 29: ${Number(rows[29][0]).toLocaleString('en-US')} XP`));
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test('a pasted table takes the earn, can be pinned, and Copy link is off while it shows', async () => {
    const page = await open('en');
    const text = reference([...source, '--format', 'csv']).stdout.toString('latin1');
    await load(page, text, { earn: '250' });
    assert.ok(await page.isDisabled('#link'));
    assert.equal(await page.textContent('#link-note'), 'A link cannot hold a pasted table.');
    const total = cliRows({ speed: 'fast', levels: '30', multiplier: '7' }, ['--earn', '250'])[29][2];
    assert.equal(await page.textContent('#pace'), `The whole climb: level 29 after ${total} hours of play.`);
    await page.click('#pin');
    assert.equal(await page.textContent('#pinned'), 'Compared with: 30 levels, imported table');
    await generate(page, { ...PLAIN, speed: 'fast', levels: '30', multiplier: '8', curve: 'quadratic' });
    assert.ok(await page.isEnabled('#link'));
    assert.ok(await page.isHidden('#link-note'));
    assert.match(await plotSvg(page), /class="curve compare"/);
    assert.match(await tipAt(page, 2), /; pinned: 28 XP, difference \+4$/);
    await page.context().close();
  });

  // Each said as exptable --from says it; `pl` written out.
  const refusals = [
    { what: 'no table at all', text: 'hello there', marked: ['paste'],
      pl: 'Nie ma tu tabeli: podaj tablicę Pawn (new NAZWA[] = {0, ...}), CSV z nagłówkiem level,xp albo JSON z exptable.' },
    { what: 'an entry not above the one before', text: 'new A[] = {0, 5,\n 5, 9};', marked: ['paste'],
      pl: 'Wiersz 2, wpis 2: 5 nie jest większe od wpisu 1 (5); każdy level musi wymagać więcej niż poprzedni.' },
    { what: 'a JSON table with no xp', text: '{"levels":3}', marked: ['paste'], pl: 'Obiekt JSON nie ma tablicy "xp".' },
    { what: 'several arrays and none named', text: 'new Fast[] = {0, 1, 4};\nnew Slow[] = {0, 5, 20};', marked: ['name', 'paste'],
      pl: 'Tablic jest kilka: Fast, Slow; wybierz jedną po nazwie. Wpisz nazwę jednej z nich w polu Nazwa tablicy.',
      extra: ' Type one of their names in the Array name field.' },
  ];
  for (const c of refusals) {
    test(`refused with exptable's words: ${c.what}`, async () => {
      const page = await open('pl');
      const kept = await output(page);
      assert.equal(await load(page, c.text), 'Wklejonej tabeli nie da się użyć');
      assert.deepEqual((await marked(page)).sort(), c.marked);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'paste');
      assert.equal(await page.textContent('#detail'), c.pl);
      assert.equal(await output(page), kept);
      await page.selectOption('#lang', 'en');
      assert.equal(await page.textContent('#message'), 'The pasted table cannot be used');
      writeFileSync(file, c.text);
      assert.equal(await page.textContent('#detail'), sentence(cliRefusal(['--from', file])) + (c.extra ?? ''));
      rmSync(file);
      await page.context().close();
    });
  }

  test('of several arrays, the name field picks one', async () => {
    const page = await open('en');
    const text = 'new Fast[] = {0, 1, 4};\nnew Slow[] = {0, 5, 20};';
    assert.equal(await load(page, text, { name: 'Slow' }), READY_EN);
    assert.equal(await output(page), 'new Slow[4] = {\n0,5,20,1073741824}');
    await page.context().close();
  });
});

describe('every new state, desktop and phone, both languages', () => {
  const setups = [
    { what: 'Polish, desktop', lang: 'pl', viewport: DESKTOP, ready: MSG.ready },
    { what: 'Polish, phone', lang: 'pl', viewport: PHONE, ready: MSG.ready },
    { what: 'English, desktop', lang: 'en', viewport: DESKTOP, ready: READY_EN },
    { what: 'English, phone', lang: 'en', viewport: PHONE, ready: READY_EN },
  ];
  for (const s of setups) {
    test(`${s.what}: errors in view beside their field, axe finds nothing`, async () => {
      const page = await open(s.lang, { viewport: s.viewport });
      // A formula that cannot be read, the language's summary open.
      await page.selectOption('#curve', 'formula');
      await page.click('#formula-field summary');
      await fill(page, { levels: '50', multiplier: '1', formula: 'level^^2' });
      await page.click('#generate');
      await assertInView(page, ['formula', 'message', 'detail'], 'formula');
      assert.deepEqual(await marked(page), ['formula']);
      await assertAccessible(page, 'a formula that cannot be read');
      // Ends too close: the last end marked; the others off with their notes.
      await fill(page, { levels: '50', formula: 'level^2', first: '100', last: '110' });
      await page.click('#generate');
      await assertInView(page, ['last', 'message', 'detail'], 'ends');
      assert.deepEqual(await marked(page), ['last']);
      await assertAccessible(page, 'the ends refused, three fields off');
      // Hours, a pinned table and a tip.
      assert.equal(await generate(page, { levels: '80', first: '', last: '', multiplier: '2', formula: MMO, earn: '1000 + 40*level' }), s.ready);
      await plotDrawn(page);
      await page.click('#pin');
      await fill(page, { levels: '80', multiplier: '2', formula: 'level^2.5', earn: '1000 + 40*level' });
      await page.click('#generate');
      await plotDrawn(page);
      await tipAt(page, 3);
      assert.ok(await page.isVisible('#pace'));
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= s.viewport.width);
      await assertAccessible(page, 'hours, a pinned table and a tip');
      // A paste refused, then one loaded.
      await page.fill('#paste', 'new A[] = {0, 9, 3};');
      await page.click('#load');
      await assertInView(page, ['paste', 'message', 'detail'], 'paste');
      await assertAccessible(page, 'a paste refused');
      await page.fill('#paste', 'new A[] = {0, 9, 30};');
      await page.click('#load');
      assert.equal(await page.textContent('#message'), s.ready);
      assert.equal(await output(page), 'new A[4] = {\n0,9,30,1073741824}');
      await plotDrawn(page);
      await assertAccessible(page, 'a pasted table, pinned design, link off');
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }
});
