// What the page tests share: the page served from a local server and opened in chromium (playwright-core) or
// firefox-esr (puppeteer-core over WebDriver BiDi) behind one small driver, the answers as keys for the page and
// as a key script for the native build, the canvas read back, a screen reader's view, axe-core's verdict and
// the walk to the form.
//
// A test file is run as: node FILE_test.mjs ENGINE NATIVE_ZHQAPP SITE_DIRECTORY, ENGINE chromium or firefox;
// it exits with 77, saying why, when that engine or a tool it needs is missing.

import {spawn, spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import assert from 'node:assert/strict';
import test from 'node:test';

const here = dirname(fileURLToPath(import.meta.url));
const modules = join(here, '..', 'platform', 'web', 'node_modules');

function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(77);
}

if (process.argv.length !== 5) {
  console.error('usage: node FILE_test.mjs chromium|firefox NATIVE_ZHQAPP SITE_DIRECTORY');
  process.exit(2);
}
export const engine = process.argv[2];
const [native, site] = process.argv.slice(3).map((path) => resolve(path));
export {site};
const engines = {
  chromium: {path: process.env.ZHQ_CHROMIUM ?? '/usr/bin/chromium', driver: 'playwright-core',
             package: 'chromium'},
  firefox: {path: process.env.ZHQ_FIREFOX ?? '/usr/bin/firefox-esr', driver: 'puppeteer-core',
            package: 'firefox-esr'},
};
const chosen = engines[engine];
if (!chosen) {
  console.error(`unknown engine ${engine}`);
  process.exit(2);
}

// Each file says which engines it runs in; the others skip, as a missing engine does.
export function onlyIn(...names) {
  if (!names.includes(engine)) skip(`this test runs in ${names.join(' and ')}, not in ${engine}`);
}

export function requireTools() {
  if (!existsSync(chosen.path)) skip(`${chosen.path} is missing (scripts/setup.sh installs ${chosen.package})`);
  // npm's packages are not in a tree unpacked from the release tarball until setup installs them.
  for (const driver of [chosen.driver, 'axe-core']) {
    if (!existsSync(join(modules, driver))) {
      skip(`${driver} is not installed (scripts/setup.sh runs npm ci in tests/platform/web)`);
    }
  }
  if (!existsSync(join(site, 'zhqapp.wasm'))) skip(`no page in ${site}: emscripten is not installed (make web)`);
}

// ---- The answers, as keys for the page and as a key script for the native build.

// Steps of typing: text as it is typed, or a key by its name. A key script says the same in braces.
const scriptKeys = {
  Enter: '{Enter}', Backspace: '{Backspace}', Escape: '{Esc}', ArrowUp: '{Up}', Home: '{Home}',
  Delete: '{code 0}',
};

export function keyScript(steps) {
  return steps.map((step) => step.key ? scriptKeys[step.key] : step.text.replaceAll('{', '{{')).join('');
}

export const text = (t) => ({text: t});
export const key = (k) => ({key: k});
export const enter = key('Enter');

// The nick is edited with keys the field does not take mixed in; the last answer waits for the melt before it.
export const beforeTheMelt = [
  text('Zo'), key('ArrowUp'), text('rrx'), key('Backspace'), text('o'), enter,
  text('1'), enter, text('z'), enter,
  text('w'), enter,
  text('Zia Wendt'), key('Home'), key('Delete'), enter,
  text('zia@w-endt.example'), enter,
  text('29'), enter,
  text('F'), enter,
  text('e'), enter,
  text('Y'), enter,
  text('Wrote pages for {three} groups; 100% hand-made.'), enter,
];
export const afterTheMelt = [text('Fast, "careful" & awake at 3am. Ask around!'), enter];
export const allAnswers = [...beforeTheMelt, ...afterTheMelt];
export const closingLine = 'DCC your application to an op on #zhq!';

