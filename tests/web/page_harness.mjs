// What every page case needs: the browser, a tab on a freshly opened page, the page's controls as a person uses
// them, and the native qorvelle-check on the same files.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [pageArg, nativeArg, workArg] = process.argv.slice(2);
export const [pageFile, nativeCheck, work] = [pageArg, nativeArg, workArg].map((p) => path.resolve(p || ''));
export const catalogue = fs.readFileSync(new URL('../../data/items/asa-items.txt', import.meta.url), 'utf8')
  .trim().split('\n');

// The page is checked against the native tool of the default build, which this test does not build.
if (!fs.existsSync(nativeCheck || '')) {
  console.error(`no native qorvelle-check at ${nativeCheck}: build the default preset first ` +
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

let browser = null;
export const requests = [];
export async function launch() {
  browser = await puppeteer.launch({
    executablePath: chromium(),
    headless: true,
    // The browser's profile inside the test's own work folder, which the next run empties.
    userDataDir: path.join(work, 'chromium-profile'),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', ...(os.userInfo().uid === 0 ? ['--no-sandbox'] : [])],
  });
}
export async function close() {
  if (browser) await browser.close();
}

// A case's own tab on the page as it opens: nothing typed, nothing checked, its worker just started.
export async function withPage(body, viewport = { width: 1366, height: 900 }) {
  const tab = await browser.newPage();
  tab.on('request', (request) => { if (!/^(file|data|blob):/.test(request.url())) requests.push(request.url()); });
  try {
    await tab.setViewport(viewport);
    await tab.goto(pathToFileURL(path.resolve(pageFile)).href);
    await tab.evaluate(() => window.qorvelle.ready);
    return await body(tab);
  } finally {
    await tab.close();
  }
}

// A box filled as by typing or pasting: its input event fires.
export async function fill(tab, id, text) {
  await tab.$eval(`#${id}`, (area, value) => { area.value = value; area.dispatchEvent(new Event('input')); }, text);
}

// Check pressed, and at once back; `check` waits for the status the check ends with.
export async function press(tab) {
  await tab.evaluate(() => { window.qorvelle.lastCheck = null; });
  await tab.click('#check');
}
export async function check(tab, { timeout = 120000 } = {}) {
  await press(tab);
  return waitUntilChecked(tab, timeout);
}
export async function waitUntilChecked(tab, timeout = 120000) {
  await tab.waitForFunction(() => !/^(Checking|Ready|Loading)/.test(document.querySelector('#status').textContent),
                            { timeout });
  return tab.$eval('#status', (node) => node.textContent);
}

// A file put in the folder of its own that the page and the native tool both read it from.
let files = 0;
export function fileOf(bytes, name = 'server config.json') {
  const folder = path.join(work, 'files', String(files++));
  fs.mkdirSync(folder, { recursive: true });
  const file = path.join(folder, name);
  fs.writeFileSync(file, bytes);
  return file;
}
// Reads of picked files held until the test lets each go, by the file's name: a slow disk whose reads end in the
// order the test chooses. `releaseRead` waits for that read to be asked, and returns once the page has had its bytes.
export async function holdReads(tab) {
  await tab.evaluate(() => {
    const read = Blob.prototype.arrayBuffer;
    window.heldReads = [];
    Blob.prototype.arrayBuffer = function () {
      return new Promise((resolve, reject) => {
        window.heldReads.push({ name: this.name, go: () => read.call(this).then(resolve, reject) });
      });
    };
  });
}
export async function releaseRead(tab, name) {
  await tab.waitForFunction((n) => window.heldReads.some((r) => r.name === n), {}, name);
  await tab.evaluate(async (n) => {
    const [held] = window.heldReads.splice(window.heldReads.findIndex((r) => r.name === n), 1);
    await held.go();
    await new Promise((resolve) => setTimeout(resolve, 0));  // the page's own handlers of the bytes run first
  }, name);
}
// Runs held in every worker the page has now: a check as long as the test wants, whatever the machine. A worker
// started later (after a cancel) runs as usual. `heldRuns` counts the runs asked of them so far.
export async function holdRuns(tab) {
  const workers = tab.workers();
  if (!workers.length) throw new Error('the page has no worker to hold');
  for (const worker of workers) {
    await worker.evaluate(() => {
      self.heldRuns = [];
      self.onmessage = (event) => { self.heldRuns.push(event); };
    });
  }
  return workers;
}
export async function heldRuns(workers) {
  let count = 0;
  for (const worker of workers) count += await worker.evaluate(() => self.heldRuns.length);
  return count;
}
export async function pick(tab, file, input = '#config-file') {
  await (await tab.$(input)).uploadFile(file);
}
export async function drop(tab, bytes, name, zone = '#config-drop') {
  await tab.evaluate((b64, fileName, selector) => {
    const data = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
    const dropped = new DataTransfer();
    dropped.items.add(new File([data], fileName));
    document.querySelector(selector).dispatchEvent(
      new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true }));
  }, Buffer.from(bytes).toString('base64'), name, zone);
}

