// Boot to the field on a phone: no console error, the boot scene and then the main scene
// drawn, each picture close to the desktop player's of the same frame (fixed delta, same
// seed). The desktop's pictures are made now, so they follow the game's current looks.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  browserTest, check, comparePictures, desktopPlayer, errorsIn, openPage, phone, report, runFrames,
  waitForRun,
} from './browser.mjs';

// Frames 30 (the boot scene) and 420 (the field, after the boot's 4.5 s), 1/60 s each.
const frames = [30, 420];
// Both pictures come from the same renderer at the same 390 x 844 pixels on two GL
// implementations (swiftshader and Mesa's llvmpipe). Edges, text and multisampling differ by a pixel here and there; a broken
// frame (a missing scene, wrong colours, another frame of play) differs everywhere.
const maxMeanDifference = 6;
const maxShareDiffering = 0.03;

await browserTest('boot to the field, pictures as on the desktop', async ({ browser, url }) => {
  const folder = mkdtempSync(join(tmpdir(), 'ropefield-boot-'));
  try {
    // By default the canvas has the device's pixels.
    const sharp = await openPage(browser, `${url}?seed=1`);
    const canvas = await waitForRun(sharp.page, '(run) => run.frame >= 1').then(() =>
      sharp.page.$eval('#canvas', (element) => [element.width, element.height]));
    check(canvas[0] === phone.width * phone.deviceScaleFactor &&
      canvas[1] === phone.height * phone.deviceScaleFactor, `the canvas is ${canvas}, not the device's pixels`);
    await sharp.page.close();
    // The rest draws one canvas pixel per CSS pixel, the desktop picture's size: software
    // rasterisers (swiftshader here) take about a ninth of the time.
    const { page, console: lines } = await openPage(browser, `${url}?hold=1&frames=100000&seed=1&pixel-ratio=1`);
    let done = 0;
    for (const frame of frames) {
      await runFrames(page, frame - done);
      done = frame;
      const web = join(folder, `web-${frame}.png`);
      await page.screenshot({ path: web });
      const desktop = join(folder, `desktop-${frame}.png`);
      desktopPlayer(['--frames', String(frame), '--seed', '1', '--width', String(phone.width),
        '--height', String(phone.height), '--screenshot', desktop]);
      const difference = await comparePictures(browser, web, desktop);
      console.log(`frame ${frame}: mean difference ${difference.meanAbs.toFixed(2)}, ` +
        `${(difference.shareOver * 100).toFixed(2)} % of pixels differ`);
      check(difference.meanAbs <= maxMeanDifference && difference.shareOver <= maxShareDiffering,
        `frame ${frame} differs from the desktop's: ${JSON.stringify(difference)}`);
    }
    const state = await report(page);
    check(state.session && state.session.isGameStarted, `the main scene is not playing: ${JSON.stringify(state)}`);
    const errors = errorsIn(lines);
    check(errors.length === 0, `console errors: ${JSON.stringify(errors)}`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
