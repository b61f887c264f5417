// qorvelle-check.html in a real headless Chromium, opened from disk: named cases, each on a freshly opened page,
// against the native qorvelle-check --json on the same files; screenshots for a person to look at.
// node page_test.mjs PAGE NATIVE_CHECK WORK_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';
import {
  catalogue, check, close, screenshots, comparable, drop, fileOf, fill, launch, nativeJson, nativeRun, pick, requests, screenshot,
  shown, holdReads, holdRuns, heldRuns, press, releaseRead, waitUntilChecked, withPage, work,
} from './page_harness.mjs';

const require = createRequire(import.meta.url);
before(launch);
after(close);

const element = '{"Blacklist": ["PrimalItemResource_Element."]}';
const typos = '{"Blacklist": ["PrimalItemResouce_Element", "Element", ""], "Whitlist": [1]}';
const names = [...new Set(catalogue.map((line) => line.split('.').pop().replace(/_C$/, '')))];
// n entries that match nothing: one warning each.
const unmatched = (n) => JSON.stringify({ Blacklist: Array.from({ length: n }, (_, i) => `NoSuchModItem_${i}_Q`) });

test('the page\'s --json is the native tool\'s', async (t) => {
  const thousand = JSON.stringify({
    Blacklist: Array.from({ length: 1000 }, (_, i) => (i % 10 === 0 ? `NoSuchItem${i}` : `PrimalItemResource_${i}`)),
  });
  const cases = [
    { name: 'findings', config: typos },
    { name: 'corrupt file', config: '{"Debug": true, "Blacklist": ["Element",]}' },
    { name: 'Debug not a boolean', config: '{"Debug": "yes", "Blacklist": ["x"]}' },
    { name: 'a whitelist deciding', config: '{"Whitelist": ["PrimalItem_WeaponMetalPick."], "IgnoreList": ["Ammo"]}',
      paths: ['/Game/PrimalEarth/CoreBlueprints/Weapons/PrimalItem_WeaponMetalPick.PrimalItem_WeaponMetalPick_C',
              'PrimalItemResource_Stone'] },
    { name: 'empty object', config: '{}' },
    { name: 'non-ASCII and an escaped NUL', config: '{"Blacklist": ["Légendaire", "Ele\\u0000ment"]}' },
    { name: 'an empty entry', config: '{"IgnoreList": [""]}' },
    { name: '1,000 entries', config: thousand },
  ];
  await withPage(async (tab) => {
    for (const c of cases) {
      await t.test(c.name, async () => {
        const args = ['--config', '/in/config.json', '--json', '--report', ...(c.paths || [])];
        const page = await tab.evaluate((argv, config) => window.qorvelle.run(argv, { '/in/config.json': config }),
                                        args, c.config);
        const native = nativeRun(args, { '/in/config.json': c.config });
        assert.equal(page.status, native.status);
        assert.deepEqual(comparable(page.stdout), comparable(native.stdout));
      });
    }
    await t.test('a diff', async () => {
      const args = ['--diff', '/in/old.json', '/in/new.json', '--json'];
      const given = { '/in/old.json': typos, '/in/new.json': element };
      const page = await tab.evaluate((argv, files) => window.qorvelle.run(argv, files), args, given);
      const native = nativeRun(args, given);
      assert.equal(page.status, 1);
      assert.equal(page.status, native.status);
      assert.deepEqual(comparable(page.stdout), comparable(native.stdout));
    });
  });
});

