// The page as people see it: on a laptop, zoomed to 200 % and 400 %, on a phone upright and on its side with the
// on-screen keyboard up. Zooming in makes the picture larger, never smaller; the hint line stays in sight where
// there is room for it; nothing scrolls sideways. ZHQ_PAGE_SCREENSHOTS=DIR saves what each case shows.

import assert from 'node:assert/strict';
import {join} from 'node:path';
import test from 'node:test';
import {engine, goToForm, layout, openPage, startBrowser} from '../../support/web_page.mjs';

const browser = await startBrowser();

// Viewports in CSS pixels at a device scale: 200 % zoom of a 1280x800 window is 640x400 at scale 2.
const unzoomed = {width: 1280, height: 800, scale: 1};
const cases = {
  'a laptop': {...unzoomed, hintShown: true},
  'a laptop at 200 %': {width: 640, height: 400, scale: 2, hintShown: true, atLeastUnzoomed: true},
  'a laptop at 400 %': {width: 320, height: 200, scale: 4, fillsWidth: true},
  'a phone': {width: 390, height: 844, scale: 3, touch: true, hintShown: true, fillsWidth: true},
  'a phone on its side with its keyboard up': {width: 844, height: 190, scale: 3, touch: true, hintShown: true},
};

async function measure(options, name) {
  const page = await openPage(browser, options);
  await goToForm(page);
  const seen = await layout(page);
  if (process.env.ZHQ_PAGE_SCREENSHOTS) {
    await page.screenshot(join(process.env.ZHQ_PAGE_SCREENSHOTS, `${engine}-${name.replaceAll(/\W+/g, '-')}.png`));
  }
  await page.close();
  return seen;
}

test('the picture keeps its size as the page is zoomed, and the hint stays in sight', async (t) => {
  const reference = await measure(unzoomed, 'reference');
  for (const [name, c] of Object.entries(cases)) {
    await t.test(name, {skip: c.touch && engine !== 'chromium' && 'touch is emulated in chromium'}, async () => {
      const seen = await measure(c, name);
      const what = JSON.stringify(seen);
      assert.equal(seen.sideways, false, `the page scrolls sideways: ${what}`);
      assert.ok(seen.clearOfOutline, `the picture covers the focus outline: ${what}`);
      if (c.hintShown) assert.ok(seen.hintOnScreen, `the hint line is out of sight: ${what}`);
      if (c.atLeastUnzoomed) {
        assert.ok(seen.width * seen.scale >= reference.width * reference.scale,
                  `the picture shrank from ${reference.width}x${reference.height}: ${what}`);
      }
      if (c.fillsWidth) assert.ok(seen.width >= seen.pageWidth - 8, `the picture does not fill the width: ${what}`);
    });
  }
});