// A headless run of the native build on this key script: its exit code, output, final text screen (as lines)
// and the files it left, by name.
export function nativeRun(script) {
  const directory = mkdtempSync(join(tmpdir(), 'zhq-page-native-'));
  const dump = directory + '.screen';
  try {
    const run = spawnSync(native, ['--headless', '--keys', script, '--screen-dump', dump], {cwd: directory});
    const files = Object.fromEntries(readdirSync(directory).map((name) => [name, readFileSync(join(directory, name))]));
    return {status: run.status, output: run.stdout.toString(), screen: readFileSync(dump, 'utf8').split('\n'), files};
  } finally {
    rmSync(directory, {recursive: true, force: true});
    rmSync(dump, {force: true});
  }
}

// The intro's key, the answers and the closing key: the one file it writes, and its output.
export function nativeApplication(steps) {
  const run = nativeRun('x' + keyScript(steps) + 'k');
  assert.equal(run.status, 0, 'the native run failed');
  const names = Object.keys(run.files);
  assert.equal(names.length, 1, `the native run left ${names}`);
  return {name: names[0], bytes: run.files[names[0]], output: run.output, screen: run.screen};
}

// ---- What the canvas shows, read back in the page.

// Colour statistics of picture regions, computed in the page from the canvas, which holds the picture (720x400 in
// text mode, 320x200 in mode 0x13) at its own size.
function readCanvas({pictureWidth, pictureHeight, cells, samples}) {
  const canvas = document.getElementById('picture');
  const {width, height} = canvas;
  if (width !== pictureWidth || height !== pictureHeight) return null;
  const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
  const at = (x, y) => {
    const i = 4 * (Math.floor(y) * width + Math.floor(x));
    return [data[i], data[i + 1], data[i + 2]];
  };
  const result = {};
  // Whether any pixel of a text cell (row, column), 9 by 16 pixels, is lit.
  if (cells) {
    result.lit = cells.map(([row, column]) => {
      for (let y = row * 16; y <= row * 16 + 15; ++y) {
        for (let x = column * 9; x <= column * 9 + 8; ++x) if (Math.max(...at(x, y)) > 48) return true;
      }
      return false;
    });
  }
  // The colours of each picture pixel of rectangles [left, top, right, bottom], inclusive.
  if (samples) {
    result.colours = samples.map(([l, t, r, b]) => {
      const colours = [];
      for (let y = t; y <= b; ++y) for (let x = l; x <= r; ++x) colours.push(at(x, y));
      return colours;
    });
  }
  return result;
}

const widen = (c) => Math.floor((c * 255 + 31) / 63);
const isDark = ([r, g, b]) => r + g + b < 40;
// On the 128-colour ramp (i / rd, i / gd, i / bd) of a palette: the canvas holds the palette's colours exactly.
function onRamp([r, g, b], rd, gd, bd) {
  for (let i = 0; i < 128; ++i) {
    if (r === widen(i / rd | 0) && g === widen(i / gd | 0) && b === widen(i / bd | 0)) return true;
  }
  return false;
}
const isCool = (c) => !isDark(c) && onRamp(c, 4, 8, 2);  // the intro's violet-blue
const isWarm = (c) => !isDark(c) && onRamp(c, 2, 4, 8);  // the form's orange

const plasmaPanels = [[8, 19, 85, 90], [226, 19, 303, 90], [77, 125, 234, 196]];
const nickPrompt = [0, 36, 127, 49];
// Where "Why should you be a member of ZHQ?", drawn once the melt is over, differs from "Enter your nick:" on the
// same row 2 (cells 8 by 14 from y = 8): a space in column 3 ("Why "), an "h" in column 5 ("Why sh").
const columnThreeOfRowTwo = [25, 38, 29, 47];
const columnFiveOfRowTwo = [41, 38, 45, 47];

const graphics = (rects) => ({pictureWidth: 320, pictureHeight: 200, samples: rects});

export async function waitForCanvas(page, what, request, accept, timeout = 30000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const seen = await page.evaluate(readCanvas, request);
    if (seen && accept(seen)) return;
    await page.sleep(20);
  }
  assert.fail(`the canvas never showed ${what}`);
}

export const waitForPlasma = (page) => waitForCanvas(
  page, 'the plasma', graphics(plasmaPanels),
  (seen) => seen.colours.every((panel) => panel.filter(isCool).length * 5 >= panel.length));