test('a check as a person meets it: paste, press Check, read the answer', () => withPage(async (tab) => {
  await fill(tab, 'config', typos);
  assert.equal(await check(tab), 'Checked.');
  const seen = await shown(tab);
  const native = nativeJson(['--config', 'config.json', '--json', '--report'], { 'config.json': typos });
  assert.equal(seen.firstText.startsWith(seen.headline), true, 'the verdict comes first');
  assert.equal(seen.headline, native.headline);
  assert.equal(seen.plain, native.plain);
  assert.equal(seen.verdict, 'warnings');
  assert.equal(seen.outcome, native.load.outcome);
  assert.equal(seen.findings.length, native.findings.length);
  native.findings.forEach((f, i) => {
    assert.ok(seen.findings[i].includes(f.kind) && seen.findings[i].includes(f.message), seen.findings[i]);
  });
  assert.equal(seen.entries.length, native.matches.length);
  assert.deepEqual(seen.groups, [`prevented from grinding: ${native.report.ForcePrevent.length}`,
                                 `made grindable: ${native.report.Allow.length}`,
                                 `left to the game: ${native.report.Unchanged.length}`]);
  // The one option the page names is the reload it cannot send, and it says so.
  assert.match(seen.all, /qorvelle-check --reload HOST:PORT.*This page cannot send it: it has no network, by design\./s);
  assert.doesNotMatch(seen.all.replace('qorvelle-check --reload', ''), /--[a-z]/,
                      'no other command-line option named in the page');
  assert.doesNotMatch(seen.all, /on the right|would be ground/, 'no words a phone\'s layout or the plugin belies');
  assert.doesNotMatch(seen.all + seen.status, /exit status/);
  // A finding's advice in the page's words, never its code.
  assert.ok(native.findings.some((f) => f.advice), 'the case has a finding with advice');
  for (const f of native.findings.filter((x) => x.advice)) {
    const row = seen.findings.find((text) => text.includes(f.message));
    assert.doesNotMatch(row, new RegExp(`\\(${f.advice}\\)|undefined`), row);
  }
  await screenshot(tab, 'page-after-check.png');

  // An entry opened lists every item it catches: the check's JSON names only the best three.
  await tab.evaluate(() => {
    const row = Array.from(document.querySelectorAll('#result tr.entry')).find((r) => r.querySelector('details'));
    row.classList.add('opened-by-test');
    row.querySelector('details summary').click();
  });
  await tab.waitForSelector('#result tr.entry.opened-by-test details ul.paths');
  const opened = await tab.$eval('#result tr.entry.opened-by-test', (row) => (
    { count: Number(row.querySelector('td.count').textContent), listed: row.querySelectorAll('details li').length }));
  assert.ok(opened.count > 3, JSON.stringify(opened));
  assert.equal(opened.listed, opened.count);
}));

test('a diff: the verdict on top is the new file\'s, the one going live, with the change in one line', async (t) => {
  const broken = '{"Blacklist": ["PrimalItemResource_Element.",]}';
  const cases = [
    { name: 'new fails to load', old: element, new: broken, verdict: 'fails-to-load', sideFails: 'The new file' },
    { name: 'old fails to load', old: broken, new: element, verdict: 'clean', sideFails: 'The file before the edit' },
    { name: 'both load', old: typos, new: element, verdict: 'clean', sideFails: null },
  ];
  for (const c of cases) {
    await t.test(c.name, () => withPage(async (tab) => {
      await fill(tab, 'config', c.old);
      await fill(tab, 'config-new', c.new);
      assert.equal(await check(tab), 'Checked.');
      const seen = await shown(tab);
      const live = nativeJson(['--config', 'config.json', '--json', '--report'], { 'config.json': c.new });
      const diff = nativeJson(['--diff', 'old.json', 'new.json', '--json'], { 'old.json': c.old, 'new.json': c.new });
      assert.equal(seen.verdict, c.verdict);
      assert.equal(seen.plain, live.plain);
      assert.match(seen.headline, /the file going live: new\/config\.json/);
      assert.match(seen.changeLine, new RegExp(`^The edit changes the verdict of ${diff.changes.length} of ` +
                                               `${diff.known_items} known items`));
      // A failing new file: a reload's count, and the tool's count of a start's changes beside it.
      assert.equal(seen.changeLine.includes(`at a server's start with it, ${diff.changed_at_start}:`),
                   c.name === 'new fails to load', seen.changeLine);
      assert.equal(seen.changes, Math.min(diff.changes.length, 100));
      assert.equal(seen.findings.length, Math.min(live.findings.length, 100), 'the findings are the new file\'s');
      const sides = await tab.$$eval('#result .side-fails', (ps) => ps.map((p) => p.textContent));
      assert.deepEqual(sides.map((s) => s.split(' fails')[0]), c.sideFails ? [c.sideFails] : []);
      if (c.name === 'new fails to load') await screenshots(tab, 'page-diff-new-fails');
    }));
  }
});

