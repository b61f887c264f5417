// qorvelle-check.html in headless Chromium against the native tool in the same run: the page's load (to the tool
// ready), --report --json of a 1,000-entry file in the page and natively, a 5,000-entry file through the controls,
// a 5 MB file of spawn commands picked and checked against the native tool, the filter's keystrokes over it, and
// the page's timer while a 28 MB file is read. Medians of REPEAT runs.
// node bench/page_bench.mjs PAGE NATIVE_CHECK [REPEAT]   (puppeteer-core from tests/web: scripts/setup installs it)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';

import { launchBrowser } from './browser.mjs';

const [page_file, native, repeat = '5'] = process.argv.slice(2);
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];

// Entries as administrators write them: class-name pieces of the catalogue, one in ten a name it lacks.
const catalogue = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), '../data/items/asa-items.txt'), 'utf8')
  .trim().split('\n');
const entries = Array.from({ length: 1000 }, (_, i) => {
  const name = catalogue[(i * 37) % catalogue.length].split('.').pop().replace(/_C$/, '');
  return i % 10 === 0 ? `${name}Missing${i}` : name.slice(0, 12 + (i % 9));
});
const config = JSON.stringify({ Blacklist: entries.slice(0, 500), IgnoreList: entries.slice(500) });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qorvelle-page-bench-'));
fs.writeFileSync(path.join(work, 'config.json'), config);

const nativeMs = [];
function nativeRun() {
  const start = process.hrtime.bigint();
  try { execFileSync(native, ['--config', path.join(work, 'config.json'), '--report', '--json'], { maxBuffer: 1 << 28 }); } catch { /* exit 1: findings */ }
  nativeMs.push(Number(process.hrtime.bigint() - start) / 1e6);
}

const { browser, close } = await launchBrowser();
const loadMs = [];
const pageMs = [];
const manyMs = [];
const renderMs = [];
const spawnPageMs = [];
const spawnNativeMs = [];
const keyMs = [];
const stallMs = [];
try {
  // Page and native runs interleaved, so that a slow moment of the machine falls on both alike.
  for (let i = 0; i < Number(repeat); i++) {
    nativeRun();
    const tab = await browser.newPage();
    const start = Date.now();
    await tab.goto(pathToFileURL(path.resolve(page_file)).href);
    await tab.evaluate(() => window.qorvelle.ready);
    loadMs.push(Date.now() - start);
    pageMs.push(await tab.evaluate(async (text) => {
      const t0 = performance.now();
      await window.qorvelle.run(['--config', '/in/config.json', '--report', '--json'], { '/in/config.json': text });
      return performance.now() - t0;
    }, config));
    await tab.close();
  }
  // A 5,000-entry file through the page's controls: the whole check, and the page's drawing of its answer alone.
  const names = [...new Set(catalogue.map((line) => line.split('.').pop().replace(/_C$/, '')))];
  const five = JSON.stringify({ Blacklist: names.map((n) => `/${n}.`).concat(names.map((n) => `.${n}'`)).slice(0, 5000) });
  for (let i = 0; i < Number(repeat); i++) {
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(path.resolve(page_file)).href);
    await tab.evaluate(() => window.qorvelle.ready);
    await tab.$eval('#config', (area, text) => { area.value = text; }, five);
    const start = Date.now();
    await tab.click('#check');
    await tab.waitForFunction(() => document.querySelector('#status').textContent === 'Checked.', { timeout: 300000 });
    manyMs.push(Date.now() - start);
    renderMs.push(await tab.evaluate(() => window.qorvelle.lastRenderMs));
    await tab.close();
  }
  // 32,755 spawn commands (5 MB) picked through the file input: the page's whole check against the native
  // --report --json of the same file, interleaved; then six characters typed into the filter, and the page's own
  // timer while a 28 MB file is read.
  const spawn = JSON.stringify({ Blacklist: Array.from({ length: 32755 }, (_, i) =>
    `cheat giveitem "${catalogue[(i * 7) % catalogue.length]}" ${1 + (i % 100)} 0 0`) }, null, 1);
  const spawnFile = path.join(work, 'spawn.json');
  fs.writeFileSync(spawnFile, spawn);
  const big = path.join(work, 'big.json');
  fs.writeFileSync(big, '{"Blacklist": ["Element"]}' + ' '.repeat(28 * 1024 * 1024));
  for (let i = 0; i < Number(repeat); i++) {
    const start = process.hrtime.bigint();
    try { execFileSync(native, ['--config', spawnFile, '--report', '--json'], { maxBuffer: 1 << 30 }); } catch { /* findings */ }
    spawnNativeMs.push(Number(process.hrtime.bigint() - start) / 1e6);
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(path.resolve(page_file)).href);
    await tab.evaluate(() => window.qorvelle.ready);
    await (await tab.$('#config-file')).uploadFile(spawnFile);
    await tab.waitForFunction(() => /^Picked: /.test(document.querySelector('#config-picked').textContent));
    const began = Date.now();
    await tab.click('#check');
    await tab.waitForFunction(() => document.querySelector('#status').textContent === 'Checked.', { timeout: 600000 });
    spawnPageMs.push(Date.now() - began);
    keyMs.push(...await tab.evaluate(async () => {
      const filter = document.getElementById('filter');
      filter.focus();
      await new Promise((resolve) => setTimeout(resolve, 0));
      const each = [];
      for (const ch of 'Blackl') {
        const t0 = performance.now();
        filter.value += ch;
        filter.dispatchEvent(new Event('input'));
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
        each.push(performance.now() - t0);
      }
      return each;
    }));
    await tab.evaluate(() => {
      window.stalls = [];
      let last = performance.now();
      window.stallTimer = setInterval(() => { const now = performance.now(); window.stalls.push(now - last); last = now; }, 20);
    });
    await (await tab.$('#config-file')).uploadFile(big);
    await tab.waitForFunction(() => /^Picked: big/.test(document.querySelector('#config-picked').textContent), { timeout: 120000 });
    stallMs.push(await tab.evaluate(() => { clearInterval(window.stallTimer); return Math.max(...window.stalls); }));
    await tab.close();
  }
} finally {
  await close();
}
fs.rmSync(work, { recursive: true, force: true });
const size = fs.statSync(page_file).size;
console.log(`page: ${(size / 1e6).toFixed(2)} MB; medians of ${repeat} runs`);
console.log(`page load, to the tool ready: ${median(loadMs).toFixed(0)} ms`);
console.log(`--report --json, 1,000 entries: page ${median(pageMs).toFixed(0)} ms, native ${median(nativeMs).toFixed(0)} ms, ` +
            `ratio ${(median(pageMs) / median(nativeMs)).toFixed(2)}`);
console.log(`5,000 entries through the page's controls: the whole check ${median(manyMs).toFixed(0)} ms, ` +
            `drawing its answer ${median(renderMs).toFixed(0)} ms`);
console.log(`32,755 spawn commands (5 MB) picked and checked through the page's controls: page ${median(spawnPageMs).toFixed(0)} ms, ` +
            `native --report --json ${median(spawnNativeMs).toFixed(0)} ms, ratio ${(median(spawnPageMs) / median(spawnNativeMs)).toFixed(2)}`);
console.log(`a keystroke in the filter over its 65,510 findings and 32,755 entries: median ${median(keyMs).toFixed(0)} ms, ` +
            `slowest ${Math.max(...keyMs).toFixed(0)} ms`);
console.log(`the page's own 20 ms timer while a 28 MB file is picked and read: longest gap ${median(stallMs).toFixed(0)} ms (median of runs)`);
