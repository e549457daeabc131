// Ways to stop mid-form, after the nick and in the first initial: closing or reloading the tab (after the
// browser's leave-page question), Esc, the touch screen's Cancel button. None offers a file. Once the program
// has ended, the text box takes nothing and the keys are the browser's again.

import assert from 'node:assert/strict';
import test from 'node:test';
import {
  engine, enter, goToForm, keyScript, nativeRun, openPage, startBrowser, text, typeSteps, waitForHint,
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
    await end(page);
    await page.sleep(1000);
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
