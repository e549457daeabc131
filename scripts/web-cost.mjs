#!/usr/bin/env node
// What the page costs the browser, in Debian's chromium, headless (software rendering): at 1280x800 and at
// 1920x1080, in the intro's plasma and while the form waits for a key, how often the page draws, the 99th
// percentile of the gaps between draws (in ms and in retraces of 1/70.086 s), how often it sets timers, and
// the CPU that the browser's renderer, its GPU process and all its processes together take, in % of one core.
// The page keeps the VGA's 70.086 retraces a second: the intro should draw at that rate, and a waiting form
// should neither draw nor wake more often than the cursor's blink (every 8 retraces) needs.
// Usage: node scripts/web-cost.mjs [--short] [SITE_DIRECTORY [SECONDS]]
//   --short: one second a measurement, for a test that it runs; SECONDS defaults to 10.
import {execFileSync, spawn} from 'node:child_process';
import {readFileSync, readdirSync} from 'node:fs';
import {createRequire} from 'node:module';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const short = args[0] === '--short';
if (short) args.shift();
const site = resolve(args[0] ?? join(here, '..', 'build-web', 'site'));
const seconds = Number(args[1] ?? (short ? 1 : 10));
const settleMs = short ? 300 : 2000;
// Where scripts/setup.sh installs it for the page test.
const require = createRequire(join(here, '..', 'tests', 'platform', 'web', 'package.json'));
const {chromium} = require('playwright-core');
const chromiumPath = process.env.ZHQ_CHROMIUM ?? '/usr/bin/chromium';
const retraceMs = 1000 / 70.086;
const sizes = [[1280, 800], [1920, 1080]];

let ticksPerSecond = 100;
try {
  ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString()) || 100;
} catch {
  // getconf is missing: Linux's usual 100 ticks a second.
}

function childProcesses(parent) {
  return readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(Number).filter((pid) => {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === parent;
    } catch {
      return false;
    }
  });
}

// The CPU ticks each process under the browser has used so far, by kind: renderer, gpu, and all.
function cpuTicks(browserPid) {
  const parents = new Map();
  const used = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
      used.set(Number(name), Number(fields[11]) + Number(fields[12]));  // utime + stime
    } catch {
      // The process ended meanwhile.
    }
  }
  const under = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === browserPid) return true;
    return false;
  };
  const ticks = {renderer: 0, gpu: 0, all: 0};
  for (const [pid, time] of used) {
    if (!under(pid)) continue;
    let commandLine = '';
    try {
      commandLine = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    } catch {
      continue;
    }
    if (commandLine.includes('--type=renderer')) ticks.renderer += time;
    if (commandLine.includes('--type=gpu-process')) ticks.gpu += time;
    ticks.all += time;
  }
  return ticks;
}

const server = spawn(process.execPath, [join(here, 'serve-web.mjs'), site, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
process.on('exit', () => server.kill());
const address = await new Promise((done, failed) => {
  server.stdout.on('data', (chunk) => {
    const found = /http:\/\/\S+/.exec(chunk.toString());
    if (found) done(found[0]);
  });
  server.on('exit', (code) => failed(new Error(`the server ended with ${code}`)));
});
const browser = await chromium.launch({executablePath: chromiumPath, headless: true});
// The browser is a child of this process; its renderers and GPU process are its children.
const browserPid = childProcesses(process.pid).find((pid) => {
  try {
    return pid !== server.pid && readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('chrom');
  } catch {
    return false;
  }
});
if (browserPid === undefined) throw new Error('cannot find the browser among the processes');

// Counts the page's draws (a 2D canvas's putImageData) and timers, and the gaps between draws.
function countDraws() {
  const counts = {timers: 0, draws: 0, gaps: []};
  let last = 0;
  const setTimer = window.setTimeout;
  window.setTimeout = function (...args) {
    ++counts.timers;
    return setTimer.apply(this, args);
  };
  const counted = (prototype, name) => {
    const original = prototype[name];
    prototype[name] = function (...args) {
      const now = performance.now();
      if (last) counts.gaps.push(now - last);
      last = now;
      ++counts.draws;
      return original.apply(this, args);
    };
  };
  counted(CanvasRenderingContext2D.prototype, 'putImageData');
  window.zhqCounts = counts;
}

// The figures over the next `seconds`.
async function measure(page, what) {
  const before = await page.evaluate(() => ({...window.zhqCounts, gaps: window.zhqCounts.gaps.length}));
  const ticksBefore = cpuTicks(browserPid);
  const start = performance.now();
  await page.waitForTimeout(seconds * 1000);
  const after = await page.evaluate(() => ({...window.zhqCounts}));
  const ticksAfter = cpuTicks(browserPid);
  const elapsed = (performance.now() - start) / 1000;
  const gaps = after.gaps.slice(before.gaps).sort((a, b) => a - b);
  const at = (q) => gaps.length ? gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))] : 0;
  const cpu = (kind) => (100 * (ticksAfter[kind] - ticksBefore[kind]) / ticksPerSecond / elapsed).toFixed(1);
  const renderer = Number(cpu('renderer'));
  const gpu = Number(cpu('gpu'));
  console.log(`${what}: ${((after.draws - before.draws) / elapsed).toFixed(1)} draws/s, ` +
              `99th percentile gap ${at(0.99).toFixed(1)} ms (${(at(0.99) / retraceMs).toFixed(2)} retraces), ` +
              `longest ${at(1).toFixed(1)} ms; ${((after.timers - before.timers) / elapsed).toFixed(1)} timers/s; ` +
              `CPU of one core: renderer ${renderer.toFixed(1)} %, GPU ${gpu.toFixed(1)} %, ` +
              `together ${(renderer + gpu).toFixed(1)} %, whole browser ${cpu('all')} %`);
}

try {
  for (const [width, height] of sizes) {
    const context = await browser.newContext({viewport: {width, height}});
    const page = await context.newPage();
    await page.addInitScript(countDraws);
    await page.goto(address);
    await page.waitForFunction(() => /press any key/i.test(document.getElementById('hint').textContent),
                               undefined, {timeout: 30000});
    await page.waitForTimeout(settleMs);  // into the plasma
    await measure(page, `${width}x${height} intro`);
    await page.keyboard.press('x');
    await page.waitForFunction(() => /type your answer/i.test(document.getElementById('hint').textContent),
                               undefined, {timeout: 30000});
    await page.waitForTimeout(settleMs);
    await measure(page, `${width}x${height} waiting form`);
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}