export const waitForNickPrompt = (page) => waitForCanvas(
  page, 'the nick prompt', graphics([nickPrompt]), (seen) => seen.colours[0].filter(isWarm).length >= 100);
export const waitForLastQuestion = (page) => waitForCanvas(
  page, 'the last question', graphics([columnThreeOfRowTwo, columnFiveOfRowTwo]),
  (seen) => seen.colours[0].every(isDark) && seen.colours[1].filter(isWarm).length >= 5);
// A letter drawn in the text grid's cell (col, row) of the graphics screen, 8 by 14 pixels from y = 8: its top
// ten rows, above where a field's underline runs.
export const waitForLetterAt = (page, col, row) => waitForCanvas(
  page, `a letter at (${col}, ${row})`, graphics([[8 * col, 14 * row + 8, 8 * col + 7, 14 * row + 17]]),
  (seen) => seen.colours[0].filter(isWarm).length >= 10, 5000);
// The text screen's cells, lit or not, as the canvas shows them in text mode.
export const waitForTextCells = (page, what, cells, lit) => waitForCanvas(
  page, what, {pictureWidth: 720, pictureHeight: 400, cells}, (seen) => seen.lit.every((on, i) => on === lit[i]),
  10000);

// ---- The browsers, behind one driver.

function startServer() {
  return new Promise((started, failed) => {
    const server = spawn(process.execPath, [join(here, '..', '..', 'scripts', 'serve-web.mjs'), site, '0'],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    server.stdout.on('data', (chunk) => {
      const address = /http:\/\/\S+/.exec(chunk.toString());
      if (address) started({server, address: address[0]});
    });
    server.on('exit', (code) => failed(new Error(`the server ended with ${code}`)));
  });
}

// Starts the server and the engine; both end after the file's tests.
export async function startBrowser() {
  requireTools();
  const {server, address} = await startServer();
  const downloads = mkdtempSync(join(tmpdir(), 'zhq-page-downloads-'));
  let browser;
  if (engine === 'chromium') {
    const {chromium} = await import(join(modules, 'playwright-core', 'index.mjs'));
    browser = await chromium.launch({executablePath: chosen.path, headless: true});
  } else {
    const {default: puppeteer} = await import(join(modules, 'puppeteer-core', 'lib', 'esm', 'puppeteer',
                                                   'puppeteer-core.js'));
    browser = await puppeteer.launch({
      browser: 'firefox', executablePath: chosen.path, headless: true,
      extraPrefsFirefox: {'browser.download.folderList': 2, 'browser.download.dir': downloads,
                          'browser.download.useDownloadDir': true},
    });
  }
  // The server goes with the test, however it ends.
  process.on('exit', () => server.kill());
  process.on('SIGTERM', () => process.exit(143));
  test.after(async () => {
    await browser.close();
    server.kill();
    rmSync(downloads, {recursive: true, force: true});
  });
  return {browser, address};
}

// One page in a context of its own. Options: width and height (CSS pixels), scale (device pixels per CSS pixel:
// 2 is 200 % zoom), touch, reducedMotion, javaScript (false: none), beforeLoad (a function run in the page before
// its scripts), path (what to open instead of the page's address), route (chromium: answers for URLs).
// The driver records page errors, refusals by the Content-Security-Policy, requests to another host and the
// browser's dialogs (accepted).
export async function openPage({browser, address}, options = {}) {
  const {width = 1280, height = 1100, scale = 1, touch = false, reducedMotion, javaScript = true} = options;
  const errors = [];
  const dialogs = [];
  const onRequest = (url) => {
    if (!url.startsWith(address) && !/^(blob|data|file|about):/.test(url)) errors.push(`a request to another host: ${url}`);
  };
  // Both drivers name these events alike.
  const watch = (page) => {
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('request', (request) => onRequest(request.url()));
    page.on('dialog', async (dialog) => {
      dialogs.push(dialog.type());
      await dialog.accept();
    });
  };
  const driver = {errors, dialogs, engine, sleep: (ms) => new Promise((done) => setTimeout(done, ms))};
  const policyWatch = () => document.addEventListener('securitypolicyviolation', (event) => {
    (window.zhqRefused ??= []).push(`refused by the policy: ${event.violatedDirective} ${event.blockedURI}`);
  });
  if (engine === 'chromium') {
    const context = await browser.newContext({
      viewport: {width, height}, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch,
      reducedMotion, javaScriptEnabled: javaScript, acceptDownloads: true,
    });
    const page = await context.newPage();
    watch(page);
    await page.addInitScript(policyWatch);
    if (options.beforeLoad) await page.addInitScript(options.beforeLoad);
    for (const [pattern, answer] of Object.entries(options.route ?? {})) await page.route(pattern, answer);
    Object.assign(driver, {
      page, context,
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      press: (name) => page.keyboard.press(name),
      type: (t) => page.keyboard.type(t, {delay: 20}),
      insertText: (t) => page.keyboard.insertText(t),
      tap: (selector) => page.tap(selector),
      reload: () => page.reload(),
      screenshot: (path) => page.screenshot({path}),
      async close(runBeforeUnload = false) {
        const closed = new Promise((done) => page.once('close', done));
        await page.close({runBeforeUnload});
        await closed;
        await context.close();
      },
    });
  } else {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({width, height, deviceScaleFactor: scale});
    if (!javaScript) await page.setJavaScriptEnabled(false);
    watch(page);
    await page.evaluateOnNewDocument(policyWatch);
    if (options.beforeLoad) await page.evaluateOnNewDocument(options.beforeLoad);
    Object.assign(driver, {
      page, context,
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      // Chords as playwright names them: Control+b.
      async press(name) {
        const parts = name.split('+');
        const last = parts.pop();
        for (const modifier of parts) await page.keyboard.down(modifier);
        await page.keyboard.press(last);
        for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
      },
      type: (t) => page.keyboard.type(t, {delay: 20}),
      insertText: (t) => page.keyboard.sendCharacter(t),
      tap: (selector) => page.click(selector),
      reload: () => page.reload(),
      screenshot: (path) => page.screenshot({path}),
      async close(runBeforeUnload = false) {
        await page.close({runBeforeUnload});
        await context.close();
      },
    });
  }
  if (options.path !== null) {
    const target = options.path ?? address;
    if (engine === 'chromium') await driver.page.goto(target);
    else await driver.page.goto(target, {waitUntil: 'load'});
  }
  driver.policyErrors = async () => [...errors, ...await driver.evaluate(() => window.zhqRefused ?? [])];
  return driver;
}

// Waits until fn(arg), run in the page, is true; fails saying what never came, with what there was.
export async function waitFor(page, what, fn, arg, timeout = 10000, describe = () => '') {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (await page.evaluate(fn, arg)) return;
    await page.sleep(25);
  }
  assert.fail(`${what} never came${await describe()}`);
}

