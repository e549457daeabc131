// The page in Debian's chromium, driven by playwright-core: served from a local server, it shows the banner and
// then the plasma, takes a whole application typed with real key events (or an on-screen keyboard's input), and
// offers the file, whose bytes must be what the native headless build writes for the same answers; on the way
// the hint line, the screen reader's view of the form, the favicon and the page's requests are checked. Input
// methods, dead keys, pastes and the keys after the end behave as a text box's would. Closing or reloading the
// tab mid-form (after the browser's leave-page question), or Esc, offers nothing; a browser without WebAssembly
// is told why nothing runs.
//
// node page_test.mjs NATIVE_ZHQAPP SITE_DIRECTORY; exits with 77, saying why, when a tool it needs is missing.

import {spawn, spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import assert from 'node:assert/strict';
import test from 'node:test';

const here = dirname(fileURLToPath(import.meta.url));
if (process.argv.length !== 4) {
  console.error('usage: node page_test.mjs NATIVE_ZHQAPP SITE_DIRECTORY');
  process.exit(2);
}
const [native, site] = process.argv.slice(2).map((path) => resolve(path));
const chromiumPath = process.env.ZHQ_CHROMIUM ?? '/usr/bin/chromium';

function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(77);
}
if (!existsSync(chromiumPath)) skip(`${chromiumPath} is missing (scripts/setup.sh installs chromium)`);
if (!existsSync(join(here, 'node_modules', 'playwright-core'))) {
  skip('playwright-core is not installed (scripts/setup.sh runs npm ci in tests/platform/web)');
}
if (!existsSync(join(site, 'zhqapp.wasm'))) skip(`no page in ${site}: emscripten is not installed (make web)`);
const {chromium} = await import('playwright-core');

// ---- The answers, as keys for the page and as a key script for the native build.

// Steps of typing: text as it is typed, or a key by its playwright name. A key script says the same in braces.
const scriptKeys = {
  Enter: '{Enter}', Backspace: '{Backspace}', Escape: '{Esc}', Tab: '{Tab}', ArrowUp: '{Up}', Home: '{Home}',
  F1: '{F1}', Delete: '{code 0}', 'Control+b': '{code 2}',
};

function keyScript(steps) {
  return steps.map((step) => step.key ? scriptKeys[step.key] : step.text.replaceAll('{', '{{')).join('');
}

const text = (t) => ({text: t});
const key = (k) => ({key: k});
const enter = key('Enter');

// The nick is edited with keys the field does not take mixed in; the last answer waits for the melt before it.
const beforeTheMelt = [
  text('Zo'), key('ArrowUp'), key('Tab'), key('Control+b'), text('rrx'), key('Backspace'), text('o'), enter,
  text('1'), enter, text('z'), enter,
  key('F1'), text('w'), enter,
  text('Zia Wendt'), key('Home'), key('Delete'), enter,
  text('zia@w-endt.example'), enter,
  text('29'), enter,
  text('F'), enter,
  text('e'), enter,
  text('Y'), enter,
  text('Wrote pages for {three} groups; 100% hand-made.'), enter,
];
const afterTheMelt = [text('Fast, "careful" & awake at 3am. Ask around!'), enter];

// ---- The native build's file for the same answers.

