// The plot's title on a phone: at 320 px and up, in both languages, the
// longest titles a design makes stay inside the picture and above the plot
// (they wrap, or shrink), and a wide screen keeps one line.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { fill, launch, openPage, plotDrawn } from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const VIEWPORTS = [{ width: 320, height: 640 }, { width: 360, height: 740 }];
const LANGUAGES = [['English', 'en-US'], ['Polish', 'pl-PL']];
// The first visit's table, then designs whose titles run longest: every
// part of a scaled table, the chosen ends at their largest, and a formula
// with no space to break at.
const DESIGNS = [
  { what: 'the first visit', shows: /100/ },
  { what: 'a power curve, rounded', shows: /1\.25/,
    fields: { speed: 'slow', levels: '30000', multiplier: '1', curve: 'power', exponent: '1.25', round: '9' } },
  { what: 'chosen ends', shows: /1\D000\D000\D000/,
    fields: { levels: '99999', first: '1000000', last: '1000000000', curve: 'power', exponent: '1.25', round: '9' } },
  { what: 'a long formula', shows: /level\*level\+level/,
    fields: { first: '', last: '', speed: 'fast', levels: '1000', multiplier: '1', curve: 'formula', round: '',
              formula: 'level*level+level*level*2+level*3+floor(level/7)*11+ceil(level/9)' } },
];

// Where the title lies in the picture (user units) against the picture's
// width and the top of the plot area; and how wide the picture shows.
async function titleBox(page) {
  return page.evaluate(() => {
    const svg = document.querySelector('#plot svg');
    const title = svg.querySelector(':scope > text[font-weight="bold"]');
    const box = title.getBBox();
    const top = Number(/^M\S+ (\S+)V/.exec(svg.querySelector('path.axes').getAttribute('d'))[1]);
    const legend = svg.querySelector('.legend text');
    return {
      text: title.textContent,
      lines: title.querySelectorAll('tspan').length || 1,
      left: box.x, right: box.x + box.width, bottom: box.y + box.height,
      width: svg.viewBox.baseVal.width, top, legendTop: legend ? legend.getBBox().y : null,
      shownRight: svg.getBoundingClientRect().right, viewport: window.innerWidth,
    };
  });
}

describe('the plot title fits a phone', () => {
  for (const viewport of VIEWPORTS) for (const [language, locale] of LANGUAGES) {
    test(`${viewport.width} px, ${language}: every title inside the picture, above the plot`, async () => {
      const page = await openPage(browser, { viewport, locale });
      for (const d of DESIGNS) {
        if (d.fields) {
          await fill(page, d.fields);
          await page.click('#generate');
        }
        await plotDrawn(page);
        const t = await titleBox(page);
        const where = `${d.what}: "${t.text}" ${JSON.stringify(t)}`;
        assert.match(t.text, d.shows, `the design's own title: ${where}`);
        assert.ok(t.left >= 0 && t.right <= t.width, `inside the picture: ${where}`);
        assert.ok(t.bottom <= t.top, `above the plot: ${where}`);
        if (t.legendTop !== null) assert.ok(t.bottom <= t.legendTop, `above the legend: ${where}`);
        assert.ok(t.shownRight <= t.viewport, `the picture inside the screen: ${where}`);
      }
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test('a wide screen keeps the longest scaled title on one line', async () => {
    const page = await openPage(browser, { locale: 'pl-PL' });
    await fill(page, DESIGNS[1].fields);
    await page.click('#generate');
    await plotDrawn(page);
    const t = await titleBox(page);
    assert.equal(t.lines, 1, t.text);
    assert.ok(t.left >= 0 && t.right <= t.width, JSON.stringify(t));
    await page.context().close();
  });
});
