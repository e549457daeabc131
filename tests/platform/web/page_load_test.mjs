// A page that cannot run the program says why, and what to do, in the screen's place: a browser without
// WebAssembly, a program that could not be loaded, the page opened from a file, and no JavaScript at all.

import assert from 'node:assert/strict';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import test from 'node:test';
import {engine, openPage, site, startBrowser, waitFor} from '../../support/web_page.mjs';

const browser = await startBrowser();

// What the screen's place shows, and whether the picture and the hint line are gone.
const shown = (page) => page.evaluate(() => {
  const visible = (id) => document.getElementById(id).getClientRects().length > 0;
  return {note: document.getElementById('load-failure').textContent, picture: visible('picture'),
          hint: visible('guide'), inScreen: document.getElementById('screen').contains(
            document.getElementById('load-failure'))};
});

const failures = {
  'without WebAssembly': {
    options: {beforeLoad: () => { delete globalThis.WebAssembly; }},
    says: /does not support WebAssembly.*up-to-date browser/,
  },
  'when the program cannot be loaded': {
    engines: ['chromium'],
    options: {route: {'**/zhqapp.wasm': (route) => route.fulfill({status: 404, body: 'not found'})}},
    says: /could not be loaded.*reload the page/,
  },
  'opened from a file': {
    options: {path: pathToFileURL(join(site, 'index.html')).href},
    says: /cannot run from a file.*web server.*make serve-web/,
  },
};

for (const [name, {engines = ['chromium', 'firefox'], options, says}] of Object.entries(failures)) {
  test(`${name} the page says why in the screen's place`, {skip: !engines.includes(engine) && `not in ${engine}`},
       async () => {
    const page = await openPage(browser, options);
    await waitFor(page, 'a note in the screen\'s place',
                  () => document.getElementById('load-failure').textContent !== '', undefined, 15000);
    const seen = await shown(page);
    assert.match(seen.note, says);
    assert.deepEqual({picture: seen.picture, hint: seen.hint, inScreen: seen.inScreen},
                     {picture: false, hint: false, inScreen: true});
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('without JavaScript the page says the form needs it',
     {skip: engine !== 'chromium' && 'firefox\'s WebDriver BiDi cannot turn scripts off'}, async () => {
  const page = await openPage(browser, {javaScript: false});
  const seen = await page.evaluate(() => ({screen: document.getElementById('screen').innerText,
                                           hint: document.getElementById('guide').getClientRects().length > 0}));
  assert.match(seen.screen, /needs JavaScript/);
  assert.equal(seen.hint, false, 'a hint that would wait for ever');
  await page.close();
});