test('colours and words say what the server will do', async (t) => {
  const cases = [
    { name: 'clean', config: element, verdict: 'clean' },
    { name: 'four keys in the wrong case', verdict: 'warnings',
      config: '{"blacklist": ["Element"], "whitelist": ["Saddle"], "ignorelist": ["Ammo"], "debug": true}' },
    { name: 'two entries that match nothing', verdict: 'warnings',
      config: '{"Blacklist": ["NoSuchItem_One", "NoSuchItem_Two"]}' },
    { name: 'a file that fails to load', verdict: 'fails-to-load', config: '{"Blacklist": ["Element",]}' },
  ];
  const colours = {};
  for (const c of cases) {
    await t.test(c.name, () => withPage(async (tab) => {
      await fill(tab, 'config', c.config);
      await check(tab);
      const seen = await shown(tab);
      const native = nativeJson(['--config', 'config.json', '--json', '--report'], { 'config.json': c.config });
      assert.equal(native.file_verdict, c.verdict);
      assert.equal(seen.verdict, c.verdict);
      assert.equal(seen.plain, native.plain);
      colours[c.verdict] = await tab.$eval('#result .verdict', (node) => getComputedStyle(node).borderLeftColor);
      if (c.verdict === 'fails-to-load') {
        // Nothing is judged at a start: the counts are a reload's, and said so.
        const caveat = await tab.$eval('#result .caveat', (p) => p.textContent);
        assert.equal(caveat, `Note: ${native.report.caveat}.`);
        assert.deepEqual(seen.groups, [`prevented from grinding on a reload: ${native.report.ForcePrevent.length}`,
                                       `made grindable on a reload: ${native.report.Allow.length}`,
                                       `left to the game on a reload: ${native.report.Unchanged.length}`]);
        assert.equal(await tab.$('#download-fixed'), null);
        assert.deepEqual(seen.errors, [], 'no correction is asked of a file that does not load');
      }
      if (c.name === 'four keys in the wrong case') await screenshots(tab, 'page-warnings');
    }));
  }
  await t.test('each verdict has a colour of its own, and none is no colour at all', () => {
    const seen = [colours.clean, colours.warnings, colours['fails-to-load']];
    assert.equal(new Set(seen).size, seen.length, seen.join(' / '));
    for (const colour of seen) assert.doesNotMatch(colour, /^(transparent|rgba\(0, 0, 0, 0\))$/);
  });
});

