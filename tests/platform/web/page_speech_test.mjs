// What a screen reader is told through the page's live region: each stage's hint (the intro's too), a refused
// answer as refused with the letters that are taken, the letters a one-letter question takes, the same words
// again after the region is emptied, and the end said once.

import assert from 'node:assert/strict';
import test from 'node:test';
import {
  enter, engine, goToForm, openPage, startBrowser, text, typeSteps, waitForHint, waitForPlasma, waitForSpoken,
} from '../../support/web_page.mjs';

const browser = await startBrowser();

// Every text the live region held, in order, as a screen reader's view of it changes.
function recordRegion() {
  const region = document.getElementById('announcements');
  window.zhqSaid = [];
  new MutationObserver(() => window.zhqSaid.push(region.textContent))
    .observe(region, {childList: true, characterData: true, subtree: true});
}
const said = (page) => page.evaluate(() => window.zhqSaid);

test('the live region says every stage and every question as a listener needs it', async () => {
  const page = await openPage(browser);
  await waitForPlasma(page);
  await waitForSpoken(page, 'Press any key to begin.');
  await goToForm(page);
  await waitForSpoken(page, 'Type your answer, Enter to go on, Esc cancels.');
  await page.evaluate(recordRegion);
  // An initial that is not a letter, twice: refused each time, in words that differ from the question's.
  await typeSteps(page, [text('Nick'), enter, text('1'), enter]);
  const refused = 'Not taken: type one letter, a to z. First initial  : (one letter, a to z)';
  await waitForSpoken(page, refused);
  await typeSteps(page, [text('2'), enter]);
  await page.sleep(300);
  const twice = (await said(page)).filter((words) => words === refused).length;
  assert.equal(twice, 2, `the refusal said twice: ${JSON.stringify(await said(page))}`);
  // The region was emptied before each text it said.
  const history = await said(page);
  history.forEach((words, i) => {
    if (words !== '') assert.equal(history[i - 1], '', `said without emptying first: ${JSON.stringify(history)}`);
  });
  await typeSteps(page, [text('b'), enter, text('c'), enter, text('Name'), enter, text('e@x'), enter, text('30'), enter]);
  await waitForSpoken(page, 'Sex: (m or f)');
  await page.close();
});

test('the end is said once', async () => {
  const page = await openPage(browser);
  await goToForm(page);
  await page.press('Escape');
  await waitForHint(page, /has ended/);
  const ending = await waitForSpoken(page, 'The program has ended. Reload the page to start again.');
  assert.equal(ending.spoken.split('has ended').length, 2, ending.spoken);
  if (engine === 'chromium') {
    // Chromium would say a description of the text box again: it has none.
    const session = await page.context.newCDPSession(page.page);
    const {nodes} = await session.send('Accessibility.getFullAXTree');
    const box = nodes.find((node) => !node.ignored && node.role?.value === 'textbox');
    assert.equal(box.description?.value ?? '', '');
  }
  await page.close();
});