// A headless run of the native build on this key script: its exit code, output, final text screen (as lines)
// and the files it left, by name.
function nativeRun(script) {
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
function nativeApplication(steps) {
  const run = nativeRun('x' + keyScript(steps) + 'k');
  assert.equal(run.status, 0, 'the native run failed');
  const names = Object.keys(run.files);
  assert.equal(names.length, 1, `the native run left ${names}`);
  return {name: names[0], bytes: run.files[names[0]], output: run.output, screen: run.screen};
}

const allAnswers = [...beforeTheMelt, ...afterTheMelt];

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
      const x0 = column * 9, x1 = column * 9 + 8;
      const y0 = row * 16, y1 = row * 16 + 15;
      for (let y = y0; y <= y1; ++y) {
        for (let x = x0; x <= x1; ++x) if (Math.max(...at(x, y)) > 48) return true;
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
const showsLastQuestion = (seen) => seen.colours[0].every(isDark) && seen.colours[1].filter(isWarm).length >= 5;

async function waitForCanvas(page, what, request, accept, timeout = 30000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const seen = await page.evaluate(readCanvas, request);
    if (seen && accept(seen)) return;
    await page.waitForTimeout(20);
  }
  assert.fail(`the canvas never showed ${what}`);
}

const showsPlasma = (seen) => seen.colours.every((panel) => panel.filter(isCool).length * 5 >= panel.length);
const showsWarmText = (seen) => seen.colours[0].filter(isWarm).length >= 100;

function graphics(rects) {
  return {pictureWidth: 320, pictureHeight: 200, samples: rects};
}

// ---- The page.

function startServer() {
  return new Promise((started, failed) => {
    const server = spawn(process.execPath, [join(here, '..', '..', '..', 'scripts', 'serve-web.mjs'), site, '0'],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    server.stdout.on('data', (chunk) => {
      const address = /http:\/\/\S+/.exec(chunk.toString());
      if (address) started({server, address: address[0]});
    });
    server.on('exit', (code) => failed(new Error(`the server ended with ${code}`)));
  });
}

const {server, address} = await startServer();
const browser = await chromium.launch({executablePath: chromiumPath, headless: true});
test.after(async () => {
  await browser.close();
  server.kill();
});

async function openPage(options = {}) {
  const context = await browser.newContext({viewport: {width: 1280, height: 1100}, ...options});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // What the Content-Security-Policy refused, and any request that leaves the page's own server, are errors too.
  await page.exposeFunction('zhqPolicyRefused', (what) => errors.push(`refused by the policy: ${what}`));
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation',
                              (event) => window.zhqPolicyRefused(`${event.violatedDirective} ${event.blockedURI}`));
  });
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(address) && !url.startsWith('blob:') && !url.startsWith('data:')) {
      errors.push(`a request to another host: ${url}`);
    }
  });
  const downloads = [];
  page.on('download', (download) => downloads.push(download));
  const dialogs = [];
  page.on('dialog', async (dialog) => {
    dialogs.push(dialog.type());
    await dialog.accept();
  });
  await page.goto(address);
  return {context, page, errors, downloads, dialogs};
}

const hint = (page) => page.locator('#hint').textContent();

// The accessibility tree as chromium gives it to a screen reader: the text box (its name and value) and what the
// live regions say.
async function screenReaderView(page) {
  const session = await page.context().newCDPSession(page);
  const {nodes} = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const textOf = (node) => node.role?.value === 'StaticText' ? node.name.value :
      (node.childIds ?? []).map((id) => byId.get(id)).filter(Boolean).map(textOf).join('');
  const live = nodes.filter((node) => !node.ignored &&
      (node.properties ?? []).some((p) => p.name === 'live' && p.value.value === 'polite') &&
      !(node.properties ?? []).some((p) => p.name === 'container-live'));
  const boxes = nodes.filter((node) => !node.ignored && node.role?.value === 'textbox');
  return {
    textboxes: boxes.map((box) => ({name: box.name?.value, value: box.value?.value ?? ''})),
    spoken: live.map(textOf).join('\n'),
  };
}

async function waitForSpoken(page, what, timeout = 10000) {
  const end = Date.now() + timeout;
  let view;
  while (Date.now() < end) {
    view = await screenReaderView(page);
    if (view.spoken.includes(what)) return view;
    await page.waitForTimeout(50);
  }
  assert.fail(`a screen reader is never told ${JSON.stringify(what)}: ${JSON.stringify(view)}`);
}

// The intro's plasma, then a key, then the form asking for the nick.
async function goToForm(page) {
  await waitForCanvas(page, 'the plasma', graphics(plasmaPanels), showsPlasma);
  assert.match(await hint(page), /press any key/i);
  await page.keyboard.press('x');
  await waitForCanvas(page, 'the nick prompt', graphics([nickPrompt]), showsWarmText);
}

