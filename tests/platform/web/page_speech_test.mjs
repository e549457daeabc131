// What a screen reader is told through the page's live region and finds in the browser's accessibility tree:
// each stage's hint (the intro's too), every question as the text box's name and in the live region with the
// letters the program takes for it, every refused answer in words that differ from the last, and the end said
// once.

import assert from 'node:assert/strict';
import test from 'node:test';
import {
  enter, engine, expectAccessibleName, goToForm, openPage, startBrowser, text, typeSteps, waitForHint,
  waitForPlasma, waitForSpoken,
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

// The form's questions in order: the keys that answer each, and the letters the program takes for it, in the
// words a listener hears (none where the program takes whatever its field does). Each refused answer is
// refused again once: `refused` is how many answers in a row are refused there in all.
const oneLetter = 'one letter, a to z';
const questions = [
  {ask: 'Enter your nick:', answer: [text('Nick'), enter]},
  {ask: 'First initial  :', letters: oneLetter, refused: [[text('1'), enter], [text('2'), enter], [enter]],
   answer: [text('b'), enter]},
  {ask: 'Second initial :', letters: oneLetter, answer: [text('c'), enter]},
  {ask: 'Your real name :', answer: [text('Name'), enter]},
  {ask: 'Email address  :', answer: [text('e@x'), enter]},
  {ask: 'Age:', answer: [text('30'), enter]},
  // Any letter is taken here: no letters are promised, and x is not refused.
  {ask: 'Sex:', answer: [text('x'), enter]},
  {ask: 'What position?', lines: ['a) Courier, b) Trader, c) Artist', 'd) Site Op, e) HTML Editor, f) Other'],
   letters: 'a, b, c, d, e or f', refused: [[text('g'), enter], [text('g'), enter]], answer: [text('a'), enter]},
  {ask: 'Do you have experience?', letters: 'y or n', refused: [[text('q'), enter]], answer: [text('y'), enter]},
  {ask: 'Please explain briefly:', answer: [text('Much'), enter]},
  {ask: 'Why should you be a member of ZHQ?', answer: []},
];

test('every question is the text box\'s name and is said with the letters it takes, every refusal heard',
     async () => {
  const page = await openPage(browser);
  await waitForPlasma(page);
  await waitForSpoken(page, 'Press any key to begin.');
  await goToForm(page);
  await waitForSpoken(page, 'Type your answer, Enter to go on, Esc cancels.');
  await page.evaluate(recordRegion);
  for (const {ask, lines = [], letters, refused = [], answer} of questions) {
    const promised = letters ? ` (${letters})` : '';
    const spoken = [ask + promised, ...lines].join('\n');
    const name = [ask, ...lines].join(' ') + promised;
    const heard = await waitForSpoken(page, spoken);
    // The letters once, after the first line; none promised where the program takes any.
    assert.equal(heard.spoken.split('(').length - 1, letters ? 1 : 0, `at ${ask}: ${heard.spoken}`);
    assert.doesNotMatch(heard.spoken, /Not taken/, `at ${ask}, before any answer: ${heard.spoken}`);
    await expectAccessibleName(page, name, spoken);
    for (const [i, keys] of refused.entries()) {
      await typeSteps(page, keys);
      const times = i === 0 ? '' : `, ${i + 1} times in a row`;
      await waitForSpoken(page, `Not taken${times}: type ${letters}. ${spoken}`);
      await expectAccessibleName(page, name, spoken);
    }
    await typeSteps(page, answer);
  }
  // Each text differs from the one before it, which a screen reader would drop, and no answer the program took
  // is said to be refused.
  const history = (await said(page)).filter((words) => words !== '');
  history.forEach((words, i) => assert.notEqual(words, history[i - 1], `said twice: ${JSON.stringify(history)}`));
  const refusals = questions.reduce((count, {refused = []}) => count + refused.length, 0);
  assert.equal(history.filter((words) => words.startsWith('Not taken')).length, refusals, JSON.stringify(history));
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
