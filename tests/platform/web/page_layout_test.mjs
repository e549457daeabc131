// The page as people see it: on a laptop, zoomed from 110 % to 400 %, on a phone upright and on its side, with
// and without the on-screen keyboard up. Zooming in makes the picture larger, never smaller, and the picture
// always fits the window's height; the hint line stays in sight where there is room for it; no control covers
// the picture or the screen's focus outline, which shows while the text box has the focus; nothing scrolls
// sideways; the transcript, open and scrolling, is reached by keyboard. ZHQ_PAGE_SCREENSHOTS=DIR saves what
// each case shows.

import assert from 'node:assert/strict';
import {join} from 'node:path';
import test from 'node:test';
import {engine, expectAxeClean, goToForm, layout, openPage, startBrowser} from '../../support/web_page.mjs';

const browser = await startBrowser();

// Viewports in CSS pixels at a device scale: 200 % zoom of a 1280x800 window is 640x400 at scale 2.
const unzoomed = {width: 1280, height: 800, scale: 1};
const zoomed = (percent) => ({width: Math.floor(1280 * 100 / percent), height: Math.floor(800 * 100 / percent),
                              scale: percent / 100, atLeastUnzoomed: true});
const cases = {
  'a laptop': {...unzoomed, hintShown: true},
  'a laptop at 110 %': {...zoomed(110), hintShown: true},
  'a laptop at 200 %': {...zoomed(200), hintShown: true},
  'a laptop at 300 %': zoomed(300),
  'a laptop at 400 %': zoomed(400),
  'a phone': {width: 390, height: 844, scale: 3, touch: true, hintShown: true, fillsWidth: true},
  'a phone on its side': {width: 844, height: 390, scale: 3, touch: true, hintShown: true},
  'a phone on its side with its keyboard up': {width: 844, height: 190, scale: 3, touch: true, hintShown: true},
};

// The boxes of the screen and of the controls shown, and the screen's outline while the text box has the focus.
const controls = (page) => page.evaluate(() => {
  const rect = (element) => {
    const {left, top, right, bottom} = element.getBoundingClientRect();
    return {left, top, right, bottom};
  };
  const shown = [...document.querySelectorAll('button, a')].filter((element) => element.getClientRects().length > 0);
  const screen = document.getElementById('screen');
  const style = getComputedStyle(screen);
  return {screen: rect(screen), controls: shown.map((element) => ({id: element.id, ...rect(element)})),
          focused: document.activeElement.id, outline: `${style.outlineStyle} ${style.outlineWidth}`};
});
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

async function measure(options, name) {
  const page = await openPage(browser, options);
  await goToForm(page);
  const seen = {...await layout(page), ...await controls(page),
                windowHeight: await page.evaluate(() => innerHeight)};
  if (process.env.ZHQ_PAGE_SCREENSHOTS) {
    await page.screenshot(join(process.env.ZHQ_PAGE_SCREENSHOTS, `${engine}-${name.replaceAll(/\W+/g, '-')}.png`));
  }
  await page.close();
  return seen;
}

test('the picture keeps its size as the page is zoomed, fits the window, and no control covers it', async (t) => {
  const reference = await measure(unzoomed, 'reference');
  for (const [name, c] of Object.entries(cases)) {
    await t.test(name, {skip: c.touch && engine !== 'chromium' && 'touch is emulated in chromium'}, async () => {
      const seen = await measure(c, name);
      const what = JSON.stringify(seen);
      assert.equal(seen.sideways, false, `the page scrolls sideways: ${what}`);
      assert.ok(seen.clearOfOutline, `the picture covers the focus outline: ${what}`);
      assert.ok(seen.height <= seen.windowHeight, `the picture is taller than the window: ${what}`);
      assert.equal(seen.focused, 'keys');
      assert.equal(seen.outline, 'solid 2px', `no focus outline while the text box has the focus: ${what}`);
      if (c.touch) assert.deepEqual(seen.controls.map((control) => control.id), ['cancel', 'keyboard']);
      for (const control of seen.controls) {
        assert.ok(!overlap(control, seen.screen), `${control.id} covers the screen: ${what}`);
      }
      if (c.hintShown) assert.ok(seen.hintOnScreen, `the hint line is out of sight: ${what}`);
      if (c.atLeastUnzoomed) {
        assert.ok(seen.height * seen.scale >= reference.height * reference.scale,
                  `the picture shrank from ${reference.width}x${reference.height}: ${what}`);
      }
      if (c.fillsWidth) assert.ok(seen.width >= seen.pageWidth - 8, `the picture does not fill the width: ${what}`);
    });
  }
});

test('the open transcript scrolls and is reached by keyboard at 400 % and on a phone', async (t) => {
  for (const [name, options] of [['at 400 %', zoomed(400)], ['on a phone', {width: 390, height: 844, scale: 3}]]) {
    await t.test(name, async () => {
      const page = await openPage(browser, options);
      await goToForm(page);
      await page.evaluate(() => { document.getElementById('transcript').open = true; });
      // It scrolls here, or axe would not look at how it is reached.
      assert.ok(await page.evaluate(() => {
        const pre = document.getElementById('output');
        return pre.scrollWidth > pre.clientWidth || pre.scrollHeight > pre.clientHeight;
      }), 'the transcript does not scroll');
      await expectAxeClean(page, `the open transcript ${name}`);
      await page.close();
    });
  }
});