// How the answers are typed: a hardware keyboard's key events, or an on-screen keyboard, whose text arrives as
// input to the page's text field once a tap has focused it.
const typists = {
  'a keyboard': {
    options: {},
    async type(page, steps) {
      for (const step of steps) {
        if (step.key) await page.keyboard.press(step.key);
        else await page.keyboard.type(step.text, {delay: 20});
      }
    },
  },
  'an on-screen keyboard': {
    options: {hasTouch: true, isMobile: true},
    async type(page, steps) {
      for (const step of steps) {
        if (step.key) await page.keyboard.press(step.key);
        else for (const character of step.text) await page.keyboard.insertText(character);
      }
    },
  },
};

test('the page shows the banner in text mode, then the plasma, and offers to skip it', async () => {
  // The banner as the native build leaves it on the text screen it gives back: rows 1 to 3, each cell lit where
  // it holds a character.
  const {screen} = nativeApplication(allAnswers);
  const cells = [];
  const lit = [];
  for (let row = 1; row <= 3; ++row) {
    const characters = Array.from(screen[row].padEnd(80, ' '));
    for (let column = 0; column < 80; ++column) {
      cells.push([row, column]);
      lit.push(characters[column] !== ' ');
    }
  }
  for (let row = 0; row < 3; ++row) assert.ok(lit.slice(80 * row, 80 * row + 80).some(Boolean), 'no banner');
  // With the system's reduced motion the hint line offers to skip the moving intro.
  const {context, page, errors} = await openPage({reducedMotion: 'reduce'});
  await waitForCanvas(page, 'the banner', {pictureWidth: 720, pictureHeight: 400, cells},
                      (seen) => seen.lit.every((on, i) => on === lit[i]), 10000);
  await waitForCanvas(page, 'the plasma', graphics(plasmaPanels), showsPlasma);
  assert.match(await hint(page), /press any key to skip the moving intro/i);
  assert.deepEqual(errors, []);
  await context.close();
});

// The program's icon, as the page names it for the browser's tab: a PNG of the size it says.
async function expectFavicon(page) {
  const {href, sizes} = await page.evaluate(() => {
    const link = document.querySelector('link[rel="icon"]');
    return {href: link.href, sizes: link.getAttribute('sizes')};
  });
  const response = await page.request.get(href);
  assert.equal(response.status(), 200, href);
  assert.equal(response.headers()['content-type'], 'image/png');
  const png = await response.body();
  assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG');
  assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, sizes);
}

const closingLine = 'DCC your application to an op on #zhq!';

// Where the picture sits on the page, in CSS pixels, and whether the screen's focus outline stays clear of it.
async function pictureBox(page) {
  return page.evaluate(() => {
    const picture = document.getElementById('picture').getBoundingClientRect();
    const screen = document.getElementById('screen').getBoundingClientRect();
    return {left: picture.left, top: picture.top, width: picture.width, height: picture.height,
            clearOfOutline: picture.left >= screen.left + 1 && picture.right <= screen.right - 1 &&
                            picture.top >= screen.top + 1 && picture.bottom <= screen.bottom - 1};
  });
}