export const hint = (page) => page.evaluate(() => document.getElementById('hint').textContent);
export const waitForHint = (page, pattern, timeout = 10000) => waitFor(
  page, `a hint matching ${pattern}`, ([source, flags]) => new RegExp(source, flags).test(
    document.getElementById('hint').textContent), [pattern.source, pattern.flags], timeout,
  async () => `: the hint says ${JSON.stringify(await hint(page))}`);

// What a screen reader finds, from the page's own markup, in either engine: the text box's label and value,
// whether it takes text, and what the live region says now.
export function screenReaderView(page) {
  return page.evaluate(() => {
    const keys = document.getElementById('keys');
    return {name: keys.labels[0]?.textContent, value: keys.value, readOnly: keys.readOnly,
            spoken: document.getElementById('announcements').textContent};
  });
}

// The browser's own accessibility tree, as a screen reader gets it. Chromium's whole tree over CDP: the one
// text box's name and value, and the politeness of the live region that holds these words. Firefox's driver
// only finds elements by role and name (WebDriver BiDi's accessibility locator): the text box's name is the
// one asked for when the element of that role and name is the text box; the live region it cannot see.
async function accessibilityTree(page, name, spoken) {
  if (page.engine === 'chromium') {
    const session = await page.context.newCDPSession(page.page);
    const {nodes} = await session.send('Accessibility.getFullAXTree');
    const boxes = nodes.filter((node) => !node.ignored && node.role?.value === 'textbox');
    const {root} = await session.send('DOM.getDocument', {depth: 0});
    const {nodeId} = await session.send('DOM.querySelector', {nodeId: root.nodeId, selector: '#announcements'});
    const {nodes: [region]} = await session.send('Accessibility.getPartialAXTree', {nodeId, fetchRelatives: false});
    await session.detach();
    const said = await page.evaluate(() => document.getElementById('announcements').textContent);
    return {boxes: boxes.map((box) => ({name: box.name?.value, value: box.value?.value ?? ''})),
            live: said.includes(spoken) ? region.properties?.find((p) => p.name === 'live')?.value.value
                                        : `the live region says ${JSON.stringify(said)}`};
  }
  const found = await page.page.$(`::-p-aria([name=${JSON.stringify(name)}][role="textbox"])`);
  const isTheBox = found ? await found.evaluate((element) => element.id === 'keys') : false;
  return {boxes: isTheBox ? [{name}] : []};
}