test('a phone and a desktop: nothing scrolls sideways, no text is cut, every card field labelled', () => withPage(async (tab) => {
  const unbroken = '/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_' + 'Element'.repeat(12);
  const fixable = fs.readFileSync(new URL('../check/fixable/class_suffix_and_spawn.json', import.meta.url), 'utf8');
  await fill(tab, 'config', fixable.replace('"Blacklist": [', `"Blacklist": ["${unbroken}", `));
  await fill(tab, 'judge', 'PrimalItemResource_Stone');
  await check(tab);
  for (const [width, height] of [[390, 844], [1280, 900]]) {
    await tab.setViewport({ width, height });
    const fits = await tab.evaluate(() => ({ scroll: document.documentElement.scrollWidth, width: window.innerWidth }));
    assert.ok(fits.scroll <= fits.width, `at ${width} px: ${JSON.stringify(fits)}`);
    await screenshot(tab, `page-${width}x${height}.png`);
    const cut = await tab.evaluate(() => Array.from(document.querySelectorAll('#result *')).filter((node) => {
      const style = getComputedStyle(node);
      if (style.overflowX === 'auto' || style.overflowX === 'scroll' || node.clientWidth === 0) return false;
      return node.scrollWidth > node.clientWidth + 1 || node.getBoundingClientRect().right > window.innerWidth + 1;
    }).map((node) => `${node.tagName.toLowerCase()}.${node.className}: ${node.textContent.slice(0, 40)}`));
    assert.deepEqual(cut, [], `at ${width} px`);
    // A short code cell (a list and its position) is never broken across lines.
    const broken = await tab.evaluate(() => Array.from(document.querySelectorAll('#result td.mono'))
      .filter((td) => td.textContent.length <= 16 && td.textContent.length > 0).filter((td) => {
        const range = document.createRange();
        range.selectNodeContents(td);
        return new Set(Array.from(range.getClientRects()).map((r) => Math.round(r.top))).size > 1;
      }).map((td) => td.textContent));
    assert.deepEqual(broken, [], `at ${width} px`);
  }
  await tab.setViewport({ width: 390, height: 844 });
  const unlabelled = await tab.evaluate(() => Array.from(document.querySelectorAll('#result td'))
    .filter((td) => !/\S/.test(getComputedStyle(td, '::before').content.replace(/^none$/, '').replace(/["':]/g, '')))
    .map((td) => `${td.closest('tr').className}: ${td.textContent.slice(0, 30)}`));
  assert.deepEqual(unlabelled, []);
  await tab.evaluate(() => document.querySelector('#result .verdict').scrollIntoView());
  await screenshot(tab, 'page-390x844-result.png');
}));

test('reachable by everyone: axe-core over a shown answer, and the keyboard alone', () => withPage(async (tab) => {
  await fill(tab, 'config', typos);
  await fill(tab, 'config-new', element);
  await check(tab);
  await tab.addScriptTag({ content: fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8') });
  const violations = await tab.evaluate(async () => (await window.axe.run(document)).violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`));
  assert.deepEqual(violations, []);
  await tab.evaluate(() => { document.querySelector('#status').textContent = ''; document.getElementById('config').focus(); });
  let tabs = 0;
  while (tabs < 20 && await tab.evaluate(() => document.activeElement.id) !== 'check') {
    await tab.keyboard.press('Tab');
    tabs += 1;
  }
  assert.ok(tabs < 20, `${tabs} presses of Tab`);
  await tab.keyboard.press('Enter');
  assert.equal(await waitUntilChecked(tab), 'Checked.');
}));

test('long lists: a hundred rows drawn at a time, and the filter over all of them', async (t) => {
  const rows = (tab, kind) => tab.$$eval(`#result tr.${kind}`, (trs) => trs.length);
  const moreButton = (tab) => tab.$eval('#result .row-list button.more', (b) => (b.hidden ? null : b.textContent));
  for (const [n, more] of [[100, null], [101, 'Show 1 more']]) {
    await t.test(`${n} findings`, () => withPage(async (tab) => {
      const config = unmatched(n);
      assert.equal(nativeJson(['--config', 'c.json', '--json'], { 'c.json': config }).findings.length, n);
      await fill(tab, 'config', config);
      await check(tab);
      assert.equal(await rows(tab, 'finding'), 100);
      assert.equal(await moreButton(tab), more);
      assert.doesNotMatch((await shown(tab)).all, /\b0 more\b/);
    }));
  }
  await t.test('250 findings: a hundred at a time, then the fifty left, then no button', () => withPage(async (tab) => {
    await fill(tab, 'config', unmatched(250));
    await check(tab);
    for (const [drawn, more] of [[100, 'Show 100 more'], [200, 'Show 50 more'], [250, null]]) {
      assert.equal(await rows(tab, 'finding'), drawn);
      assert.equal(await moreButton(tab), more);
      if (more) await tab.click('#result .row-list button.more');
    }
  }));
  await t.test('5,000 entries: one with a finding first, a page of a few screens, the filter', () => withPage(async (tab) => {
    const entries = names.map((name) => `/${name}.`).concat(names.map((name) => `.${name}'`)).slice(0, 4999);
    entries.splice(4321, 0, 'PrimalItemResouce_Element');
    await fill(tab, 'config', JSON.stringify({ Blacklist: entries }));
    await check(tab);
    const seen = await shown(tab);
    assert.equal(seen.entries[0], 'Blacklist[4321]');
    assert.equal(seen.entries.length, 100);
    assert.ok(await tab.evaluate(() => document.documentElement.scrollHeight / window.innerHeight) < 8);
    await tab.type('#filter', 'Resource_Element');
    const filtered = await tab.$$eval('#result tr.entry td:first-child', (tds) => tds.map((td) => td.textContent));
    const native = nativeJson(['--config', 'c.json', '--json'], { 'c.json': JSON.stringify({ Blacklist: entries }) });
    const holding = native.matches.filter((m) => `${m.list}[${m.index}] ${JSON.stringify(m.entry)} ${m.items.join(' ')}`
      .toLowerCase().includes('resource_element'));
    assert.ok(holding.length > 0 && holding.length < 5000);
    assert.equal(filtered.length, Math.min(holding.length, 100));
    await tab.evaluate(() => { const f = document.getElementById('filter'); f.value = ''; f.dispatchEvent(new Event('input')); });
    assert.equal(await rows(tab, 'entry'), 100);
  }));
  await t.test('32,755 spawn commands: every finding counted, a hundred drawn, more on request', () => withPage(async (tab) => {
    const spawn = JSON.stringify({ Blacklist: Array.from({ length: 32755 }, (_, i) =>
      `cheat giveitem "${catalogue[(i * 7) % catalogue.length]}" ${1 + (i % 100)} 0 0`) }, null, 1);
    const native = nativeJson(['--config', 'c.json', '--json'], { 'c.json': spawn });
    await fill(tab, 'config', spawn);
    await check(tab, { timeout: 240000 });
    assert.equal(await tab.$eval('#result h2:nth-of-type(2)', (h) => h.textContent), `Findings: ${native.findings.length}`);
    assert.equal(await rows(tab, 'finding'), 100);
    await tab.click('#result .row-list button.more');
    assert.equal(await rows(tab, 'finding'), 200);
    const drawn = await tab.evaluate(() => {
      const count = {};
      document.querySelectorAll('#result *').forEach((node) => { count[node.tagName] = (count[node.tagName] || 0) + 1; });
      return count;
    });
    assert.ok(Object.values(drawn).reduce((a, b) => a + b) < 5000, JSON.stringify(drawn));
    await tab.type('#filter', 'Blacklist[32754]');
    assert.equal(await rows(tab, 'finding'), native.findings.filter((f) => f.index === 32754).length);
  }));
});

test('one answer, for the file picked last', async (t) => {
  const small = fileOf(Buffer.from(element), 'small.json');
  const first = fileOf(Buffer.from(typos), 'first.json');
  const answerIs = async (tab, name, bytes) => {
    const answer = await tab.evaluate(() => window.qorvelle.lastCheck);
    assert.equal(answer.argv[1], name);
    assert.equal(answer.stdout, nativeRun(['--config', name, '--json', '--report'], { [name]: bytes }).stdout);
  };
  await t.test('two picks in a row, then Check at once: the later pick', () => withPage(async (tab) => {
    await holdReads(tab);
    await pick(tab, first);
    await pick(tab, small);
    await press(tab);
    await releaseRead(tab, 'small.json');
    assert.equal(await waitUntilChecked(tab), 'Checked.');
    await answerIs(tab, 'small.json', fs.readFileSync(small));
    // The first pick's read ends last: the page still holds the later pick, its answer unchanged.
    await releaseRead(tab, 'first.json');
    assert.match(await tab.$eval('#config-picked', (p) => p.textContent), /^Picked: small\.json /);
    assert.equal(await tab.$('#result .stale-note'), null);
    await answerIs(tab, 'small.json', fs.readFileSync(small));
  }));
  await t.test('a pick, then Check at once: the pick, not the box before it', () => withPage(async (tab) => {
    await holdReads(tab);
    await fill(tab, 'config', typos);
    await pick(tab, small);
    await press(tab);
    assert.match(await tab.$eval('#status', (s) => s.textContent), /^Checking/);
    await releaseRead(tab, 'small.json');
    assert.equal(await waitUntilChecked(tab), 'Checked.');
    await answerIs(tab, 'small.json', fs.readFileSync(small));
  }));
  await t.test('the pick\'s note says nothing was checked yet', () => withPage(async (tab) => {
    await pick(tab, small);
    await tab.waitForFunction(() => /^Picked: /.test(document.querySelector('#config-picked').textContent));
    const picked = await tab.$eval('#config-picked', (p) => p.textContent);
    assert.doesNotMatch(picked, /Checked/);
    assert.equal(await tab.$eval('#result', (r) => r.textContent), '');
  }));
  // A check is long because the test holds its run in the worker, never because of its size or the machine.
  const longCheck = async (tab) => {
    const workers = await holdRuns(tab);
    await fill(tab, 'config', element);
    await tab.click('#check');
    while (await heldRuns(workers) === 0) { /* the check's run on its way to the worker */ }
    await tab.waitForFunction(() => /^Checking\.\.\. [1-9]/.test(document.querySelector('#status').textContent));
  };
  await t.test('a file picked while a long check runs: the long check\'s answer is dropped', () => withPage(async (tab) => {
    await longCheck(tab);
    await pick(tab, small);
    const status = await waitUntilChecked(tab);
    assert.match(status, /^The files changed while they were checked/);
    assert.equal(await tab.$eval('#result', (r) => r.textContent), '');
    assert.equal(await check(tab), 'Checked.');
    await answerIs(tab, 'small.json', fs.readFileSync(small));
  }));
  await t.test('an edit after a check marks its answer as the past, each time, and a fresh check clears it', () => withPage(async (tab) => {
    await fill(tab, 'config', element);
    await check(tab);
    for (const config of [typos, element]) {
      await fill(tab, 'config', config);
      const note = await tab.$eval('#result .stale-note', (p) => p.textContent);
      assert.match(note, /have changed since/);
      await check(tab);
      assert.equal(await tab.$('#result .stale-note'), null);
      assert.equal(await tab.$eval('#result', (r) => r.classList.contains('stale')), false);
    }
  }));
  await t.test('a long check: the page counts on, Cancel stops it, the next check runs', () => withPage(async (tab) => {
    assert.ok(await tab.evaluate(() => window.qorvelle.inWorker()));
    await longCheck(tab);
    await tab.click('#cancel');
    assert.equal(await waitUntilChecked(tab), 'Cancelled.');
    assert.equal(await tab.$('#result .verdict'), null);
    await fill(tab, 'config', element);
    assert.equal(await check(tab), 'Checked.');
    assert.match((await shown(tab)).plain, /^The plugin loads this file\./);
  }));
});

test('a check the page cannot make says so in plain words, and the next one starts clean', async (t) => {
  await t.test('a file too big for the page: its size, the size it takes, the shell tool', () => withPage(async (tab) => {
    await pick(tab, fileOf(Buffer.concat([Buffer.from(element), Buffer.alloc(40 * 1024 * 1024, 0x20)]), 'huge.json'));
    assert.equal(await check(tab), 'Not checked: too big for this page.');
    const refused = await tab.$eval('#result .refused', (p) => p.textContent);
    assert.match(refused, /^The file huge\.json is 40\.0 MB: this page checks files of up to 32\.0 MB/);
    assert.match(refused, /qorvelle-check program/);
    await pick(tab, fileOf(Buffer.from(element), 'small.json'));
    assert.equal(await check(tab), 'Checked.');
  }));
  await t.test('a worker whose tool aborted is replaced; no earlier run\'s lines carry over', () => withPage(async (tab) => {
    // The tool's module dies as a failed allocation kills it: every call after it aborts too.
    const workers = tab.workers();
    assert.ok(workers.length > 0);
    for (const worker of workers) {
      await worker.evaluate(() => tool.then((t) => {
        t.callMain = () => { throw new WebAssembly.RuntimeError('Aborted(OOM)'); };
      }));
    }
    await fill(tab, 'config', element);
    await check(tab);
    const failed = await shown(tab);
    assert.equal(failed.errors.length, 1);
    assert.match(failed.errors[0], /^This file is more than the page can check/);
    assert.doesNotMatch(failed.all, /stopped \(70\)|Aborted/);
    assert.equal(await check(tab), 'Checked.');
    const after = await shown(tab);
    assert.deepEqual(after.errors, []);
    assert.equal(after.verdict, 'clean');
    assert.equal(await tab.evaluate(() => window.qorvelle.workersReplaced()), workers.length);
  }));
});

test('a corrected file: the bytes of qorvelle-check --fix, the file\'s own form kept', async (t) => {
  const fixable = fs.readFileSync(new URL('../check/fixable/class_suffix_and_spawn.json', import.meta.url));
  const download = (tab) => tab.evaluate(async () => {
    const link = document.getElementById('download-fixed');
    return link ? { name: link.getAttribute('download'), bytes: Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer())),
                    changes: document.querySelectorAll('#result tr.fixed').length,
                    catches: Array.from(document.querySelectorAll('#result tr.fixed'), (tr) => tr.cells[3].textContent) } : null;
  });
  await t.test('pasted', () => withPage(async (tab) => {
    await fill(tab, 'config', fixable.toString('utf8'));
    await check(tab);
    const got = await download(tab);
    assert.equal(got.name, 'config.json');
    assert.equal(got.changes, 2);
    assert.equal(Buffer.from(got.bytes).toString('utf8'), nativeRun(['--fix', '--config', 'config.json'],
                                                                    { 'config.json': fixable }).stdout);
    // Beside each correction, what it catches, as the tool says it.
    const native = nativeJson(['--fix', '--json', '--config', 'config.json'], { 'config.json': fixable });
    assert.deepEqual(got.catches, native.changes.map((c) => c.catches));
    assert.ok(got.catches.every((words) => /^it catches /.test(words)), got.catches.join(' | '));
  }));
  await t.test('picked with a byte-order mark and CRLF, then edited', () => withPage(async (tab) => {
    const crlf = Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]), Buffer.from(fixable.toString('utf8').replace(/\n/g, '\r\n'))]);
    await pick(tab, fileOf(crlf, 'server.json'));
    await tab.waitForFunction(() => /^Picked: /.test(document.querySelector('#config-picked').textContent));
    await tab.$eval('#config', (area) => { area.value = area.value.replace('{', '{ '); area.dispatchEvent(new Event('input')); });
    await check(tab);
    const edited = Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]),
                                  Buffer.from(fixable.toString('utf8').replace('{', '{ ').replace(/\n/g, '\r\n'))]);
    const got = Buffer.from((await download(tab)).bytes);
    assert.deepEqual([...got.subarray(0, 3)], [0xEF, 0xBB, 0xBF]);
    assert.ok(got.includes('\r\n') && !/[^\r]\n/.test(got.toString('latin1')));
    assert.ok(got.equals(nativeRun(['--fix', '--config', 'server.json'], { 'server.json': edited }, 'buffer').stdout));
    const said = await tab.$eval('#result', (r) => r.textContent);
    assert.match(said, /byte-order mark and CRLF line ends/);
  }));
});

