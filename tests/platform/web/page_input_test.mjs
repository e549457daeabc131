// Input as a text box takes it, in the nick field: dead keys, input methods and keyboards that compose whole
// words, an on-screen keyboard's Backspace, and pastes. The window sends é as its code page 437 code, 130, which
// the field drops as it drops every code above 126; a composition must never take a letter it did not add.
// The context menu over the screen is the text box's, for its Paste.

import assert from 'node:assert/strict';
import test from 'node:test';
import {engine, expectField, goToForm, openPage, startBrowser, waitFor, waitForLetterAt} from '../../support/web_page.mjs';

const browser = await startBrowser();

// A composition as a keyboard that composes whole words sends it (Android's): the text box's input events, each
// with the composition so far, the last one committed.
function compose(steps) {
  const keys = document.getElementById('keys');
  const fire = (type, init) => keys.dispatchEvent(
    type.startsWith('composition') ? new CompositionEvent(type, init) : new InputEvent(type, init));
  for (const [kind, data] of steps) {
    if (kind === 'start') fire('compositionstart', {data});
    else if (kind === 'end') fire('compositionend', {data});
    else fire('input', {inputType: 'insertCompositionText', data, isComposing: true});
  }
}

// What an on-screen keyboard's Backspace and its Enter send: no key-down the page can read, only beforeinput.
function beforeInput(inputType) {
  document.getElementById('keys').dispatchEvent(new InputEvent('beforeinput', {inputType, cancelable: true}));
}

// The clipboard as a paste event brings it.
function paste(text) {
  const data = new DataTransfer();
  data.setData('text/plain', text);
  document.getElementById('keys').dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true,
                                                                           cancelable: true}));
}

const asked = (page, question) => waitFor(page, `the question ${question}`,
  (start) => document.getElementById('question').textContent.startsWith(start), question);
const nextQuestion = (page) => asked(page, 'First initial');

// Chromium's own input commands (Input.NAME), in order: a dead key's and an input method's events as a real
// keyboard makes them.
async function chromiumInput(page, commands) {
  const session = await page.context.newCDPSession(page.page);
  for (const [name, parameters] of commands) await session.send(`Input.${name}`, parameters);
  await session.detach();
}

