// The page's first minutes: the table it opens with, errors seen where they
// arise on a phone, "Copied" and links from a file, the semicolon, and
// axe-core's accessibility checks on every state these reach.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import { dirname } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  MSG, accessibilityViolations, copied, downloaded, fill, launch, onStaticHost, openBlank, openPage, output,
  pagePath, pageUrl, plotSvg, reference, referenceTable,
} from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const READY_EN = 'Copy the table now with the right mouse button or with the Copy to Clipboard button';
const DESKTOP = { width: 1280, height: 900 };
const PHONE = { width: 360, height: 740 };
const SETUPS = [
  { what: 'Polish, desktop', locale: 'pl-PL', viewport: DESKTOP, ready: MSG.ready },
  { what: 'Polish, phone', locale: 'pl-PL', viewport: PHONE, ready: MSG.ready },
  { what: 'English, desktop', locale: 'en-US', viewport: DESKTOP, ready: READY_EN },
  { what: 'English, phone', locale: 'en-US', viewport: PHONE, ready: READY_EN },
];

async function assertAccessible(page, state) {
  assert.deepEqual(await accessibilityViolations(page), [], state);
}

const FIRST = { speed: '2', levels: '100', multiplier: '100', curve: 'quadratic', round: '', target: '', format: 'pawn' };

