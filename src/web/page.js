// The page's behaviour, appended to the runtime's code: fills the texts from
// the core in the chosen language, runs Generate (or Load, for a pasted
// table) through it, keeps the last table built for the output field, Copy,
// Download and the plot, reads the plot back under the pointer (with the
// hours of play and a pinned table beside it), and keeps the inputs in the
// address.
(function () {
  'use strict';

  // The output field shows at most this much of a table: a field's layout
  // time grows with its lines, and tens of thousands of them stall the page
  // for seconds. Every Pawn table that can pass with a multiplier above 0 (at
  // most 1648 lines, 316 KB) shows whole; multiplier-0 tables of millions of
  // rows and CSV past 2000 rows show their start. Copy and Download always
  // give the whole text.
  const SHOW_LINES = 2000;
  const SHOW_BYTES = 512 * 1024;
  // The plot is drawn for its container, but never wider than exptable's
  // picture, so a wide screen gets exptable's very bytes.
  const PLOT_MAX = 720;
  const PLOT_MIN = 280;
  const LANG_KEY = 'exptable-lang';
  const SPEEDS = { fast: '1', normal: '2', slow: '3' };
  const DEFAULT_NAME = 'LevelXP';
  const named = (f) => f.format === 'pawn' || f.format === 'inc';
  // Either end filled in sets the table by its ends: the speed, multiplier
  // and target are then not read (and shown as not used once both are).
  const byEnds = (f) => f.first !== '' || f.last !== '';
  const notByEnds = (f) => !byEnds(f);
  // Every input of the form, in the core's order of checks: `empty` is what an
  // address that does not name it leaves, `first` what a first visit shows
  // (Normal Exp, 100 levels, multiplier 100: a table before anything is
  // typed), `inUse` when the table reads it (an address names only those),
  // `longest` what an address may give (64 characters unless said).
  // A new field is a row here, an element with its id, and its reading in
  // the binding's generate.
  const FIELDS = [
    { id: 'speed', empty: '0', first: SPEEDS.normal, inUse: notByEnds,
      toLink: (v) => Object.keys(SPEEDS).find((k) => SPEEDS[k] === v) || '',
      fromLink: (v) => SPEEDS[v] || '0' },
    { id: 'levels', empty: '', first: '100', always: true },
    { id: 'multiplier', empty: '', first: '100', inUse: notByEnds },
    { id: 'curve', empty: 'quadratic' },
    { id: 'exponent', empty: '2.0', inUse: (f) => f.curve === 'power' },
    { id: 'growth', empty: '10.0', inUse: (f) => f.curve === 'exponential' },
    { id: 'formula', empty: 'level^2', inUse: (f) => f.curve === 'formula', longest: 4096 },
    { id: 'round', empty: '' },
    { id: 'target', empty: '', inUse: notByEnds },
    { id: 'first', empty: '' },
    { id: 'last', empty: '' },
    { id: 'earn', empty: '', longest: 4096 },
    { id: 'format', empty: 'pawn' },
    { id: 'name', empty: DEFAULT_NAME, inUse: named },
    { id: 'semicolon', empty: '', inUse: (f) => f.format === 'pawn' },
  ];
  // Detail numbers shown grouped; the others (ranges, advised counts) are
  // shown as digits to type.
  const GROUPED = new Set(['value', 'limit', 'xp', 'target', 'size', 'previous']);

  const $ = (id) => document.getElementById(id);
  const decoder = new TextDecoder();
  const byLanguage = {};
  let lang = 'pl';
  let texts = null;
  // Before any table the window copies the empty text; so does the page.
  let current = { text: '', extension: 'pwn', base: 'levelxp', svg: null, width: 0 };
  let shown = null;      // the table on screen: { levels, pasted, pace }
  let pinned = false;    // whether a table is kept to compare
  let outcome = null;    // the last outcome shown, to show again in another language
  let cut = null;        // the note on a cut output: { shown, total } bytes
  let tipLevel = null;   // the level the tip reads, kept across re-plots
  let geometry = null;   // the plot's x scale, read from its SVG
  let generation = 0;    // a plot drawn late belongs to the latest table only

  function fill(template, params) {
    return template.replace(/\{(\w+)\}/g, (all, key) => (key in params ? params[key] : all));
  }

  // 1234567 as 1,234,567 (English) or 1 234 567 with no-break spaces (Polish).
  function grouped(value) {
    const digits = String(value);
    if (!/^\d+$/.test(digits)) return digits;
    return digits.replace(/\B(?=(\d{3})+$)/g, texts.kGrupa);
  }

  function size(bytes) {
    if (bytes < 1048576) return Math.ceil(bytes / 1024) + ' KB';
    return (bytes / 1048576).toLocaleString(lang === 'pl' ? 'pl-PL' : 'en-US',
                                            { maximumFractionDigits: 1 }) + ' MB';
  }

  // ---- Messages -----------------------------------------------------------

  function showOutcome() {
    const box = $('outcome');
    const error = !!outcome && outcome.error;
    // An error is announced at once and looks like one.
    box.classList.toggle('error', error);
    box.classList.toggle('empty', !outcome);
    box.setAttribute('role', error ? 'alert' : 'status');
    box.setAttribute('aria-live', error ? 'assertive' : 'polite');
    $('message').textContent = outcome ? texts[outcome.message] : '';
    const detail = $('detail');
    if (outcome && outcome.detail) {
      const params = {};
      const given = outcome.params || {};
      for (const k of Object.keys(given)) {
        // The core's own sentences come in both languages.
        const v = typeof given[k] === 'object' ? given[k][lang] : given[k];
        params[k] = GROUPED.has(k) ? grouped(v) : v;
      }
      detail.textContent = fill(texts[outcome.detail], params) +
        (outcome.extra ? ' ' + fill(texts[outcome.extra], params) : '');
      detail.hidden = false;
    } else {
      detail.textContent = '';
      detail.hidden = true;
    }
    $('previous').hidden = !(error && outcome.keptTable && shown);
  }

  // The message shows where it arose: after the field at fault, after the
  // buttons for a failed copy, else above the table. On a phone the form is
  // a long column, and a message above the table is out of sight.
  let home = null;  // { parent, before }: the box's own place
  function say(result, after) {
    outcome = result;
    const box = $('outcome');
    if (!home) home = { parent: box.parentNode, before: box.nextSibling };
    if (after) {
      if (box.previousSibling !== after) after.after(box);
    } else if (box.parentNode !== home.parent || box.nextSibling !== home.before) {
      home.parent.insertBefore(box, home.before);
    }
    showOutcome();
  }

  function markInvalid(ids) {
    for (const el of document.querySelectorAll('[aria-invalid]')) el.removeAttribute('aria-invalid');
    for (const id of ids) if ($(id)) $(id).setAttribute('aria-invalid', 'true');
  }

  // Scrolls the least that shows `first` to `last` (the field and its
  // message), or their start when both cannot show at once.
  function reveal(first, last) {
    const margin = 8;
    const top = first.getBoundingClientRect().top;
    const bottom = last.getBoundingClientRect().bottom;
    const room = window.innerHeight;
    if (top >= 0 && bottom <= room) return;
    if (top < 0 || bottom - top + 2 * margin > room) window.scrollBy(0, top - margin);
    else window.scrollBy(0, bottom - room + margin);
  }

  function refuse(result) {
    const field = result.field && $(result.field);
    const place = field ? field.closest('.field') : null;
    // (No object spread or destructuring: the toolchain's minifier breaks them.)
    say(Object.assign({}, result, { error: true, keptTable: true }), place);
    markInvalid([result.field, result.also].filter(Boolean));
    if (!field) return;
    if (!field.disabled) field.focus({ preventScroll: true });
    reveal(place, $('outcome'));
  }

  // "Copied" stays until the next action, so it never speaks of an older one.
  function flashCopied(key) {
    const el = $('copied');
    el.textContent = texts[key];
    el.hidden = false;
  }

  function clearCopied() {
    const el = $('copied');
    el.textContent = '';
    el.hidden = true;
  }

  // ---- The table ----------------------------------------------------------

  // Where the shown part ends: after SHOW_LINES lines or SHOW_BYTES, on a
  // line end (or between entries, for one long line), never inside a number.
  function shownLength(text) {
    let end = -1;
    for (let lines = 0; lines < SHOW_LINES; lines++) {
      const next = text.indexOf('\n', end + 1);
      if (next < 0 || next > SHOW_BYTES) {
        if (text.length <= SHOW_BYTES) return text.length;
        return end >= 0 ? lineEnd(text, end) : text.lastIndexOf(',', SHOW_BYTES);
      }
      end = next;
    }
    return end + 1 === text.length ? text.length : lineEnd(text, end);
  }

  // A cut before a line's CR LF, not between them.
  function lineEnd(text, lf) {
    return lf > 0 && text[lf - 1] === '\r' ? lf - 1 : lf;
  }

  function showNote() {
    const note = $('note');
    note.hidden = !cut;
    note.textContent = cut
      ? fill(texts.kPoczatekTabeli, { shown: size(cut.shown), total: size(cut.total) })
      : '';
  }

  function showText(text) {
    const end = shownLength(text);
    $('output').value = end >= text.length ? text : text.slice(0, end);
    cut = end >= text.length ? null : { shown: end, total: text.length };
    showNote();
  }

  // The module's last text or picture as a string of the page's own, then
  // freed there; null when the page has no memory left for it.
  function take(what) {
    try {
      return decoder.decode(Module.built(what));
    } catch (e) {
      return null;
    } finally {
      Module.release();
    }
  }

  // A field's value as the core reads it: a checkbox is "1" or "".
  function valueOf(id) {
    const el = $(id);
    return el.type === 'checkbox' ? (el.checked ? '1' : '') : el.value;
  }

  function setValue(id, value) {
    const el = $(id);
    if (el.type === 'checkbox') el.checked = value === '1';
    else el.value = value;
  }

  function readFields() {
    const fields = {};
    for (const f of FIELDS) fields[f.id] = valueOf(f.id);
    return fields;
  }

  // `raw` replaces fields the form cannot hold (an address's unknown curve
  // or format), so the core refuses them with their message, in order.
  function generate(event, options) {
    if (event) event.preventDefault();
    clearCopied();
    const raw = options && options.raw;
    const keepAddress = !!(options && options.keepAddress);
    const fields = Object.assign(readFields(), raw);
    const built = showBuilt(Module.generate(fields), 'levels', false);
    if (built && fields.target !== '' && !byEnds(fields)) $('multiplier').value = shown.multiplier;
    if (!keepAddress) writeAddress();
  }

  // A pasted table made the one on screen, in the form's format, name, earn
  // and semicolon. The address keeps the last design: no link holds a table.
  function load(event) {
    if (event) event.preventDefault();
    clearCopied();
    const fields = readFields();
    // The array keeps its own name while the name field is left as it came.
    fields.nameGiven = fields.name !== DEFAULT_NAME;
    showBuilt(Module.load($('paste').value, fields), 'paste', true);
  }

  // Shows what Generate or Load built, or why not; true when a table was
  // built. `field` is marked when the page runs out of memory for the text.
  function showBuilt(result, field, pasted) {
    if (!result.built) {
      refuse(result);
      return false;
    }
    const text = take('text');
    if (text === null) {
      refuse({ message: 'kZaMaloPamieci', field });
      return false;
    }
    markInvalid([]);
    current = Object.assign(current, { text, extension: result.extension, base: result.name.toLowerCase() });
    shown = { levels: result.levels, multiplier: result.multiplier, pasted, pace: pace(result.levels) };
    say({ message: result.message, error: false });
    showText(text);
    showPace();
    showLinkNote();
    tipLevel = null;
    showTip();
    // The picture follows once the table is on screen.
    const mine = ++generation;
    $('output').dataset.generation = mine;
    requestAnimationFrame(() => setTimeout(() => {
      if (mine !== generation) return;
      drawPlot();
      $('plot').dataset.generation = mine;
    }, 0));
    return true;
  }

  // ---- Hours of play ------------------------------------------------------

  // "312.50" from the core, in the page's language: digits grouped, its
  // decimal point.
  function hoursText(text) {
    const parts = String(text).split('.');
    return grouped(parts[0]) + (parts.length > 1 ? texts.kDziesietny + parts[1] : '');
  }

  // The whole climb: the last level and the hours to reach it; null without
  // an earn or with no level to climb to.
  function pace(levels) {
    if (levels < 2) return null;
    const h = Module.hours(levels - 1);
    return h ? { level: levels - 1, total: h.total } : null;
  }

  function showPace() {
    const el = $('pace');
    const p = shown && shown.pace;
    el.hidden = !p;
    el.textContent = p ? fill(texts.kTempo, { level: grouped(p.level), hours: hoursText(p.total) }) : '';
  }

  // No link holds a pasted table: Copy link is off while one is on screen.
  function showLinkNote() {
    const pasted = !!(shown && shown.pasted);
    $('link').disabled = pasted;
    $('link-note').hidden = !pasted;
  }

  async function writeClipboard(text) {
    if (!navigator.clipboard || !navigator.clipboard.writeText) throw new Error('no Clipboard API');
    await navigator.clipboard.writeText(text);
  }

  async function copyText(text, done) {
    clearCopied();
    try {
      await writeClipboard(text);
      flashCopied(done);
    } catch (e) {
      say({ message: 'kSchowekBlad', error: true }, $('copy').parentElement);
    }
  }

  function copy() {
    copyText(current.text, 'kSkopiowano');
  }

  // A link to a file opens only where that file is.
  function copyLink() {
    copyText(location.href, location.protocol === 'file:' ? 'kSkopiowanoLinkPlik' : 'kSkopiowano');
  }

  function save(content, type, name) {
    const url = URL.createObjectURL(new Blob([content], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // Some browsers read the file after click() returns: free it later.
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function download() {
    clearCopied();
    save(current.text, 'text/plain', current.base + '.' + current.extension);
  }

  function downloadPlot() {
    clearCopied();
    if (current.svg) save(current.svg, 'image/svg+xml', current.base + '.svg');
  }

  // ---- The plot -----------------------------------------------------------

  function plotWidth() {
    const room = Math.floor($('figure').parentElement.clientWidth) - 2;  // the frame's border
    return Math.max(PLOT_MIN, Math.min(PLOT_MAX, room));
  }

  function describePlot() {
    const title = Module.title(lang);
    if (shown.levels < 1) return title;
    const last = shown.levels - 1;
    return fill(texts.kWykresOpis, { title, level: grouped(last), xp: grouped(Module.row(last)) });
  }

  // Draws the table on screen's curve, as the core's SVG, inline so it can be
  // read under the pointer; hidden when it cannot be drawn.
  function drawPlot() {
    const figure = $('figure');
    const width = plotWidth();
    const svg = shown && Module.plot(width, lang) ? take('svg') : null;
    current.svg = svg;
    current.width = width;
    if (!svg) {
      figure.hidden = true;  // no picture rather than one of another table
      $('plot').replaceChildren();
      geometry = null;
      return;
    }
    const doc = new DOMParser().parseFromString(svg, 'image/svg+xml');
    const el = document.importNode(doc.documentElement, true);
    el.setAttribute('role', 'img');
    el.setAttribute('aria-label', describePlot());
    $('plot').replaceChildren(el);
    figure.hidden = false;
    geometry = readGeometry(el);
    showTip();
  }

  // The x scale from the picture itself: two labelled x ticks give level
  // per user unit; the axes' path gives the plot area's top and bottom.
  function readGeometry(svg) {
    const ticks = [];
    for (const t of svg.querySelectorAll('.x-labels text')) {
      const value = Number(t.textContent.replace(/\D/g, ''));
      const x = parseFloat(t.getAttribute('x'));
      if (Number.isFinite(value) && Number.isFinite(x)) ticks.push({ value, x });
    }
    const axes = svg.querySelector('.axes');
    const numbers = axes ? (axes.getAttribute('d').match(/-?\d+(\.\d+)?/g) || []).map(Number) : [];
    // "M left top V bottom H right" (no destructuring: the toolchain's
    // minifier drops it)
    const ok = numbers.length >= 4;
    const left = ok ? numbers[0] : NaN;
    const top = ok ? numbers[1] : 0;
    const bottom = ok ? numbers[2] : 0;
    const right = ok ? numbers[3] : NaN;
    let a;
    let b;
    if (ticks.length >= 2) {
      a = ticks[0];
      b = ticks[ticks.length - 1];
    } else if (ticks.length === 1 && Number.isFinite(left) && Number.isFinite(right)) {
      a = { value: 0, x: left };
      b = { value: ticks[0].value, x: right };
    } else {
      return null;
    }
    if (b.x === a.x || b.value === a.value) return null;
    return { a, b, top, bottom, perUnit: (b.value - a.value) / (b.x - a.x) };
  }

  function levelAt(x) {
    const level = Math.round(geometry.a.value + (x - geometry.a.x) * geometry.perUnit);
    return Math.max(0, Math.min(shown.levels - 1, level));
  }

  function xOf(level) {
    return geometry.a.x + (level - geometry.a.value) / geometry.perUnit;
  }

  // The tip: the level's own values from the core (exact, whatever the
  // picture sampled), and a line on the plot where it is.
  function showTip() {
    const tip = $('tip');
    const svg = $('plot').querySelector('svg');
    let cursor = svg && svg.querySelector('.cursor');
    if (tipLevel === null || !shown || shown.levels < 1 || !geometry) {
      tip.textContent = '';
      delete tip.dataset.level;
      if (cursor) cursor.remove();
      return;
    }
    const level = tipLevel;
    const xp = Module.row(level);
    const previous = level > 0 ? Module.row(level - 1) : 0;
    let text = fill(texts.kPodpowiedz, {
      level: grouped(level), xp: grouped(xp), step: grouped(xp - previous),
    });
    const h = Module.hours(level);
    if (h) text += fill(texts.kPodpowiedzGodziny, { hours: hoursText(h.each), total: hoursText(h.total) });
    const other = pinned ? Module.pinnedRow(level) : -1;
    if (other >= 0) {
      const d = xp - other;
      // A real minus sign: a hyphen reads as a dash.
      const difference = d > 0 ? '+' + grouped(d) : d < 0 ? '\u2212' + grouped(-d) : '0';
      text += fill(texts.kPodpowiedzPrzypieta, { xp: grouped(other), difference });
    }
    tip.textContent = text;
    tip.dataset.level = level;
    if (!cursor) {
      cursor = document.createElementNS('http://www.w3.org/2000/svg', 'line');
      cursor.setAttribute('class', 'cursor');
      svg.appendChild(cursor);
    }
    const x = xOf(level).toFixed(1);
    cursor.setAttribute('x1', x);
    cursor.setAttribute('x2', x);
    cursor.setAttribute('y1', geometry.top);
    cursor.setAttribute('y2', geometry.bottom);
  }

  function pointAt(event) {
    const svg = $('plot').querySelector('svg');
    if (!svg || !geometry || !shown || shown.levels < 1) return;
    const matrix = svg.getScreenCTM();
    if (!matrix) return;
    const p = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
    tipLevel = levelAt(p.x);
    showTip();
  }

  function plotKey(event) {
    if (!geometry || !shown || shown.levels < 1) return;
    const last = shown.levels - 1;
    // One step is about one pixel's worth of levels, so any table is walked
    // end to end in a few hundred presses.
    const step = Math.max(1, Math.round(geometry.perUnit));
    const from = tipLevel === null ? 0 : tipLevel;
    const moves = {
      ArrowRight: from + step, ArrowUp: from + step, ArrowLeft: from - step, ArrowDown: from - step,
      PageUp: from + 10 * step, PageDown: from - 10 * step, Home: 0, End: last,
    };
    if (!(event.key in moves)) return;
    event.preventDefault();
    tipLevel = tipLevel === null && event.key.startsWith('Arrow') ? 0 : Math.max(0, Math.min(last, moves[event.key]));
    showTip();
  }

  let resizeTimer = 0;
  function resized() {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(() => {
      if (shown && current.svg && plotWidth() !== current.width) drawPlot();
    }, 150);
  }

  // ---- Pinning ------------------------------------------------------------

  // The table on screen kept to compare the next ones with, dashed on the
  // plot; it stays through Generate, Load and the language, never in a link.
  function pin() {
    clearCopied();
    pinned = Module.pin();
    showPinned();
    if (shown) drawPlot();
  }

  function unpin() {
    clearCopied();
    Module.unpin();
    pinned = false;
    showPinned();
    if (shown) drawPlot();
    $('pin').focus();
  }

  function showPinned() {
    $('unpin').hidden = !pinned;
    const note = $('pinned');
    note.hidden = !pinned;
    note.textContent = pinned ? fill(texts.kPrzypieta, { title: Module.pinnedTitle(lang) }) : '';
  }

  // ---- Fields shown per choice --------------------------------------------

  function choicesChanged() {
    const f = readFields();
    $('exponent-field').hidden = f.curve !== 'power';
    $('growth-field').hidden = f.curve !== 'exponential';
    $('formula-field').hidden = f.curve !== 'formula';
    // Both ends take the place of these three.
    const ends = f.first !== '' && f.last !== '';
    for (const id of ['speed', 'multiplier', 'target']) {
      $(id).disabled = ends;
      $(id + '-unused').hidden = !ends;
    }
    $('name').disabled = !named(f);
    $('name-note').hidden = named(f);
    $('semicolon').disabled = f.format !== 'pawn';
  }

  // An example fills the formula field; the list goes back to its prompt.
  function exampleChosen() {
    const list = $('formula-examples');
    if (!list.value) return;
    $('formula').value = list.value;
    list.value = '';
    $('formula').focus();
  }

  // ---- The address --------------------------------------------------------

  // The inputs as "#speed=normal&levels=100&multiplier=50...": the fields in
  // use that differ from what an address leaves unnamed, enough to reopen the
  // same table.
  function writeAddress() {
    const f = readFields();
    const p = new URLSearchParams();
    for (const field of FIELDS) {
      if (field.inUse && !field.inUse(f)) continue;
      if (!field.always && f[field.id] === field.empty) continue;
      const value = field.toLink ? field.toLink(f[field.id]) : f[field.id];
      if (value !== '' || field.always) p.set(field.id, value);
    }
    try {
      history.replaceState(history.state, '', '#' + p.toString());
    } catch (e) {
      // A sandboxed frame may refuse; the page works on without it.
    }
  }

  function addressParams() {
    const hash = location.hash.replace(/^#/, '');
    if (!hash) return null;
    try {
      return new URLSearchParams(hash);
    } catch (e) {
      return null;
    }
  }

  // Whether the address names a design; a first visit shows the first
  // fields' table instead.
  function addressNamesDesign() {
    const p = addressParams();
    return !!p && FIELDS.some((f) => p.has(f.id));
  }

  // Fills the form from the address and generates; what the form cannot
  // hold is handed to the core as typed, so its message shows. A field the
  // address does not name is left empty, as the window starts.
  function readAddress() {
    if (!addressNamesDesign()) return false;
    const p = addressParams();
    const raw = {};
    for (const f of FIELDS) {
      const given = p.has(f.id) ? p.get(f.id).slice(0, f.longest || 64) : null;
      let value = given === null ? f.empty : given;
      if (f.fromLink) value = given === null ? f.empty : f.fromLink(given);
      const el = $(f.id);
      if (el.tagName === 'SELECT' && !f.fromLink &&
          ![...el.options].some((o) => o.value === value && !o.disabled)) {
        raw[f.id] = value;
        value = f.empty;
      }
      setValue(f.id, value);
    }
    choicesChanged();
    generate(null, { raw, keepAddress: true });
    return true;
  }

  // A first visit: the first fields' table, the address left clean.
  function showFirstTable() {
    for (const f of FIELDS) setValue(f.id, 'first' in f ? f.first : f.empty);
    choicesChanged();
    generate(null, { keepAddress: true });
  }

  // ---- Language -----------------------------------------------------------

  function remembered() {
    try {
      const v = localStorage.getItem(LANG_KEY);
      return v === 'pl' || v === 'en' ? v : null;
    } catch (e) {
      return null;  // file:// or a private window may refuse storage
    }
  }

  function remember(value) {
    try {
      localStorage.setItem(LANG_KEY, value);
    } catch (e) {
      // Not remembered this time; the choice still holds on this page.
    }
  }

  // ?lang=, then the last choice, then the browser's first language of the
  // two the page speaks; English otherwise.
  function firstLanguage() {
    let asked = null;
    try {
      asked = new URLSearchParams(location.search).get('lang');
    } catch (e) {
      asked = null;
    }
    if (asked === 'pl' || asked === 'en') {
      remember(asked);
      return asked;
    }
    const kept = remembered();
    if (kept) return kept;
    const preferred = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    for (const l of preferred) {
      const base = String(l).toLowerCase().split('-')[0];
      if (base === 'pl' || base === 'en') return base;
    }
    return 'en';
  }

  function useLanguage(value) {
    lang = value === 'pl' ? 'pl' : 'en';
    texts = byLanguage[lang] || (byLanguage[lang] = Module.texts(lang));
    document.documentElement.lang = lang;
    document.title = texts.kTytulOkna;
    for (const el of document.querySelectorAll('[data-text]')) el.textContent = texts[el.dataset.text];
    $('lang').value = lang;
    $('plot').setAttribute('aria-label', texts.kWykres);
    showOutcome();
    showNote();
    showPace();
    showPinned();
    if (shown && current.svg) drawPlot();
    else showTip();
  }

  function start() {
    useLanguage(firstLanguage());
    $('form').addEventListener('submit', generate);
    $('copy').addEventListener('click', copy);
    $('download').addEventListener('click', download);
    $('link').addEventListener('click', copyLink);
    $('download-plot').addEventListener('click', downloadPlot);
    $('pin').addEventListener('click', pin);
    $('unpin').addEventListener('click', unpin);
    $('paste-form').addEventListener('submit', load);
    $('formula-examples').addEventListener('change', exampleChosen);
    $('curve').addEventListener('change', choicesChanged);
    $('format').addEventListener('change', choicesChanged);
    $('first').addEventListener('input', choicesChanged);
    $('last').addEventListener('input', choicesChanged);
    $('lang').addEventListener('change', () => {
      clearCopied();
      remember($('lang').value);
      useLanguage($('lang').value);
    });
    const plot = $('plot');
    plot.addEventListener('pointermove', pointAt);
    plot.addEventListener('pointerdown', pointAt);
    plot.addEventListener('keydown', plotKey);
    window.addEventListener('resize', resized);
    window.addEventListener('hashchange', readAddress);
    // Any change to the form is an action: "Copied" no longer applies.
    $('form').addEventListener('input', clearCopied);
    $('form').addEventListener('change', clearCopied);
    $('paste').addEventListener('input', clearCopied);
    choicesChanged();
    $('controls').disabled = false;
    $('paste-controls').disabled = false;
    for (const id of ['copy', 'download', 'link']) $(id).disabled = false;
    if (!readAddress()) showFirstTable();
    performance.mark('exptable-ready');
    document.documentElement.dataset.ready = 'true';
  }

  // Shown only when the runtime cannot start, so it cannot come from the core.
  Module.onAbort = function () {
    $('outcome').classList.remove('empty');
    $('message').textContent = 'This browser cannot run this page (it needs WebAssembly).';
  };
  if (runtimeInitialized) start();
  else Module.onRuntimeInitialized = start;
})();
