// Which keys the page takes for the program and which it leaves to the browser (its navigation, focus and
// developer keys, so that the keyboard is never trapped), that only keys aimed at the program's text box reach
// it, that the text box takes the focus again once the page has loaded, and the intro's first key, taken every
// time.

import assert from 'node:assert/strict';
import test from 'node:test';
import {
  engine, expectField, goToForm, openPage, startBrowser, waitFor, waitForNickPrompt,
} from '../../support/web_page.mjs';

const browser = await startBrowser();

// Key-downs by their playwright names, and whether the page takes them (prevents the browser's action). Pressed
// in chromium, whose headless mode acts on none of the browser's (firefox would go to its address bar or back).
const keys = [
  ['x', true], ['Shift+A', true], ['Space', true], ['Backspace', true], ['ArrowUp', true], ['Home', true],
  ['Delete', true],
  ['F1', false], ['F5', false], ['F6', false], ['F7', false], ['F12', false], ['Control+l', false],
  ['Control+r', false], ['Alt+d', false], ['Alt+ArrowLeft', false], ['Alt+ArrowRight', false],
  ['Control+Shift+I', false], ['ContextMenu', false], ['Tab', false], ['Shift+Tab', false],
  // The program's full screen, last, as it may change the window.
  ['Alt+Enter', true],
];

// Each key-down as the page left it: "key prevented".
function watchKeyDowns() {
  window.zhqKeyDowns = [];
  window.addEventListener('keydown', (event) => window.zhqKeyDowns.push(`${event.key} ${event.defaultPrevented}`));
}

test('the page takes the keys the program needs and leaves the browser its own',
     {skip: engine !== 'chromium' && 'the browser\'s keys act in firefox'}, async () => {
  const page = await openPage(browser);
  await goToForm(page);
  await page.evaluate(watchKeyDowns);
  const expected = [];
  for (const [name, taken] of keys) {
    await page.press(name);
    const last = name.split('+').at(-1);
    const shown = {Space: ' ', x: 'x', A: 'A', l: 'l', d: 'd', r: 'r', I: 'I'}[last] ?? last;
    expected.push(...name.split('+').slice(0, -1).map((modifier) => `${modifier} false`), `${shown} ${taken}`);
  }
  const seen = await page.evaluate(() => window.zhqKeyDowns);
  // Modifiers alone are left as they are; what matters is each key's own line.
  const keyLines = (lines) => lines.filter((line) => !/^(Shift|Control|Alt) /.test(line));
  assert.deepEqual(keyLines(seen), keyLines(expected));
  // The browser's keys never reached the program: the nick holds "xA " less the Backspace's, and Tab went on.
  await expectField(page, 'xA');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys', 'Shift+Tab came back to the text box');
  await page.close();
});

test('only keys aimed at the text box reach the program', async () => {
  const page = await openPage(browser);
  await goToForm(page);
  await page.type('ab');
  await expectField(page, 'ab');
  // The focus nowhere, on the page's body, as after a click beside the screen or a screen reader's browsing.
  await page.evaluate(() => document.activeElement.blur());
  assert.equal(await page.evaluate(() => document.activeElement), await page.evaluate(() => document.body));
  await page.type('cd');
  await page.press('Enter');
  await page.evaluate(() => document.getElementById('keys').focus());
  await page.type('e');
  await expectField(page, 'abe');
  await page.close();
});

// Focus events that come to the text box once the page has loaded, when a screen reader takes it up.
function focusAfterLoad() {
  window.zhqFocusAfterLoad = [];
  window.addEventListener('load', () => {
    document.getElementById('keys').addEventListener('focus', () => window.zhqFocusAfterLoad.push('keys'));
    window.zhqLoaded = true;
  });
}

test('the text box takes the focus again once the page has loaded, and keeps it', async () => {
  const page = await openPage(browser, {beforeLoad: focusAfterLoad});
  await waitFor(page, 'the page loaded', () => window.zhqLoaded === true);
  await goToForm(page);
  assert.deepEqual(await page.evaluate(() => window.zhqFocusAfterLoad), ['keys']);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
  await page.close();
});

// The hint says "press any key" only once the program polls for it: a key pressed in the very turn the hint
// comes (here by the page itself, as the hint changes) ends the intro, every time.
function pressAsTheHintComes() {
  document.addEventListener('DOMContentLoaded', () => {
    const hint = document.getElementById('hint');
    const observer = new MutationObserver(() => {
      if (!/press any key/i.test(hint.textContent)) return;
      observer.disconnect();
      document.getElementById('keys').dispatchEvent(new KeyboardEvent('keydown', {key: 'x', bubbles: true}));
    });
    observer.observe(hint, {childList: true, characterData: true, subtree: true});
  });
}

test('the first key of the intro is taken every time', async () => {
  const page = await openPage(browser, {beforeLoad: pressAsTheHintComes});
  // On a slow machine the texture takes longer than a retrace to build, and the intro's drain of the keys
  // typed meanwhile returns to the browser: chromium is slowed so, where it can be.
  if (engine === 'chromium') {
    const session = await page.context.newCDPSession(page.page);
    await session.send('Emulation.setCPUThrottlingRate', {rate: 8});
  }
  for (let attempt = 1; attempt <= 4; ++attempt) {
    await waitForNickPrompt(page);
    await page.reload();
  }
  await page.close();
});
