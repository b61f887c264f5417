// qorvelle-check.html in a real headless Chromium, opened from disk: what the page returns and shows, case by case,
// against the native qorvelle-check --json on the same files; a screenshot of a check for a person to look at.
// node page_test.mjs PAGE NATIVE_CHECK WORK_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

const [page_file, native, work] = process.argv.slice(2);
const nativeCheck = native;
// The page is checked against the native tool of the default build, which this test does not build.
if (!fs.existsSync(native)) {
  console.error(`no native qorvelle-check at ${native}: build the default preset first ` +
                '(cmake --preset default && cmake --build --preset default)');
  process.exit(1);
}
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

function chromium() {
  if (process.env.QORVELLE_CHROMIUM) return process.env.QORVELLE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium on PATH (scripts/setup installs Debian\'s; QORVELLE_CHROMIUM names another)');
}

function nativeRun(args, files) {
  const real = {};
  for (const [name, text] of Object.entries(files)) {
    real[name] = path.join(work, path.basename(name));
    fs.writeFileSync(real[name], text);
  }
  const argv = args.map((a) => real[a] || a);
  let status = 0;
  let stdout;
  try {
    stdout = execFileSync(native, argv, { encoding: 'utf8', maxBuffer: 1 << 28 });
  } catch (error) {
    status = error.status;
    stdout = error.stdout;
  }
  return { status, stdout };
}

// Where each side put its files is the only difference allowed.
function comparable(text) {
  const report = JSON.parse(text);
  delete report.config;
  if (report.old) delete report.old.config;
  if (report.new) delete report.new.config;
  return report;
}

