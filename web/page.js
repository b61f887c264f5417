// The page's own script: it runs qorvelle-check's WebAssembly and shows what the tool returns. It checks nothing itself.
(function () {
  'use strict';
  // qorvelle-check's main, once, in `tool`: argv after the program name; files maps paths to their text (written as
  // UTF-8) or their bytes (a Uint8Array, written as they are). A relative path is taken from /in, the run's folder,
  // so that the tool names a file as the administrator does. The same code runs in the worker and, where no worker
  // can start, in the page.
  function runIn(tool, argv, files) {
    var dirname = function (path) {
      var at = path.lastIndexOf('/');
      return at > 0 ? path.slice(0, at) : '/';
    };
    var written = [];
    tool.FS.mkdirTree('/run');
    tool.FS.mkdirTree('/in');
    tool.FS.chdir('/in');
    Object.keys(files || {}).forEach(function (path) {
      var where = path.charAt(0) === '/' ? path : '/in/' + path;
      tool.FS.mkdirTree(dirname(where));
      tool.FS.writeFile(where, files[path]);
      written.push(where);
    });
    tool.ccall('qorvelle_redirect_output', 'number', ['string', 'string'], ['/run/stdout', '/run/stderr']);
    var status;
    try {
      status = tool.callMain(argv.slice());
    } catch (error) {
      status = error && typeof error.status === 'number' ? error.status : 70;
    }
    tool.ccall('qorvelle_flush_output', null, [], []);
    var result = {
      status: status,
      stdout: tool.FS.readFile('/run/stdout', { encoding: 'utf8' }),
      stderr: tool.FS.readFile('/run/stderr', { encoding: 'utf8' })
    };
    written.forEach(function (path) { tool.FS.unlink(path); });
    return result;
  }

  // The tool runs off the page's thread, in a worker of the same WebAssembly, so that a long check never freezes the
  // page and can be cancelled; a browser that gives a page opened from disk no worker runs it in the page instead.
  var toolSource = document.getElementById('tool-source').textContent;
  // Before it says it is ready, the worker checks a small file once: the browser compiles WebAssembly in a quick
  // first form and the hot code again only once it has run, so the administrator's first check would otherwise
  // run on the slow form (a third slower for 1,000 entries). Its answer is dropped.
  var warmUp = { argv: ['--config', 'warm-up.json', '--report', '--json'],
                 files: { 'warm-up.json': '{"Blacklist": ["PrimalItemResource_", "Tek", "NoSuchItem_"], ' +
                                          '"Whitelist": ["Saddle"], "IgnoreList": ["Ammo"]}' } };
  var workerMain = 'var runIn = ' + runIn.toString() + ';\n' +
    'var tool = QorvelleCheck();\n' +
    'tool.then(function (t) { runIn(t, ' + JSON.stringify(warmUp.argv) + ', ' + JSON.stringify(warmUp.files) + ');\n' +
    '                         postMessage({ ready: true }); });\n' +
    'onmessage = function (event) {\n' +
    '  tool.then(function (t) { postMessage({ id: event.data.id, result: runIn(t, event.data.argv, event.data.files) }); });\n' +
    '};\n';
  var worker = null;
  var pending = {};
  var nextId = 0;
  var inPage = null;
  function startWorker() {
    return new Promise(function (resolve) {
      try {
        worker = new Worker(URL.createObjectURL(new Blob([toolSource + '\n' + workerMain], { type: 'text/javascript' })));
      } catch (error) {
        worker = null;
        resolve(false);
        return;
      }
      worker.onmessage = function (event) {
        if (event.data.ready) { resolve(true); return; }
        var waiting = pending[event.data.id];
        delete pending[event.data.id];
        if (waiting) { waiting.resolve(event.data.result); }
      };
      worker.onerror = function () { worker = null; resolve(false); };
    });
  }
  var toolReady = startWorker().then(function (started) {
    if (!started) {
      inPage = new Function(toolSource + '\nreturn QorvelleCheck;')()();
      return inPage;
    }
    return null;
  });

  function run(argv, files) {
    return toolReady.then(function () {
      if (!worker) {
        return inPage.then(function (tool) { return runIn(tool, argv, files); });
      }
      return new Promise(function (resolve, reject) {
        var id = nextId++;
        pending[id] = { resolve: resolve, reject: reject };
        worker.postMessage({ id: id, argv: argv, files: files || {} });
      });
    });
  }

  // Stops the check under way: the worker goes, a new one starts.
  function cancel() {
    if (!worker) { return Promise.resolve(false); }
    worker.terminate();
    Object.keys(pending).forEach(function (id) { pending[id].reject({ cancelled: true }); });
    pending = {};
    toolReady = startWorker();
    return toolReady;
  }

  window.qorvelle = { ready: toolReady.then(function () {}), run: run, cancel: cancel,
                      inWorker: function () { return worker !== null; } };

  // ---- showing what the tool returned ------------------------------------------------------------------------
  function el(tag, attributes, children) {
    var node = document.createElement(tag);
    Object.keys(attributes || {}).forEach(function (name) {
      if (name === 'text') { node.textContent = attributes[name]; } else { node.setAttribute(name, attributes[name]); }
    });
    (children || []).forEach(function (child) {
      node.appendChild(typeof child === 'string' ? document.createTextNode(child) : child);
    });
    return node;
  }
  function where(key, index) {
    return key === '' ? 'file' : key + (index === undefined ? '' : '[' + index + ']');
  }
  function table(headings, rows) {
    return el('table', {}, [el('thead', {}, [el('tr', {}, headings.map(function (h) { return el('th', { text: h }); }))]),
                            el('tbody', {}, rows)]);
  }
  // A long table shows its first rows; the rest wait, collapsed, until asked for (or a filter needs them).
  var kShownRows = 50;
  function longTable(headings, rows) {
    var shown = table(headings, rows.slice(0, kShownRows));
    if (rows.length <= kShownRows) { return shown; }
    return el('div', {}, [shown, el('details', { 'class': 'more' },
                                    [el('summary', { text: (rows.length - kShownRows) + ' more' }),
                                     table(headings, rows.slice(kShownRows))])]);
  }
  function paths(list) {
    return el('ul', { 'class': 'paths', tabindex: '0' }, list.map(function (path) { return el('li', { 'class': 'mono', text: path }); }));
  }
  function decidedBy(v) {
    return v.list ? v.list + '[' + v.index + '] ' + JSON.stringify(v.entry) : 'no entry';
  }

  // What a finding's advice means on this page, where there is no command line.
  var adviceHere = {
    'mod-items': 'if it is meant for a mod\'s items, add your mod items in the box on the right',
    'see-matches': 'see what it catches under "What each entry catches" below'
  };

  function showLoad(report, into) {
    var load = report.load;
    into.appendChild(el('p', { 'class': 'plain ' + load.outcome.replace(' ', '-'), text: report.plain }));
    into.appendChild(el('h2', { text: 'Loading the file as the plugin does' }));
    into.appendChild(el('p', {}, [el('span', { 'class': 'outcome ' + load.outcome.replace(' ', '-'), text: load.outcome }),
                                  ' ' + report.config]));
    if (load.log.length) {
      into.appendChild(el('pre', { 'class': 'log', text: load.log.map(function (line) {
        return '[' + line.level + '] ' + line.message;
      }).join('\n') }));
    }
    if (load.place) {
      var label = 'line ' + load.place.line + ': ';
      into.appendChild(el('pre', { 'class': 'place', text: label + load.place.text + '\n' +
        ' '.repeat(label.length) + load.place.caret }));
      if (load.place.hint) { into.appendChild(el('p', { 'class': 'hint', text: 'Hint: ' + load.place.hint })); }
    }
    into.appendChild(el('p', { text: 'Debug: ' + report.debug + '; known items: ' + report.known_items }));
  }

  function showFindings(report, into) {
    into.appendChild(el('h2', { text: 'Findings: ' + report.findings.length }));
    if (!report.findings.length) {
      into.appendChild(el('p', { 'class': 'none', text: 'Nothing the plugin would take in silence.' }));
      return;
    }
    into.appendChild(longTable(['severity', 'kind', 'where', 'what the plugin does'], report.findings.map(function (f) {
      var what = f.message + (f.advice ? ' (' + adviceHere[f.advice] + ')' : '');
      return el('tr', { 'class': 'finding ' + f.severity }, [el('td', { 'class': 'severity', text: f.severity }),
                                                           el('td', { 'class': 'kind', text: f.kind }),
                                                           el('td', { 'class': 'mono', text: where(f.key, f.index) }),
                                                           el('td', { text: what })]);
    })));
  }

  function showEntries(report, into) {
    into.appendChild(el('h2', { text: 'What each entry catches' }));
    var matches = report.matches || [];
    if (!matches.length) {
      into.appendChild(el('p', { 'class': 'none', text: 'No entries.' }));
      return;
    }
    // Entries with a finding first, each group in the file's order.
    var flagged = {};
    report.findings.forEach(function (f) { flagged[f.key + '[' + f.index + ']'] = true; });
    var ordered = matches.filter(function (m) { return flagged[m.list + '[' + m.index + ']']; })
      .concat(matches.filter(function (m) { return !flagged[m.list + '[' + m.index + ']']; }));
    into.appendChild(longTable(['entry', 'text', 'known items', 'best matches'], ordered.map(function (m) {
      var best = m.items.slice(0, 3).join('\n');
      var cell = el('td', {}, [el('div', { 'class': 'mono', text: best || '(none)' })]);
      if (m.count > 3) {
        var all = el('details', {}, [el('summary', { text: 'all ' + m.count })]);
        all.addEventListener('toggle', function () {
          if (all.open && all.children.length === 1) {
            everyMatch().then(function (full) { all.appendChild(paths(full[m.list + '[' + m.index + ']'] || m.items)); });
          }
        });
        cell.appendChild(all);
      }
      return el('tr', { 'class': 'entry' }, [el('td', { 'class': 'mono', text: m.list + '[' + m.index + ']' }),
                                           el('td', { 'class': 'mono', text: JSON.stringify(m.entry) }),
                                           el('td', { 'class': 'count', text: String(m.count) }), cell]);
    })));
  }


  // The items the administrator named, each with the plugin's verdict (both answers for a file that fails to load).
  function showJudged(report, into) {
    if (!report.verdicts.length) { return; }
    into.appendChild(el('h2', { text: 'Your items' }));
    into.appendChild(table(['item', 'verdict', 'decided by'], report.verdicts.map(function (v) {
      // The tool's words for the verdict; for a file that fails to load the verdict is a reload's.
      var words = v.at_start ? 'at server start: ' + v.at_start_words + '; on a reload: ' + v.words : v.words;
      var notes = [v.warning, v.note].filter(Boolean).join('; ');
      return el('tr', { 'class': 'judged' }, [el('td', { 'class': 'mono', text: v.path }),
                                            el('td', { 'class': 'verdict', text: words + (notes ? ' (' + notes + ')' : '') }),
                                            el('td', { 'class': 'mono', text: decidedBy(v) })]);
    })));
  }

  // The tool's verified replacements written into the file: what changed, and the file to download.
  function showFixed(fixed, into) {
    if (!fixed.changes.length) { return; }
    into.appendChild(el('h2', { text: 'A corrected file' }));
    into.appendChild(el('p', { text: 'Every replacement below was checked against the known items before it is ' +
                                     'offered; the rest of the file is byte for byte yours.' }));
    into.appendChild(table(['entry', 'as written', 'corrected'], fixed.changes.map(function (c) {
      return el('tr', { 'class': 'fixed' }, [el('td', { 'class': 'mono', text: c.where }),
                                           el('td', { 'class': 'mono', text: c.from }),
                                           el('td', { 'class': 'mono', text: c.to })]);
    })));
    var link = el('a', { id: 'download-fixed', download: 'config.json', text: 'Download corrected config.json',
                         href: URL.createObjectURL(new Blob([fixed.fixed], { type: 'application/json' })) });
    into.appendChild(el('p', {}, [link]));
  }

  function showReport(report, into) {
    if (!report.report) { return; }
    into.appendChild(el('h2', { text: 'Every known item\'s verdict' }));
    [['ForcePrevent', 'prevented from grinding'], ['Allow', 'made grindable'], ['Unchanged', 'left to the game']]
      .forEach(function (group) {
        var members = report.report[group[0]];
        var list = el('ul', { 'class': 'paths', tabindex: '0' }, members.map(function (v) {
          return el('li', { 'class': 'mono', text: v.path + '  ' + decidedBy(v) });
        }));
        into.appendChild(el('details', { 'class': 'verdicts', 'data-verdict': group[0] },
                            [el('summary', { text: group[1] + ': ' + members.length }), list]));
      });
    var partial = report.report.part_words || [];
    if (partial.length) {
      into.appendChild(el('h3', { text: 'Caught by part of a word of the class name' }));
      into.appendChild(table(['entry', 'items', 'such as'], partial.map(function (p) {
        return el('tr', {}, [el('td', { 'class': 'mono', text: p.list + '[' + p.index + '] ' + JSON.stringify(p.entry) }),
                             el('td', { 'class': 'count', text: String(p.count) }),
                             el('td', { 'class': 'mono', text: p.items.slice(0, 3).join('\n') })]);
      })));
    }
  }

  function showDiff(diff, into) {
    into.appendChild(el('h2', { text: 'What the edit changes' }));
    // A side that fails to load is compared as a reload after it, and said so.
    [['old', 'The first file'], ['new', 'The new file']].forEach(function (side) {
      if (diff[side[0]].fails_to_load) {
        into.appendChild(el('p', { 'class': 'plain failed', text: side[1] + ' fails to load: ' +
          diff[side[0]].fails_to_load + ', which is what the changes below show.' }));
      }
    });
    if (diff.old.debug !== diff.new.debug) {
      into.appendChild(el('p', { text: 'Debug: ' + diff.old.debug + ' becomes ' + diff.new.debug }));
    }
    ['added', 'removed'].forEach(function (side) {
      into.appendChild(el('h3', { text: 'Entries ' + side + ': ' + diff[side].length }));
      if (diff[side].length) {
        into.appendChild(paths(diff[side].map(function (e) { return e.list + '[' + e.index + '] ' + JSON.stringify(e.entry); })));
      }
    });
    into.appendChild(el('h3', { text: 'Items whose verdict changes: ' + diff.changes.length + ' of ' + diff.known_items }));
    if (diff.summary.length) {
      into.appendChild(el('ul', {}, diff.summary.map(function (k) {
        return el('li', { 'class': 'summary', text: k.count + ': ' + k.old_words + ' becomes ' + k.new_words });
      })));
    }
    into.appendChild(longTable(['item', 'before', 'after'], diff.changes.map(function (c) {
      return el('tr', { 'class': 'change' }, [el('td', { 'class': 'mono', text: c.path }),
                                            el('td', { text: c.old.words + ' (' + decidedBy(c.old) + ')' }),
                                            el('td', { text: c.new.words + ' (' + decidedBy(c.new) + ')' })]);
    })));
    into.appendChild(el('h3', { text: 'Findings in the new file: ' + diff.new_findings.length }));
    if (diff.new_findings.length) {
      into.appendChild(longTable(['severity', 'where', 'what the plugin does'], diff.new_findings.map(function (f) {
        return el('tr', { 'class': 'new-finding ' + f.severity }, [
          el('td', { 'class': 'severity', text: f.severity }), el('td', { 'class': 'mono', text: where(f.key, f.index) }),
          el('td', { text: f.message + (f.advice ? ' (' + adviceHere[f.advice] + ')' : '') })]);
      })));
    }
  }

  // ---- the page's controls -------------------------------------------------------------------------------------
  var status = document.getElementById('status');
  var checkButton = document.getElementById('check');
  var cancelButton = document.getElementById('cancel');
  cancelButton.addEventListener('click', function () { cancel(); });
  var result = document.getElementById('result');

  function itemArguments(files) {
    var items = document.getElementById('items').value;
    if (!items.trim()) { return []; }
    files['/in/items.txt'] = items;
    return ['--items', '/in/items.txt'];
  }

  function failedRun(run, into) {
    into.appendChild(el('pre', { 'class': 'error', text: 'qorvelle-check stopped (' + run.status + '): ' + run.stderr }));
  }

  // A picked or dropped file goes to the tool as its own bytes, under its own name, until its text is edited;
  // pasted text is UTF-8, as config.json.
  var picked = {};
  var everyMatch = function () { return Promise.resolve({}); };
  function fileName(name) {
    var base = String(name || '').replace(/^.*[\\/]/, '').replace(/[^A-Za-z0-9._ ()-]/g, '_');
    return base && base !== '.' && base !== '..' ? base : 'config.json';
  }
  function fileOf(id, folder) {
    var chosen = picked[id];
    var name = (folder || '') + (chosen ? fileName(chosen.name) : 'config.json');
    return { name: name, content: chosen ? chosen.bytes : document.getElementById(id).value };
  }

  function check() {
    var config = fileOf('config');
    var files = {};
    files[config.name] = config.content;
    var items = itemArguments(files);
    checkButton.disabled = true;
    cancelButton.hidden = false;
    // A line that moves while the check runs; the worker keeps the page free meanwhile.
    var started = Date.now();
    status.textContent = 'Checking...';
    var progress = setInterval(function () {
      status.textContent = 'Checking... ' + Math.round((Date.now() - started) / 1000) + ' s';
    }, 1000);
    var done = function (words) {
      clearInterval(progress);
      status.textContent = words;
      checkButton.disabled = false;
      cancelButton.hidden = true;
    };
    var judged = document.getElementById('judge').value.split('\n').filter(function (line) {
      return line.trim() && line.trim().charAt(0) !== '#';
    });
    var argv = ['--config', config.name, '--json', '--report'].concat(items, judged);
    // Every entry's whole list of matches, asked of the tool once, when an entry's list is first opened.
    var full = null;
    everyMatch = function () {
      full = full || run(['--config', config.name, '--json', '--matches'].concat(items), files).then(function (ran) {
        var byEntry = {};
        JSON.parse(ran.stdout).matches.forEach(function (m) { byEntry[m.list + '[' + m.index + ']'] = m.items; });
        return byEntry;
      });
      return full;
    };
    return run(argv, files).then(function (checked) {
      // The check's own answer, for scripts: its arguments, exit status and JSON.
      window.qorvelle.lastCheck = { argv: argv, status: checked.status, stdout: checked.stdout };
      var fresh = el('div', {});
      var report;
      try { report = JSON.parse(checked.stdout); } catch (error) { failedRun(checked, fresh); }
      var steps = Promise.resolve();
      if (report) {
        var renderStart = performance.now();
        showLoad(report, fresh);
        showJudged(report, fresh);
        fresh.appendChild(el('p', {}, [el('label', { 'for': 'filter', text: 'Show only the findings and entries that hold: ' }),
                                       el('input', { type: 'search', id: 'filter', autocomplete: 'off' })]));
        showFindings(report, fresh);
        showEntries(report, fresh);
        showReport(report, fresh);
        window.qorvelle.lastRenderMs = performance.now() - renderStart;
        var newer = fileOf('config-new', 'new/');
        if (picked['config-new'] || newer.content.trim()) {
          var diffFiles = {};
          diffFiles[config.name] = config.content;
          diffFiles[newer.name] = newer.content;
          var diffItems = itemArguments(diffFiles);
          steps = run(['--diff', config.name, newer.name, '--json'].concat(diffItems), diffFiles)
            .then(function (diffed) {
              try { showDiff(JSON.parse(diffed.stdout), fresh); } catch (error) { failedRun(diffed, fresh); }
            });
        }
      }
      if (report && report.load.outcome === 'loaded') {
        var fixFiles = {};
        fixFiles[config.name] = config.content;
        var fixItems = itemArguments(fixFiles);
        steps = steps.then(function () {
          return run(['--fix', '--json', '--config', config.name].concat(fixItems), fixFiles).then(function (fixedRun) {
            try { showFixed(JSON.parse(fixedRun.stdout), fresh); } catch (error) { failedRun(fixedRun, fresh); }
          });
        });
      }
      return steps.then(function () {
        result.replaceChildren(fresh);
        done(report ? 'Checked.' : 'The check could not run.');
      });
    }).catch(function (error) {
      done(error && error.cancelled ? 'Cancelled.' : 'The check could not run: ' + error);
    });
  }

  function find() {
    var text = document.getElementById('find').value;
    var into = document.getElementById('find-result');
    if (!text) { into.replaceChildren(); return Promise.resolve(); }
    var files = {};
    var items = itemArguments(files);
    return run(['--find', text, '--json'].concat(items), files).then(function (found) {
      var answer = JSON.parse(found.stdout);
      into.replaceChildren(el('p', { text: answer.count + ' of ' + answer.known_items + ' known items match ' +
                                            JSON.stringify(answer.find) }),
                           paths(answer.items.slice(0, 200)));
    });
  }

  // The file's bytes are kept for the tool; the box shows them decoded as UTF-8 for reading only.
  function readInto(textarea, file) {
    var reader = new FileReader();
    reader.onload = function () {
      var bytes = new Uint8Array(reader.result);
      picked[textarea.id] = { name: file.name, bytes: bytes };
      textarea.value = new TextDecoder('utf-8').decode(bytes);
      var note = document.getElementById(textarea.id + '-picked');
      if (note) {
        note.textContent = 'Checked as the file ' + fileName(file.name) + ' is, byte for byte (' + bytes.length +
                           ' bytes); editing the text above checks the text instead.';
      }
    };
    reader.readAsArrayBuffer(file);
  }
  [['config', 'config-drop', 'config-file'], ['config-new', 'config-new-drop', 'config-new-file']].forEach(function (ids) {
    var textarea = document.getElementById(ids[0]);
    var zone = document.getElementById(ids[1]);
    textarea.addEventListener('input', function () {
      delete picked[ids[0]];
      var note = document.getElementById(ids[0] + '-picked');
      if (note) { note.textContent = ''; }
    });
    document.getElementById(ids[2]).addEventListener('change', function (event) {
      if (event.target.files.length) { readInto(textarea, event.target.files[0]); }
    });
    zone.addEventListener('dragover', function (event) { event.preventDefault(); zone.classList.add('over'); });
    zone.addEventListener('dragleave', function () { zone.classList.remove('over'); });
    zone.addEventListener('drop', function (event) {
      event.preventDefault();
      zone.classList.remove('over');
      if (event.dataTransfer.files.length) { readInto(textarea, event.dataTransfer.files[0]); }
    });
  });
  checkButton.addEventListener('click', check);
  // The filter: rows of findings and entries that hold the text stay, the others hide; collapsed rows open for it.
  result.addEventListener('input', function (event) {
    if (event.target.id !== 'filter') { return; }
    var text = event.target.value.toLowerCase();
    result.querySelectorAll('tr.finding, tr.entry').forEach(function (row) {
      row.hidden = text !== '' && row.textContent.toLowerCase().indexOf(text) === -1;
    });
    result.querySelectorAll('details.more').forEach(function (more) { more.open = text !== ''; });
  });
  var findTimer = null;
  document.getElementById('find').addEventListener('input', function () {
    clearTimeout(findTimer);
    findTimer = setTimeout(find, 200);
  });
  toolReady.then(function () {
    checkButton.disabled = false;
    status.textContent = 'Ready.';
  });
})();
