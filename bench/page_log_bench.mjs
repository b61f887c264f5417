// A server's log picked in qorvelle-check.html in headless Chromium and checked in its worker, beside the native
// --log --json of the same file in the same run, on all cores and pinned to one (the page's WebAssembly has one
// thread): medians of REPEAT runs, and the worker's WebAssembly memory after the check.
// node bench/page_log_bench.mjs PAGE NATIVE_CHECK [MEGABYTES] [REPEAT] [CORE]   (puppeteer-core from tests/web)
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';

import { launchBrowser } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [pageFile, native, megabytes = '1024', repeat = '3', core = '2'] = process.argv.slice(2);
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qorvelle-page-log-bench-'));
const log = path.join(work, 'ArkApi_1_2026-12-19_08-00.log');
fs.writeFileSync(log, execFileSync('python3', [path.join(here, 'make_log.py'), path.join(here, '../data/items/asa-items.txt'),
                                               megabytes], { maxBuffer: 1 << 31 >>> 0 }));
const configFile = path.join(here, '../docs/examples/leave-some/ArkApi/Plugins/Qorvelle/config.json');
const config = fs.readFileSync(configFile, 'utf8');

// Exit 1 is an answer (disagreements); only a crash or a refusal fails the run.
function nativeMs(prefix) {
  const start = process.hrtime.bigint();
  const ran = spawnSync(prefix[0], [...prefix.slice(1), native, '--log', log, '--json', '--config', configFile],
                        { maxBuffer: 1 << 30 });
  if (ran.status === null || ran.status > 1) throw new Error(`native --log failed: ${ran.status} ${ran.stderr}`);
  return { ms: Number(process.hrtime.bigint() - start) / 1e6, stdout: ran.stdout.toString() };
}

const { browser, close } = await launchBrowser();
const pageMs = [];
const allMs = [];
const oneMs = [];
let memory = 0;
let same = true;
let lastPage = '';
let lastNative = '';
try {
  for (let i = 0; i < Number(repeat); i++) {
    const all = nativeMs(['env']);
    allMs.push(all.ms);
    oneMs.push(nativeMs(['taskset', '-c', core]).ms);
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(path.resolve(pageFile)).href);
    await tab.evaluate(() => window.qorvelle.ready);
    await tab.$eval('#config', (area, text) => { area.value = text; area.dispatchEvent(new Event('input')); }, config);
    await (await tab.$('#log-file')).uploadFile(log);
    await tab.waitForFunction(() => /^Picked: /.test(document.querySelector('#log-picked')?.textContent || 'Picked: '));
    const began = Date.now();
    await tab.click('#check');
    await tab.waitForFunction(() => document.querySelector('#status').textContent === 'Checked.' && window.qorvelle.lastLog,
                              { timeout: 3600000, polling: 100 });
    pageMs.push(Date.now() - began);
    const read = await tab.evaluate(() => window.qorvelle.lastLog);
    memory = Math.max(memory, read.memory || 0);
    const strip = (text) => { const r = JSON.parse(text); delete r.config; delete r.logs; r.loads.forEach((l) => { delete l.log; }); return JSON.stringify(r); };
    lastPage = strip(read.stdout);
    lastNative = strip(all.stdout);
    same = same && lastPage === lastNative;
    await tab.close();
  }
} finally {
  await close();
  fs.rmSync(work, { recursive: true, force: true });
}
if (!same) throw new Error(`the page's answer is not the native one:\n${lastPage}\n${lastNative}`);
const mb = (Number(megabytes)).toFixed(0);
console.log(`a ${mb} MB log, medians of ${repeat}: page ${(median(pageMs) / 1000).toFixed(2)} s, ` +
            `native ${(median(allMs) / 1000).toFixed(2)} s on all cores, ${(median(oneMs) / 1000).toFixed(2)} s on core ${core} ` +
            `(page / one core ${(median(pageMs) / median(oneMs)).toFixed(1)}x, / all cores ${(median(pageMs) / median(allMs)).toFixed(1)}x); ` +
            `the worker's memory ${(memory / 1048576).toFixed(0)} MB`);
