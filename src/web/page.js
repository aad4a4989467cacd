// The page's behaviour, appended to the runtime's code: fills the texts from
// the core, runs Generate through it, and keeps the last table built for the
// output field, Copy, Download and the plot.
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

  const $ = (id) => document.getElementById(id);
  let texts = null;
  // Before any table the window copies the empty text; so does the page.
  let current = { text: '', extension: 'pwn', base: 'levelxp' };
  let plotUrl = null;
  let generation = 0;  // a plot drawn late belongs to the latest table only
  const decoder = new TextDecoder();

  function say(text) {
    $('message').textContent = text;
  }

  function size(bytes) {
    if (bytes < 1048576) return Math.ceil(bytes / 1024) + ' KB';
    return (bytes / 1048576).toLocaleString('pl-PL', { maximumFractionDigits: 1 }) + ' MB';
  }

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

  function showText(text) {
    const output = $('output');
    const note = $('note');
    const cut = shownLength(text);
    if (cut >= text.length) {
      output.value = text;
      note.hidden = true;
      return;
    }
    output.value = text.slice(0, cut);
    note.textContent = texts.kPoczatekTabeli
      .replace('{shown}', size(cut))
      .replace('{total}', size(text.length));
    note.hidden = false;
  }

  function showPlot(svg) {
    const plot = $('plot');
    if (!svg) {
      plot.hidden = true;  // no picture rather than one of another table
      return;
    }
    const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    plot.src = url;
    plot.hidden = false;
    if (plotUrl) URL.revokeObjectURL(plotUrl);
    plotUrl = url;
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

  function generate(event) {
    event.preventDefault();
    const name = $('name').value;
    const speed = Number($('speed').value);
    const outcome = Module.generate(speed, $('levels').value,
                                    $('multiplier').value, $('format').value, name);
    // A refused table leaves the last one everywhere: field, plot, Copy, Download.
    if (!outcome.built) {
      say(outcome.message);
      return;
    }
    const text = take('text');
    if (text === null) {
      say(texts.kZaMaloPamieci);
      return;
    }
    say(outcome.message);
    current = { text, extension: outcome.extension, base: name.toLowerCase() };
    showText(text);
    // The picture follows once the table is on screen.
    const mine = ++generation;
    $('output').dataset.generation = mine;
    requestAnimationFrame(() => setTimeout(() => {
      if (mine !== generation) return;
      showPlot(Module.plot(speed, outcome.levels, outcome.multiplier) ? take('svg') : null);
      $('plot').dataset.generation = mine;
    }, 0));
  }

  async function copy() {
    try {
      if (!navigator.clipboard || !navigator.clipboard.writeText) throw new Error('no Clipboard API');
      await navigator.clipboard.writeText(current.text);
    } catch (e) {
      say(texts.kSchowekBlad);
    }
  }

  function download() {
    const url = URL.createObjectURL(new Blob([current.text], { type: 'text/plain' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = current.base + '.' + current.extension;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // Some browsers read the file after click() returns: free it later.
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function start() {
    texts = Module.texts();
    document.title = texts.kTytulOkna;
    for (const el of document.querySelectorAll('[data-text]')) el.textContent = texts[el.dataset.text];
    $('plot').alt = texts.kWykres;
    $('form').addEventListener('submit', generate);
    $('copy').addEventListener('click', copy);
    $('download').addEventListener('click', download);
    $('controls').disabled = false;
    $('copy').disabled = false;
    $('download').disabled = false;
    performance.mark('exptable-ready');
    document.documentElement.dataset.ready = 'true';
  }

  // Shown only when the runtime cannot start, so it cannot come from the core.
  Module.onAbort = function () {
    say('This browser cannot run this page (it needs WebAssembly).');
  };
  if (runtimeInitialized) start();
  else Module.onRuntimeInitialized = start;
})();