test('items pasted to be judged, a spawn command among them: the plugin\'s verdict in words', async (t) => {
  const spawn = 'cheat giveitem "Blueprint\'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Element.PrimalItemResource_Element\'" 1 0 0';
  for (const c of [{ config: element, words: 'grinding prevented' },
                   { config: '{"Blacklist": ["PrimalItemResource_Element.",]}',
                     words: 'at server start: not judged (the game\'s own setting stands); on a reload: grinding allowed' }]) {
    await t.test(c.words, () => withPage(async (tab) => {
      await fill(tab, 'config', c.config);
      await fill(tab, 'judge', spawn);
      await check(tab);
      const row = await tab.$eval('#result tr.judged', (tr) => Array.from(tr.cells).map((td) => td.textContent));
      assert.ok(row[0].startsWith("Blueprint'/Game/PrimalEarth"), row[0]);
      assert.ok(row[1].startsWith(c.words), row[1]);
      assert.match(row[1], /the path taken from a spawn command/);
    }));
  }
});

test('read as the native tool prints it: the caret under an error, each finding\'s list and position', async (t) => {
  const cases = [
    { name: 'caret', config: '{\n\t"Blacklist": ["a",\n\t]\n}\n' },
    { name: 'where', config: '{"Whitelist": ["Saddle"],\n "Blacklist": ["PrimalItemResource_Element.", "_C", ' +
                             '"cheat giveitem \\"Blueprint\'/Game/X.X\'\\" 1 0 0"], "IgnoreList": ["", "Wood"]}' },
  ];
  for (const c of cases) {
    await t.test(c.name, () => withPage(async (tab) => {
      await fill(tab, 'config', c.config);
      await check(tab);
      const read = await tab.evaluate(() => ({
        place: (document.querySelector('#result pre.place') || { textContent: null }).textContent,
        where: Array.from(document.querySelectorAll('#result tr.finding')).map((row) => row.cells[2].textContent),
      }));
      const text = nativeRun(['--config', 'config.json'], { 'config.json': c.config }).stdout.split('\n');
      const at = text.findIndex((line) => /^ {2}line \d+: /.test(line));
      assert.equal(read.place, at < 0 ? null : text.slice(at, at + 2).map((line) => line.slice(2)).join('\n'));
      const nativeWhere = text.map((line) => /^ {2}(?:error|warning|note) +(\S+): /.exec(line)).filter(Boolean).map((m) => m[1]);
      assert.ok(nativeWhere.length > 0);
      assert.deepEqual(read.where, nativeWhere);
    }));
  }
});

