// The whole application on the page, typed on a keyboard (both engines) and on a phone's on-screen keyboard
// (chromium, which emulates touch): the file offered is what the native headless build writes for the same
// answers; on the way the hint line, what a screen reader finds, axe-core's verdict at each stage, the favicon,
// the focus outline and the page's requests are checked.

import assert from 'node:assert/strict';
import test from 'node:test';
import {
  afterTheMelt, allAnswers, beforeTheMelt, closingLine, engine, enter, expectAxeClean, expectField, goToForm,
  hint, layout, nativeApplication, openPage, startBrowser, typeSteps, waitForHint,
  waitForLastQuestion, waitForSpoken, waitForTextCells, waitForPlasma,
} from '../../support/web_page.mjs';

const browser = await startBrowser();

// The application file as the page made it: the blobs it hands out are kept as they are made.
function keepBlobs() {
  const make = URL.createObjectURL;
  window.zhqBlobs = [];
  URL.createObjectURL = (blob) => {
    window.zhqBlobs.push(blob);
    return make(blob);
  };
}
const offeredFile = (page) => page.evaluate(async () => {
  const link = document.querySelector('#hint a');
  const bytes = new Uint8Array(await window.zhqBlobs.at(-1).arrayBuffer());
  return {name: link.download, latin1: Array.from(bytes, (b) => String.fromCharCode(b)).join('')};
});

// The program's icon, as the page names it for the browser's tab: a PNG of the size it says.
async function expectFavicon(page) {
  const {href, sizes} = await page.evaluate(() => {
    const link = document.querySelector('link[rel="icon"]');
    return {href: link.href, sizes: link.getAttribute('sizes')};
  });
  const response = await fetch(href);
  assert.equal(response.status, 200, href);
  assert.equal(response.headers.get('content-type'), 'image/png');
  const png = Buffer.from(await response.arrayBuffer());
  assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG');
  assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, sizes);
}

// How the answers are typed: a hardware keyboard's key events, or an on-screen keyboard, whose text arrives as
// input to the page's text box once the keyboard button has focused it.
const typists = {
  'a keyboard': {engines: ['chromium', 'firefox'], options: {}, type: typeSteps},
  'an on-screen keyboard': {
    engines: ['chromium'],
    options: {touch: true, width: 390, height: 844},
    async type(page, steps) {
      for (const step of steps) {
        if (step.key) await page.press(step.key);
        else for (const character of step.text) await page.insertText(character);
      }
    },
  },
};

const touchControls = (page) => page.evaluate(() => ['keyboard', 'cancel'].map(
  (id) => document.getElementById(id).getClientRects().length > 0));