// Each case types into the nick field and says what it must hold; engines: where it can be sent.
const cases = {
  'a word composed letter by letter types each letter as it comes': {
    async act(page) {
      await page.type('Al');
      await page.evaluate(compose, [['start', ''], ['update', 'J'], ['update', 'Jo']]);
      // On the screen before the word is committed: the nick's field starts at column 17 of row 2.
      await waitForLetterAt(page, 17 + 3, 2);
      await page.evaluate(compose, [['update', 'Jos'], ['end', 'Jos']]);
    },
    field: 'AlJos',
  },
  'a changed composition takes back only what changed': {
    async act(page) {
      await page.type('A');
      await page.evaluate(compose, [['start', ''], ['update', 't'], ['update', 'te'], ['update', 'teh'],
                                    ['update', 'the'], ['end', 'then']]);
    },
    field: 'Athen',
  },
  'a composition over a word already typed types none of it again': {
    async act(page) {
      await page.type('hel');
      await page.evaluate(compose, [['start', 'hel'], ['update', 'help'], ['end', 'helps']]);
    },
    field: 'helps',
  },
  // The nick's field takes 22 letters: past them each letter replaces the last, as typing key by key does.
  ...Object.fromEntries([
    ['a composition that shrinks and grows again', 'A', [['start', ''], ['update', 'abc'], ['update', 'a'],
                                                         ['update', 'ax'], ['end', 'axe']], 'Aaxe'],
    ['a composition replaced by a different word', 'A', [['start', ''], ['update', 'cat'], ['end', 'dog']], 'Adog'],
    ['a composition that fills the field and then changes', 'abcdefghijklmnopqrst',
     [['start', ''], ['update', 't'], ['update', 'te'], ['update', 'teh'], ['update', 'the'], ['end', 'then']],
     'abcdefghijklmnopqrsttn'],
    ['a composition over the end of a full field that shrinks', 'abcdefghijklmnopqrshel',
     [['start', 'hel'], ['update', 'help'], ['update', 'he'], ['end', 'hex']], 'abcdefghijklmnopqrshex'],
  ].map(([name, typed, steps, field]) => [name, {
    async act(page) {
      await page.type(typed);
      await expectField(page, typed);
      await page.evaluate(compose, steps);
    },
    field,
  }])),
  'a composition in a one-letter field that shrinks': {
    async act(page) {
      await page.press('Enter');
      await nextQuestion(page);
      await page.evaluate(compose, [['start', ''], ['update', 'j'], ['update', 'jo'], ['end', 'j']]);
    },
    field: 'J',
  },
  'Enter during a composition: what follows it goes to the next field': {
    async act(page) {
      await page.type('Al');
      await page.evaluate(compose, [['start', ''], ['update', 'J'], ['update', 'Jo']]);
      await page.press('Enter');
      await nextQuestion(page);
      await page.evaluate(compose, [['update', 'Jos'], ['end', 'Jos']]);
    },
    field: 'S',
  },
  'Enter during a composition in the real name: what follows it goes on in the e-mail address': {
    async act(page) {
      for (const answer of ['Nick', 'a', 'b']) {
        await page.type(answer);
        await page.press('Enter');
      }
      await asked(page, 'Your real name');
      await page.evaluate(compose, [['start', ''], ['update', 'J'], ['update', 'Jo']]);
      await page.press('Enter');
      await asked(page, 'Email address');
      await page.evaluate(compose, [['update', 'Jos'], ['end', 'Jose']]);
    },
    field: 'se',
  },
  'a composition of words, as voice typing sends it, keeps its spaces': {
    async act(page) {
      await page.evaluate(compose, [['start', ''], ['update', 'Zia'], ['update', 'Zia W'], ['end', 'Zia Wendt']]);
    },
    field: 'Zia Wendt',
  },
  'Cancel during a composition ends the program, and what follows types nothing': {
    async act(page) {
      await page.type('Al');
      await page.evaluate(compose, [['start', ''], ['update', 'Jo']]);
      await page.evaluate(() => document.getElementById('cancel').click());
      await waitFor(page, 'the end', () => document.documentElement.dataset.stage === 'ended');
      await page.evaluate(compose, [['update', 'J'], ['end', 'Jose']]);
    },
    field: 'AlJo',
  },
  'a composed letter the field drops leaves what is before it': {
    async act(page) {
      await page.type('Jos');
      await page.evaluate(compose, [['start', ''], ['update', '\u00b4'], ['end', '\u00e9']]);
      await page.type('Maria');
    },
    field: 'JosMaria',
  },
  'a dead key composes é between typed letters': {
    engines: ['chromium'],
    async act(page) {
      await page.type('Jos');
      await chromiumInput(page, [
        ['dispatchKeyEvent', {type: 'rawKeyDown', key: 'Dead', code: 'Quote', windowsVirtualKeyCode: 222}],
        ['imeSetComposition', {text: '\u00b4', selectionStart: 1, selectionEnd: 1}],
        ['dispatchKeyEvent', {type: 'keyUp', key: 'Dead', code: 'Quote', windowsVirtualKeyCode: 222}],
        ['dispatchKeyEvent', {type: 'rawKeyDown', key: 'Process', code: 'KeyE', windowsVirtualKeyCode: 229}],
        ['insertText', {text: '\u00e9'}],
        ['dispatchKeyEvent', {type: 'keyUp', key: 'e', code: 'KeyE', windowsVirtualKeyCode: 69}],
      ]);
      await page.type('Maria');
    },
    field: 'JosMaria',
  },
  'an input method composes José after typed letters': {
    engines: ['chromium'],
    async act(page) {
      await page.type('Al');
      await chromiumInput(page, [
        ...['J', 'Jo', 'Jos', 'Jos\u00e9'].map((preedit) => ['imeSetComposition', {
          text: preedit, selectionStart: preedit.length, selectionEnd: preedit.length}]),
        ['insertText', {text: 'Jos\u00e9'}],
      ]);
    },
    field: 'AlJos',
  },
  "an on-screen keyboard's Backspace takes the last letter": {
    async act(page) {
      await page.type('Abc');
      await page.evaluate(beforeInput, 'deleteContentBackward');
    },
    field: 'Ab',
  },
  'a paste types the clipboard up to its first line break, a CR LF one too': {
    engines: ['chromium'],  // firefox gives a paste event made by a script no clipboard
    async act(page) {
      await page.type('A');
      await page.evaluate(paste, 'pasted nick\r\nsecond line');
      await expectField(page, 'Apasted nick');
      await page.press('Enter');
      await nextQuestion(page);
    },
    field: '',
  },
  'Ctrl+V and Shift+Insert paste the clipboard': {
    engines: ['chromium'],
    async act(page) {
      await page.context.grantPermissions(['clipboard-read', 'clipboard-write']);
      await page.evaluate(() => navigator.clipboard.writeText('pa'));
      await page.press('Control+V');
      await page.press('Shift+Insert');
    },
    field: 'papa',
  },
};

test('input reaches the program as a text box takes it', async (t) => {
  for (const [name, {engines = ['chromium', 'firefox'], act, field}] of Object.entries(cases)) {
    await t.test(name, {skip: !engines.includes(engine) && `not in ${engine}`}, async () => {
      const page = await openPage(browser);
      await goToForm(page);
      await act(page);
      await expectField(page, field);
      assert.deepEqual(page.dialogs, []);
      assert.deepEqual(await page.policyErrors(), []);
      await page.close();
    });
  }
});

// Where the text box is, and whether it holds the focus, after a context menu asked for at this point.
function contextMenuAt({x, y}) {
  document.getElementById('picture').dispatchEvent(new MouseEvent('contextmenu', {clientX: x, clientY: y,
                                                                                  bubbles: true, cancelable: true}));
  const box = document.getElementById('keys').getBoundingClientRect();
  return {underPointer: box.left <= x && x <= box.right && box.top <= y && y <= box.bottom,
          focused: document.activeElement.id === 'keys'};
}

test('the context menu over the screen is the text box\'s, which stays under the pointer until it moves on',
     async () => {
  const page = await openPage(browser);
  await goToForm(page);
  const point = await page.evaluate(() => {
    const box = document.getElementById('picture').getBoundingClientRect();
    return {x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2)};
  });
  assert.deepEqual(await page.evaluate(contextMenuAt, point), {underPointer: true, focused: true});
  const boxMoved = () => page.evaluate(() => document.getElementById('keys').classList.contains('under-pointer'));
  assert.equal(await boxMoved(), true, 'the text box left the pointer before the menu was done with');
  await page.page.mouse.move(point.x + 40, point.y + 40);
  await waitFor(page, 'the text box back in its corner',
                () => !document.getElementById('keys').classList.contains('under-pointer'));
  await page.type('ab');
  await expectField(page, 'ab');
  await page.close();
});