test('files as editors save them, picked or dropped: their very bytes, the native answer', async (t) => {
  const utf16 = (text, bom, big) => {
    const units = Buffer.from(text, 'utf16le');
    if (big) units.swap16();
    return Buffer.concat([bom ? Buffer.from(big ? [0xFE, 0xFF] : [0xFF, 0xFE]) : Buffer.alloc(0), units]);
  };
  const cases = [
    { name: 'UTF-8', bytes: Buffer.from(element), box: element },
    { name: 'UTF-8 with BOM', bytes: Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]), Buffer.from(element)]), box: element },
    { name: 'CRLF line ends', bytes: Buffer.from('{\r\n  "Blacklist": [\r\n    "Element.",\r\n  ]\r\n}\r\n') },
    { name: 'UTF-16 LE with BOM', bytes: utf16(element, true, false), box: '' },
    { name: 'UTF-16 LE without BOM', bytes: utf16(element, false, false), box: '' },
    { name: 'UTF-16 BE', bytes: utf16(element, true, true), box: '' },
    { name: 'Windows-1252 with an e acute', bytes: Buffer.from('{"Blacklist": ["\xE9l\xE9ment"]}', 'latin1'), box: '' },
    { name: 'empty', bytes: Buffer.alloc(0), box: '' },
    { name: '5 MB', bytes: Buffer.from(element + ' '.repeat(5 * 1024 * 1024)), box: '' },
  ];
  for (const c of cases) {
    for (const how of ['file input', 'drop']) {
      await t.test(`${c.name} through the ${how}`, () => withPage(async (tab) => {
        const file = fileOf(c.bytes);
        if (how === 'file input') await pick(tab, file); else await drop(tab, c.bytes, 'server config.json');
        await check(tab);
        const answer = await tab.evaluate(() => window.qorvelle.lastCheck);
        const native = nativeRun(['--config', 'server config.json', '--json', '--report'], { 'server config.json': c.bytes });
        assert.equal(answer.argv[1], 'server config.json');
        assert.equal(answer.status, native.status);
        assert.equal(answer.stdout, native.stdout);
        if (c.box !== undefined) assert.equal(await tab.$eval('#config', (area) => area.value), c.box);
        if (c.name.startsWith('UTF-16')) {
          // Notepad's "Unicode": the plugin refuses it, and the page's log shows the bytes as the native tool does.
          assert.equal((await shown(tab)).outcome, 'failed');
          const log = await tab.$eval('#result pre.log', (pre) => pre.textContent);
          const text = nativeRun(['--config', 'c.json'], { 'c.json': c.bytes }).stdout;
          const nativeLog = text.split('\n').filter((line) => /^ {2}\[/.test(line)).map((line) => line.slice(2)).join('\n');
          assert.equal(log, nativeLog);
          assert.doesNotMatch(log, /\uFFFD/);
        }
      }));
    }
  }
});

