// Showing what the tool returned: every fact below is a field of its JSON; the words around them are the page's.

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

// A cell of code: a long text may break anywhere, a short one (a list and position, a count) never.
var kUnbrokenText = 32;
function codeCell(text, label) {
  return el('td', { 'class': text.length > kUnbrokenText ? 'mono long' : 'mono', 'data-label': label, text: text });
}
function textCell(text, label, className) {
  return el('td', { 'class': className || '', 'data-label': label, text: text });
}

function where(key, index) {
  return key === '' ? 'file' : key + (index === undefined ? '' : '[' + index + ']');
}
function decidedBy(v) {
  return v.list ? v.list + '[' + v.index + '] ' + JSON.stringify(v.entry) : 'no entry';
}
function paths(list) {
  return el('ul', { 'class': 'paths', tabindex: '0' }, list.map(function (path) { return el('li', { 'class': 'mono', text: path }); }));
}

// A list of any length drawn a screen at a time: rows are made only when shown, and a filter runs over the data,
// never over drawn rows, so that 65,000 findings cost what a hundred do.
var kRowsAtOnce = 100;
function RowList(headings, items, makeRow, textOf) {
  var body = el('tbody', {});
  var more = el('button', { type: 'button', 'class': 'more' });
  var count = el('p', { 'class': 'shown-count', 'aria-live': 'polite' });
  this.node = el('div', { 'class': 'row-list' }, [
    el('table', {}, [el('thead', {}, [el('tr', {}, headings.map(function (h) { return el('th', { text: h }); }))]), body]),
    count, more]);
  var texts = null;
  var matching = items.map(function (item, i) { return i; });
  var drawn = 0;
  var draw = function (upTo) {
    var end = Math.min(upTo, matching.length);
    for (; drawn < end; drawn++) { body.appendChild(makeRow(items[matching[drawn]])); }
    var left = matching.length - drawn;
    more.hidden = left === 0;
    more.textContent = 'Show ' + Math.min(left, kRowsAtOnce) + ' more';
    count.hidden = left === 0 && matching.length === items.length;
    count.textContent = 'Showing ' + drawn + ' of ' + matching.length +
      (matching.length === items.length ? '' : ' that hold the text (of ' + items.length + ')');
  };
  more.addEventListener('click', function () { draw(drawn + kRowsAtOnce); });
  // Each row's text, made once: when the filter is first focused, before the first keystroke waits for it.
  this.prepare = function () {
    texts = texts || items.map(function (item) { return textOf(item).toLowerCase(); });
  };
  this.filter = function (text) {
    if (text) { this.prepare(); }
    matching = [];
    for (var i = 0; i < items.length; i++) {
      if (!text || texts[i].indexOf(text) !== -1) { matching.push(i); }
    }
    body.replaceChildren();
    drawn = 0;
    draw(kRowsAtOnce);
  };
  draw(kRowsAtOnce);
}

// What a finding's advice means on this page, where there is no command line.
var adviceHere = {
  'mod-items': 'if it is meant for a mod\'s items, list them in the box "Your server\'s own mod items"',
  'see-matches': 'see what it catches under "What each entry catches" below'
};
function findingWords(f) {
  return f.message + (f.advice ? ' (' + adviceHere[f.advice] + ')' : '');
}


function showVerdict(report, going, diff, into) {
  var box = el('div', { 'class': 'verdict ' + report.file_verdict, 'data-verdict': report.file_verdict });
  // The tool's headline, then its sentence.
  box.appendChild(el('p', { 'class': 'headline' }, [el('strong', { text: report.headline }),
    going ? ' (the file going live: ' + report.config + ')' : '']));
  box.appendChild(el('p', { 'class': 'plain', text: report.plain }));
  if (diff) {
    // A failing edited file: the count is a reload's; at a start the tool counts every item the old file decided.
    var atStart = diff.changed_at_start === undefined ? '' :
      ' on a reload (at a server\'s start with it, ' + diff.changed_at_start + ': it judges no item there)';
    var line = 'The edit changes the verdict of ' + diff.changes.length + ' of ' + diff.known_items + ' known items' +
      atStart + ', ' + diff.added.length + ' entries added and ' + diff.removed.length + ' removed';
    box.appendChild(el('p', { 'class': 'change-line', text: line + (diff.old.fails_to_load ?
      '; the file before the edit fails to load.' : '.') }));
  }
  into.appendChild(box);
}

