// The page's controls: what the administrator gave, one check of it at a time, and only the latest check's answer.

// Two tools, each in its worker: the check and, beside it at the same time, the corrected file and the searches.
var toolSource = document.getElementById('tool-source').textContent;
var runner = new ToolRunner(toolSource);
var beside = new ToolRunner(toolSource);
window.qorvelle = { ready: Promise.all([runner.ready, beside.ready]).then(function () {}),
                    run: function (argv, files) { return runner.run(argv, files); },
                    cancel: function () { return runner.cancel(); }, inWorker: function () { return runner.inWorker(); },
                    workersReplaced: function () { return runner.replaced + beside.replaced; } };

// The largest file the page checks: past it the tool's WebAssembly memory (at most 2 GB in a browser) runs out.
var kLargestFile = 32 * 1024 * 1024;
// A picked file above this is checked as it is but not shown in its box: a box of megabytes freezes the page.
var kLargestShown = 1024 * 1024;

var status = document.getElementById('status');
var checkButton = document.getElementById('check');
var cancelButton = document.getElementById('cancel');
var result = document.getElementById('result');

// ---- the files given ------------------------------------------------------------------------------------------
// A picked or dropped file goes to the tool as its own bytes, under its own name. Edited, its text goes with the
// file's own byte-order mark and line ends. Pasted text is UTF-8, as config.json.
var picked = {};
var reading = {};  // per box, the read of the file picked last
var revision = 0;  // counts every change to what the administrator gave
function fileName(name) {
  var base = String(name || '').replace(/^.*[\\/]/, '').replace(/[^A-Za-z0-9._ ()-]/g, '_');
  return base && base !== '.' && base !== '..' ? base : 'config.json';
}
function withFileForm(text, chosen) {
  var body = chosen.crlf ? text.replace(/\r?\n/g, '\r\n') : text;
  var encoded = new TextEncoder().encode(body);
  if (!chosen.bom) { return encoded; }
  var bytes = new Uint8Array(encoded.length + 3);
  bytes.set([0xEF, 0xBB, 0xBF]);
  bytes.set(encoded, 3);
  return bytes;
}
function fileOf(id, folder) {
  var chosen = picked[id];
  var name = (folder || '') + (chosen ? fileName(chosen.name) : 'config.json');
  var text = document.getElementById(id).value;
  if (!chosen) { return { name: name, content: text, given: text.trim() !== '', how: 'as pasted' }; }
  if (!chosen.edited) {
    return { name: name, content: chosen.bytes, given: true,
             how: 'as the file ' + fileName(chosen.name) + ' is, byte for byte (' + chosen.bytes.length + ' bytes)' };
  }
  return { name: name, content: withFileForm(text, chosen), given: true,
           how: 'as edited above, with ' + keptForm(chosen) };
}
function keptForm(chosen) {
  return 'the picked file\'s ' + (chosen.bom ? 'byte-order mark and ' : 'lack of a byte-order mark and ') +
         (chosen.crlf ? 'CRLF' : 'LF') + ' line ends';
}
function note(id, text) {
  var node = document.getElementById(id + '-picked');
  if (node) { node.textContent = text; }
}

// The file's bytes are kept for the tool; the box shows them decoded as UTF-8 for reading only, and nothing when
// they are not UTF-8 or too many to show.
function readInto(textarea, file) {
  var id = textarea.id;
  var token = {};
  reading[id] = token;
  changed();
  note(id, 'Reading ' + fileName(file.name) + '...');
  var read = file.arrayBuffer().then(function (buffer) {
    if (reading[id] !== token) { return; }  // a later pick won
    var bytes = new Uint8Array(buffer);
    var chosen = { name: file.name, bytes: bytes, edited: false,
                   bom: bytes[0] === 0xEF && bytes[1] === 0xBB && bytes[2] === 0xBF, crlf: false };
    var shown = '';
    var why = '';
    if (bytes.length > kLargestShown) {
      why = ' It is too big to show here; its text is not in the box.';
    } else {
      try {
        var text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
        // UTF-16 of ASCII text is valid UTF-8, a NUL between every letter.
        if (text.indexOf('\u0000') !== -1) { throw new Error('NUL'); }
        shown = text;
        chosen.crlf = /\r\n/.test(shown);
      } catch (error) {
        why = ' It is not UTF-8 text (a UTF-16 or ANSI file?), so the box shows nothing of it.';
      }
    }
    picked[id] = chosen;
    textarea.value = shown;
    delete reading[id];
    changed();
    note(id, 'Picked: ' + fileName(file.name) + ' (' + bytes.length + ' bytes). Check reads it byte for byte; ' +
             'editing the text above checks the text instead.' + why);
  });
  token.read = read;
  return read;
}
function readsUnderWay() {
  return Promise.all(Object.keys(reading).map(function (id) { return reading[id].read; }));
}