test('a server\'s log, picked: what it did held against the file, in the worker, the native answer', () => withPage(async (tab) => {
  const log = new URL('../../docs/examples/server-log/ArkApi_4242_2026-12-19_08-01.log', import.meta.url).pathname;
  const config = fs.readFileSync(new URL('../../docs/examples/leave-some/ArkApi/Plugins/Qorvelle/config.json',
                                         import.meta.url));
  await fill(tab, 'config', config.toString('utf8'));
  await pick(tab, log, '#log-file');
  assert.equal(await check(tab), 'Checked.');
  const page = await tab.evaluate(() => window.qorvelle.lastLog);
  const native = nativeRun(['--log', log, '--json', '--config', 'config.json'], { 'config.json': config });
  assert.equal(page.status, native.status);
  const strip = (text) => {
    const read = JSON.parse(text);
    delete read.config;
    delete read.logs;
    read.loads.forEach((l) => { l.log = path.basename(l.log); });
    return read;
  };
  assert.deepEqual(strip(page.stdout), strip(native.stdout));
  const read = strip(native.stdout);
  const rows = await tab.$$eval('#result tr.disagreement', (trs) => trs.map((tr) => Array.from(tr.cells).map((td) => td.textContent)));
  assert.equal(rows.length, read.disagreements.length);
  read.disagreements.forEach((d, i) => { assert.equal(rows[i][1], d.path); assert.equal(rows[i][4], d.why); });
  const loads = await tab.$$eval('#result tr.load', (trs) => trs.map((tr) => [tr.cells[1].textContent, tr.cells[3].textContent]));
  assert.deepEqual(loads, read.loads.map((l) => [l.how, l.state_words]));
  // The items the server saw that the catalogue lacks, as --log-items writes them, and into the mod items box.
  const learned = path.join(work, 'learned.txt');
  nativeRun(['--log', log, '--config', 'config.json', '--log-items', learned], { 'config.json': config });
  const offered = await tab.evaluate(async () => (await fetch(document.getElementById('download-log-items').href)).text());
  assert.equal(offered, fs.readFileSync(learned, 'utf8'));
  await tab.click('#use-log-items');
  assert.equal(await tab.$eval('#items', (area) => area.value), offered);
  assert.ok(await tab.$('#result .stale-note'), 'the answer is marked as the past once the items changed');
}));

