// The benchmarks' headless Chromium (puppeteer-core from tests/web), its profile a folder of the run's own, removed
// when it closes.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(path.join(path.dirname(fileURLToPath(import.meta.url)), '../tests/web/package.json'));
const puppeteer = require('puppeteer-core');

export async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qorvelle-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.QORVELLE_CHROMIUM ||
      execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
    headless: true,
    userDataDir: profile,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', ...(os.userInfo().uid === 0 ? ['--no-sandbox'] : [])],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}
