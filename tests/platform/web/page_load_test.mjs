// A page that cannot run the program says why, and what to do, in the screen's place: a browser without
// WebAssembly, a program that could not be loaded, the page opened from a file, and no JavaScript at all. And
// the page's server sends each file precompressed to a browser that takes it.

import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {get} from 'node:http';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import test from 'node:test';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {engine, openPage, site, startBrowser, waitFor, waitForHint} from '../../support/web_page.mjs';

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
  'when the program\'s script cannot be loaded': {
    engines: ['chromium'],
    options: {route: {'**/zhqapp.js': (route) => route.fulfill({status: 404, body: 'not found'})}},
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

// What the server answers for a file of the site with this Accept-Encoding: the encoding and the body as sent.
function fetchRaw(address, path, acceptEncoding) {
  return new Promise((done, failed) => {
    const headers = acceptEncoding === undefined ? {} : {'Accept-Encoding': acceptEncoding};
    get(new URL(path, address), {headers}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({status: response.statusCode, encoding: response.headers['content-encoding'],
                                     vary: response.headers.vary, body: Buffer.concat(chunks)}));
    }).on('error', failed);
  });
}

const decoders = {br: brotliDecompressSync, gzip: gunzipSync, undefined: (bytes) => bytes};

test('the server sends each file precompressed in the encoding the browser takes, brotli first',
     {skip: engine !== 'chromium' && 'the server is the same for both engines'}, async () => {
  const cases = [
    ['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['br;q=0, gzip', 'gzip'], ['*', 'br'], ['identity', undefined],
    [undefined, undefined],
  ];
  for (const path of ['index.html', 'page.css', 'page.js', 'zhqapp.js', 'zhqapp.wasm']) {
    const file = readFileSync(join(site, path));
    for (const [acceptEncoding, encoding] of cases) {
      const answer = await fetchRaw(browser.address, path, acceptEncoding);
      const what = `${path} for ${acceptEncoding}`;
      assert.equal(answer.status, 200, what);
      assert.equal(answer.encoding, encoding, what);
      assert.equal(answer.vary, 'Accept-Encoding', what);
      assert.ok(decoders[encoding](answer.body).equals(file), `${what}: not the file's bytes`);
      if (encoding) assert.ok(answer.body.length < file.length, `${what}: not smaller`);
    }
  }
});

test('the browser runs the page from the compressed files', async () => {
  const page = await openPage(browser, {path: null});
  const encodings = {};
  page.page.on('response', (response) => {
    encodings[new URL(response.url()).pathname] = response.headers()['content-encoding'];
  });
  await page.page.goto(browser.address);
  await waitForHint(page, /press any key/i, 30000);
  const files = ['/', '/page.css', '/page.js', '/zhqapp.js', '/zhqapp.wasm'];
  assert.deepEqual(Object.fromEntries(files.map((file) => [file, encodings[file]])),
                   Object.fromEntries(files.map((file) => [file, 'br'])));
  await page.close();
});