// The walk through the stages: the hint line says what to do at each, a screen reader hears each question and
// finds the typed answer in the text box, the page asks before a leave only while an application is in hand.
for (const [name, typist] of Object.entries(typists)) {
  test(`a whole application typed on ${name} is downloaded as the native build writes it`, async () => {
    const expected = nativeApplication(allAnswers);
    const {context, page, errors, dialogs} = await openPage(typist.options);
    await expectFavicon(page);
    if (typist.options.hasTouch) {
      await page.tap('#keyboard');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'keys',
                   'the keyboard button must focus the text box that brings up the on-screen keyboard');
    } else {
      assert.equal(await page.locator('#keyboard').isVisible(), false, 'a keyboard button without a touch screen');
    }
    const boxAtTheStart = await pictureBox(page);
    assert.ok(boxAtTheStart.clearOfOutline, `the picture covers the focus outline: ${JSON.stringify(boxAtTheStart)}`);
    await goToForm(page);
    assert.match(await hint(page), /type your answer, Enter to go on, Esc cancels/i);
    // The nick's keys, up to its Enter: the question and the answer so far.
    const nickSteps = beforeTheMelt.indexOf(enter);
    await typist.type(page, beforeTheMelt.slice(0, nickSteps));
    await expectField(page, 'Zorro');
    const atTheNick = await waitForSpoken(page, 'Enter your nick:');
    assert.deepEqual(atTheNick.textboxes, [{name: 'Enter your nick:', value: 'Zorro'}]);
    await typist.type(page, beforeTheMelt.slice(nickSteps));
    // The screen melts before the last question; keys typed meanwhile would wait in the 15-key buffer.
    await waitForCanvas(page, 'the last question', graphics([columnThreeOfRowTwo, columnFiveOfRowTwo]),
                        showsLastQuestion);
    await waitForSpoken(page, 'Why should you be a member of ZHQ?');
    const offered = page.waitForEvent('download', {timeout: 30000});
    await typist.type(page, afterTheMelt);
    const download = await offered;
    assert.equal(download.suggestedFilename(), expected.name);
    // Byte for byte: as Latin-1 text, each byte one character, which also shows where they differ.
    assert.equal(readFileSync(await download.path()).toString('latin1'), expected.bytes.toString('latin1'));
    assert.match(await hint(page), new RegExp(`${expected.name}.*saved in your downloads`));
    const atTheEnd = await waitForSpoken(page, closingLine);
    assert.deepEqual(atTheEnd.textboxes, [{name: closingLine, value: afterTheMelt[0].text}]);
    assert.match(atTheEnd.spoken, new RegExp(expected.name));

    await page.keyboard.press('k');
    await page.waitForFunction(() => document.getElementById('hint').textContent.includes('has ended'));
    assert.match(await hint(page), new RegExp(expected.name));
    // The hint lines and the offered file moved nothing: the picture is where it was at the start.
    assert.deepEqual(await pictureBox(page), boxAtTheStart);
    // The program's output, as the transcript holds it.
    const output = await page.locator('#output').textContent();
    assert.equal(output, expected.output.replaceAll('\r\n', '\n'));
    // The file is offered: a leave asks nothing.
    const closed = new Promise((done) => page.once('close', done));
    await page.close({runBeforeUnload: true});
    await closed;
    assert.deepEqual(dialogs, []);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

// What the text box holds once the keys are in: the nick field's text, as the program tells it.
async function expectField(page, text) {
  try {
    await page.waitForFunction((want) => document.getElementById('keys').value === want, text, {timeout: 5000});
  } catch {
    assert.fail(`the field holds ${JSON.stringify(await page.locator('#keys').inputValue())}, not ` +
                JSON.stringify(text));
  }
}

// Input as a text box takes it. The window sends é as its code page 437 code, 130, which the field drops as it
// drops every code above 126; a composition must end in exactly those keys, never in a Backspace.
const inputCases = {
  'a dead key composes é between typed letters': async (page, session) => {
    await page.keyboard.type('Jos');
    await session.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: 'Dead', code: 'Quote', windowsVirtualKeyCode: 222});
    await session.send('Input.imeSetComposition', {text: '\u00b4', selectionStart: 1, selectionEnd: 1});
    await session.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Dead', code: 'Quote', windowsVirtualKeyCode: 222});
    await session.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: 'Process', code: 'KeyE', windowsVirtualKeyCode: 229});
    await session.send('Input.insertText', {text: '\u00e9'});
    await session.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'e', code: 'KeyE', windowsVirtualKeyCode: 69});
    await page.keyboard.type('Maria');
    await expectField(page, 'JosMaria');
  },
  'an input method composes José after typed letters': async (page, session) => {
    await page.keyboard.type('Al');
    for (const preedit of ['J', 'Jo', 'Jos', 'Jos\u00e9']) {
      await session.send('Input.imeSetComposition', {text: preedit, selectionStart: preedit.length,
                                                     selectionEnd: preedit.length});
    }
    await session.send('Input.insertText', {text: 'Jos\u00e9'});
    await expectField(page, 'AlJos');
  },
  'Ctrl+V types the clipboard up to its first line break': async (page) => {
    await page.keyboard.type('A');
    await page.evaluate(() => navigator.clipboard.writeText('pasted nick\nsecond line'));
    await page.keyboard.press('Control+V');
    await expectField(page, 'Apasted nick');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('question').textContent === 'First initial  :');
  },
  "after the end Tab leaves the text box, and F5 and Ctrl+R are the browser's": async (page) => {
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.getElementById('hint').textContent.includes('has ended'));
    await page.keyboard.press('Tab');
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'keys');
    // F5 and Ctrl+R are the browser's (which headless chromium does not act on): the page leaves them alone.
    await page.evaluate(() => {
      window.zhqLeftAlone = [];
      window.addEventListener('keydown', (event) => window.zhqLeftAlone.push(event.key + ' ' + !event.defaultPrevented));
    });
    await page.keyboard.press('F5');
    await page.keyboard.press('Control+R');
    assert.deepEqual(await page.evaluate(() => window.zhqLeftAlone), ['F5 true', 'Control true', 'R true']);
  },
};