// Several logs picked at once, in no order of theirs: read as the folder they came from, oldest start first by the
// time in their names (not the process id that leads them), the same answer as the native tool over the folder.
test('several logs, picked at once: the native answer over their folder, oldest start first', () => withPage(async (tab) => {
  const folder = new URL('../check/server_logs/three_days/', import.meta.url).pathname;
  const names = fs.readdirSync(folder).filter((name) => name.endsWith('.log')).sort();
  const config = fs.readFileSync(new URL('../check/log_config.json', import.meta.url));
  await fill(tab, 'config', config.toString('utf8'));
  await (await tab.$('#log-file')).uploadFile(...names.map((name) => path.join(folder, name)));
  assert.equal(await check(tab), 'Checked.');
  const page = await tab.evaluate(() => window.qorvelle.lastLog);
  const native = nativeRun(['--log', folder, '--json', '--config', 'config.json'], { 'config.json': config });
  assert.equal(page.status, native.status);
  const strip = (text) => {
    const read = JSON.parse(text);
    delete read.config;
    read.logs = read.logs.map((l) => path.basename(l));
    read.loads.forEach((l) => { l.log = path.basename(l.log); });
    delete read.recent_only;
    return read;
  };
  const read = strip(native.stdout);
  assert.deepEqual(strip(page.stdout), read);
  assert.deepEqual(read.logs, ['ArkApi_9101_2026-12-18_08-08.log', 'ArkApi_1230_2026-12-19_08-00.log',
                               'ArkApi_12_2026-12-20_09-00.log']);
}));

test('the catalogue search box', () => withPage(async (tab) => {
  await tab.type('#find', 'PrimalItemArmor_TekHelmet.');
  await tab.waitForFunction(() => document.querySelector('#find-result p'));
  assert.match(await tab.$eval('#find-result p', (p) => p.textContent), /^1 of 4392 known items/);
}));

test('no request left the machine', () => {
  assert.deepEqual(requests, []);
});
