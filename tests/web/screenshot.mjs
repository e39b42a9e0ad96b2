// A phone's picture of the web build: boots the game in headless Chromium (390 x 844 CSS
// pixels, device scale 3, touch), runs a fixed number of frames of 1/60 s and writes the
// page as a PNG. The frames are counted, not timed, so the picture is the same frame of
// play however slowly the software rasteriser draws.
// Usage: node tests/web/screenshot.mjs OUT.png [FRAMES] (default 420: the field after boot)
import { check, errorsIn, openPage, runFrames, start } from './browser.mjs';

const [out, framesText = '420'] = process.argv.slice(2);
const frames = Number(framesText);
if (!out || !Number.isInteger(frames) || frames < 1) {
  console.error('usage: node tests/web/screenshot.mjs OUT.png [FRAMES]');
  process.exit(2);
}
const session = await start();
try {
  const { page, console: lines } = await openPage(session.browser, `${session.url}?hold=1&frames=100000&seed=1`);
  await runFrames(page, frames);
  await page.screenshot({ path: out });
  const errors = errorsIn(lines);
  check(errors.length === 0, `console errors: ${JSON.stringify(errors)}`);
  console.log(`wrote ${out} (frame ${frames})`);
} finally {
  await session.close();
}
