// The page's own features against exptable: two languages, the plot's tip,
// links that keep a design, readable errors, the curve fields.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  MSG, cliArgs, copied, downloaded, fill, generate, launch, openBlank, openPage, output, plotDrawn, plotSvg,
  reference, referenceTable,
} from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const NBSP = '\u00a0';

// The page's visible texts per language, written out here (not read from the
// core) so a broken text pipeline shows.
const TEXTS = {
  pl: {
    generate: 'Generuj Tabele', copy: 'Copy to Clipboard', download: 'Pobierz', link: 'Kopiuj link',
    'download-plot': 'Pobierz wykres (SVG)', 'label[for=levels]': 'Ile leveli', 'label[for=speed]': 'Rodzaj bicia expa',
    'label[for=curve]': 'Krzywa', 'label[for=lang]': 'Język', 'label[for=target]': 'Exp ostatniego levelu',
    '#curve option[value=power]': 'Potęgowa', '#curve option[value=exponential]': 'Wykładnicza',
    'label[for=exponent]': 'WykładnikOd 1.0 do 4.0', 'label[for=growth]': 'Wzrost na level (%)Od 1.0 do 100.0',
    'label[for=round]': 'Cyfry znacząceOd 1 do 9, puste: bez zaokrąglania',
    'label[for=semicolon]': 'Średnik na końcu tablicy (};)',
  },
  en: {
    generate: 'Generate Table', copy: 'Copy to Clipboard', download: 'Download', link: 'Copy link',
    'download-plot': 'Download plot (SVG)', 'label[for=levels]': 'Number of levels', 'label[for=speed]': 'Exp speed',
    'label[for=curve]': 'Curve', 'label[for=lang]': 'Language', 'label[for=target]': 'XP of the last level',
    '#curve option[value=power]': 'Power', '#curve option[value=exponential]': 'Exponential',
    'label[for=exponent]': 'Exponent1.0 to 4.0', 'label[for=growth]': 'Growth per level (%)1.0 to 100.0',
    'label[for=round]': 'Significant digits1 to 9, empty: no rounding',
    'label[for=semicolon]': 'Semicolon after the array (};)',
  },
};
const MSG_EN = {
  noSpeed: 'You have not chosen an exp speed!',
  badLevels: 'Wrong number of levels',
  overLimit: 'An error occurred (lower the number of levels, choose another multiplier or change the exp speed)',
  ready: 'Copy the table now with the right mouse button or with the Copy to Clipboard button',
};

async function textsOf(page, lang) {
  const seen = {};
  for (const key of Object.keys(TEXTS[lang]))
    seen[key] = await page.$eval(/^[a-z-]+$/.test(key) ? `#${key}` : key, (el) => el.textContent);
  return seen;
}

// exptable's rows for the same form, from its CSV.
function referenceRows(fields) {
  const r = reference(cliArgs({ ...fields, format: 'csv' }));
  assert.equal(r.status, 0, r.stderr);
  return r.stdout.toString().trim().split('\r\n').slice(1).map((line) => Number(line.split(',')[1]));
}

// The tip as numbers: level, XP, step (either language's grouping).
async function tipNumbers(page) {
  const text = await page.textContent('#tip');
  const numbers = text.match(/\d[\d,\u00a0]*/g).map((n) => Number(n.replace(/[,\u00a0]/g, '')));
  // Level 0 says its points alone: there is no previous level.
  return { text, level: numbers[0], xp: numbers[1], step: numbers[0] === 0 ? 0 : numbers[2] };
}

