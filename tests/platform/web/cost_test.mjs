// scripts/web-cost.mjs in its short mode: it runs to the end and prints every figure, as a number, for both
// page sizes and both stages, so that the measurement cannot rot unseen. The figures themselves are for
// BENCHMARKS.md, not for a test.
//
// node cost_test.mjs SITE_DIRECTORY; exits with 77, saying why, when a tool it needs is missing.

import {spawnSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import assert from 'node:assert/strict';
import test from 'node:test';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.argv[2] ?? '');
const chromiumPath = process.env.ZHQ_CHROMIUM ?? '/usr/bin/chromium';
function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(77);
}
if (!existsSync(chromiumPath)) skip(`${chromiumPath} is missing (scripts/setup.sh installs chromium)`);
if (!existsSync(join(here, 'node_modules', 'playwright-core'))) skip('playwright-core is not installed');
if (!existsSync(join(site, 'zhqapp.wasm'))) skip(`no page in ${site}: emscripten is not installed (make web)`);

const number = String.raw`(\d+(?:\.\d+)?)`;
const figures = new RegExp(`^${number} draws/s, 99th percentile gap ${number} ms \\(${number} retraces\\), ` +
                           `longest ${number} ms; ${number} timers/s; CPU of one core: renderer ${number} %, ` +
                           `GPU ${number} %, together ${number} %, whole browser ${number} %$`);

test('web-cost.mjs prints every figure for both sizes and both stages', () => {
  const run = spawnSync(process.execPath, [join(here, '..', '..', '..', 'scripts', 'web-cost.mjs'), '--short', site],
                        {encoding: 'utf8', timeout: 240000});
  assert.equal(run.status, 0, run.stderr);
  const lines = new Map(run.stdout.trim().split('\n').map((line) => {
    const colon = line.indexOf(': ');
    return [line.slice(0, colon), line.slice(colon + 2)];
  }));
  for (const size of ['1280x800', '1920x1080']) {
    for (const stage of ['intro', 'waiting form']) {
      const line = lines.get(`${size} ${stage}`);
      assert.ok(line, `no figures for ${size} ${stage} in:\n${run.stdout}`);
      const found = figures.exec(line);
      assert.ok(found, `${size} ${stage}: ${line}`);
      if (stage === 'intro') assert.ok(Number(found[1]) > 0, `the intro never drew: ${line}`);
    }
  }
});