function showLoad(report, picked, into) {
  var load = report.load;
  into.appendChild(el('h2', { text: 'Loading the file as the plugin does' }));
  into.appendChild(el('p', { 'class': 'checked-as', text: picked }));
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

function findingRow(f) {
  return el('tr', { 'class': 'finding ' + f.severity }, [textCell(f.severity, 'severity', 'severity'),
                                                       textCell(f.kind, 'kind', 'kind'),
                                                       codeCell(where(f.key, f.index), 'where'),
                                                       textCell(findingWords(f), 'what the plugin does')]);
}
function showFindings(findings, into) {
  into.appendChild(el('h2', { text: 'Findings: ' + findings.length }));
  if (!findings.length) {
    into.appendChild(el('p', { 'class': 'none', text: 'Nothing the plugin would take in silence.' }));
    return null;
  }
  var list = new RowList(['severity', 'kind', 'where', 'what the plugin does'], findings, findingRow, function (f) {
    return [f.severity, f.kind, where(f.key, f.index), findingWords(f)].join(' ');
  });
  into.appendChild(list.node);
  return list;
}

function showEntries(report, everyMatch, into) {
  into.appendChild(el('h2', { text: 'What each entry catches' }));
  var matches = report.matches || [];
  if (!matches.length) {
    into.appendChild(el('p', { 'class': 'none', text: 'No entries.' }));
    return null;
  }
  // Entries with a finding first, each group in the file's order.
  var flagged = {};
  report.findings.forEach(function (f) { flagged[f.key + '[' + f.index + ']'] = true; });
  var ordered = matches.filter(function (m) { return flagged[m.list + '[' + m.index + ']']; })
    .concat(matches.filter(function (m) { return !flagged[m.list + '[' + m.index + ']']; }));
  var row = function (m) {
    var cell = el('td', { 'data-label': 'best matches' }, [el('div', { 'class': 'mono long', text: m.items.slice(0, 3).join('\n') || '(none)' })]);
    if (m.count > 3) {
      var all = el('details', {}, [el('summary', { text: 'all ' + m.count })]);
      all.addEventListener('toggle', function () {
        if (all.open && all.children.length === 1) {
          everyMatch().then(function (full) { all.appendChild(paths(full[m.list + '[' + m.index + ']'] || m.items)); });
        }
      });
      cell.appendChild(all);
    }
    return el('tr', { 'class': 'entry' }, [codeCell(m.list + '[' + m.index + ']', 'entry'),
                                         codeCell(JSON.stringify(m.entry), 'text'),
                                         textCell(String(m.count), 'known items', 'count'), cell]);
  };
  var list = new RowList(['entry', 'text', 'known items', 'best matches'], ordered, row, function (m) {
    return m.list + '[' + m.index + '] ' + JSON.stringify(m.entry) + ' ' + m.items.join(' ');
  });
  into.appendChild(list.node);
  return list;
}

// The items the administrator named, each with the plugin's verdict (both answers for a file that fails to load).
function showJudged(report, into) {
  if (!report.verdicts.length) { return; }
  into.appendChild(el('h2', { text: 'Your items' }));
  into.appendChild(new RowList(['item', 'verdict', 'decided by'], report.verdicts, function (v) {
    return el('tr', { 'class': 'judged' }, [codeCell(v.path, 'item'),
                                          textCell(verdictWords(v), 'verdict', 'verdict'),
                                          codeCell(decidedBy(v), 'decided by')]);
  }, function (v) { return v.path + ' ' + verdictWords(v); }).node);
}
// The tool's words for a verdict; for a file that fails to load, a start's and a reload's.
function verdictWords(v) {
  var words = v.at_start ? 'at server start: ' + v.at_start_words + '; on a reload: ' + v.words : v.words;
  var notes = [v.warning, v.note].filter(Boolean).join('; ');
  return words + (notes ? ' (' + notes + ')' : '');
}

// The tool's verified replacements written into the file: what changed, and the file to download.
function showFixed(fixed, keeps, into) {
  if (!fixed.changes.length) { return; }
  into.appendChild(el('h2', { text: 'A corrected file' }));
  into.appendChild(el('p', { text: 'Every replacement below was checked against the known items before it is ' +
                                   'offered; the rest of the file is byte for byte ' + keeps + '.' }));
  into.appendChild(new RowList(['entry', 'as written', 'corrected', 'what the correction catches'], fixed.changes,
                               function (c) {
    return el('tr', { 'class': 'fixed' }, [codeCell(c.where, 'entry'), codeCell(c.from, 'as written'),
                                         codeCell(c.to, 'corrected'), textCell(c.catches || '', 'what it catches')]);
  }, function (c) { return c.where + ' ' + c.from + ' ' + c.to + ' ' + (c.catches || ''); }).node);
  var link = el('a', { id: 'download-fixed', download: 'config.json', text: 'Download corrected config.json',
                       href: URL.createObjectURL(new Blob([fixed.fixed], { type: 'application/json' })) });
  into.appendChild(el('p', {}, [link]));
}

function showReport(report, into) {
  if (!report.report) { return; }
  into.appendChild(el('h2', { text: 'Every known item\'s verdict' }));
  // A file that fails to load: the groups are what a reload into a running server does, never a start.
  var reload = report.report.caveat ? ' on a reload' : '';
  if (reload) { into.appendChild(el('p', { 'class': 'caveat', text: 'Note: ' + report.report.caveat + '.' })); }
  [['ForcePrevent', 'prevented from grinding'], ['Allow', 'made grindable'], ['Unchanged', 'left to the game']]
    .forEach(function (group) {
      var members = report.report[group[0]];
      var details = el('details', { 'class': 'verdicts', 'data-verdict': group[0] },
                       [el('summary', { text: group[1] + reload + ': ' + members.length })]);
      details.addEventListener('toggle', function () {
        if (!details.open || details.children.length > 1) { return; }
        var list = new RowList(['item', 'decided by'], members, function (v) {
          return el('tr', { 'class': 'verdict-item' }, [codeCell(v.path, 'item'), codeCell(decidedBy(v), 'decided by')]);
        }, function (v) { return v.path + ' ' + decidedBy(v); });
        details.appendChild(list.node);
      });
      into.appendChild(details);
    });
  var partial = report.report.part_words || [];
  if (partial.length) {
    into.appendChild(el('h3', { text: 'Caught by part of a word of the class name' }));
    into.appendChild(new RowList(['entry', 'items', 'such as'], partial, function (p) {
      return el('tr', { 'class': 'part-word' }, [codeCell(p.list + '[' + p.index + '] ' + JSON.stringify(p.entry), 'entry'),
                                               textCell(String(p.count), 'items', 'count'),
                                               codeCell(p.items.slice(0, 3).join('\n'), 'such as')]);
    }, function (p) { return p.list + '[' + p.index + '] ' + JSON.stringify(p.entry); }).node);
  }
}

function showDiff(diff, into) {
  into.appendChild(el('h2', { text: 'What the edit changes' }));
  // A side that fails to load is compared as a reload after it, and said so.
  [['old', 'The file before the edit'], ['new', 'The new file']].forEach(function (side) {
    if (diff[side[0]].fails_to_load) {
      into.appendChild(el('p', { 'class': 'side-fails', text: side[1] + ' fails to load: ' +
        diff[side[0]].fails_to_load + ', which is what the changes below show.' }));
    }
  });
  if (diff.old.debug !== diff.new.debug) {
    into.appendChild(el('p', { text: 'Debug: ' + diff.old.debug + ' becomes ' + diff.new.debug }));
  }
  ['added', 'removed'].forEach(function (side) {
    into.appendChild(el('h3', { text: 'Entries ' + side + ': ' + diff[side].length }));
    if (diff[side].length) {
      into.appendChild(new RowList(['entry', 'text'], diff[side], function (e) {
        return el('tr', { 'class': 'entry-' + side }, [codeCell(e.list + '[' + e.index + ']', 'entry'),
                                                     codeCell(JSON.stringify(e.entry), 'text')]);
      }, function (e) { return e.list + '[' + e.index + '] ' + JSON.stringify(e.entry); }).node);
    }
  });
  into.appendChild(el('h3', { text: 'Items whose verdict changes: ' + diff.changes.length + ' of ' + diff.known_items }));
  if (diff.summary.length) {
    into.appendChild(el('ul', {}, diff.summary.map(function (k) {
      return el('li', { 'class': 'summary', text: k.count + ': ' + k.old_words + ' becomes ' + k.new_words });
    })));
  }
  if (diff.changes.length) {
    into.appendChild(new RowList(['item', 'before', 'after'], diff.changes, function (c) {
      return el('tr', { 'class': 'change' }, [codeCell(c.path, 'item'),
                                            textCell(c.old.words + ' (' + decidedBy(c.old) + ')', 'before'),
                                            textCell(c.new.words + ' (' + decidedBy(c.new) + ')', 'after')]);
    }, function (c) { return c.path; }).node);
  }
}

// The server's own log held against the file: what it loaded and when, and where it decided otherwise.
function showLog(read, into) {
  into.appendChild(el('h2', { text: 'What the server did: its log' }));
  into.appendChild(el('p', { text: read.lines + ' lines read, ' + read.plugin_lines + ' of them the plugin\'s; ' +
                                   read.odd_lines + ' not in the host\'s pattern.' }));
  if (read.odd_shown.length) { into.appendChild(paths(read.odd_shown)); }
  if (read.backwards_words) { into.appendChild(el('p', { text: read.backwards_words + '.' })); }
  if (read.recent_only.length) { into.appendChild(el('p', { text: 'In the picked logs, ' + read.recent_only_words + '.' })); }
  into.appendChild(el('h3', { text: 'Loads: ' + read.loads.length }));
  if (read.loads.length) {
    into.appendChild(new RowList(['time', 'what', 'the file', 'the detour', 'the plugin\'s line'], read.loads, function (l) {
      return el('tr', { 'class': 'load' }, [textCell(l.time, 'time'), textCell(l.how, 'what'),
                                          textCell(l.outcome, 'the file'),
                                          textCell(l.state_words, 'the detour'),
                                          codeCell(l.line, 'the plugin\'s line')]);
    }, function (l) { return l.time + ' ' + l.line; }).node);
  }
  into.appendChild(el('h3', { text: 'Where the server decided otherwise than this file: ' + read.disagreements.length +
                                    ' of ' + read.decisions.length + ' decisions' }));
  if (read.disagreements.length) {
    into.appendChild(new RowList(['time', 'item', 'the server', 'this file', 'why'], read.disagreements, function (d) {
      return el('tr', { 'class': 'disagreement' }, [textCell(d.time, 'time'), codeCell(d.path, 'item'),
                                                  textCell(d.server_words + ' (' + d.reason + ')', 'the server'),
                                                  textCell(d.file.words + ' (' + decidedBy(d.file) + ')', 'this file'),
                                                  textCell(d.why, 'why')]);
    }, function (d) { return d.time + ' ' + d.path + ' ' + d.why; }).node);
  }
  if (read.narrowed.length) {
    into.appendChild(el('h3', { text: 'Not held against the file: ' + read.narrowed.length + ' paths the log narrowed' }));
    into.appendChild(new RowList(['time', 'item as the log writes it'], read.narrowed, function (d) {
      return el('tr', { 'class': 'narrowed' }, [textCell(d.time, 'time'), codeCell(d.path, 'item as the log writes it')]);
    }, function (d) { return d.path; }).node);
  }
  into.appendChild(el('h3', { text: 'Items the server saw that the catalogue lacks: ' + read.unknown_items.length }));
  if (read.unknown_items.length) {
    var list = read.unknown_items.join('\n') + '\n';
    var use = el('button', { type: 'button', 'class': 'more', id: 'use-log-items', text: 'Put them in the box of your mod items' });
    use.addEventListener('click', function () {
      var box = document.getElementById('items');
      box.value = (box.value.trim() ? box.value.replace(/\n*$/, '\n') : '') + list;
      box.dispatchEvent(new Event('input'));
    });
    into.appendChild(el('p', {}, [el('a', { id: 'download-log-items', download: 'mod-items.txt', text: 'Download them as mod-items.txt',
                                            href: URL.createObjectURL(new Blob([list], { type: 'text/plain' })) }), ' ', use]));
  }
}