// Waits until the accessibility tree names the text box so (with its runs of spaces as one, as a name from a
// label's text has them), and (in chromium) until the live region saying these words is polite.
export async function expectAccessibleName(page, label, spoken = label) {
  const name = label.replace(/\s+/g, ' ');
  const end = Date.now() + 5000;
  let seen;
  for (;;) {
    seen = await accessibilityTree(page, name, spoken);
    const named = seen.boxes.length === 1 && seen.boxes[0].name === name;
    if (named && (page.engine !== 'chromium' || seen.live === 'polite')) return;
    if (Date.now() > end) break;
    await page.sleep(50);
  }
  assert.fail(`the accessibility tree does not name the text box ${JSON.stringify(name)} with a polite live ` +
              `region: ${JSON.stringify(seen)}`);
}

export async function waitForSpoken(page, words, timeout = 10000) {
  await waitFor(page, `the live region saying ${JSON.stringify(words)}`,
                (want) => document.getElementById('announcements').textContent.includes(want), words, timeout,
                async () => `: it says ${JSON.stringify((await screenReaderView(page)).spoken)}`);
  return screenReaderView(page);
}

// What the text box holds once the keys are in.
export async function expectField(page, want) {
  await waitFor(page, `the field holding ${JSON.stringify(want)}`,
                (value) => document.getElementById('keys').value === value, want, 5000,
                async () => `: it holds ${JSON.stringify((await screenReaderView(page)).value)}`);
}

// The intro's plasma, its hint, then a key, then the form asking for the nick.
export async function goToForm(page) {
  await waitForPlasma(page);
  await waitForHint(page, /press any key/i);
  await page.press('x');
  await waitForNickPrompt(page);
}

export async function typeSteps(page, steps) {
  for (const step of steps) {
    if (step.key) await page.press(step.key);
    else await page.type(step.text);
  }
}

// axe-core's WCAG 2.1 A and AA rules and its best practices, run in the page: the violations, by rule.
let axeSource;
export async function expectAxeClean(page, stage) {
  axeSource ??= readFileSync(join(modules, 'axe-core', 'axe.min.js'), 'utf8');
  // Evaluated as the driver's own script: the page's policy allows no eval.
  if (!await page.evaluate(() => Boolean(window.axe))) await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice']},
    });
    return result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  assert.deepEqual(violations, [], `axe-core at ${stage}`);
}

// Where the picture sits, in CSS pixels, with the page's width (less a scroll bar), whether it scrolls sideways,
// whether the hint line is in sight, and whether the screen's focus outline (2 pixels inside its box) stays
// clear of the picture.
export function layout(page) {
  return page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    const picture = box('picture');
    const screen = box('screen');
    const guide = box('hint');
    return {width: picture.width, height: picture.height, scale: devicePixelRatio,
            pageWidth: document.documentElement.clientWidth,
            clearOfOutline: picture.left >= screen.left + 2 && picture.right <= screen.right - 2 &&
                            picture.top >= screen.top + 2 && picture.bottom <= screen.bottom - 2,
            hintOnScreen: guide.top >= 0 && guide.bottom <= innerHeight && guide.left >= 0 &&
                          guide.right <= innerWidth,
            sideways: document.documentElement.scrollWidth > innerWidth};
  });
}
