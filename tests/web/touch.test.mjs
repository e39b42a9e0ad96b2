// A drag of touch events moves the avatar where the same drag moves it in the headless
// simulator (same seed, fixed delta, each event in the same frame).
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  browserTest, check, errorsIn, openPage, phone, report, runFrames, simulator,
} from './browser.mjs';

const delta = 1 / 60;
// The game has started by frame 300 (the boot's 4.5 s, then the level); then a finger goes
// down below the middle, drags up and to the right for 40 frames, holds 60 and lifts.
const downFrame = 301;
const steps = 40;
const holdFrames = 60;
const from = { x: 195, y: 560 };
const to = { x: 250, y: 470 };
const settleFrames = 60;
// The wasm build's math library (sin, cos, atan2, pow) is not glibc's; its last bits differ
// and the rope pulling on the avatar carries such differences on from frame to frame, so
// the two runs end a little apart: 6 cm after this 7 m walk when it was written. A drag
// that went elsewhere, or no drag at all, ends metres away.
const tolerance = 0.15;

// A CSS point of the page as the engine's screen pixels (the phone's 1080-wide screen).
function toScreen(point) {
  const scale = 1080 / (phone.width * phone.deviceScaleFactor);
  return [point.x * phone.deviceScaleFactor * scale,
    (phone.height - point.y) * phone.deviceScaleFactor * scale];
}

function dragPoints() {
  const points = [];
  for (let i = 1; i <= steps; ++i) {
    points.push({ x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
  }
  return points;
}

// An event the page receives after frame F is read in frame F + 1; the simulator reads an
// event of time t in the first frame whose start time ((frame - 1) x delta) has reached t.
const timeOfFrame = (frame) => (frame - 1.5) * delta;

await browserTest('a touch drag moves the avatar as in the simulator', async ({ browser, url }) => {
  const { page, console: lines } = await openPage(browser, `${url}?hold=1&frames=100000&seed=1&pixel-ratio=1`);
  const touch = await page.createCDPSession();
  const send = (type, point) => touch.send('Input.dispatchTouchEvent', {
    type, touchPoints: point ? [{ x: point.x, y: point.y, id: 1 }] : [],
  });
  await runFrames(page, downFrame - 1);
  await send('touchStart', from);
  const script = [{ time: timeOfFrame(downFrame), type: 'fingerDown', finger: 0, position: toScreen(from) }];
  let frame = downFrame;
  for (const point of dragPoints()) {
    await runFrames(page, 1);
    ++frame;
    await send('touchMove', point);
    script.push({ time: timeOfFrame(frame), type: 'fingerMove', finger: 0, position: toScreen(point) });
  }
  // The page now ran frame - 1 + holdFrames frames; the lift lands in the next.
  await runFrames(page, holdFrames);
  frame += holdFrames;
  await send('touchEnd', null);
  script.push({ time: timeOfFrame(frame), type: 'fingerUp', finger: 0 });
  await runFrames(page, settleFrames + 1);
  frame += settleFrames;
  const web = await report(page);
  check(web.frame === frame, `the page ran ${web.frame} frames, not ${frame}`);

  const folder = mkdtempSync(join(tmpdir(), 'ropefield-touch-'));
  try {
    writeFileSync(join(folder, 'drag.json'), JSON.stringify({ events: script }));
    const sim = simulator(['--build-index', '0', '--frames', String(frame), '--seed', '1',
      '--input', join(folder, 'drag.json')]);
    const a = web.game.avatarPosition;
    const b = sim.game.avatarPosition;
    const distance = Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    const still = simulator(['--build-index', '0', '--frames', String(frame), '--seed', '1'])
      .game.avatarPosition;
    const moved = Math.hypot(b[0] - still[0], b[2] - still[2]);
    console.log(`avatar: browser ${JSON.stringify(a)}, simulator ${JSON.stringify(b)}, ` +
      `${distance.toFixed(4)} apart`);
    check(moved > 1, `the drag did not move the avatar in the simulator: ${JSON.stringify(b)}`);
    check(distance <= tolerance, `the avatar ends ${distance} from where the simulator puts it`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  const errors = errorsIn(lines);
  check(errors.length === 0, `console errors: ${JSON.stringify(errors)}`);
});