// The server's logs, kept as picked: the worker's tool reads them where they lie, however big.
var logs = [];
function pickLogs(list) {
  logs = Array.prototype.slice.call(list);
  changed();
  var size = logs.reduce(function (sum, file) { return sum + file.size; }, 0);
  note('log', logs.length ? 'Picked: ' + logs.map(function (file) { return fileName(file.name); }).join(', ') +
                            ' (' + size + ' bytes). Check holds it against the file.' : '');
}
// The logs as the tool's files, in a folder of their own; without a worker their bytes, as far as the page takes.
function logFiles() {
  var files = {};
  var reads = logs.map(function (file) {
    var where = '/logs/' + fileName(file.name);
    if (runner.inWorker()) {
      files[where] = file;
      return null;
    }
    return file.arrayBuffer().then(function (buffer) { files[where] = new Uint8Array(buffer); });
  });
  return Promise.all(reads).then(function () { return files; });
}

// ---- one check at a time --------------------------------------------------------------------------------------
// Each check is tagged with the revision of what it checks; an answer shows only when its check is the latest
// and nothing changed since it began.
var latest = null;
function changed() {
  revision += 1;
  // A check still waiting for a picked file's read checks what that read brings; one under way is for the past.
  if (latest && !latest.done && latest.revision !== undefined) {
    cancelCheck('The files changed while they were checked: press Check to check them as they are now.');
  } else if (result.firstChild && !result.classList.contains('stale')) {
    result.classList.add('stale');
    result.insertBefore(el('p', { 'class': 'stale-note', role: 'alert',
      text: 'The answers below are for the files as they were when checked; they have changed since. Press Check.' }),
      result.firstChild);
  }
}
function cancelCheck(words) {
  if (latest) { latest.done = true; }
  latest = null;
  runner.cancel();
  beside.cancel();
  finish(words);
}

var progress = null;
function finish(words) {
  clearInterval(progress);
  status.textContent = words;
  cancelButton.hidden = true;
}
function started() {
  var began = Date.now();
  status.textContent = 'Checking...';
  cancelButton.hidden = false;
  clearInterval(progress);
  // A line that moves while the check runs; the worker keeps the page free meanwhile.
  progress = setInterval(function () {
    status.textContent = 'Checking... ' + Math.round((Date.now() - began) / 1000) + ' s';
  }, 1000);
}