// The native tool, run in the folder of its files (each given as text or bytes under its base name).
export function nativeRun(args, given = {}, encoding = 'utf8') {
  const folder = path.join(work, 'native', String(files++));
  fs.mkdirSync(folder, { recursive: true });
  const real = {};
  for (const [name, content] of Object.entries(given)) {
    real[name] = path.join(folder, path.basename(name));
    fs.writeFileSync(real[name], content);
  }
  const argv = args.map((a) => (real[a] ? path.basename(real[a]) : a));
  try {
    return { status: 0, stdout: execFileSync(nativeCheck, argv, { cwd: folder, encoding, maxBuffer: 1 << 30 }) };
  } catch (error) {
    return { status: error.status, stdout: error.stdout };
  }
}
export function nativeJson(args, given) {
  return JSON.parse(nativeRun(args, given).stdout);
}

// The page's answer as JSON fields, without the files' paths, in which alone the two may differ.
export function comparable(text) {
  const report = JSON.parse(text);
  delete report.config;
  if (report.old) delete report.old.config;
  if (report.new) delete report.new.config;
  return report;
}

// What the result shows, read as a person reads it.
export function shown(tab) {
  return tab.evaluate(() => {
    const texts = (selector) => Array.from(document.querySelectorAll(selector)).map((node) => node.textContent);
    const verdict = document.querySelector('#result .verdict');
    return {
      verdict: verdict && verdict.dataset.verdict,
      headline: verdict && verdict.querySelector('.headline').textContent,
      plain: verdict && verdict.querySelector('.plain').textContent,
      changeLine: (document.querySelector('#result .change-line') || {}).textContent,
      firstText: (document.querySelector('#result').firstElementChild || {}).textContent,
      outcome: (document.querySelector('#result .outcome') || {}).textContent,
      findings: texts('#result tr.finding'),
      entries: texts('#result tr.entry td:first-child'),
      groups: texts('#result details.verdicts summary'),
      changes: document.querySelectorAll('#result tr.change').length,
      errors: texts('#result pre.error, #result .refused'),
      all: document.body.innerText,
      status: document.querySelector('#status').textContent,
    };
  });
}

export const screenshot = (tab, name) => tab.screenshot({ path: path.join(work, name), fullPage: false });
// The answer's top as a desktop and a phone show it: NAME-1280x900.png and NAME-390x844.png.
export async function screenshots(tab, name) {
  for (const [width, height] of [[1280, 900], [390, 844]]) {
    await tab.setViewport({ width, height });
    await tab.evaluate(() => document.querySelector('#result').scrollIntoView());
    await screenshot(tab, `${name}-${width}x${height}.png`);
  }
  await tab.setViewport({ width: 1366, height: 900 });
}