test('input reaches the program as a text box takes it', async (t) => {
  for (const [name, act] of Object.entries(inputCases)) {
    await t.test(name, async () => {
      const {context, page, errors, dialogs} = await openPage();
      await context.grantPermissions(['clipboard-read', 'clipboard-write']);
      await goToForm(page);
      const session = await context.newCDPSession(page);
      await act(page, session);
      assert.deepEqual(dialogs, []);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

// Ways to stop mid-form, after the nick and in the first initial. None offers a file; a leave is asked first.
const midForm = [text('Quitter'), enter, text('q')];
const endings = {
  'closing the tab': {
    asked: ['beforeunload'],
    async end(page) {
      const closed = new Promise((done) => page.once('close', done));
      await page.close({runBeforeUnload: true});
      await closed;
    },
  },
  'reloading the tab': {
    asked: ['beforeunload'],
    async end(page) {
      await page.reload();
      // The program starts afresh: the intro again.
      await waitForCanvas(page, 'the plasma after the reload', graphics(plasmaPanels), showsPlasma);
    },
  },
  'Esc in a field': {
    asked: [],
    async end(page) {
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => document.getElementById('hint').textContent.includes('has ended'));
      // The cancel message in the transcript, as the native build prints it.
      const expected = nativeRun('x' + keyScript(midForm) + '{Esc}');
      assert.equal(expected.status, 0);
      assert.deepEqual(Object.keys(expected.files), []);
      const output = await page.locator('#output').textContent();
      assert.equal(output, expected.output.replaceAll('\r\n', '\n'));
    },
  },
};

for (const [name, {asked, end}] of Object.entries(endings)) {
  test(`${name} mid-form offers no file`, async () => {
    const {context, page, errors, downloads, dialogs} = await openPage();
    await goToForm(page);
    await typists['a keyboard'].type(page, midForm);
    await end(page);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(downloads.length, 0);
    assert.deepEqual(dialogs, asked);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('without WebAssembly or JavaScript the page says so in plain words', async () => {
  const context = await browser.newContext();
  await context.addInitScript(() => { delete globalThis.WebAssembly; });
  const page = await context.newPage();
  await page.goto(address);
  assert.match(await hint(page), /does not support WebAssembly/);
  assert.equal(await page.locator('#picture').isVisible(), false);
  await context.close();

  const withoutScripts = await browser.newContext({javaScriptEnabled: false});
  const still = await withoutScripts.newPage();
  await still.goto(address);
  assert.equal(await still.locator('h1').textContent(), 'ZHQ membership application');
  assert.match(await still.locator('#screen').innerText(), /needs JavaScript/);
  assert.equal(await still.locator('#hint').isVisible(), false, 'a hint that would wait for ever');
  await withoutScripts.close();
});
