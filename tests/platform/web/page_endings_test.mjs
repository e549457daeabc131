// Ways to stop mid-form, after the nick and in the first initial: closing or reloading the tab (after the
// browser's leave-page question), Esc, the touch screen's Cancel button. None offers a file. The leave-page
// question stays until the file is in the downloads, which it goes to once. Once the program has ended, the text
// box takes nothing, the keys are the browser's again, and the page no longer says its hint again.

import assert from 'node:assert/strict';
import test from 'node:test';
import {
  allAnswers, engine, enter, goToForm, keyScript, nativeRun, openPage, startBrowser, text, typeSteps, waitForHint,
  waitForPlasma,
} from '../../support/web_page.mjs';

const browser = await startBrowser();
const midForm = [text('Quitter'), enter, text('q')];

// The cancel message in the transcript, as the native build prints it, and no file.
async function expectCancelled(page) {
  await waitForHint(page, /has ended/);
  const expected = nativeRun('x' + keyScript(midForm) + '{Esc}');
  assert.equal(expected.status, 0);
  assert.deepEqual(Object.keys(expected.files), []);
  const output = await page.evaluate(() => document.getElementById('output').textContent);
  assert.equal(output, expected.output.replaceAll('\r\n', '\n'));
}

const endings = {
  'closing the tab': {asked: ['beforeunload'], end: (page) => page.close(true), closes: true},
  'reloading the tab': {
    asked: ['beforeunload'],
    async end(page) {
      await page.reload();
      // The program starts afresh: the intro again.
      await waitForPlasma(page);
    },
  },
  'Esc in a field': {
    asked: [],
    async end(page) {
      await page.press('Escape');
      await expectCancelled(page);
    },
  },
  "the touch screen's Cancel button": {
    engines: ['chromium'], options: {touch: true}, asked: [],
    async end(page) {
      await page.tap('#cancel');
      await expectCancelled(page);
    },
  },
};

for (const [name, {engines = ['chromium', 'firefox'], options = {}, asked, end, closes}] of Object.entries(endings)) {
  test(`${name} mid-form offers no file`, {skip: !engines.includes(engine) && `not in ${engine}`}, async () => {
    const page = await openPage(browser, options);
    await goToForm(page);
    await typeSteps(page, midForm);
    const errors = await page.policyErrors();
    // Each way waits for its end: the page closed, the intro again, or the end said.
    await end(page);
    assert.deepEqual(page.dialogs, asked);
    if (!closes) {
      assert.equal(await page.evaluate(() => document.querySelector('#hint a')), null, 'a file was offered');
      assert.deepEqual(await page.policyErrors(), []);
      await page.close();
    }
    assert.deepEqual(errors, []);
  });
}

test('after the end the text box takes nothing, and Tab, F5 and Ctrl+R are the browser\'s', async () => {
  const page = await openPage(browser);
  await goToForm(page);
  await page.press('Escape');
  await waitForHint(page, /has ended/);
  assert.equal(await page.evaluate(() => document.getElementById('keys').readOnly), true);
  await page.evaluate(() => document.getElementById('keys').focus());
  await page.type('late');
  assert.equal(await page.evaluate(() => document.getElementById('keys').value), '');
  await page.press('Tab');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'keys');
  if (engine === 'chromium') {
    // Headless chromium does not act on them: the page leaves them alone.
    await page.evaluate(() => {
      window.zhqLeftAlone = [];
      window.addEventListener('keydown', (event) => window.zhqLeftAlone.push(`${event.key} ${!event.defaultPrevented}`));
    });
    await page.press('F5');
    await page.press('Control+R');
    assert.deepEqual(await page.evaluate(() => window.zhqLeftAlone), ['F5 true', 'Control true', 'R true']);
  }
  await page.close();
});

// Every click on the file's link, the page's own as well as the user's.
function countLinkClicks() {
  window.zhqLinkClicks = 0;
  document.querySelector('#hint a').addEventListener('click', () => { window.zhqLinkClicks += 1; });
}

test('at "Press any key to finish" a reload asks first, and the file clicked there goes to the downloads once',
     async () => {
  const page = await openPage(browser);
  await goToForm(page);
  await typeSteps(page, allAnswers);
  await waitForHint(page, /is written\. Press any key to finish/);
  await page.reload();
  assert.deepEqual(page.dialogs, ['beforeunload']);
  await goToForm(page);
  await typeSteps(page, allAnswers);
  await waitForHint(page, /is written\. Press any key to finish/);
  await page.evaluate(countLinkClicks);
  await page.page.click('#hint a');
  await page.evaluate(() => document.getElementById('keys').focus());
  await page.press('k');
  await waitForHint(page, /is in your downloads/);
  assert.equal(await page.evaluate(() => window.zhqLinkClicks), 1, 'the file went to the downloads again');
  await page.close(true);
  assert.deepEqual(page.dialogs, ['beforeunload'], 'a leave with the file in the downloads asked');
});

// Two turns of the page's drawing, in which the browser tells the page of a changed media feature.
const twoFrames = (page) => page.evaluate(() => new Promise((done) => {
  requestAnimationFrame(() => requestAnimationFrame(done));
}));

test('the hint follows reduced motion while the program runs, and is not said again after the end',
     {skip: engine !== 'chromium' && 'reduced motion is emulated in chromium'}, async () => {
  const page = await openPage(browser);
  await waitForPlasma(page);
  await waitForHint(page, /press any key to begin/i);
  await page.page.emulateMedia({reducedMotion: 'reduce'});
  await waitForHint(page, /press any key to skip the moving intro/i);
  await goToForm(page);
  await page.press('Escape');
  await waitForHint(page, /has ended/);
  await page.evaluate(() => {
    window.zhqSaid = [];
    new MutationObserver(() => window.zhqSaid.push(document.getElementById('announcements').textContent))
      .observe(document.getElementById('announcements'), {childList: true, characterData: true, subtree: true});
  });
  await page.page.emulateMedia({reducedMotion: 'no-preference'});
  await twoFrames(page);
  assert.equal(await page.evaluate(() => matchMedia('(prefers-reduced-motion: reduce)').matches), false);
  assert.deepEqual(await page.evaluate(() => window.zhqSaid), []);
  await page.close();
});