for (const [name, typist] of Object.entries(typists)) {
  test(`a whole application typed on ${name} is offered as the native build writes it`,
       {skip: !typist.engines.includes(engine) && `not in ${engine}`}, async () => {
    const expected = nativeApplication(allAnswers);
    const page = await openPage(browser, {...typist.options, beforeLoad: keepBlobs});
    const touch = Boolean(typist.options.touch);
    await expectFavicon(page);
    await waitForPlasma(page);
    await waitForHint(page, /press any key/i);
    await expectAxeClean(page, 'the intro');
    if (touch) {
      await page.tap('#keyboard');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'keys',
                   'the keyboard button must focus the text box that brings up the on-screen keyboard');
    }
    const boxAtTheStart = await layout(page);
    assert.ok(boxAtTheStart.clearOfOutline, `the picture covers the focus outline: ${JSON.stringify(boxAtTheStart)}`);
    await goToForm(page);
    // The touch screen's hint names its Cancel button; a keyboard's names Esc.
    assert.match(await hint(page), touch ? /Enter to go on; the Cancel button cancels/ : /Enter to go on, Esc cancels/);
    assert.deepEqual(await touchControls(page), [touch, touch], 'the keyboard and Cancel buttons, in the form');

    // The nick's keys, up to its Enter: the question and the answer so far.
    const nickSteps = beforeTheMelt.indexOf(enter);
    await typist.type(page, beforeTheMelt.slice(0, nickSteps));
    await expectField(page, 'Zorro');
    const atTheNick = await waitForSpoken(page, 'Enter your nick:');
    assert.equal(atTheNick.name, 'Enter your nick:');
    if (engine === 'chromium') await expectTextBox(page, 'Enter your nick:', 'Zorro');
    await expectAxeClean(page, 'the nick prompt');

    // Up to the position menu: its three lines name the text box.
    const position = beforeTheMelt.findIndex((step) => step.text === 'e');
    await typist.type(page, beforeTheMelt.slice(nickSteps, position));
    const atTheMenu = await waitForSpoken(page, 'What position?');
    assert.equal(atTheMenu.name, 'What position? a) Courier, b) Trader, c) Artist ' +
                                 'd) Site Op, e) HTML Editor, f) Other (a, b, c, d, e or f)');
    await expectAxeClean(page, 'the position menu');

    await typist.type(page, beforeTheMelt.slice(position));
    // The screen melts before the last question; keys typed meanwhile would wait in the 15-key buffer.
    await waitForLastQuestion(page);
    await waitForSpoken(page, 'Why should you be a member of ZHQ?');
    await typist.type(page, afterTheMelt);
    // The closing line is heard, with the file's name, before anything takes the keyboard.
    const atTheEnd = await waitForSpoken(page, closingLine);
    assert.match(atTheEnd.spoken, new RegExp(`${expected.name} is written\\. Press any key to finish`));
    assert.equal(atTheEnd.name, closingLine);
    await expectAxeClean(page, 'the closing line');
    const file = await offeredFile(page);
    assert.equal(file.name, expected.name);
    // Byte for byte: as Latin-1 text, each byte one character, which also shows where they differ.
    assert.equal(file.latin1, expected.bytes.toString('latin1'));

    // The finishing key reaches the program, and the file goes to the downloads.
    const downloaded = engine === 'chromium' ? page.page.waitForEvent('download', {timeout: 30000}) : null;
    if (touch) await page.insertText('k');
    else await page.press('k');
    if (downloaded) assert.equal((await downloaded).suggestedFilename(), expected.name);
    await waitForHint(page, /has ended/);
    assert.match(await hint(page), new RegExp(`${expected.name} is in your downloads`));
    assert.deepEqual(await touchControls(page), [false, false], 'touch buttons after the end');
    // The hint lines and the offered file moved nothing: the picture is where it was at the start.
    assert.deepEqual(await layout(page), boxAtTheStart);
    const output = await page.evaluate(() => document.getElementById('output').textContent);
    assert.equal(output, expected.output.replaceAll('\r\n', '\n'));
    // The file is in the downloads: a leave asks nothing.
    const errors = await page.policyErrors();
    await page.close(true);
    assert.deepEqual(page.dialogs, []);
    assert.deepEqual(errors, []);
  });
}

// Chromium's accessibility tree, as a screen reader gets it: the one text box, its name and value.
async function expectTextBox(page, name, value) {
  const session = await page.context.newCDPSession(page.page);
  const {nodes} = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const boxes = nodes.filter((node) => !node.ignored && node.role?.value === 'textbox');
  assert.deepEqual(boxes.map((box) => ({name: box.name?.value, value: box.value?.value ?? ''})), [{name, value}]);
}

test('the page shows the banner in text mode, then the plasma, and offers to skip it',
     {skip: engine !== 'chromium' && 'reduced motion is emulated in chromium'}, async () => {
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
  const page = await openPage(browser, {reducedMotion: 'reduce'});
  await waitForTextCells(page, 'the banner', cells, lit);
  await waitForPlasma(page);
  await waitForHint(page, /press any key to skip the moving intro/i);
  assert.deepEqual(await page.policyErrors(), []);
  await page.close();
});