function itemArguments(files) {
  var items = document.getElementById('items').value;
  if (!items.trim()) { return []; }
  files['/in/items.txt'] = items;
  return ['--items', '/in/items.txt'];
}
function sizeOf(content) {
  return typeof content === 'string' ? new TextEncoder().encode(content).length : content.length;
}
function megabytes(n) { return (n / (1024 * 1024)).toFixed(1) + ' MB'; }
function tooBig(file) {
  return el('p', { 'class': 'refused', role: 'alert', text: 'The file ' + file.name.replace(/^new\//, '') +
    ' is ' + megabytes(sizeOf(file.content)) + ': this page checks files of up to ' + megabytes(kLargestFile) +
    ', within the memory a browser gives it. For a bigger file, run the qorvelle-check program on a computer: ' +
    'it gives the same answers for a file of any size.' });
}
function failedRun(run, into) {
  if (run.unfit) {
    into.appendChild(el('p', { 'class': 'refused', role: 'alert', text: 'This file is more than the page can check ' +
      'in the memory a browser gives it. Run the qorvelle-check program on a computer for it; the page starts ' +
      'afresh for the next check.' }));
    return;
  }
  into.appendChild(el('pre', { 'class': 'error', text: 'qorvelle-check stopped (' + run.status + '): ' + run.stderr }));
}

function check() {
  if (latest && !latest.done) { cancelCheck('Cancelled.'); }
  var me = { done: false };
  latest = me;
  started();
  var current = function () { return latest === me && !me.done; };
  return readsUnderWay().then(function () {
    if (!current()) { return null; }
    me.revision = revision;
    return checkNow(me, current);
  }).then(function (fresh) {
    if (!current() || me.revision !== revision || !fresh) { return; }
    me.done = true;
    result.classList.remove('stale');
    result.replaceChildren(fresh.node);
    window.qorvelle.lastCheck = fresh.lastCheck;
    finish(fresh.words);
  }).catch(function (error) {
    if (!current()) { return; }
    me.done = true;
    finish(error && error.cancelled ? 'Cancelled.' : 'The check could not run: ' + error);
  });
}

// The check of what is given now: the file going live (the new one when there is one), the edit's diff, the fix.
function checkNow(me, current) {
  var old = fileOf('config');
  var newer = fileOf('config-new', 'new/');
  var live = newer.given ? newer : old;
  var fresh = el('div', {});
  var big = [old, newer].filter(function (f) { return f.given && sizeOf(f.content) > kLargestFile; });
  if (big.length) {
    big.forEach(function (f) { fresh.appendChild(tooBig(f)); });
    return { node: fresh, words: 'Not checked: too big for this page.', lastCheck: null };
  }
  var files = {};
  files[live.name] = live.content;
  var items = itemArguments(files);
  var judged = document.getElementById('judge').value.split('\n').filter(function (line) {
    return line.trim() && line.trim().charAt(0) !== '#';
  });
  var argv = ['--config', live.name, '--json', '--report'].concat(items, judged);
  // Every entry's whole list of matches, asked of the tool once, when an entry's list is first opened.
  var full = null;
  var everyMatch = function () {
    full = full || beside.run(['--config', live.name, '--json', '--matches'].concat(items), files).then(function (ran) {
      var byEntry = {};
      JSON.parse(ran.stdout).matches.forEach(function (m) { byEntry[m.list + '[' + m.index + ']'] = m.items; });
      return byEntry;
    });
    return full;
  };
  var answer = { node: fresh, words: 'Checked.', lastCheck: null };
  var report = null;
  var diff = null;
  // The corrected file is asked for beside the check, before its answer says whether the file loads: the tool
  // refuses a file that does not, and that answer is then not shown.
  var fixFiles = {};
  fixFiles[live.name] = live.content;
  var fixing = beside.run(['--fix', '--json', '--config', live.name].concat(itemArguments(fixFiles)), fixFiles);
  fixing.catch(function () { /* cancelled with the check */ });
  var logRead = null;
  if (logs.length) {
    logRead = logFiles().then(function (given) {
      var logNames = Object.keys(given);
      given[live.name] = live.content;
      // One log as it is named; parts of one, as a folder, which the tool reads in the order they were written.
      var logArgv = ['--log', logNames.length === 1 ? logNames[0] : '/logs', '--json', '--config', live.name]
        .concat(itemArguments(given));
      return beside.run(logArgv, given).then(function (ran) {
        window.qorvelle.lastLog = { argv: logArgv, status: ran.status, stdout: ran.stdout, memory: ran.memory };
        return ran;
      });
    });
    logRead.catch(function () { /* cancelled with the check */ });
  }
  return runner.run(argv, files).then(function (checked) {
    answer.lastCheck = { argv: argv, status: checked.status, stdout: checked.stdout };
    try { report = JSON.parse(checked.stdout); } catch (error) { failedRun(checked, fresh); }
    if (!report || !newer.given || !current()) { return null; }
    var diffFiles = {};
    diffFiles[old.name] = old.content;
    diffFiles[newer.name] = newer.content;
    return runner.run(['--diff', old.name, newer.name, '--json'].concat(itemArguments(diffFiles)), diffFiles);
  }).then(function (diffed) {
    if (diffed) {
      try { diff = JSON.parse(diffed.stdout); } catch (error) { failedRun(diffed, fresh); }
    }
    return fixing;
  }).then(function (fixedRun) {
    return Promise.all([fixedRun, logRead]);
  }).then(function (ran) {
    var fixedRun = ran[0];
    var logRun = ran[1];
    if (!current()) { return null; }
    if (!report) {
      answer.words = 'The check could not run.';
      return answer;
    }
    var shownFrom = performance.now();
    showVerdict(report, newer.given, diff, fresh);
    showLoad(report, 'Checked ' + live.how + '.', fresh);
    showJudged(report, fresh);
    var filter = el('input', { type: 'search', id: 'filter', autocomplete: 'off' });
    fresh.appendChild(el('p', {}, [el('label', { 'for': 'filter', text: 'Show only the findings and entries whose ' +
                                                                           'text holds: ' }), filter]));
    var lists = [showFindings(report.findings, fresh), showEntries(report, everyMatch, fresh)].filter(Boolean);
    filter.addEventListener('focus', function () { lists.forEach(function (list) { list.prepare(); }); });
    filter.addEventListener('input', function () {
      var text = filter.value.toLowerCase();
      lists.forEach(function (list) { list.filter(text); });
    });
    showReport(report, fresh);
    if (diff) { showDiff(diff, fresh); }
    if (logRun) {
      var read = null;
      try { read = JSON.parse(logRun.stdout); } catch (error) { failedRun(logRun, fresh); }
      if (read && read.error) {
        fresh.appendChild(el('p', { 'class': 'refused', role: 'alert', text: 'The log could not be read: ' + read.error + '.' }));
      } else if (read) {
        showLog(read, fresh);
      }
    }
    // A file that does not load has nothing to correct.
    if (report.load.outcome === 'loaded') {
      try {
        showFixed(JSON.parse(fixedRun.stdout), live.how.indexOf('edited') === -1 ? 'yours' :
          'your text, with ' + keptForm(picked[live === newer ? 'config-new' : 'config']), fresh);
      } catch (error) { failedRun(fixedRun, fresh); }
    }
    window.qorvelle.lastRenderMs = performance.now() - shownFrom;
    return answer;
  });
}

function find() {
  var text = document.getElementById('find').value;
  var into = document.getElementById('find-result');
  if (!text) { into.replaceChildren(); return Promise.resolve(); }
  var files = {};
  var items = itemArguments(files);
  return beside.run(['--find', text, '--json'].concat(items), files).then(function (found) {
    if (document.getElementById('find').value !== text) { return; }  // a later search will answer
    var answer = JSON.parse(found.stdout);
    into.replaceChildren(el('p', { text: answer.count + ' of ' + answer.known_items + ' known items match ' +
                                          JSON.stringify(answer.find) }),
                         paths(answer.items.slice(0, 200)));
  }).catch(function () { /* cancelled with a check: the next keystroke asks again */ });
}

[['config', 'config-drop', 'config-file'], ['config-new', 'config-new-drop', 'config-new-file']].forEach(function (ids) {
  var textarea = document.getElementById(ids[0]);
  var zone = document.getElementById(ids[1]);
  textarea.addEventListener('input', function () {
    var chosen = picked[ids[0]];
    if (chosen && !chosen.edited) {
      chosen.edited = true;
      note(ids[0], 'Edited: Check reads the text above, with ' + keptForm(chosen) + '.');
    }
    changed();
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
document.getElementById('log-file').addEventListener('change', function (event) { pickLogs(event.target.files); });
var logZone = document.getElementById('log-drop');
logZone.addEventListener('dragover', function (event) { event.preventDefault(); logZone.classList.add('over'); });
logZone.addEventListener('dragleave', function () { logZone.classList.remove('over'); });
logZone.addEventListener('drop', function (event) {
  event.preventDefault();
  logZone.classList.remove('over');
  if (event.dataTransfer.files.length) { pickLogs(event.dataTransfer.files); }
});
['items', 'judge'].forEach(function (id) { document.getElementById(id).addEventListener('input', changed); });
checkButton.addEventListener('click', check);
cancelButton.addEventListener('click', function () { cancelCheck('Cancelled.'); });
var findTimer = null;
document.getElementById('find').addEventListener('input', function () {
  clearTimeout(findTimer);
  findTimer = setTimeout(find, 200);
});
window.qorvelle.ready.then(function () {
  checkButton.disabled = false;
  status.textContent = 'Ready.';
});