const thousand = JSON.stringify({
  Blacklist: Array.from({ length: 1000 }, (_, i) => (i % 10 === 0 ? `NoSuchItem${i}` : `PrimalItemResource_${i}`)),
});
const cases = [
  { name: 'findings', config: '{"Blacklist": ["PrimalItemResouce_Element", "Element", ""], "Whitlist": [1]}' },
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

const root = os.userInfo().uid === 0;
const browser = await puppeteer.launch({
  executablePath: chromium(),
  headless: true,
  // The browser's profile inside the test's own work folder, which the next run empties.
  userDataDir: path.join(work, 'chromium-profile'),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', ...(root ? ['--no-sandbox'] : [])],
});
let passed = 0;
let failed = 0;
function expect(name, ok, detail) {
  if (ok) {
    passed += 1;
  } else {
    failed += 1;
    console.log(`FAIL ${name}: ${detail}`);
  }
}
try {
  const tab = await browser.newPage();
  const requests = [];
  tab.on('request', (request) => { if (!/^(file|data|blob):/.test(request.url())) requests.push(request.url()); });
  await tab.setViewport({ width: 1366, height: 900 });
  await tab.goto(pathToFileURL(path.resolve(page_file)).href);
  await tab.evaluate(() => window.qorvelle.ready);

  for (const c of cases) {
    const args = ['--config', '/in/config.json', '--json', '--report', ...(c.paths || [])];
    const inPage = await tab.evaluate((argv, config) => window.qorvelle.run(argv, { '/in/config.json': config }),
                                      args, c.config);
    const outside = nativeRun(args, { '/in/config.json': c.config });
    expect(c.name + ': exit status', inPage.status === outside.status, `page ${inPage.status}, native ${outside.status}`);
    const same = JSON.stringify(comparable(inPage.stdout)) === JSON.stringify(comparable(outside.stdout));
    expect(c.name + ': --json output', same, `page and native differ:\n${inPage.stdout.slice(0, 400)}`);
  }

  // The diff, through the same interface.
  const oldFile = '{"Blacklist": ["PrimalItemResouce_Element", "Element"]}';
  const newFile = '{"Blacklist": ["PrimalItemResource_Element."], "IgnoreList": ["PrimalItemAmmo_"]}';
  const diffArgs = ['--diff', '/in/old.json', '/in/new.json', '--json'];
  const diffPage = await tab.evaluate((argv, a, b) => window.qorvelle.run(argv, { '/in/old.json': a, '/in/new.json': b }),
                                      diffArgs, oldFile, newFile);
  const diffNative = nativeRun(diffArgs, { '/in/old.json': oldFile, '/in/new.json': newFile });
  expect('diff: exit status', diffPage.status === diffNative.status && diffPage.status === 1, `page ${diffPage.status}`);
  expect('diff: --json output',
         JSON.stringify(comparable(diffPage.stdout)) === JSON.stringify(comparable(diffNative.stdout)), diffPage.stdout);

  // As a person meets it: paste, click, read.
  await tab.$eval('#config', (area, text) => { area.value = text; }, cases[0].config);
  await tab.$eval('#config-new', (area, text) => { area.value = text; }, newFile);
  await tab.click('#check');
  await tab.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Checked'));
  const shown = await tab.evaluate(() => ({
    outcome: document.querySelector('#result .outcome').textContent,
    findings: Array.from(document.querySelectorAll('#result tr.finding')).map((row) => row.textContent),
    entries: document.querySelectorAll('#result tr.entry').length,
    groups: Array.from(document.querySelectorAll('#result details.verdicts summary')).map((s) => s.textContent),
    changes: document.querySelectorAll('#result tr.change').length,
    status: document.querySelector('#status').textContent,
    plain: document.querySelector('#result .plain').textContent,
    firstText: document.querySelector('#result').firstElementChild.firstElementChild.textContent,
    allText: document.body.innerText,
  }));
  const native0 = JSON.parse(nativeRun(['--config', '/in/config.json', '--json', '--report'],
                                       { '/in/config.json': cases[0].config }).stdout);
  expect('page shows the load outcome', shown.outcome === native0.load.outcome, shown.outcome);
  expect('page shows every finding', shown.findings.length === native0.findings.length &&
         native0.findings.every((f, i) => shown.findings[i].includes(f.kind) && shown.findings[i].includes(f.message)),
         JSON.stringify(shown.findings));
  expect('page shows every entry', shown.entries === native0.matches.length, String(shown.entries));
  expect('page shows the verdict groups with counts',
         shown.groups.join('|') === `prevented from grinding: ${native0.report.ForcePrevent.length}|made grindable: ` +
           `${native0.report.Allow.length}|left to the game: ${native0.report.Unchanged.length}`, shown.groups.join('|'));
  const shownDiff = JSON.parse(nativeRun(diffArgs, { '/in/old.json': cases[0].config, '/in/new.json': newFile }).stdout);
  expect('page shows the diff', shown.changes === shownDiff.changes.length, `${shown.changes} of ${shownDiff.changes.length}`);
  const diffShown = await tab.evaluate(() => ({
    summary: Array.from(document.querySelectorAll('#result li.summary')).map((li) => li.textContent),
    findings: document.querySelectorAll('#result tr.new-finding').length,
  }));
  expect('page shows the diff\'s changes by kind, in words', diffShown.summary.length === shownDiff.summary.length &&
         diffShown.summary.every((line) => / becomes /.test(line) && !/ForcePrevent|Unchanged/.test(line)),
         diffShown.summary.join(' | '));
  expect('page shows the new file\'s findings', diffShown.findings === shownDiff.new_findings.length,
         `${diffShown.findings} of ${shownDiff.new_findings.length}`);
  expect('page says what the plugin will do first', shown.plain === native0.plain &&
         shown.plain.startsWith('The plugin loads this file. ') && shown.firstText === native0.plain, shown.plain);
  expect('no command-line option named in the page', !/--[a-z]/.test(shown.allText), shown.allText.match(/.{40}--[a-z].{20}/));
  expect('no exit status in the page\'s words', !/exit status/.test(shown.allText + shown.status), shown.status);
  await tab.screenshot({ path: path.join(work, 'page-after-check.png'), fullPage: false });

  // An entry's whole list, asked of the tool when it is opened: the JSON of a check lists only the best three.
  const opened = await tab.evaluate(async () => {
    const row = Array.from(document.querySelectorAll('#result tr.entry')).find((r) => r.querySelector('details'));
    row.querySelector('details summary').click();
    for (let turn = 0; turn < 400 && !row.querySelector('details ul.paths'); turn++) {
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
    return { count: Number(row.querySelector('td.count').textContent), listed: row.querySelectorAll('details li').length };
  });
  expect('an entry opened lists every item it catches', opened.count > 3 && opened.listed === opened.count,
         JSON.stringify(opened));

  // Reachable by everyone: axe-core's rules over the page with a result shown, and the keyboard alone.
  await tab.addScriptTag({ content: fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8') });
  const violations = await tab.evaluate(async () => (await window.axe.run(document)).violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`));
  expect('axe-core: no serious or critical violation', violations.length === 0, violations.join('\n'));
  await tab.evaluate(() => { document.querySelector('#status').textContent = ''; document.getElementById('config').focus(); });
  let tabs = 0;
  while (tabs < 20 && await tab.evaluate(() => document.activeElement.id) !== 'check') {
    await tab.keyboard.press('Tab');
    tabs += 1;
  }
  await tab.keyboard.press('Enter');
  await tab.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Checked'));
  expect('keyboard alone: Tab to Check, Enter runs', tabs < 20, `${tabs} presses of Tab`);

  // A phone and a desktop: nothing scrolls sideways, and a screenshot of each for a person to look at.
  for (const [width, height] of [[390, 844], [1280, 900]]) {
    await tab.setViewport({ width, height });
    const fits = await tab.evaluate(() => ({ scroll: document.documentElement.scrollWidth, width: window.innerWidth }));
    expect(`at ${width} px nothing scrolls sideways`, fits.scroll <= fits.width, JSON.stringify(fits));
    await tab.screenshot({ path: path.join(work, `page-${width}x${height}.png`), fullPage: false });
  }
  // And the answer as a phone shows it: the plain verdict at the top of the screen.
  await tab.setViewport({ width: 390, height: 844 });
  await tab.evaluate(() => document.querySelector('#result .plain').scrollIntoView());
  await tab.screenshot({ path: path.join(work, 'page-390x844-result.png'), fullPage: false });
  // At a phone's width no text is cut: long unbroken entry names break inside their cell, and only the boxes meant
  // to scroll (the parse error's place, long lists) are wider inside than out.
  await tab.setViewport({ width: 390, height: 844 });
  const unbroken = '/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_' + 'Element'.repeat(12);
  await tab.$eval('#config', (area, text) => { area.value = text; area.dispatchEvent(new Event('input')); },
                  JSON.stringify({ Blacklist: [unbroken, 'PrimalItemResource_Element.'] }));
  await tab.$eval('#config-new', (area) => { area.value = ''; area.dispatchEvent(new Event('input')); });
  await tab.evaluate(() => { document.querySelector('#status').textContent = ''; });
  await tab.click('#check');
  await tab.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Checked'));
  const cut = await tab.evaluate(() => Array.from(document.querySelectorAll('#result *')).filter((node) => {
    const style = getComputedStyle(node);
    if (style.overflowX === 'auto' || style.overflowX === 'scroll' || node.clientWidth === 0) return false;
    return node.scrollWidth > node.clientWidth + 1 || node.getBoundingClientRect().right > window.innerWidth + 1;
  }).map((node) => `${node.tagName.toLowerCase()}.${node.className}: ${node.textContent.slice(0, 40)}`));
  expect('at 390 px no text is cut', cut.length === 0, cut.slice(0, 5).join(' | '));
  await tab.setViewport({ width: 1366, height: 900 });

  // Many entries: entries with findings first, the rest collapsed, a filter over them, and a page of a few screens.
  // Real class names anchored at both ends of a piece of the path (no finding each), and one typo among them.
  const names = [...new Set(fs.readFileSync(new URL('../../data/items/asa-items.txt', import.meta.url), 'utf8')
    .trim().split('\n').map((line) => line.split('.').pop().replace(/_C$/, '')))];
  const entries = names.map((name) => `/${name}.`).concat(names.map((name) => `.${name}'`)).slice(0, 4999);
  entries.splice(4321, 0, 'PrimalItemResouce_Element');
  const many = JSON.stringify({ Blacklist: entries });
  await tab.$eval('#config', (area, text) => { area.value = text; area.dispatchEvent(new Event('input')); }, many);
  await tab.$eval('#config-new', (area) => { area.value = ''; area.dispatchEvent(new Event('input')); });
  await tab.evaluate(() => { document.querySelector('#status').textContent = ''; });
  await tab.click('#check');
  await tab.waitForFunction(() => document.querySelector('#status').textContent === 'Checked.', { timeout: 120000 });
  const manyShown = await tab.evaluate(() => ({
    first: document.querySelector('#result tr.entry td').textContent,
    height: document.documentElement.scrollHeight / window.innerHeight,
  }));
  expect('5,000 entries: one with a finding first', manyShown.first === 'Blacklist[4321]', manyShown.first);
  expect('5,000 entries: a page of a few screens', manyShown.height < 8, String(manyShown.height));
  await tab.type('#filter', 'Resource_Element');
  const filtered = await tab.evaluate(() => Array.from(document.querySelectorAll('#result tr.entry'))
    .filter((row) => !row.hidden).length);
  expect('5,000 entries: the filter keeps what holds its text', filtered > 0 && filtered < 5000, String(filtered));

  // Never frozen: the check runs in a worker; while a long one runs the page keeps counting its seconds, and
  // Cancel stops it, after which the next check runs as ever.
  expect('the tool runs in a worker', await tab.evaluate(() => window.qorvelle.inWorker()), 'in the page');
  const long = JSON.stringify({ Blacklist: Array.from({ length: 60000 }, (_, i) => `NoSuchModItem_${i}_Q`) });
  await tab.$eval('#config', (area, text) => { area.value = text; area.dispatchEvent(new Event('input')); }, long);
  await tab.$eval('#config-new', (area) => { area.value = ''; area.dispatchEvent(new Event('input')); });
  await tab.click('#check');
  await tab.waitForFunction(() => /^Checking\.\.\. [1-9]/.test(document.querySelector('#status').textContent),
                            { timeout: 60000 });
  expect('a long check: the page counts on while it runs', true);
  await tab.click('#cancel');
  await tab.waitForFunction(() => document.querySelector('#status').textContent === 'Cancelled.');
  await tab.$eval('#config', (area) => { area.value = '{"Blacklist": ["PrimalItemResource_Element."]}';
                                          area.dispatchEvent(new Event('input')); });
  await tab.click('#check');
  await tab.waitForFunction(() => document.querySelector('#status').textContent === 'Checked.', { timeout: 60000 });
  expect('after Cancel the next check runs', (await tab.$eval('#result .plain', (p) => p.textContent))
    .startsWith('The plugin loads this file.'));

  // A diff whose new file fails to load says which file, and what that does.
  await tab.$eval('#config', (area) => { area.value = '{"Blacklist": ["PrimalItemResource_Element."]}';
                                          area.dispatchEvent(new Event('input')); });
  await tab.$eval('#config-new', (area) => { area.value = '{"Blacklist": ["PrimalItemResource_Element.",]}';
                                              area.dispatchEvent(new Event('input')); });
  await tab.evaluate(() => { document.querySelector('#status').textContent = ''; });
  await tab.click('#check');
  await tab.waitForFunction(() => document.querySelector('#status').textContent === 'Checked.');
  const failedSide = await tab.evaluate(() => Array.from(document.querySelectorAll('#result p.plain.failed'))
    .map((p) => p.textContent).join(' | '));
  expect('a diff names the file that fails to load', failedSide.startsWith('The new file fails to load'), failedSide);
  await tab.$eval('#config-new', (area) => { area.value = ''; area.dispatchEvent(new Event('input')); });

  // A corrected file: what the page offers to download is byte for byte what qorvelle-check --fix prints.
  const fixable = fs.readFileSync(new URL('../check/fixable/class_suffix_and_spawn.json', import.meta.url));
  await tab.$eval('#config', (area, text) => { area.value = text; area.dispatchEvent(new Event('input')); },
                  fixable.toString('utf8'));
  await tab.$eval('#config-new', (area) => { area.value = ''; area.dispatchEvent(new Event('input')); });
  await tab.evaluate(() => { document.querySelector('#status').textContent = ''; });
  await tab.click('#check');
  await tab.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Checked'));
  const download = await tab.evaluate(async () => {
    const link = document.getElementById('download-fixed');
    return link ? { name: link.getAttribute('download'), text: await (await fetch(link.href)).text(),
                    changes: document.querySelectorAll('#result tr.fixed').length } : null;
  });
  fs.writeFileSync(path.join(work, 'config.json'), fixable);
  const nativeFixed = execFileSync(nativeCheck, ['--fix', '--config', 'config.json'], { cwd: work, encoding: 'utf8' });
  expect('corrected file: offered as config.json with its changes', download && download.name === 'config.json' &&
         download.changes === 2, JSON.stringify(download && { name: download.name, changes: download.changes }));
  expect('corrected file: the bytes of qorvelle-check --fix', download && download.text === nativeFixed,
         download && download.text.slice(0, 200));

  // Items pasted to be judged, a whole spawn command among them: each with the plugin's verdict, in words; for a
  // file that fails to load, both answers.
  const spawn = 'cheat giveitem "Blueprint\'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Element.PrimalItemResource_Element\'" 1 0 0';
  for (const c of [{ config: '{"Blacklist": ["PrimalItemResource_Element."]}', words: 'grinding prevented' },
                   { config: '{"Blacklist": ["PrimalItemResource_Element.",]}',
                     words: 'at server start: not judged (the game\'s own setting stands); on a reload: grinding allowed' }]) {
    await tab.$eval('#config', (area, text) => { area.value = text; area.dispatchEvent(new Event('input')); }, c.config);
    await tab.$eval('#judge', (area, text) => { area.value = text; }, spawn);
    await tab.evaluate(() => { window.qorvelle.lastCheck = null; document.querySelector('#status').textContent = ''; });
    await tab.click('#check');
    await tab.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Checked'));
    const row = await tab.$eval('#result tr.judged', (tr) => Array.from(tr.cells).map((td) => td.textContent));
    expect('a spawn command judged: ' + c.words, row[0].startsWith("Blueprint'/Game/PrimalEarth") &&
           row[1].startsWith(c.words) && row[1].includes('the path taken from a spawn command'), row.join(' | '));
  }
  await tab.$eval('#judge', (area) => { area.value = ''; });

  // What the page shows, read as a person reads it, against what the native tool prints for the same file: the
  // caret under a parse error (a tab before it), and the list and position each finding names.
  const readCases = [
    { name: 'caret', config: '{\n\t"Blacklist": ["a",\n\t]\n}\n' },
    { name: 'where', config: '{"Whitelist": ["Saddle"],\n "Blacklist": ["PrimalItemResource_Element.", "_C", ' +
                             '"cheat giveitem \\"Blueprint\'/Game/X.X\'\\" 1 0 0"], "IgnoreList": ["", "Wood"]}' },
  ];
  for (const c of readCases) {
    await tab.$eval('#config', (area, text) => { area.value = text; area.dispatchEvent(new Event('input')); }, c.config);
    await tab.evaluate(() => { document.querySelector('#status').textContent = ''; });
    await tab.click('#check');
    await tab.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Checked'));
    const read = await tab.evaluate(() => ({
      place: (document.querySelector('#result pre.place') || { textContent: null }).textContent,
      where: Array.from(document.querySelectorAll('#result tr.finding')).map((row) => row.cells[2].textContent),
    }));
    const text = nativeRun(['--config', '/in/config.json'], { '/in/config.json': c.config }).stdout.split('\n');
    const at = text.findIndex((line) => /^ {2}line \d+: /.test(line));
    const nativePlace = at < 0 ? null : text.slice(at, at + 2).map((line) => line.slice(2)).join('\n');
    expect(`${c.name}: the error's line and caret as the native tool prints them`, read.place === nativePlace,
           JSON.stringify({ page: read.place, native: nativePlace }));
    const nativeWhere = text.map((line) => /^ {2}(?:error|warning|note) +(\S+): /.exec(line)).filter(Boolean)
      .map((m) => m[1]);
    expect(`${c.name}: each finding's list and position as the native tool names them`,
           nativeWhere.length > 0 && read.where.join(' ') === nativeWhere.join(' '),
           JSON.stringify({ page: read.where, native: nativeWhere }));
  }

  // Files as editors save them, through the page's own file input and a drop: each reaches the tool as its very
  // bytes under its own name, and the page's answer is the native tool's on the same bytes.
  const base = '{"Blacklist": ["PrimalItemResource_Element."]}';
  const utf16 = (text, bom, big) => {
    const units = Buffer.from(text, 'utf16le');
    if (big) units.swap16();
    return Buffer.concat([bom ? Buffer.from(big ? [0xFE, 0xFF] : [0xFF, 0xFE]) : Buffer.alloc(0), units]);
  };
  const fileCases = [
    { name: 'UTF-8', bytes: Buffer.from(base) },
    { name: 'UTF-8 with BOM', bytes: Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]), Buffer.from(base)]) },
    { name: 'CRLF line ends', bytes: Buffer.from('{\r\n  "Blacklist": [\r\n    "Element.",\r\n  ]\r\n}\r\n') },
    { name: 'UTF-16 LE with BOM', bytes: utf16(base, true, false) },
    { name: 'UTF-16 LE without BOM', bytes: utf16(base, false, false) },
    { name: 'UTF-16 BE', bytes: utf16(base, true, true) },
    { name: 'Windows-1252 with an e acute', bytes: Buffer.from('{"Blacklist": ["\xE9l\xE9ment"]}', 'latin1') },
    { name: 'empty', bytes: Buffer.alloc(0) },
    { name: '5 MB', bytes: Buffer.from(base + ' '.repeat(5 * 1024 * 1024)) },
  ];
  await tab.$eval('#config-new', (area) => { area.value = ''; area.dispatchEvent(new Event('input')); });
  const checkedAnswer = async () => {
    await tab.waitForFunction(() => window.qorvelle.lastCheck && document.querySelector('#status').textContent.startsWith('Checked'));
    return tab.evaluate(() => window.qorvelle.lastCheck);
  };
  for (const [i, c] of fileCases.entries()) {
    const folder = path.join(work, 'files', String(i));
    fs.mkdirSync(folder, { recursive: true });
    const file = path.join(folder, 'server config.json');
    fs.writeFileSync(file, c.bytes);
    let native = { status: 0, stdout: '' };
    try {
      native.stdout = execFileSync(nativeCheck, ['--config', 'server config.json', '--json', '--report'],
                                   { cwd: folder, encoding: 'utf8', maxBuffer: 1 << 28 });
    } catch (error) {
      native = { status: error.status, stdout: error.stdout };
    }
    for (const how of ['file input', 'drop']) {
      await tab.evaluate(() => { window.qorvelle.lastCheck = null; document.querySelector('#status').textContent = ''; });
      if (how === 'file input') {
        await (await tab.$('#config-file')).uploadFile(file);
      } else {
        await tab.evaluate((b64) => {
          const bytes = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
          const dropped = new DataTransfer();
          dropped.items.add(new File([bytes], 'server config.json'));
          document.getElementById('config-drop').dispatchEvent(
            new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true }));
        }, c.bytes.toString('base64'));
      }
      await tab.waitForFunction(() => document.querySelector('#config-picked').textContent.includes('byte for byte'));
      await tab.click('#check');
      const answer = await checkedAnswer();
      expect(`${c.name} through the ${how}: the tool's arguments`, answer.argv[1] === 'server config.json',
             answer.argv.join(' '));
      expect(`${c.name} through the ${how}: exit status`, answer.status === native.status,
             `page ${answer.status}, native ${native.status}`);
      expect(`${c.name} through the ${how}: the native --json`, answer.stdout === native.stdout,
             `page:\n${answer.stdout.slice(0, 300)}\nnative:\n${native.stdout.slice(0, 300)}`);
      if (c.name.startsWith('UTF-16')) {
        // Notepad's "Unicode": the plugin refuses it, and so does the page, in what it shows.
        const outcome = await tab.$eval('#result .outcome', (node) => node.textContent);
        expect(`${c.name} through the ${how}: shown as failing`, outcome === 'failed', outcome);
      }
    }
  }

  // The catalogue search box.
  await tab.type('#find', 'PrimalItemArmor_TekHelmet.');
  await tab.waitForFunction(() => document.querySelector('#find-result p'));
  const found = await tab.$eval('#find-result p', (p) => p.textContent);
  expect('search box', found.startsWith('1 of 4392 known items'), found);
  expect('no request left the machine', requests.length === 0, requests.join(', '));
} finally {
  await browser.close();
}
console.log(`screenshot: ${path.join(work, 'page-after-check.png')}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