describe('two languages', () => {
  const cases = [
    { what: 'a Polish browser', locale: 'pl-PL', lang: 'pl' },
    { what: 'an English browser', locale: 'en-US', lang: 'en' },
    { what: 'a German browser gets English', locale: 'de-DE', lang: 'en' },
    { what: '?lang=pl in an English browser', locale: 'en-GB', query: '?lang=pl', lang: 'pl' },
    { what: '?lang=en in a Polish browser', locale: 'pl-PL', query: '?lang=en', lang: 'en' },
  ];
  for (const c of cases) {
    test(`first load in ${c.what}`, async () => {
      const page = await openPage(browser, { locale: c.locale, query: c.query ?? '' });
      assert.equal(await page.getAttribute('html', 'lang'), c.lang);
      assert.equal(await page.inputValue('#lang'), c.lang);
      assert.deepEqual(await textsOf(page, c.lang), TEXTS[c.lang]);
      // ?lang leaves the first table in place.
      assert.equal(await page.textContent('#message'), c.lang === 'pl' ? MSG.ready : MSG_EN.ready);
      assert.equal(await output(page), referenceTable('normal', '100', '100').toString('latin1'));
      const blank = await openBlank(browser, { locale: c.locale, query: c.query ?? '' });
      assert.equal(await blank.textContent('#message'), c.lang === 'pl' ? MSG.noSpeed : MSG_EN.noSpeed);
      await blank.context().close();
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test('the switch keeps the inputs and the table and shows the message, detail, note and plot anew', async () => {
    const page = await openPage(browser, { locale: 'pl-PL' });
    const fields = { speed: 'slow', levels: '32768', multiplier: '0', format: 'csv' };
    assert.equal(await generate(page, fields), MSG.ready);
    const table = await output(page);
    assert.match(await page.textContent('#note'), /^Pole pokazuje/);
    assert.match(await plotSvg(page), /liczba leveli: 32\u00a0768, mnożnik: 0/);
    // (The format stays: a new one would apply to the table on screen at once;
    // the levels too, as every change makes its table.)
    await generate(page, { speed: 'slow', levels: '32768', multiplier: '100000', format: 'csv' });
    assert.equal(await page.textContent('#message'), MSG.overLimit);
    assert.match(await page.textContent('#detail'), /^Level 47 potrzebuje 1\u00a0104\u00a0500\u00a0000 expa/);
    await page.selectOption('#lang', 'en');
    assert.equal(await page.getAttribute('html', 'lang'), 'en');
    assert.equal(await page.textContent('#message'), MSG_EN.overLimit);
    assert.match(await page.textContent('#detail'), /^Level 47 needs 1,104,500,000 XP/);
    assert.equal(await page.textContent('#previous'), 'Previous table (the new one failed)');
    assert.match(await page.textContent('#note'), /^The field shows only the start of the table \(\d+ KB of [\d.]+ [KM]B\); Copy to Clipboard and Download give the whole table\.$/);
    assert.equal(await output(page), table);
    assert.deepEqual([await page.inputValue('#levels'), await page.inputValue('#multiplier')], ['32768', '100000']);
    const svg = await plotSvg(page);
    assert.match(svg, /Slow Exp, 32,768 levels, multiplier 0/);
    assert.match(await page.getAttribute('#plot svg', 'aria-label'), /32,768 levels.*last level 32,767: 0 XP/);
    // Remembered for the next visit, whatever the browser prefers.
    await page.reload();
    await page.waitForSelector('html[data-ready=true]');
    assert.equal(await page.getAttribute('html', 'lang'), 'en');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('a refused storage does not stop the page', async () => {
    const context = await browser.newContext({ locale: 'pl-PL' });
    await context.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('denied', 'SecurityError'); } });
    });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const { pageUrl } = await import('./harness.mjs');
    await page.goto(pageUrl);
    await page.waitForSelector('html[data-ready=true]');
    await page.selectOption('#lang', 'en');
    assert.equal(await page.textContent('#generate'), 'Generate Table');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('the plot answers', () => {
  // Levels to point at; on the sampled tables the pointer lands near them,
  // and the tip must give that level's exact values from the table.
  const cases = [
    { what: 'a small table', fields: { speed: 'normal', levels: '30', multiplier: '7' }, at: [0, 1, 15, 29] },
    { what: 'the largest Fast table (sampled)', fields: { speed: 'fast', levels: '32768', multiplier: '1' }, at: [0, 5000, 12345, 32767] },
    { what: 'a sampled power curve with rounding', fields: { speed: 'slow', levels: '3000', multiplier: '3', curve: 'power', exponent: '1.7', round: '3' }, at: [1, 777, 2999] },
    { what: 'an exponential curve', fields: { speed: 'normal', levels: '120', multiplier: '4', curve: 'exponential', growth: '12.5' }, at: [0, 60, 119] },
  ];
  for (const lang of ['en', 'pl']) {
    for (const c of cases) {
      test(`${lang}: pointing at ${c.what} shows the table's own values`, async () => {
        const page = await openPage(browser, { locale: lang === 'pl' ? 'pl-PL' : 'en-US' });
        assert.equal(await generate(page, c.fields), lang === 'pl' ? MSG.ready : MSG_EN.ready);
        await plotDrawn(page);
        const rows = referenceRows(c.fields);
        const levels = Number(c.fields.levels);
        for (const level of c.at) {
          // The level's x from the SVG's own x labels, then to the screen.
          await page.locator('#plot').scrollIntoViewIfNeeded();
          const point = await page.evaluate((want) => {
            const svg = document.querySelector('#plot svg');
            const ticks = [...svg.querySelectorAll('.x-labels text')]
              .map((t) => ({ v: Number(t.textContent.replace(/\D/g, '')), x: Number(t.getAttribute('x')) }));
            const a = ticks[0];
            const b = ticks[ticks.length - 1];
            const m = svg.getScreenCTM();
            const p = new DOMPoint(a.x + (want - a.v) * (b.x - a.x) / (b.v - a.v), 200).matrixTransform(m);
            return { x: p.x, y: p.y, perPixel: (b.v - a.v) / ((b.x - a.x) * m.a) };
          }, level);
          await page.mouse.move(point.x - 3, point.y);
          await page.mouse.move(point.x, point.y);
          const tip = await tipNumbers(page);
          assert.ok(Math.abs(tip.level - level) <= Math.max(1, Math.ceil(point.perPixel)), `near ${level}: ${tip.text}`);
          assert.ok(tip.level >= 0 && tip.level < levels);
          assert.equal(tip.xp, rows[tip.level], tip.text);
          assert.equal(tip.step, tip.level > 0 ? rows[tip.level] - rows[tip.level - 1] : 0, tip.text);
          if (tip.level === 0) assert.equal(tip.text, lang === 'pl' ? `Level 0: ${rows[0]} expa` : `Level 0: ${rows[0]} XP`);
          else if (lang === 'pl') assert.match(tip.text, /^Level \d[\d\u00a0]*: \d[\d\u00a0]* expa, o \d[\d\u00a0]* więcej niż poprzedni$/);
          else assert.match(tip.text, /^Level [\d,]+: [\d,]+ XP, [\d,]+ more than the previous level$/);
          if (tip.xp >= 1000) assert.ok(tip.text.includes(lang === 'pl' ? NBSP : ','), 'grouped');
        }
        assert.deepEqual(page.errors, []);
        await page.context().close();
      });
    }
  }

  test('a touch on the plot shows the tip', async () => {
    const page = await openPage(browser, { locale: 'en-US', hasTouch: true, viewport: { width: 360, height: 740 } });
    const fields = { speed: 'normal', levels: '30', multiplier: '7' };
    await generate(page, fields);
    await plotDrawn(page);
    await page.locator('#plot').scrollIntoViewIfNeeded();
    const box = await page.locator('#plot svg').boundingBox();
    await page.touchscreen.tap(box.x + box.width * 0.6, box.y + box.height / 2);
    const tip = await tipNumbers(page);
    assert.equal(tip.xp, referenceRows(fields)[tip.level]);
    await page.context().close();
  });

  test('the arrow keys walk the plot when it has focus, with a visible focus ring', async () => {
    const page = await openPage(browser, { locale: 'en-US' });
    const fields = { speed: 'fast', levels: '32768', multiplier: '1' };
    await generate(page, fields);
    await plotDrawn(page);
    const rows = referenceRows(fields);
    await page.focus('#link');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'plot');
    assert.notEqual(await page.$eval('#plot', (el) => getComputedStyle(el).outlineStyle), 'none');
    const route = [['ArrowRight', (l) => l === 0], ['Home', (l) => l === 0], ['ArrowRight', (l) => l > 0 && l < 200],
                   ['ArrowRight', null], ['ArrowLeft', null], ['PageUp', null], ['End', (l) => l === 32767],
                   ['ArrowRight', (l) => l === 32767], ['ArrowLeft', (l) => l < 32767]];
    let last = -1;
    for (const [key, check] of route) {
      await page.keyboard.press(key);
      const tip = await tipNumbers(page);
      if (check) assert.ok(check(tip.level), `${key}: ${tip.text}`);
      if (key === 'ArrowLeft' && last > 0) assert.ok(tip.level < last, key);
      if (key === 'PageUp') assert.ok(tip.level > last, key);
      assert.equal(tip.xp, rows[tip.level], tip.text);
      assert.equal(tip.step, tip.level > 0 ? rows[tip.level] - rows[tip.level - 1] : 0);
      last = tip.level;
    }
    // A small table moves one level a key.
    await generate(page, { speed: 'normal', levels: '10', multiplier: '100' });
    await plotDrawn(page);
    await page.focus('#plot');
    for (const [key, level] of [['Home', 0], ['ArrowRight', 1], ['ArrowUp', 2], ['ArrowDown', 1], ['End', 9]]) {
      await page.keyboard.press(key);
      assert.equal((await tipNumbers(page)).level, level, key);
    }
    await page.context().close();
  });

  test('the picture names the curve and its last level\'s XP, and is drawn for its room', async () => {
    const page = await openPage(browser, { locale: 'en-US' });
    await generate(page, { speed: 'normal', levels: '100', multiplier: '50', curve: 'power', exponent: '2.5' });
    await plotDrawn(page);
    assert.equal(await page.getAttribute('#plot svg', 'role'), 'img');
    const label = await page.getAttribute('#plot svg', 'aria-label');
    const rows = referenceRows({ speed: 'normal', levels: '100', multiplier: '50', curve: 'power', exponent: '2.5' });
    assert.ok(label.includes('power 2.5') && label.includes(rows[99].toLocaleString('en-US')), label);
    assert.equal(await page.getAttribute('#plot svg', 'width'), '720');
    await page.setViewportSize({ width: 420, height: 800 });
    await page.waitForFunction(() => document.querySelector('#plot svg').getAttribute('width') !== '720');
    const width = Number(await page.getAttribute('#plot svg', 'width'));
    const room = await page.$eval('#figure', (f) => f.parentElement.clientWidth);
    assert.ok(width <= room && width >= room - 4, `${width} for ${room}`);
    await page.context().close();
  });
});

describe('links that keep a design', () => {
  const designs = [
    { speed: 'normal', levels: '100', multiplier: '50' },
    { speed: 'fast', levels: '40', multiplier: '3', curve: 'power', exponent: '2.5', round: '3', format: 'inc', name: 'Gracz_XP' },
    { speed: 'slow', levels: '60', multiplier: '2', curve: 'exponential', growth: '7.5', format: 'json' },
    { speed: 'normal', levels: '50', multiplier: '', curve: 'linear', target: '1000000', format: 'csv' },
    { speed: 'fast', levels: '25', multiplier: '9', name: 'zaż ółć&x=1#y' },  // a refused name round-trips too
  ];
  const ids = ['speed', 'levels', 'multiplier', 'curve', 'exponent', 'growth', 'round', 'target', 'format', 'name'];
  const values = (page) => page.evaluate((list) => Object.fromEntries(list.map((id) => [id, document.getElementById(id).value])), ids);

  for (const d of designs) {
    test(`a link reopens ${JSON.stringify(d)}`, async () => {
      // No first table to keep: a refused design leaves the field empty.
      const page = await openBlank(browser);
      await generate(page, d);
      const first = { values: await values(page), text: await output(page), message: await page.textContent('#message') };
      const hash = await page.evaluate(() => location.hash);
      assert.match(hash, /^#speed=\w+&levels=/);
      const again = await openPage(browser, { hash });
      assert.deepEqual(await values(again), first.values);
      // A refused design opens with no table; the page it came from keeps
      // the last table its fields made on the way.
      assert.equal(await output(again), first.message === MSG.ready ? first.text : '');
      assert.equal(await again.textContent('#message'), first.message);
      assert.deepEqual(again.errors, []);
      await again.context().close();
      await page.context().close();
    });
  }

  test('Generate replaces the address instead of adding history; Copy link copies it and says so', async () => {
    const page = await openPage(browser);
    const length = await page.evaluate(() => history.length);
    for (const levels of ['5', '6', '7']) await generate(page, { speed: 'fast', levels, multiplier: '2' });
    assert.equal(await page.evaluate(() => history.length), length);
    assert.match(await page.evaluate(() => location.hash), /levels=7/);
    await page.click('#link');
    // Opened from a file, so the link says where it opens.
    await page.waitForFunction(() => document.getElementById('copied').textContent.startsWith('Skopiowano.'));
    assert.match(await page.textContent('#copied'), /otworzy się tylko na tym komputerze/);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await page.evaluate(() => location.href));
    await page.context().close();
  });

  const bad = [
    { hash: '#speed=turbo&levels=10&multiplier=1', message: MSG.noSpeed, field: 'speed' },
    { hash: '#speed=fast&levels=abc&multiplier=1', message: MSG.badLevels, field: 'levels', value: 'abc' },
    { hash: '#speed=fast&levels=10&multiplier=-1', message: MSG.badMultiplier, field: 'multiplier' },
    { hash: '#speed=fast&levels=10&multiplier=1&curve=cubic', message: 'Nie ma takiej krzywej', field: 'curve' },
    { hash: '#speed=fast&levels=10&multiplier=1&curve=power&exponent=9', message: 'Niepoprawny wykładnik', field: 'exponent' },
    { hash: '#speed=fast&levels=10&multiplier=1&curve=exponential&growth=0.5', message: 'Niepoprawny wzrost', field: 'growth' },
    { hash: '#speed=fast&levels=10&multiplier=1&round=0', message: 'Niepoprawna liczba cyfr', field: 'round' },
    { hash: '#speed=fast&levels=10&target=0', message: 'Niepoprawny cel', field: 'target' },
    { hash: '#speed=fast&levels=10&multiplier=1&format=xml', message: 'Nie ma takiego formatu', field: 'format' },
    { hash: '#speed=fast&levels=10&multiplier=1&name=1abc', message: MSG.badName, field: 'name' },
    { hash: '#speed=fast&levels=100000&multiplier=1', message: MSG.overLimit, field: 'levels' },
    // A link that names no speed means Normal, as exptable does: the first
    // faulty field is the one named.
    { hash: '#levels=%E0%A4%A&x=%ZZ', message: MSG.badLevels, field: 'levels' },
    { hash: '#levels=abc', message: MSG.badLevels, field: 'levels', value: 'abc' },
    { hash: '#unknown=1&other', message: MSG.ready, first: true },
    { hash: '#' + 'levels=9&'.repeat(2000), message: MSG.badMultiplier, field: 'multiplier' },
  ];
  for (const c of bad) {
    test(`a bad link fills what it can: ${c.hash.slice(0, 60)}`, async () => {
      const page = await openPage(browser, { hash: c.hash });
      assert.equal(await page.textContent('#message'), c.message);
      if (c.field) {
        assert.equal(await page.getAttribute(`#${c.field}`, 'aria-invalid'), 'true');
        assert.equal(await page.evaluate(() => document.activeElement.id), c.field);
      }
      if (c.value) assert.equal(await page.inputValue(`#${c.field}`), c.value);
      // An address that names no field is a first visit: its table shows.
      if (c.first) {
        assert.equal(await output(page), referenceTable('normal', '100', '100').toString('latin1'));
      } else {
        assert.equal(await output(page), '');
        assert.ok(await page.isHidden('#figure'));
      }
      // The page goes on: a good table after it.
      await page.fill('#name', 'LevelXP');
      assert.equal(await generate(page, { speed: 'fast', levels: '3', multiplier: '10', curve: 'quadratic', round: '', target: '', format: 'pawn' }), MSG.ready);
      assert.equal(await output(page), 'new LevelXP[4] = {\n0,10,40,1073741824}');
      assert.equal(await page.$$eval('[aria-invalid]', (l) => l.length), 0, 'marks cleared by a success');
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }
});

describe('the name for JSON and CSV', () => {
  for (const format of ['json', 'csv']) {
    test(`${format}: the name is not used, not checked, and the field says so`, async () => {
      const page = await openPage(browser);
      await page.fill('#name', 'new');  // a Pawn keyword: refused for pawn
      assert.equal(await generate(page, { speed: 'slow', levels: '9', multiplier: '9', format: 'pawn' }), MSG.badName);
      await page.selectOption('#format', format);
      assert.ok(await page.isDisabled('#name'));
      assert.ok(await page.isVisible('#name-note'));
      assert.equal(await page.textContent('#name-note'), 'Nieużywana w formatach json i csv');
      assert.equal(await generate(page, { speed: 'slow', levels: '9', multiplier: '9' }), MSG.ready);
      const expected = referenceTable('slow', '9', '9', ['--format', format]);
      assert.equal(await output(page), expected.toString('latin1').replace(/\r\n/g, '\n'));
      assert.equal((await downloaded(page)).name, `levelxp.${format}`);
      await page.selectOption('#format', 'inc');
      assert.ok(await page.isEnabled('#name'));
      assert.ok(await page.isHidden('#name-note'));
      assert.equal(await generate(page, { speed: 'slow', levels: '9', multiplier: '9' }), MSG.badName);
      await page.context().close();
    });
  }
});

describe('errors a person can read', () => {
  // Each case: the form, the window's message, the field marked, the detail
  // line in both languages (and, for the table's failures, exptable's numbers).
  const cases = [
    {
      what: 'a table over the limit', fields: { speed: 'slow', levels: '100', multiplier: '100000' },
      message: MSG.overLimit, field: 'multiplier',
      pl: 'Level 47 potrzebuje 1 104 500 000 expa, a limit to 1 073 741 824. Największy mnożnik przy tej liczbie leveli: 21474; największa liczba leveli przy tym mnożniku: 46.',
      en: 'Level 47 needs 1,104,500,000 XP, over the limit of 1,073,741,824. The largest multiplier for these levels is 21474; the most levels for this multiplier is 46.',
      cli: /at level (\d+) \(value (\d+)\); lower --levels to at most (\d+), or lower --multiplier to at most (\d+)/,
    },
    {
      what: 'the closing entry over the limit', fields: { speed: 'slow', levels: '47', multiplier: '100000' },
      message: MSG.overLimit, field: 'multiplier',
      en: 'Level 47 needs 1,104,500,000 XP, over the limit of 1,073,741,824. The largest multiplier for these levels is 97215; the most levels for this multiplier is 46. That is the closing entry: the table writes it as 1,073,741,824, but what level 47 would need must stay within the limit too.',
      pl: /^Level 47 potrzebuje .* To wpis zamykający: tabela zapisuje go jako 1.073.741.824, ale to, czego potrzebowałby level 47, też musi zmieścić się w limicie\.$/,
      cli: /at level (\d+), the closing entry \(value (\d+)\): .*; lower --levels to at most (\d+), or lower --multiplier to at most (\d+)$/,
    },
    {
      what: 'a power curve over the limit', fields: { speed: 'fast', levels: '5000', multiplier: '10', curve: 'power', exponent: '2.5' },
      message: MSG.overLimit, field: 'levels',
      en: /^Level 1631 needs 1,074,323,072 XP, over the limit of 1,073,741,824\. The most levels for this multiplier is 1630; with these levels even multiplier 1 breaks the limit\.$/,
      pl: /^Level 1631 potrzebuje .*Największa liczba leveli przy tym mnożniku: 1630; przy tej liczbie leveli już mnożnik 1 przekracza limit\.$/,
      cli: /at level (\d+) \(value (\d+)\); lower --levels to at most (\d+)$/,
    },
    {
      // No count of levels passes with this multiplier: never "at most 0 levels".
      what: 'a multiplier too large for any levels', fields: { speed: 'slow', levels: '1', multiplier: '858993460' },
      message: MSG.overLimit, field: 'multiplier',
      pl: 'Level 1 potrzebuje 4 294 967 300 expa, a limit to 1 073 741 824. Największy mnożnik przy tej liczbie leveli: 214748364; przy tym mnożniku już 1 level to za dużo. To wpis zamykający: tabela zapisuje go jako 1 073 741 824, ale to, czego potrzebowałby level 1, też musi zmieścić się w limicie.',
      en: /^Level 1 needs 4,294,967,300 XP, over the limit of 1,073,741,824\. The largest multiplier for these levels is 214748364; with this multiplier even 1 level is too many\. That is the closing entry/,
    },
    {
      what: 'too many levels and too large a multiplier', fields: { speed: 'fast', levels: '100000', multiplier: '2000000000' },
      message: MSG.overLimit, field: 'levels', also: 'multiplier',
      pl: 'Level 1 potrzebuje 2 000 000 000 expa, a limit to 1 073 741 824. Przy tej liczbie leveli już mnożnik 1 przekracza limit, a przy tym mnożniku już 1 level to za dużo: zmień oba pola (przy mnożniku 1 przejdzie najwyżej 32768 leveli).',
      en: 'Level 1 needs 2,000,000,000 XP, over the limit of 1,073,741,824. With these levels even multiplier 1 breaks the limit, and with this multiplier even 1 level is too many: change both (with multiplier 1, at most 32768 levels pass).',
      cli: /at level (\d+) \(value (\d+)\); lower both --levels and --multiplier \(with --multiplier 1, at most (\d+) levels pass\)$/,
    },
    {
      what: 'a table over the text budget', fields: { speed: 'fast', levels: '17000000', multiplier: '0' },
      message: MSG.tooLarge, field: 'levels',
      en: /^The table would take 34,850,037 bytes, more than the 32 MiB this page builds; at most 16367998 levels fit\.$/,
      pl: 'Tabela zajęłaby 34 850 037 B, a ta strona buduje najwyżej 32 MiB; największa liczba leveli, która się zmieści: 16367998.',
      cli: /would take (\d+) bytes.*at most (\d+)$/,
    },
    {
      what: 'letters for levels', fields: { speed: 'fast', levels: '1e3', multiplier: '1' }, message: MSG.badLevels, field: 'levels',
      pl: 'Podaj liczbę całkowitą od 0 do 2147483647, same cyfry.', en: 'Give a whole number from 0 to 2147483647, digits only.',
    },
    {
      what: 'an exponent out of range', fields: { speed: 'fast', levels: '10', multiplier: '1', curve: 'power', exponent: '4.1' },
      message: 'Niepoprawny wykładnik', field: 'exponent',
      pl: 'Podaj liczbę od 1.0 do 4.0, najwyżej dwie cyfry po kropce.', en: 'Give a number from 1.0 to 4.0, with at most two digits after the point.',
    },
    {
      what: 'a growth with three decimals', fields: { speed: 'fast', levels: '10', multiplier: '1', curve: 'exponential', growth: '2.255' },
      message: 'Niepoprawny wzrost', field: 'growth', en: 'Give a number from 1.0 to 100.0, with at most two digits after the point.',
    },
    {
      what: 'ten significant digits', fields: { speed: 'fast', levels: '10', multiplier: '1', round: '10' },
      message: 'Niepoprawna liczba cyfr', field: 'round', en: 'Give a whole number from 1 to 9, digits only, or leave it empty.',
    },
    {
      what: 'a target above the limit', fields: { speed: 'fast', levels: '10', target: '1073741825' },
      message: 'Niepoprawny cel', field: 'target', en: 'Give a whole number from 1 to 1073741824, digits only, or leave it empty.',
    },
    {
      what: 'a target for one level', fields: { speed: 'fast', levels: '1', target: '100' },
      message: 'Tego celu nie da się osiągnąć', field: 'target',
      en: 'A target needs at least 2 levels: with fewer, the last level is level 0, which always needs 0 XP.',
    },
    {
      what: 'a target below multiplier 1', fields: { speed: 'fast', levels: '100', target: '5' },
      message: 'Tego celu nie da się osiągnąć', field: 'target',
      pl: 'Już mnożnik 1 daje 9 801 expa na ostatnim levelu, więcej niż cel (5).',
      en: 'Even multiplier 1 gives 9,801 XP at the last level, more than the target 5.',
    },
    {
      what: 'a target with too many levels', fields: { speed: 'fast', levels: '40000', target: '1000000' },
      message: 'Tego celu nie da się osiągnąć', field: 'target',
      en: 'Even multiplier 1 breaks the limit with 40000 levels; at most 32768 levels pass.',
    },
    {
      what: 'a name too long for an include', fields: { speed: 'fast', levels: '10', multiplier: '1', format: 'inc', name: 'a'.repeat(19) },
      message: MSG.badName, field: 'name', en: `At most 18 characters for inc: the function ${'a'.repeat(19)}_LevelsGained must fit in 31.`,
    },
    {
      what: 'a name a gamemode breaks on', fields: { speed: 'fast', levels: '10', multiplier: '1', format: 'inc', name: 'string' },
      message: MSG.badName, field: 'name',
      en: 'The stock gamemodes bare, grandlarc, lvdm use string for their own variables: warning 219 ("shadows a variable"), an error under -E.',
    },
  ];

  for (const c of cases) {
    test(c.what, async () => {
      const page = await openPage(browser);
      assert.equal(await generate(page, { speed: 'normal', levels: '10', multiplier: '100' }), MSG.ready);
      // A new format or name applies to the table on screen at once: the
      // table kept is the one shown when Generate is pressed.
      await fill(page, { round: '', target: '', ...c.fields });
      const kept = await output(page);
      await page.focus('#generate');
      assert.equal(await generate(page, { round: '', target: '', ...c.fields }), c.message);
      assert.equal(await page.getAttribute('#outcome', 'role'), 'alert');
      assert.ok(await page.$eval('#outcome', (el) => el.classList.contains('error')));
      // Its own look: not the success's blue bar.
      const look = await page.$eval('#outcome', (el) => getComputedStyle(el).borderLeftColor);
      assert.notEqual(look, 'rgb(31, 95, 168)');
      // Only the fields to change are marked; the first has the focus.
      assert.deepEqual(await page.$$eval('[aria-invalid=true]', (l) => l.map((el) => el.id)),
                       ['speed', 'levels', 'multiplier', 'exponent', 'growth', 'round', 'target', 'name']
                         .filter((id) => id === c.field || id === c.also));
      assert.equal(await page.evaluate(() => document.activeElement.id), c.field);
      assert.ok(await page.isVisible('#previous'));
      assert.equal(await page.textContent('#previous'), 'Poprzednia tabela (nowej nie udało się utworzyć)');
      assert.equal(await output(page), kept);
      const detail = { pl: await page.textContent('#detail') };
      assert.ok(await page.isVisible('#detail'));
      await page.selectOption('#lang', 'en');
      detail.en = await page.textContent('#detail');
      for (const lang of ['pl', 'en']) {
        // Polish groups digits with no-break spaces.
        const want = lang === 'pl' && typeof c[lang] === 'string' ? c[lang].replace(/(?<=\d) (?=\d{3}\b)/g, NBSP) : c[lang];
        if (typeof want === 'string') assert.equal(detail[lang], want, lang);
        else if (want) assert.match(detail[lang], want, lang);
      }
      if (c.cli) {
        const r = reference(cliArgs({ ...c.fields }));
        assert.equal(r.status, 1);
        const theirs = r.stderr.trim().match(c.cli).slice(1);
        const ours = detail.en.match(/\d[\d,]*/g).map((n) => n.replace(/,/g, ''));
        for (const n of theirs) assert.ok(ours.includes(n), `exptable's ${n} in "${detail.en}"`);
      }
      // A success clears the marks and the label.
      await page.selectOption('#curve', 'quadratic');
      await page.selectOption('#format', 'pawn');
      await page.fill('#name', 'LevelXP');
      assert.equal(await generate(page, { speed: 'fast', levels: '3', multiplier: '10', round: '', target: '' }), MSG_EN.ready);
      assert.equal(await page.$$eval('[aria-invalid]', (l) => l.length), 0);
      assert.ok(await page.isHidden('#previous'));
      assert.ok(await page.isHidden('#detail'));
      assert.equal(await page.getAttribute('#outcome', 'role'), 'status');
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test('before any table: no plot, no note, no "previous table"; an error still marks its field', async () => {
    const page = await openBlank(browser);
    for (const id of ['figure', 'plot', 'note', 'previous', 'download-plot'])
      assert.ok(await page.isHidden(`#${id}`), id);
    assert.deepEqual(await page.$eval('#plot', (el) => [el.offsetWidth, el.offsetHeight]), [0, 0]);
    await generate(page, { speed: 'fast', levels: 'x', multiplier: '1' });
    assert.ok(await page.isHidden('#previous'), 'no table to call previous');
    assert.ok(await page.isHidden('#figure'));
    assert.equal(await page.getAttribute('#levels', 'aria-invalid'), 'true');
    await page.context().close();
  });
});

describe('copy and download', () => {
  for (const [locale, word] of [['pl-PL', 'Skopiowano'], ['en-US', 'Copied']]) {
    test(`a successful copy says "${word}"`, async () => {
      const page = await openPage(browser, { locale });
      assert.ok(await page.isHidden('#copied'));
      await generate(page, { speed: 'fast', levels: '3', multiplier: '10' });
      assert.equal(await copied(page), 'new LevelXP[4] = {\n0,10,40,1073741824}');
      assert.equal(await page.textContent('#copied'), word);
      assert.ok(await page.isVisible('#copied'));
      await page.context().close();
    });
  }

  test('Download plot saves the picture on screen as an SVG file', async () => {
    const page = await openPage(browser, { locale: 'en-US' });
    const fields = { speed: 'slow', levels: '200', multiplier: '4', curve: 'exponential', growth: '3.5', round: '2' };
    await generate(page, fields);
    const svg = await plotSvg(page);
    assert.equal(page.lastPlotName, 'levelxp.svg');
    const file = `/tmp/exptable-web-curve-${process.pid}.svg`;
    assert.equal(reference([...cliArgs(fields), '--plot', file]).status, 0);
    const { readFileSync, rmSync } = await import('node:fs');
    assert.equal(svg, readFileSync(file, 'utf8'), 'exptable\'s picture, at the same width');
    rmSync(file);
    await page.fill('#name', 'Gracz');
    await generate(page, fields);
    await plotSvg(page);
    assert.equal(page.lastPlotName, 'gracz.svg');
    await page.context().close();
  });
});

describe('the curve fields', () => {
  test('exponent and growth show for their curve only', async () => {
    const page = await openPage(browser);
    for (const [curve, shown] of [['quadratic', []], ['linear', []], ['power', ['exponent']], ['exponential', ['growth']]]) {
      await page.selectOption('#curve', curve);
      for (const id of ['exponent', 'growth'])
        assert.equal(await page.isVisible(`#${id}`), shown.includes(id), `${curve}: ${id}`);
    }
    await page.context().close();
  });

  const tables = [
    { speed: 'normal', levels: '100', multiplier: '7', curve: 'quadratic', round: '2' },
    { speed: 'fast', levels: '500', multiplier: '13', curve: 'linear' },
    { speed: 'slow', levels: '300', multiplier: '2', curve: 'power', exponent: '2.7' },
    // Rounded levels stay apart: with one digit, 82 levels pass.
    { speed: 'fast', levels: '80', multiplier: '1', curve: 'power', exponent: '1.0', round: '1', format: 'json' },
    { speed: 'normal', levels: '150', multiplier: '1', curve: 'exponential', growth: '10.0' },
    { speed: 'slow', levels: '40', multiplier: '9', curve: 'exponential', growth: '33.3', round: '4', format: 'inc', name: 'Krzywa' },
    { speed: 'fast', levels: '25', multiplier: '1', curve: 'exponential', growth: '100.0', format: 'csv' },
  ];
  for (const t of tables) {
    test(`a table equal to exptable's bytes: ${JSON.stringify(t)}`, async () => {
      const page = await openPage(browser);
      assert.equal(await generate(page, t), MSG.ready);
      const r = reference(cliArgs(t));
      assert.equal(r.status, 0, r.stderr);
      assert.equal(await copied(page), r.stdout.toString('latin1'));
      assert.ok((await downloaded(page)).bytes.equals(r.stdout));
      await page.context().close();
    });
  }

  const targets = [
    { speed: 'normal', levels: '50', target: '1000000' },
    { speed: 'fast', levels: '100', target: '5000000', curve: 'power', exponent: '3.0' },
    { speed: 'slow', levels: '80', target: '123456789', curve: 'exponential', growth: '5.0', round: '3' },
    { speed: 'fast', levels: '2', target: '1' },
  ];
  for (const t of targets) {
    test(`a target fills the multiplier with exptable's choice: ${JSON.stringify(t)}`, async () => {
      const page = await openPage(browser);
      assert.equal(await generate(page, { multiplier: 'not used', ...t }), MSG.ready);
      const r = reference(cliArgs(t));
      assert.equal(r.status, 0, r.stderr);
      const chosen = r.stderr.match(/exptable: multiplier (\d+)/)[1];
      assert.equal(await page.inputValue('#multiplier'), chosen);
      assert.equal(await copied(page), r.stdout.toString('latin1'));
      await page.context().close();
    });
  }

  // The checks' order: speed, levels, multiplier (not with a target), curve
  // parameters, round, target, name, then the table.
  const order = [
    { fields: { speed: 'fast', levels: 'x', multiplier: 'y', curve: 'power', exponent: '0' }, message: MSG.badLevels },
    { fields: { speed: 'fast', levels: '10', multiplier: 'y', curve: 'power', exponent: '0' }, message: MSG.badMultiplier },
    { fields: { speed: 'fast', levels: '10', multiplier: 'y', target: '1000', curve: 'power', exponent: '0' }, message: 'Niepoprawny wykładnik' },
    { fields: { speed: 'fast', levels: '10', multiplier: '1', curve: 'power', exponent: '0', round: '0' }, message: 'Niepoprawny wykładnik' },
    { fields: { speed: 'fast', levels: '10', multiplier: '1', curve: 'linear', exponent: '0', round: '0' }, message: 'Niepoprawna liczba cyfr' },
    { fields: { speed: 'fast', levels: '10', multiplier: '1', round: 'x', target: 'y' }, message: 'Niepoprawna liczba cyfr' },
    { fields: { speed: 'fast', levels: '10', multiplier: '1', target: 'y', name: '9' }, message: 'Niepoprawny cel' },
    { fields: { speed: 'fast', levels: '100000', multiplier: '1', name: '9' }, message: MSG.badName },
    { fields: { speed: 'fast', levels: '100000', multiplier: '1', round: '3' }, message: MSG.overLimit },
  ];
  for (const c of order) {
    test(`checked in order: ${JSON.stringify(c.fields)}`, async () => {
      const page = await openPage(browser);
      assert.equal(await generate(page, { round: '', target: '', name: 'LevelXP', ...c.fields }), c.message);
      await page.context().close();
    });
  }
});

describe('phones', () => {
  for (const locale of ['pl-PL', 'en-US']) {
    test(`${locale} at 360 px: no sideways scroll, and no plot text under 9 px`, async () => {
      const page = await openPage(browser, { locale, viewport: { width: 360, height: 740 } });
      const ready = locale === 'pl-PL' ? MSG.ready : MSG_EN.ready;
      assert.equal(await generate(page, { speed: 'slow', levels: '1400', multiplier: '1', curve: 'exponential', growth: '1.0', round: '3', target: '1073741824' }), ready);
      await plotDrawn(page);
      await generate(page, { speed: 'slow', levels: '100', multiplier: '100000', curve: 'quadratic', round: '', target: '' });
      assert.ok(await page.isVisible('#detail'));
      const sizes = await page.evaluate(() => {
        const svg = document.querySelector('#plot svg');
        const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
        const smallest = Math.min(...[...svg.querySelectorAll('text')].map((t) => parseFloat(getComputedStyle(t).fontSize) * scale));
        return { scroll: document.documentElement.scrollWidth, smallest, svgWidth: svg.getBoundingClientRect().width };
      });
      assert.ok(sizes.scroll <= 360, `page is ${sizes.scroll} px wide`);
      assert.ok(sizes.smallest >= 9, `plot text of ${sizes.smallest.toFixed(1)} px`);
      assert.ok(sizes.svgWidth <= 340, `plot is ${sizes.svgWidth} px wide`);
      await page.context().close();
    });
  }
});
