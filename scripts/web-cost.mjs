#!/usr/bin/env node
// What the page costs the browser: how often it draws and how often it hands the browser its turn (timers), in
// the intro's plasma and while the form waits for a key, in Debian's chromium, headless. The page keeps the
// VGA's 70.086 retraces a second; it should neither draw nor set timers more often than that, and while it
// waits for a key only the cursor's blink (every 8 retraces) should wake it.
// Usage: node scripts/web-cost.mjs [SITE_DIRECTORY [SECONDS]]
import {spawn} from 'node:child_process';
import {createRequire} from 'node:module';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.argv[2] ?? join(here, '..', 'build-web', 'site'));
const seconds = Number(process.argv[3] ?? 10);
const require = createRequire(join(here, '..', 'tests', 'web', 'package.json'));
const {chromium} = require('playwright-core');

const server = spawn(process.execPath, [join(here, 'serve-web.mjs'), site, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
const address = await new Promise((done) => server.stdout.on('data', (c) => {
  const found = /http:\/\/\S+/.exec(c.toString());
  if (found) done(found[0]);
}));
const browser = await chromium.launch({executablePath: '/usr/bin/chromium', headless: true});
const page = await browser.newPage({viewport: {width: 1280, height: 1100}});
await page.addInitScript(() => {
  const counts = {timers: 0, draws: 0, gaps: []};
  let last = 0;
  const setTimer = window.setTimeout;
  window.setTimeout = function (...args) { ++counts.timers; return setTimer.apply(this, args); };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const now = performance.now();
    if (last) counts.gaps.push(now - last);
    last = now;
    ++counts.draws;
    return put.apply(this, args);
  };
  window.zhqCounts = counts;
});
await page.goto(address);

// Draws and timers a second over the next `seconds`, and the spread of the gaps between draws.
async function measure(what) {
  const before = await page.evaluate(() => ({...window.zhqCounts, gaps: window.zhqCounts.gaps.length}));
  await page.waitForTimeout(seconds * 1000);
  const after = await page.evaluate(() => ({...window.zhqCounts}));
  const gaps = after.gaps.slice(before.gaps).sort((a, b) => a - b);
  const at = (q) => gaps.length ? gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))].toFixed(1) : '-';
  console.log(`${what}, over ${seconds} s: ${((after.draws - before.draws) / seconds).toFixed(1)} draws/s, ` +
              `${((after.timers - before.timers) / seconds).toFixed(1)} timers/s; ms between draws: ` +
              `median ${at(0.5)}, 99th percentile ${at(0.99)}, longest ${at(1)}`);
}

await page.waitForTimeout(4000);  // past the banner, into the plasma
await measure('the intro');
await page.keyboard.press('x');
await page.waitForTimeout(3000);  // the melts, then the form waits for the nick
await measure('the form waiting for a key');
await browser.close();
server.kill();
