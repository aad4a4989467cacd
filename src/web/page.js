// The page's behaviour, appended to the runtime's code: fills the texts from
// the core in the chosen language, runs Generate (or Load, for a pasted
// table) through it, keeps the last table built for the output field, Copy,
// Download and the plot, reads the plot back under the pointer (with the
// hours of play and a pinned table beside it), and keeps the inputs in the
// address.
//
// The core runs in a worker made from this same script, so no input can
// freeze the page: the window only sends a request and shows the answer, and
// a new request while one is still being worked out ends that worker and
// starts another.
(function () {
  'use strict';

  // The most levels Copy as CSV writes: a million rows is tens of MB.
  const CSV_MAX = 1000000;

  if (typeof document === 'undefined') {
    coreWorker();
    return;
  }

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
  // A paste longer than this is kept aside and summed up in the box: a
  // text field's layout of megabytes stalls the page and takes gigabytes.
  const PASTE_SHOWN = 256 * 1024;
  // Work that takes longer than this shows its progress and a Stop button.
  const WORKING_AFTER = 300;
  // The most of a link's field the form shows: over every field's limit.
  const LINK_SHOWN = 8192;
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
  // an address's field is read whole, so the core says when it is too long.
  // A new field is a row here, an element with its id, and its reading in
  // the binding's generate.
  const FIELDS = [
    { id: 'speed', empty: '0', first: SPEEDS.normal, inUse: notByEnds,
      toLink: (v) => Object.keys(SPEEDS).find((k) => SPEEDS[k] === v) || '',
      fromLink: (v) => SPEEDS[v] || '0' },
    { id: 'levels', empty: '', first: '100', always: true },
    // "max" reads the levels field as the highest level (exptable's
    // --max-level); an address names it max-level.
    { id: 'count', empty: 'levels' },
    { id: 'multiplier', empty: '', first: '100', inUse: notByEnds },
    { id: 'curve', empty: 'quadratic' },
    { id: 'exponent', empty: '2.0', inUse: (f) => f.curve === 'power' },
    { id: 'growth', empty: '10.0', inUse: (f) => f.curve === 'exponential' },
    { id: 'formula', empty: 'level^2', inUse: (f) => f.curve === 'formula' },
    { id: 'round', empty: '' },
    { id: 'target', empty: '', inUse: notByEnds },
    { id: 'first', empty: '' },
    { id: 'last', empty: '' },
    { id: 'earn', empty: '' },
    { id: 'format', empty: 'pawn' },
    { id: 'name', empty: DEFAULT_NAME, inUse: named },
    { id: 'semicolon', empty: '', inUse: (f) => f.format === 'pawn' },
  ];
  // Detail numbers shown grouped; the others (ranges, advised counts) are
  // shown as digits to type.
  const GROUPED = new Set(['value', 'limit', 'xp', 'target', 'size', 'previous']);

  const $ = (id) => document.getElementById(id);
  let byLanguage = {};
  // The core's caps, in bytes: `paste` the importer's, `design` the design
  // reader's. A longer paste or file is refused before it is read (a text's
  // UTF-8 is never shorter than its length in UTF-16 units).
  let caps = null;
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
  let shownJob = null;   // the request that built the table on screen
  let pinnedJob = null;  // and the one that built the pinned table
  let pinnedTitles = null;  // the pinned table's title in both languages
  let plotInfo = null;   // { title, lastXp } of the picture on screen
  let pastedText = null; // a long paste kept aside: { text, note }
  let source = 'design'; // what Generate builds: 'design' or 'loaded'
  let loadedJob = null;  // the last table loaded, one click away

  // ---- The worker ---------------------------------------------------------

  let worker = null;
  let coreAnswered = false;   // a worker has answered: the browser runs the core
  let nextId = 0;
  const waiting = new Map();  // request id -> what to do with its answer
  let working = null;         // the table being worked out: { started, timer }
  // How long a change waits for the table before it to finish, in ms.
  const LIVE_PATIENCE = 150;
  let tableOut = null;        // the table request out: { started }
  let liveNext = null;        // the newest change waiting for it: { job, then }
  let liveTimer = 0;
  let liveFrame = 0;          // a change to redraw at the next frame
  let reading = 0;            // design files being read

  // <html data-pending> while any request is out, so a test (or a person's
  // script) can wait for the page's answer.
  function showPending() {
    if (waiting.size > 0 || liveFrame || liveNext || reading) document.documentElement.dataset.pending = 'true';
    else delete document.documentElement.dataset.pending;
  }

  // A chosen file is measured before it is read: `keep` gets the text of
  // one of at most `max` bytes; `refuse` is told 'large' for a larger one
  // (never read) and 'unreadable' for one that cannot be read. The promise
  // ends when either has run.
  function readChosenFile(file, max, keep, refuse) {
    if (file.size > max) {
      refuse('large');
      return Promise.resolve();
    }
    return file.text().then(keep, () => refuse('unreadable'));
  }

  // The refusal of a file that cannot be read (removed since it was chosen,
  // say), under the section's `message`, beside `field`.
  function unreadable(file, message, field) {
    return { message, field, detail: 'kPlikNieczytelny', params: { file: file.name } };
  }

  // A file input hands its file on and is emptied, so the same file can be
  // chosen again.
  function fileChosen(id, open) {
    $(id).addEventListener('change', () => {
      const input = $(id);
      open(input.files && input.files[0]);
      input.value = '';
    });
  }

  function startWorker() {
    // The first one start.js started as this script began (see there).
    worker = Module.worker || Module.newWorker();
    Module.worker = null;
    worker.onmessage = (e) => {
      const m = e.data;
      if (m.aborted) return cannotRun();
      coreAnswered = true;
      const then = waiting.get(m.id);
      if (!then) return;
      waiting.delete(m.id);
      if (m.failed) {
        // The worker is spent: a fresh one, and the table on screen stays.
        replaceWorker();
        then({ built: false, message: 'kStronaPadla', failed: true });
      } else {
        then(m.result);
      }
      showPending();
    };
    worker.onerror = (e) => {
      e.preventDefault();
      if (!coreAnswered) cannotRun();
    };
  }

  function ask(op, args, then) {
    const id = ++nextId;
    waiting.set(id, then || (() => {}));
    worker.postMessage({ id, op, args });
    showPending();
  }

  // Ends the worker and whatever it was working out; a new one gets the
  // tables on screen and pinned back, so the tip and plot go on reading them.
  function replaceWorker() {
    worker.terminate();
    waiting.clear();
    if (oldTable) oldTable.sent = false;
    tableOut = null;
    liveNext = null;
    clearTimeout(liveTimer);
    stopWorking();
    startWorker();
    if (pinnedJob) {
      ask('restore', { job: pinnedJob });
      ask('pin', {});
    }
    if (shownJob) ask('restore', { job: shownJob });
    showPending();
  }

  // A table's request: anything still being worked out gives way to it.
  // `live` for a field's change: a table just asked for is given a moment to
  // finish (a fresh worker takes longer than most tables), the newest change
  // waiting; one still out after that is ended. Answers of a table a newer
  // change has superseded are never shown.
  function askTable(job, then, live) {
    if (live && tableOut && performance.now() - tableOut.started < LIVE_PATIENCE) {
      liveNext = { job, then };
      clearTimeout(liveTimer);
      liveTimer = setTimeout(sendLive, LIVE_PATIENCE - (performance.now() - tableOut.started));
      showPending();
      return;
    }
    liveNext = null;
    clearTimeout(liveTimer);
    // A button's table reads the whole form: a change waiting for the next
    // frame is in it already, and must not supersede it.
    if (!live && liveFrame) {
      cancelAnimationFrame(liveFrame);
      liveFrame = 0;
    }
    if (live ? tableOut !== null : waiting.size > 0) replaceWorker();
    startWorking();
    const mine = { started: performance.now() };
    tableOut = mine;
    ask(job.op, job, (result) => {
      if (tableOut === mine) tableOut = null;
      if (liveNext) {
        sendLive();
        return;
      }
      stopWorking();
      then(result);
      if (!document.documentElement.dataset.ready) {
        performance.mark('exptable-ready');
        document.documentElement.dataset.ready = 'true';
      }
    });
  }

  function sendLive() {
    clearTimeout(liveTimer);
    const next = liveNext;
    liveNext = null;
    if (next) askTable(next.job, next.then, true);
  }

  function startWorking() {
    stopWorking();
    const started = performance.now();
    const tick = () => {
      const box = $('working');
      if (box.hidden) performance.mark('exptable-working');
      box.hidden = false;
      $('working-text').textContent = fill(texts.kLiczenie,
        { seconds: Math.floor((performance.now() - started) / 1000) });
      working.timer = setTimeout(tick, 1000 - ((performance.now() - started) % 1000));
    };
    working = { started, timer: setTimeout(tick, WORKING_AFTER) };
  }

  function stopWorking() {
    if (working) clearTimeout(working.timer);
    working = null;
    $('working').hidden = true;
  }

  // Stop: the table on screen stays.
  function stop() {
    if (waiting.size === 0) return;
    replaceWorker();
    say({ message: 'kZatrzymano', error: false });
    $('generate').focus();
  }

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
    $('message').textContent = outcome ? fill(texts[outcome.message], outcome.params || {}) : '';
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

  // `quiet` for a refusal nobody pressed a button for (a new format applied
  // at once): the field is marked, but the focus stays where the person is.
  function refuse(result, quiet) {
    const field = result.field && $(result.field);
    const place = field ? field.closest('.field') : null;
    // (No object spread or destructuring: the toolchain's minifier breaks them.)
    say(Object.assign({}, result, { error: true, keptTable: true }), place);
    markInvalid([result.field, result.also].filter(Boolean));
    if (!field || quiet) return;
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
  // Generate builds whichever table is in use: after a Load, the loaded
  // one again in the form's format, name, earn and semicolon; the design once
  // a field of the design is edited. An address is always a design.
  function generate(event, options) {
    if (event) event.preventDefault();
    clearCopied();
    const raw = options && options.raw;
    const keepAddress = !!(options && options.keepAddress);
    const how = event ? 'asked' : 'opened';
    if (raw || keepAddress) source = 'design';
    if (source === 'loaded' && loadedJob) {
      loadText(loadedJob.text, how);
      return;
    }
    const fields = Object.assign(readFields(), raw);
    const job = { op: 'generate', fields };
    askTable(job, (result) => {
      const built = showBuilt(result, 'levels', false, job, how);
      if (built && fields.target !== '' && !byEnds(fields)) $('multiplier').value = shown.multiplier;
    });
    if (!keepAddress) writeAddress();
    showSource();
  }

  // The design's own fields: editing one after a Load goes back to the
  // design, with the loaded table a click away.
  const DESIGN = ['speed', 'levels', 'count', 'multiplier', 'curve', 'exponent', 'growth', 'formula', 'round',
                  'target', 'first', 'last'];
  function designEdited() {
    if (source !== 'loaded') return;
    source = 'design';
    showSource();
  }

  // ---- The live page --------------------------------------------------------

  // Every change of a field of the design (or the earn and the name, which
  // apply to a loaded table too) redraws the table at the next frame; many
  // changes within a frame make one table.
  const LIVE = DESIGN.concat(['earn', 'name']);
  function liveChanged() {
    if (liveFrame) return;
    liveFrame = requestAnimationFrame(() => {
      liveFrame = 0;
      liveTable();
      showPending();
    });
    showPending();
  }

  // A field that does not parse is marked with its message, and the last
  // good table stays on screen.
  function liveTable() {
    if (source === 'loaded' && loadedJob) {
      loadText(loadedJob.text, 'live');
      return;
    }
    const fields = readFields();
    const job = { op: 'generate', fields };
    // (The multiplier a target finds is written into its field at Generate
    // only: live, it would overwrite what is being typed there.)
    askTable(job, (result) => showBuilt(result, 'levels', false, job, 'live'), true);
    addressSoon();
    showSource();
  }

  // The browser's writing of the address takes the window up to tens of ms:
  // while fields change it waits for a pause.
  const ADDRESS_AFTER = 400;
  let addressTimer = 0;
  let addressRead = 0;  // the links read, so a late answer for an older one is dropped
  function addressSoon() {
    clearTimeout(addressTimer);
    addressTimer = setTimeout(writeAddress, ADDRESS_AFTER);
  }

  // The format and semicolon apply to the table on screen at once; the name
  // at Generate (applied as it is left, its refusal could shift the button
  // being clicked).
  function outputChanged() {
    if (!shown) return;
    if (source === 'loaded' && loadedJob) loadText(loadedJob.text, 'auto');
    // A change of the design still on its way takes the format with it.
    else if (liveFrame || liveNext || tableOut) liveChanged();
    else if (shownJob && shownJob.op === 'generate') {
      const fields = Object.assign({}, shownJob.fields);
      for (const id of ['format', 'semicolon']) fields[id] = valueOf(id);
      const job = { op: 'generate', fields };
      askTable(job, (result) => showBuilt(result, 'levels', false, job, 'auto'));
      writeAddress();
    }
  }

  function backToLoaded() {
    if (!loadedJob) return;
    clearCopied();
    source = 'loaded';
    loadText(loadedJob.text, 'asked');
  }

  // Says where the table on screen comes from, and offers the loaded table
  // back while the design is in use.
  function showSource() {
    const line = $('source-text');
    if (!shown) {
      line.textContent = '';
    } else if (shown.pasted && shown.loaded) {
      const info = shown.loaded;
      line.textContent = fill(texts[info.name ? 'kZrodloWczytana' : 'kZrodloWczytanaBezNazwy'],
        { name: info.name, levels: grouped(info.levels) });
    } else {
      line.textContent = texts.kZrodloProjekt;
    }
    $('back-to-loaded').hidden = !(loadedJob && source === 'design');
  }

  // A pasted table made the one on screen, in the form's format, name, earn
  // and semicolon. The address keeps the last design: no link holds a table.
  function load(event) {
    if (event) event.preventDefault();
    clearCopied();
    const text = pastedText ? pastedText.text : $('paste').value;
    if (text.length > caps.paste) {
      tooLong();
      return;
    }
    loadText(text, 'asked');
  }

  function loadText(text, how) {
    const fields = readFields();
    // The array keeps its own name while the name field is left as it came.
    fields.nameGiven = fields.name !== DEFAULT_NAME;
    const job = { op: 'load', text, fields };
    askTable(job, (result) => {
      if (!showBuilt(result, 'paste', true, job, how)) return;
      source = 'loaded';
      loadedJob = job;
      shown.loaded = { name: result.arrayName, levels: result.levels };
      showSource();
    }, how === 'live');
  }

  // The importer's own words for a text over its cap, said before the text
  // is read (or sent anywhere).
  function tooLong() {
    const what = {};
    for (const l of ['pl', 'en']) {
      const t = fill(byLanguage[l].kImportZaDuzy, { limit: caps.paste / 1048576 });
      what[l] = t.charAt(0).toUpperCase() + t.slice(1) + '.';
    }
    refuse({ message: 'kZlaWklejona', field: 'paste', detail: 'kSzczegolTekst', params: { what } });
  }

  // A long text goes aside, summed up in the box; a short one into the box.
  function keepPasted(text, note) {
    if (text.length > caps.paste) {
      pastedText = null;
      $('paste').value = '';
      tooLong();
      return;
    }
    if (text.length <= PASTE_SHOWN) {
      pastedText = null;
      $('paste').value = text;
      return;
    }
    pastedText = { text, note };
    showPastedNote();
  }

  function showPastedNote() {
    if (!pastedText) return;
    const n = pastedText.note;
    $('paste').value = fill(texts[n.file ? 'kWklejonyPlik' : 'kWklejonoDuzy'],
      { size: size(pastedText.text.length), file: n.file || '' });
  }

  function pasted(event) {
    const data = event.clipboardData;
    if (!data) return;
    // The browser reads the whole clipboard here, whatever its size: the
    // page's own work starts after (and is measured, for the tests).
    const text = data.getData('text/plain');
    performance.mark('exptable-paste-read');
    // Short ones paste as usual, at the caret.
    if (text.length <= PASTE_SHOWN) return;
    event.preventDefault();
    keepPasted(text, {});
    performance.measure('exptable-paste', 'exptable-paste-read');
  }

  function openFile(file) {
    if (!file) return;
    readChosenFile(file, caps.paste, (text) => keepPasted(text, { file: file.name }), (why) => {
      if (why !== 'large') return refuse(unreadable(file, 'kZlaWklejona', 'paste'));
      pastedText = null;
      $('paste').value = '';
      tooLong();
    });
  }

  function dropped(event) {
    const files = event.dataTransfer && event.dataTransfer.files;
    if (files && files.length) {
      event.preventDefault();
      openFile(files[0]);
      return;
    }
    const text = event.dataTransfer ? event.dataTransfer.getData('text/plain') : '';
    if (text.length > PASTE_SHOWN) {
      event.preventDefault();
      keepPasted(text, {});
    }
  }

  // Shows what Generate or Load built, or why not; true when a table was
  // built. `how`: 'asked' by a button (the result is brought into view),
  // 'opened' from an address, 'auto' when a new format applies at once and
  // 'live' for a field's change (a refusal then leaves the focus alone; a
  // change keeps the tip on its level).
  function showBuilt(result, field, pasted, job, how) {
    const asked = how === 'asked';
    if (!result.built) {
      refuse(result, how === 'auto' || how === 'live');
      return false;
    }
    const text = result.text;
    shownJob = job;
    markInvalid([]);
    current = Object.assign(current, { text, extension: result.extension, base: result.name.toLowerCase(),
                                       name: result.name });
    shown = { levels: result.levels, multiplier: result.multiplier, pasted, pace: result.pace };
    say({ message: result.message, error: false, detail: result.detail });
    showText(text);
    showSource();
    // Asked for, the result shows, wherever the button was.
    if (asked) reveal($('outcome'), $('output'));
    showPace();
    showLinkNote();
    // The tip, the rows and the picture asked from here on are this table's.
    const mine = ++generation;
    tipLevel = how === 'live' && tipLevel !== null && result.levels > 0
      ? Math.min(tipLevel, result.levels - 1) : null;
    showTip();
    showRows();
    // Old players' points move to the new table on screen.
    migrateLevels(false);
    // The picture follows once the table is on screen.
    $('output').dataset.generation = mine;
    requestAnimationFrame(() => setTimeout(() => {
      if (mine !== generation) return;
      drawPlot(() => { $('plot').dataset.generation = mine; });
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
    const title = plotInfo.title;
    if (shown.levels < 1) return title;
    const last = shown.levels - 1;
    return fill(texts.kWykresOpis, { title, level: grouped(last), xp: grouped(plotInfo.lastXp) });
  }

  // Draws the table on screen's curve, as the core's SVG, inline so it can be
  // read under the pointer; hidden when it cannot be drawn. `done` follows
  // once it is on screen.
  function drawPlot(done) {
    const mine = generation;
    const width = plotWidth();
    if (!shown) {
      showPlot(null, width, null);
      if (done) done();
      return;
    }
    ask('plot', { width, lang }, (answer) => {
      if (mine !== generation) return;  // a newer table has its own
      showPlot(answer.svg, width, answer);
      if (done) done();
    });
  }

  function showPlot(svg, width, answer) {
    const figure = $('figure');
    plotInfo = answer;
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
    const known = tipValues && tipValues.level === level && tipValues.generation === generation &&
      tipValues.pinned === pinned ? tipValues : null;
    if (!known) {
      askTip(level);
      return;
    }
    const xp = known.xp;
    const previous = known.previous;
    // Level 0 has no previous level to be more than.
    let text = fill(level > 0 ? texts.kPodpowiedz : texts.kPodpowiedzZero, {
      level: grouped(level), xp: grouped(xp), step: grouped(xp - previous),
    });
    const h = known.hours;
    if (h) text += fill(texts.kPodpowiedzGodziny, { hours: hoursText(h.each), total: hoursText(h.total) });
    const other = known.other;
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

  // The tip's values come from the worker: one question out at a time, and
  // the latest level asked once it answers.
  let tipValues = null;
  let tipAsked = false;
  function askTip(level) {
    if (tipAsked) return;
    tipAsked = true;
    const mine = generation;
    const pin = pinned;
    ask('tip', { level, pinned: pin }, (v) => {
      tipAsked = false;
      if (mine !== generation) return;
      tipValues = Object.assign(v, { level, generation: mine, pinned: pin });
      showTip();
    });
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
    const job = shownJob;
    ask('pin', {}, (answer) => {
      pinned = answer.pinned;
      pinnedJob = pinned ? job : null;
      pinnedTitles = answer.titles;
      showPinned();
      showRows();
      if (shown) drawPlot();
    });
  }

  function unpin() {
    clearCopied();
    ask('unpin', {});
    pinned = false;
    pinnedJob = null;
    pinnedTitles = null;
    showPinned();
    showRows();
    if (shown) drawPlot();
    $('pin').focus();
  }

  function showPinned() {
    $('unpin').hidden = !pinned;
    const note = $('pinned');
    note.hidden = !pinned;
    note.textContent = pinned && pinnedTitles ? fill(texts.kPrzypieta, { title: pinnedTitles[lang] }) : '';
  }

  // ---- The table view ------------------------------------------------------

  // A real table, one row per level, of which only the rows in view are
  // made (a table may have millions): spacer rows stand for the others.
  const ROW = 24;               // px, as the style sheet sets it
  const ROWS_HEIGHT = 8000000;  // px at most: browsers cap an element's height
  let rowsAsked = false;
  let rowsAgain = false;

  function showRows() {
    const box = $('rows-box');
    box.hidden = !shown;
    if (!shown || !box.open) return;
    if (rowsAsked) {
      rowsAgain = true;
      return;
    }
    const levels = shown.levels;
    const scroll = $('rows-scroll');
    const height = Math.min(levels * ROW, ROWS_HEIGHT);
    const scale = height > 0 ? levels * ROW / height : 1;
    const top = Math.min(scroll.scrollTop, Math.max(0, height - 1));
    const first = Math.max(0, Math.min(levels - 1, Math.floor(top * scale / ROW)));
    const count = Math.min(levels - first, Math.ceil(scroll.clientHeight / ROW) + 2);
    const mine = generation;
    const pin = pinned;
    rowsAsked = true;
    ask('rows', { from: first, count, pinned: pin }, (r) => {
      rowsAsked = false;
      if (mine === generation) drawRows(r, first, count, height, scale === 1 ? first * ROW : top, pin);
      if (rowsAgain) {
        rowsAgain = false;
        showRows();
      }
    });
  }

  function gapRow(height) {
    const tr = document.createElement('tr');
    tr.className = 'gap';
    tr.setAttribute('aria-hidden', 'true');
    const td = document.createElement('td');
    td.colSpan = 8;
    td.style.height = height + 'px';
    tr.appendChild(td);
    return tr;
  }

  function tenthsText(g) {
    if (g === null) return '';
    const a = Math.abs(g);
    return (g < 0 ? '\u2212' : '') + grouped(Math.floor(a / 10)) + texts.kDziesietny + (a % 10);
  }

  function drawRows(r, first, count, height, above, pin) {
    const table = $('rows');
    const hours = r.each.some((h) => h !== null);
    table.classList.toggle('no-hours', !hours);
    table.classList.toggle('no-pin', !pin);
    const body = document.createDocumentFragment();
    if (above > 0) body.appendChild(gapRow(above));
    const at = (l) => (l >= r.start && l - r.start < r.xp.length ? r.xp[l - r.start] : undefined);
    for (let l = first; l < first + count; l++) {
      const k = l - r.start;
      const xp = r.xp[k];
      const next = at(l + 1);
      const other = r.other[k];
      let difference = '';
      if (other >= 0) {
        const d = xp - other;
        difference = d > 0 ? '+' + grouped(d) : d < 0 ? '\u2212' + grouped(-d) : '0';
      }
      const cells = [
        grouped(l), grouped(xp), next === undefined ? '' : grouped(next - xp),
        tenthsText(growthTenths(xp, at(l - 1), at(l - 2))),
        r.each[k] === null ? '' : hoursText(r.each[k]), r.total[k] === null ? '' : hoursText(r.total[k]),
        other >= 0 ? grouped(other) : '', difference,
      ];
      const tr = document.createElement('tr');
      cells.forEach((text, i) => {
        const cell = document.createElement(i === 0 ? 'th' : 'td');
        if (i === 0) cell.scope = 'row';
        if (i === 4 || i === 5) cell.className = 'hours';
        if (i >= 6) cell.className = 'pin';
        cell.textContent = text;
        tr.appendChild(cell);
      });
      body.appendChild(tr);
    }
    const below = height - above - count * ROW;
    if (below > 0) body.appendChild(gapRow(below));
    $('rows-body').replaceChildren(body);
  }

  let rowsFrame = 0;
  function rowsScrolled() {
    if (rowsFrame) return;
    rowsFrame = requestAnimationFrame(() => {
      rowsFrame = 0;
      showRows();
    });
  }

  function copyRows() {
    clearCopied();
    if (!shown) return;
    if (shown.levels > CSV_MAX) {
      say({ message: 'kCsvZaDuzy', error: true, params: { levels: CSV_MAX } }, $('copy-rows').parentElement);
      return;
    }
    ask('csv', { pinned }, (text) => {
      if (typeof text === 'string') copyText(text, 'kSkopiowano');
    });
  }

  // ---- A design kept in a file --------------------------------------------

  // Save design: the form's design as exptable writes it with --format json,
  // which exptable --design makes again.
  function saveDesign() {
    clearCopied();
    $('design-status').textContent = '';
    const fields = Object.assign(readFields(), { format: 'json', design: '1' });
    ask('design', { fields }, (result) => {
      if (!result.built) {
        refuse(result);
        return;
      }
      save(result.text, 'application/json', 'design.json');
    });
  }

  // Open design: a file exptable or this page saved fills the form, and its
  // table is made; a file that is no design is refused in the reader's words.
  function openDesign(file) {
    if (!file) return;
    clearCopied();
    $('design-status').textContent = '';
    reading++;
    showPending();
    readChosenFile(file, caps.design, (text) => {
      ask('openDesign', { text }, (r) => {
        if (!r.built) {
          refuse(r);
          return;
        }
        for (const id of Object.keys(r.fields)) setValue(id, r.fields[id]);
        choicesChanged();
        source = 'design';
        generate(null);
        $('design-status').textContent = fill(texts.kProjektOtwarty, { file: file.name });
      });
    }, (why) => {
      if (why === 'large') ask('designTooLarge', {}, (r) => refuse(r));
      else refuse(unreadable(file, 'kZlyProjekt', 'design-file'));
    }).then(() => {
      reading--;
      showPending();
    });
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
    $('levels-label').dataset.text = f.count === 'max' ? 'kMaksLevelPole' : 'kIleLeveli';
    if (texts) $('levels-label').textContent = texts[$('levels-label').dataset.text];
    $('name').disabled = !named(f);
    $('name-note').hidden = named(f);
    $('semicolon').disabled = f.format !== 'pawn';
  }

  // An example fills the formula field and makes its published table: the
  // formula's own numbers (fast, multiplier 1), and the published levels
  // where it has them; the list goes back to its prompt.
  function exampleChosen() {
    const list = $('formula-examples');
    if (!list.value) return;
    const max = list.selectedOptions[0].dataset.maxLevel;
    $('formula').value = list.value;
    if (!byEnds(readFields())) {
      setValue('speed', SPEEDS.fast);
      setValue('multiplier', '1');
      setValue('target', '');
    }
    if (max) setValue('levels', $('count').value === 'max' ? max : String(Number(max) + 1));
    choicesChanged();
    list.value = '';
    $('formula').focus();
    designEdited();
    liveChanged();
  }

  // ---- The address --------------------------------------------------------

  // The inputs as "#speed=normal&levels=100&multiplier=50...": the fields in
  // use that differ from what an address leaves unnamed, enough to reopen the
  // same table.
  function writeAddress() {
    clearTimeout(addressTimer);
    const f = readFields();
    const p = new URLSearchParams();
    for (const field of FIELDS) {
      if (field.inUse && !field.inUse(f)) continue;
      if (!field.always && f[field.id] === field.empty) continue;
      const value = field.toLink ? field.toLink(f[field.id]) : f[field.id];
      if (value !== '' || field.always) p.set(field.id, value);
    }
    if (f.count === 'max') {
      p.delete('count');
      p.delete('levels');
      p.set('max-level', f.levels);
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
    return !!p && (p.has('max-level') || FIELDS.some((f) => p.has(f.id)));
  }

  // Fills the form from the address and generates; what the form cannot
  // hold is handed to the core as typed, so its message shows. A field the
  // address does not name is left empty, as the window starts, but for the
  // speed and multiplier: those the core fills in, as exptable takes the
  // same options.
  function readAddress() {
    performance.mark('exptable-address');
    const began = performance.now();
    if (!addressNamesDesign()) return false;
    const read = ++addressRead;
    const p = addressParams();
    if (p.has('max-level')) {
      p.set('levels', p.get('max-level'));
      p.set('count', 'max');
    }
    const raw = {};
    for (const f of FIELDS) {
      const given = p.has(f.id) ? p.get(f.id) : null;
      let value = given === null ? f.empty : given;
      if (f.fromLink && given !== null) value = f.fromLink(given);
      const el = $(f.id);
      // The core reads the whole field and says it is too long; the field
      // shows its start, still too long (a megabyte in a field takes the
      // page seconds to lay out).
      const whole = value;
      if (value.length > LINK_SHOWN) {
        raw[f.id] = whole;
        value = value.slice(0, LINK_SHOWN);
      }
      if (el.tagName === 'SELECT' && !f.fromLink &&
          ![...el.options].some((o) => o.value === value && !o.disabled)) {
        raw[f.id] = whole;
        value = f.empty;
      }
      setValue(f.id, value);
    }
    choicesChanged();
    const link = {};
    for (const id of ['curve', 'speed', 'multiplier', 'target', 'first', 'last']) {
      if (p.has(id)) link[id] = p.get(id);
    }
    const own = performance.now() - began;
    // As for a table asked for: whatever is being worked out gives way.
    if (waiting.size > 0) replaceWorker();
    ask('linkScale', { link }, (scale) => {
      if (read !== addressRead) return;  // a newer address has its own
      const resumed = performance.now();
      if (!p.has('speed')) setValue('speed', scale.speed);
      if (!p.has('multiplier')) setValue('multiplier', scale.multiplier);
      choicesChanged();
      generate(null, { raw, keepAddress: true });
      // The page's own part of opening a link (not the wait for the core),
      // measured for the tests.
      performance.measure('exptable-address-read',
        { start: 'exptable-address', duration: own + performance.now() - resumed });
    });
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
    texts = byLanguage[lang];
    document.documentElement.lang = lang;
    document.title = texts.kTytulOkna;
    for (const el of document.querySelectorAll('[data-text]')) el.textContent = texts[el.dataset.text];
    $('lang').value = lang;
    $('plot').setAttribute('aria-label', texts.kWykres);
    showOutcome();
    showNote();
    showPace();
    showPinned();
    showPastedNote();
    showSource();
    showRows();
    showMigration();
    showMigrateRefusals();
    showOldNote();
    if (shown && current.svg) drawPlot();
    else showTip();
  }

  function start() {
    try {
      startWorker();
    } catch (e) {
      cannotRun();
      return;
    }
    // The texts and caps built into the page (start.js), so the form shows
    // and the first table is asked for while the worker is still starting;
    // the core's own where they cannot be read.
    const took = (all) => {
      byLanguage = { pl: all.pl, en: all.en };
      caps = all.caps;
      begin();
    };
    const fromCore = () => ask('texts', {}, took);
    (Module.pageTexts ? Module.pageTexts() : Promise.reject(new Error('no texts'))).then(took, fromCore);
  }

  function begin() {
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
    $('count').addEventListener('change', choicesChanged);
    $('save-design').addEventListener('click', saveDesign);
    fileChosen('design-file', openDesign);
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
    // Typing over a long paste's summary drops the text kept aside.
    $('paste').addEventListener('input', () => { pastedText = null; });
    $('paste').addEventListener('paste', pasted);
    $('paste').addEventListener('drop', dropped);
    fileChosen('paste-file', openFile);
    $('stop').addEventListener('click', stop);
    $('back-to-loaded').addEventListener('click', backToLoaded);
    $('rows-box').addEventListener('toggle', showRows);
    $('rows-scroll').addEventListener('scroll', rowsScrolled);
    $('copy-rows').addEventListener('click', copyRows);
    for (const id of DESIGN) {
      $(id).addEventListener('input', designEdited);
      $(id).addEventListener('change', designEdited);
    }
    for (const id of LIVE) if ($(id)) $(id).addEventListener('input', liveChanged);
    $('format').addEventListener('change', outputChanged);
    $('semicolon').addEventListener('change', outputChanged);
    choicesChanged();
    $('controls').disabled = false;
    $('paste-controls').disabled = false;
    beginMigration();
    for (const id of ['copy', 'download', 'link']) $(id).disabled = false;
    // Ready once the first table (or its refusal) shows.
    if (!readAddress()) showFirstTable();
  }

  // ---- Players from an old table ------------------------------------------

  // The most old levels the section's table shows: the downloads cover all.
  const MIGRATE_SHOWN = 1000;
  // The fields a refusal of the section shows beside.
  const MIGRATE_FIELDS = ['old-paste', 'old-total', 'sql-dialect', 'sql-table', 'sql-column', 'inc'];
  let oldKept = null;     // a long old table kept aside: { text, file }
  let oldTable = null;    // the old table loaded: { text, array }
  let migrated = null;    // what the section shows: { levels, old, new }
  let newTotal = null;    // the last total migrated, as digits
  let migrateRefusals = {};  // field -> the refusal shown beside it

  // A refusal's words in the page's language: its message, then its detail.
  function words(result) {
    const params = {};
    const given = result.params || {};
    for (const k of Object.keys(given)) {
      const v = typeof given[k] === 'object' ? given[k][lang] : given[k];
      params[k] = GROUPED.has(k) ? grouped(v) : v;
    }
    let text = fill(texts[result.message], params);
    if (result.detail) text += ': ' + fill(texts[result.detail], params);
    return text;
  }

  function showMigrateRefusals() {
    for (const id of MIGRATE_FIELDS) {
      const box = $(id + '-error');
      const r = migrateRefusals[id];
      box.hidden = !r;
      box.textContent = r ? words(r) : '';
      if (r) box.setAttribute('role', 'alert');
      else box.removeAttribute('role');
      const input = $(id === 'inc' ? 'download-inc' : id);
      if (id !== 'inc') {
        if (r) input.setAttribute('aria-invalid', 'true');
        else input.removeAttribute('aria-invalid');
      }
    }
  }

  // Shows a refusal of the section beside its field (focused when a button
  // asked for it); those of another action are cleared.
  function migrateRefuse(result, ids, focus = true) {
    for (const id of ids) delete migrateRefusals[id];
    if (result) {
      // A refusal of the table on screen (the include's name) or of no table
      // at all shows where it was asked for.
      const id = MIGRATE_FIELDS.includes(result.field) ? result.field : ids[ids.length - 1];
      migrateRefusals[id] = result;
    }
    showMigrateRefusals();
    if (result && focus) {
      const id = MIGRATE_FIELDS.includes(result.field) ? result.field : ids[ids.length - 1];
      if (id !== 'inc') $(id).focus();
    }
  }

  // The worker keeps the old table read: its text goes there once, and
  // again only to a fresh worker.
  function askMigrate(args, then) {
    const text = oldTable.sent ? undefined : oldTable.text;
    oldTable.sent = true;
    ask('migrate', { text, array: oldTable.array, args }, then);
  }

  function showMigration() {
    $('migrate-result').hidden = !migrated;
    if (!migrated) return;
    $('migrate-summary').textContent = fill(texts.kMigracjaGotowa, { levels: grouped(migrated.levels) });
    const body = $('migrate-body');
    const rows = document.createDocumentFragment();
    for (let l = 0; l < migrated.old.length; l++) {
      const tr = document.createElement('tr');
      for (const v of [l, migrated.old[l], migrated.new[l]]) {
        const td = document.createElement('td');
        td.textContent = grouped(v);
        tr.appendChild(td);
      }
      rows.appendChild(tr);
    }
    body.replaceChildren(rows);
    const cut = migrated.old.length < migrated.levels;
    $('migrate-cut').hidden = !cut;
    $('migrate-cut').textContent = cut
      ? fill(texts.kMigracjaPierwsze, { shown: grouped(migrated.old.length), levels: grouped(migrated.levels) }) : '';
    $('new-total').textContent = newTotal === null ? '' : fill(texts.kMigracjaNowaSuma, { total: grouped(newTotal) });
  }

  // Each old level's points before and after, for the table on screen.
  function migrateLevels(asked) {
    if (!oldTable) return;
    askMigrate({ want: 'levels', max: MIGRATE_SHOWN }, (result) => {
      if (!result.built) {
        migrated = null;
        newTotal = null;
        showMigration();
        migrateRefuse(result, ['old-paste'], asked);
        return;
      }
      migrateRefuse(null, MIGRATE_FIELDS);
      migrated = { levels: result.levels, old: result.old, new: result.new };
      // A total shown was for the table before.
      newTotal = null;
      showMigration();
      if (asked) $('migrate-summary').scrollIntoView({ block: 'nearest' });
    });
  }

  function loadOld(event) {
    event.preventDefault();
    const text = oldKept ? oldKept.text : $('old-paste').value;
    if (text.length > caps.paste) {
      oldTooLong();
      return;
    }
    const array = $('old-array').value;
    if (!oldTable || oldTable.text !== text || oldTable.array !== array) oldTable = { text, array };
    migrateLevels(true);
  }

  function oldTooLong() {
    const what = {};
    for (const l of ['pl', 'en']) {
      const t = fill(byLanguage[l].kImportZaDuzy, { limit: caps.paste / 1048576 });
      what[l] = t.charAt(0).toUpperCase() + t.slice(1) + '.';
    }
    migrateRefuse({ message: 'kMigracjaZlaStara', field: 'old-paste', detail: 'kSzczegolTekst', params: { what } },
                  ['old-paste']);
  }

  function showOldNote() {
    if (!oldKept) return;
    $('old-paste').value = fill(texts[oldKept.file ? 'kMigracjaPlik' : 'kMigracjaWklejono'],
      { size: size(oldKept.text.length), file: oldKept.file || '' });
  }

  // As the paste box: a long text goes aside, summed up in the box; one past
  // the importer's cap is refused.
  function keepOld(text, file) {
    oldKept = null;
    $('old-paste').value = '';
    if (text.length > caps.paste) return oldTooLong();
    if (text.length <= PASTE_SHOWN) {
      $('old-paste').value = text;
      return;
    }
    oldKept = { text, file };
    showOldNote();
  }

  function pastedOld(event) {
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (text.length <= PASTE_SHOWN) return;
    event.preventDefault();
    keepOld(text, null);
  }

  function openOldFile(file) {
    if (!file) return;
    readChosenFile(file, caps.paste, (text) => keepOld(text, file.name), (why) => {
      if (why !== 'large') return migrateRefuse(unreadable(file, 'kMigracjaZlaStara', 'old-paste'), ['old-paste']);
      oldKept = null;
      $('old-paste').value = '';
      oldTooLong();
    });
  }

  function convertTotal(event) {
    event.preventDefault();
    if (!oldTable) return;
    askMigrate({ want: 'total', total: $('old-total').value }, (result) => {
      newTotal = result.built ? result.total : null;
      migrateRefuse(result.built ? null : result, ['old-total']);
      showMigration();
    });
  }

  function downloadSql(event) {
    event.preventDefault();
    if (!oldTable) return;
    const args = { want: 'sql', dialect: $('sql-dialect').value, table: $('sql-table').value,
                   column: $('sql-column').value };
    askMigrate(args, (result) => {
      migrateRefuse(result.built ? null : result, ['sql-dialect', 'sql-table', 'sql-column']);
      if (result.built) save(result.text, 'application/sql', args.table + '-' + args.dialect + '.sql');
    });
  }

  function downloadInclude() {
    if (!oldTable) return;
    const name = current.name || DEFAULT_NAME;
    askMigrate({ want: 'inc', name }, (result) => {
      migrateRefuse(result.built ? null : result, ['inc']);
      if (result.built) save(result.text, 'text/plain', name.toLowerCase() + '.inc');
    });
  }

  function beginMigration() {
    $('migrate-form').addEventListener('submit', loadOld);
    $('old-paste').addEventListener('input', () => { oldKept = null; });
    $('old-paste').addEventListener('paste', pastedOld);
    $('old-file').addEventListener('change', () => {
      const input = $('old-file');
      openOldFile(input.files && input.files[0]);
      input.value = '';
    });
    $('total-form').addEventListener('submit', convertTotal);
    $('sql-form').addEventListener('submit', downloadSql);
    $('download-inc').addEventListener('click', downloadInclude);
    $('migrate-controls').disabled = false;
  }

  // Shown only when the core cannot start, so it cannot come from the core.
  function cannotRun() {
    $('outcome').classList.remove('empty');
    $('message').textContent = 'This browser cannot run this page (it needs WebAssembly and Web Workers).';
  }
  start();

  // ---- Shared by the page and the worker ------------------------------------

  // The growth of a level's step over the step before, in tenths of a
  // percent, rounded half up, in whole numbers (no float decides it); null
  // where there is no step before, or it was 0.
  function growthTenths(xp, before, beforeThat) {
    if (before === undefined || beforeThat === undefined || xp < 0 || before < 0 || beforeThat < 0) return null;
    // (BigInt(n), not literals: the toolchain's minifier cannot read those.)
    const zero = BigInt(0);
    const step = BigInt(xp) - BigInt(before);
    const previous = BigInt(before) - BigInt(beforeThat);
    if (previous <= zero) return null;
    const scaled = step * BigInt(2000) + (step >= zero ? previous : -previous);
    return Number(scaled / (BigInt(2) * previous)) - 1000;
  }

  // ---- The worker: the core's side -----------------------------------------

  // Answers the page's requests, one at a time, in order; those that come
  // before the runtime is up wait for it.
  function coreWorker() {
    const decoder = new TextDecoder();
    const queue = [];
    let up = false;
    let levels = 0;  // of the table on screen
    let held = null;  // the request that built it

    // The module's last text or picture as a string, then freed there; null
    // when there is no memory left for it.
    function take(what) {
      try {
        return decoder.decode(Module.built(what));
      } catch (e) {
        return null;
      } finally {
        Module.release();
      }
    }

    function table(args) {
      const result = args.op === 'load' ? Module.load(args.text, args.fields) : Module.generate(args.fields);
      if (!result.built) return result;
      const text = take('text');
      if (text === null) return { built: false, message: 'kZaMaloPamieci', field: args.op === 'load' ? 'paste' : 'levels' };
      levels = result.levels;
      held = args;
      result.text = text;
      // The whole climb: the last level and the hours to reach it.
      const h = levels >= 2 ? Module.hours(levels - 1) : null;
      result.pace = h ? { level: levels - 1, total: h.total } : null;
      return result;
    }

    const answers = {
      texts: () => ({ pl: Module.texts('pl'), en: Module.texts('en'), caps: Module.caps() }),
      generate: table,
      load: table,
      // The design as JSON, then the last table built held again.
      design: (args) => {
        const result = Module.generate(args.fields);
        if (result.built) result.text = take('text');
        if (held) table(held);
        if (result.built && result.text === null) return { built: false, message: 'kZaMaloPamieci', field: 'levels' };
        return result;
      },
      openDesign: (args) => Module.openDesign(args.text),
      designTooLarge: () => Module.designTooLarge(),
      linkScale: (args) => Module.linkScale(args.link),
      // A table built again after the worker was replaced: only the core keeps it.
      restore: (args) => { table(args.job); return null; },
      plot: (args) => {
        const svg = Module.plot(args.width, args.lang) ? take('svg') : null;
        return { svg, title: Module.title(args.lang), lastXp: levels > 0 ? Module.row(levels - 1) : -1 };
      },
      tip: (args) => ({
        xp: Module.row(args.level),
        previous: args.level > 0 ? Module.row(args.level - 1) : 0,
        hours: Module.hours(args.level),
        other: args.pinned ? Module.pinnedRow(args.level) : -1,
      }),
      pin: () => {
        const pinned = Module.pin();
        return { pinned, titles: pinned ? { pl: Module.pinnedTitle('pl'), en: Module.pinnedTitle('en') } : null };
      },
      unpin: () => { Module.unpin(); return null; },
      // The old table's players moved to the table on screen; a script or
      // include comes with its text.
      migrate: (args) => {
        if (args.text !== undefined) Module.keepOld(args.text, args.array);
        const result = Module.migrate(args.args);
        if (result.built && (args.args.want === 'sql' || args.args.want === 'inc')) {
          const text = take('text');
          if (text === null) return { built: false, message: 'kZaMaloPamieci', field: 'inc' };
          result.text = text;
        }
        return result;
      },
      // Rows `from` to `from + count` of the table on screen, with the two
      // before (for the growth) and the one after (to the next level).
      rows: (args) => {
        const start = Math.max(0, args.from - 2);
        const end = Math.min(levels, args.from + args.count + 1);
        const out = { start, xp: [], each: [], total: [], other: [] };
        for (let l = start; l < end; l++) {
          out.xp.push(Module.row(l));
          const h = Module.hours(l);
          out.each.push(h ? h.each : null);
          out.total.push(h ? h.total : null);
          out.other.push(args.pinned ? Module.pinnedRow(l) : -1);
        }
        return out;
      },
      // The table view as CSV: the same columns, plain digits, a full stop.
      csv: (args) => {
        if (levels > CSV_MAX) return null;
        const hours = levels > 0 && Module.hours(0) !== null;
        let text = 'level,xp,to_next,growth_percent' + (hours ? ',hours,total_hours' : '') +
          (args.pinned ? ',pinned_xp,difference' : '') + '\r\n';
        let beforeThat;
        let before;
        let xp = levels > 0 ? Module.row(0) : -1;
        for (let l = 0; l < levels; l++) {
          const next = l + 1 < levels ? Module.row(l + 1) : -1;
          const g = growthTenths(xp, before, beforeThat);
          let line = l + ',' + xp + ',' + (next >= 0 ? next - xp : '') + ',' +
            (g === null ? '' : (g < 0 ? '-' : '') + Math.floor(Math.abs(g) / 10) + '.' + (Math.abs(g) % 10));
          if (hours) {
            const h = Module.hours(l);
            line += ',' + h.each + ',' + h.total;
          }
          if (args.pinned) {
            const other = Module.pinnedRow(l);
            line += other >= 0 ? ',' + other + ',' + (xp - other) : ',,';
          }
          text += line + '\r\n';
          beforeThat = before;
          before = xp;
          xp = next;
        }
        return text;
      },
    };

    function answer(m) {
      let result;
      try {
        result = answers[m.op](m.args || {});
      } catch (e) {
        // The runtime itself failed (memory ran out past what the core
        // catches): the page replaces this worker.
        self.postMessage({ id: m.id, failed: true });
        return;
      }
      self.postMessage({ id: m.id, result });
    }

    self.onmessage = (e) => {
      if (up) answer(e.data);
      else queue.push(e.data);
    };
    const begin = () => {
      up = true;
      for (const m of queue.splice(0)) answer(m);
    };
    Module.onAbort = () => self.postMessage({ aborted: true });
    if (runtimeInitialized) begin();
    else Module.onRuntimeInitialized = begin;
  }
})();