describe('a first visit shows a table', () => {
  for (const s of SETUPS) {
    test(`${s.what}: Normal Exp, 100 levels, multiplier 100, generated and plotted`, async () => {
      const page = await openPage(browser, { locale: s.locale, viewport: s.viewport });
      const form = await page.evaluate((ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).value])),
                                       Object.keys(FIRST));
      assert.deepEqual(form, FIRST);
      assert.equal(await page.textContent('#message'), s.ready);
      assert.equal(await output(page), referenceTable('normal', '100', '100').toString('latin1'));
      const svg = await plotSvg(page);
      assert.match(svg, /<svg /);
      assert.ok(await page.isVisible('#plot svg'));
      assert.equal(await page.evaluate(() => location.hash), '', 'the address stays clean');
      assert.ok(await page.isHidden('#previous'));
      assert.equal(await page.$$eval('[aria-invalid]', (l) => l.length), 0);
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= s.viewport.width);
      await assertAccessible(page, 'opened');
      // Copy and Download give it at once.
      assert.equal(await copied(page), referenceTable('normal', '100', '100').toString('latin1'));
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test('an address that names a design shows that design instead', async () => {
    const page = await openPage(browser, { hash: '#speed=fast&levels=5&multiplier=2', query: '?lang=en' });
    assert.equal(await output(page), referenceTable('fast', '5', '2').toString('latin1'));
    assert.equal(await page.inputValue('#speed'), '1');
    await page.context().close();
  });

  // The texts built into the page and the module the window compiles are
  // shortcuts: where a browser cannot use one, the page takes the longer way
  // and shows the same table.
  const ROUNDABOUT = [
    ['the window cannot compile the WebAssembly (the worker compiles its own)',
      () => { WebAssembly.compileStreaming = () => Promise.reject(new Error('refused')); }],
    ['the window cannot hand the module over (the worker asks for the bytes)',
      () => {
        const post = Worker.prototype.postMessage;
        Worker.prototype.postMessage = function (m, t) {
          if (m && m.exptableWasm instanceof WebAssembly.Module) throw new DOMException('refused', 'DataCloneError');
          return post.call(this, m, t);
        };
      }],
    ['the built-in texts cannot be read (the core gives them)',
      () => { Response.prototype.json = () => Promise.reject(new Error('refused')); }],
  ];
  for (const [what, spoil] of ROUNDABOUT) {
    test(`${what}: the first table all the same`, async () => {
      const context = await browser.newContext({ locale: 'pl-PL' });
      await context.addInitScript(`if (self.document) (${spoil})();`);
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(pageUrl);
      await page.waitForSelector('html[data-ready=true]');
      assert.equal(await page.textContent('#message'), MSG.ready);
      assert.equal(await output(page), referenceTable('normal', '100', '100').toString('latin1'));
      assert.equal(await page.textContent('label[for=levels]'), 'Ile leveli');
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test('the web build folder holds the page alone; test pages live beside it', () => {
    const pages = readdirSync(dirname(pagePath)).filter((f) => /\.(html|js|wasm)$/.test(f));
    assert.deepEqual(pages, ['exptable.html']);
  });
});

describe('an error shows where it arises', () => {
  // Each case: the form, then the field marked and focused (and any other
  // field marked with it).
  const cases = [
    { what: 'letters for levels', fields: { levels: 'x', multiplier: '1' }, field: 'levels' },
    { what: 'a multiplier over the limit', fields: { speed: 'slow', levels: '100', multiplier: '100000' }, field: 'multiplier' },
    { what: 'levels no multiplier passes', fields: { speed: 'fast', levels: '40000', multiplier: '1' }, field: 'levels' },
    { what: 'both past the limit', fields: { speed: 'fast', levels: '100000', multiplier: '2000000000' }, field: 'levels', also: 'multiplier' },
    { what: 'ten significant digits', fields: { levels: '10', multiplier: '1', round: '10' }, field: 'round' },
    { what: 'an unreachable target', fields: { speed: 'fast', levels: '100', target: '5' }, field: 'target' },
    { what: 'a name too long for an include', fields: { levels: '10', multiplier: '1', format: 'inc', name: 'a'.repeat(22) }, field: 'name' },
  ];
  for (const s of SETUPS) {
    test(`${s.what}: the message is in view after Generate, the field to change marked`, async () => {
      const page = await openPage(browser, { locale: s.locale, viewport: s.viewport });
      for (const c of cases) {
        await fill(page, { speed: 'normal', round: '', target: '', format: 'pawn', name: 'LevelXP', ...c.fields });
        await page.click('#generate');  // scrolls to the button, as a person would
        const seen = await page.evaluate((id) => {
          const box = (el) => el.getBoundingClientRect();
          const message = box(document.getElementById('message'));
          const detail = box(document.getElementById('detail'));
          const field = box(document.getElementById(id));
          return { message: [message.top, message.bottom], detail: [detail.top, detail.bottom],
                   field: [field.top, field.bottom], height: innerHeight, focus: document.activeElement.id };
        }, c.field);
        for (const part of ['message', 'detail', 'field'])
          assert.ok(seen[part][0] >= 0 && seen[part][1] <= seen.height, `${c.what}: ${part} at ${seen[part]}`);
        assert.equal(seen.focus, c.field, c.what);
        assert.equal(await page.getAttribute('#outcome', 'role'), 'alert');
        assert.deepEqual(await page.$$eval('[aria-invalid=true]', (l) => l.map((el) => el.id)),
                         ['levels', 'multiplier', 'round', 'target', 'name'].filter((id) => id === c.field || id === c.also),
                         c.what);
        assert.doesNotMatch(await page.textContent('#detail'), /\b0 level|: 0\./, c.what);
        if (c === cases[1]) await assertAccessible(page, 'an error');
      }
      // A good table puts the message back above the table.
      await fill(page, { speed: 'normal', levels: '10', multiplier: '100', round: '', target: '', format: 'pawn', name: 'LevelXP' });
      await page.click('#generate');
      assert.equal(await page.textContent('#message'), s.ready);
      assert.ok(await page.evaluate(() => {
        const box = document.getElementById('outcome');
        return !document.getElementById('form').contains(box) &&
          box.compareDocumentPosition(document.getElementById('output')) === Node.DOCUMENT_POSITION_FOLLOWING;
      }), 'the message is back above the table');
      await assertAccessible(page, 'a table after errors');
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test('a failed copy is said beside the buttons', async () => {
    const page = await openPage(browser, { viewport: PHONE, clipboard: false });
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException('denied', 'NotAllowedError'));
    });
    await page.click('#copy');
    await page.waitForFunction((m) => document.getElementById('message').textContent === m, MSG.copyFailed);
    const gap = await page.evaluate(() =>
      document.getElementById('message').getBoundingClientRect().top -
      document.getElementById('copy').parentElement.getBoundingClientRect().bottom);
    assert.ok(gap >= 0 && gap < 40, `the message is ${gap} px below the buttons`);
    await page.context().close();
  });
});

describe('"Copied" and links', () => {
  // Each action after a copy: "Copied" no longer shows.
  const actions = [
    ['typing in a field', (p) => p.fill('#levels', '12')],
    ['choosing a format', (p) => p.selectOption('#format', 'csv')],
    ['Generate', (p) => p.click('#generate')],
    ['Download', (p) => downloaded(p)],
    ['switching the language', (p) => p.selectOption('#lang', 'en')],
  ];
  for (const [what, act] of actions) {
    test(`"Copied" goes away at the next action: ${what}`, async () => {
      const page = await openPage(browser);
      await copied(page);
      assert.ok(await page.isVisible('#copied'));
      await act(page);
      assert.ok(await page.isHidden('#copied'), what);
      assert.equal(await page.textContent('#copied'), '');
      await page.context().close();
    });
  }

  test('a second copy says "Copied" again', async () => {
    const page = await openPage(browser, { locale: 'en-US' });
    await copied(page);
    await page.fill('#levels', '12');
    await copied(page);
    assert.equal(await page.textContent('#copied'), 'Copied');
    await page.context().close();
  });

  for (const [locale, words] of [['pl-PL', /^Skopiowano\. .*otworzy się tylko na tym komputerze\.$/],
                                 ['en-US', /^Copied\. .*opens only on this computer\.$/]]) {
    test(`Copy link on a page opened from a file says where the link opens (${locale})`, async () => {
      const page = await openPage(browser, { locale });
      await fill(page, { speed: 'slow', levels: '20', multiplier: '3' });
      await page.click('#generate');
      await page.click('#link');
      await page.waitForFunction(() => document.getElementById('copied').textContent !== '');
      assert.match(await page.textContent('#copied'), words);
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await page.evaluate(() => location.href));
      await assertAccessible(page, 'a copied link');
      await page.context().close();
    });
  }

  test('Copy link on a page from a web host just says "Copied"', async () => {
    await onStaticHost(async (url) => {
      const page = await openPage(browser, { url, locale: 'en-US' });
      await page.click('#link');
      await page.waitForFunction(() => document.getElementById('copied').textContent !== '');
      assert.equal(await page.textContent('#copied'), 'Copied');
      await page.context().close();
    });
  });
});

describe('the semicolon', () => {
  test('off by default; on, the Pawn array ends in "};" in the field, Copy, Download and a link', async () => {
    const page = await openPage(browser);
    assert.equal(await page.isChecked('#semicolon'), false);
    const plain = referenceTable('normal', '100', '100').toString('latin1');
    assert.ok(plain.endsWith('}'));
    const withSemicolon = `${plain.slice(0, -1)}};`;
    await page.check('#semicolon');
    await page.click('#generate');
    assert.equal(await output(page), withSemicolon);
    assert.equal(await copied(page), withSemicolon);
    assert.equal((await downloaded(page)).bytes.toString('latin1'), withSemicolon);
    const hash = await page.evaluate(() => location.hash);
    assert.match(hash, /(^#|&)semicolon=1(&|$)/);
    const again = await openPage(browser, { hash });
    assert.equal(await again.isChecked('#semicolon'), true);
    assert.equal(await output(again), withSemicolon);
    await again.context().close();
    // Off again: the window's bytes.
    await page.uncheck('#semicolon');
    await page.click('#generate');
    assert.equal(await output(page), plain);
    assert.doesNotMatch(await page.evaluate(() => location.hash), /semicolon/);
    await page.context().close();
  });

  test('only the plain array takes it: the other formats are exptable\'s bytes', async () => {
    const page = await openPage(browser);
    await page.check('#semicolon');
    for (const format of ['inc', 'json', 'csv']) {
      await page.selectOption('#format', format);
      assert.ok(await page.isDisabled('#semicolon'), format);
      await page.click('#generate');
      const r = reference(['--speed', 'normal', '--levels', '100', '--multiplier', '100', '--format', format]);
      assert.equal(await copied(page), r.stdout.toString('latin1'), format);
      assert.doesNotMatch(await page.evaluate(() => location.hash), /semicolon/, format);
    }
    await assertAccessible(page, 'a disabled semicolon and name');
    await page.context().close();
  });
});

describe('accessibility of the other states', () => {
  test('before any table, a cut table with its note, the plot\'s tip, a curve\'s field', async () => {
    const blank = await openBlank(browser, { viewport: PHONE });
    await assertAccessible(blank, 'no table yet');
    await blank.context().close();
    const page = await openPage(browser, { locale: 'en-US' });
    await fill(page, { speed: 'fast', levels: '32768', multiplier: '1', format: 'csv', curve: 'power', exponent: '1.5' });
    await page.click('#generate');
    await plotSvg(page);
    assert.ok(await page.isVisible('#note'));
    await page.focus('#plot');
    await page.keyboard.press('End');
    assert.notEqual(await page.textContent('#tip'), '');
    await assertAccessible(page, 'a cut table, a tip and the exponent field');
    await page.context().close();
  });
});

// At 720 px and in English the page's picture is exptable --plot's.
test('the first table\'s plot is exptable\'s at 720 px', async () => {
  const page = await openPage(browser, { locale: 'en-US' });
  const file = `/tmp/exptable-web-first-${process.pid}.svg`;
  assert.equal(reference(['--speed', 'normal', '--levels', '100', '--multiplier', '100', '--plot', file]).status, 0);
  assert.equal(await plotSvg(page), readFileSync(file, 'utf8'));
  rmSync(file);
  await page.context().close();
});
