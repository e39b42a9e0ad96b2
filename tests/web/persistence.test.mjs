// Progress outlives a reload: money earned and a rank level bought on the rank demo are
// there again when the page comes back (the data folder is kept in IndexedDB).
import { browserTest, check, errorsIn, openPage, report, runFrames } from './browser.mjs';

// The demo's purchase button: bottom centre, 360 screen pixels up (1080-wide screen), in
// the phone's CSS pixels.
const button = { x: 195, y: 844 - (360 * (1170 / 1080)) / 3 };

await browserTest('progress is kept across a reload', async ({ browser, url }) => {
  const address = `${url}?hold=1&frames=100000&seed=1&pixel-ratio=1&scene=scenes/RankDemo.json`;
  const { page, console: lines } = await openPage(browser, address);
  const touch = await page.createCDPSession();
  // The boxes have earned the first price after three seconds.
  await runFrames(page, 200);
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...button, id: 1 }] });
  await runFrames(page, 2);
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await runFrames(page, 30);
  const before = await report(page);
  check(before.ranks.demo_count === 1, `the tap bought no level: ${JSON.stringify(before.ranks)}`);
  check(before.session.gameMoney > 0, `no money was earned: ${JSON.stringify(before.session)}`);
  // The copy to IndexedDB runs after the frame that wrote; a reload waits for it.
  await page.waitForFunction(() => !Module.ropefieldCopying);

  await page.reload();
  await runFrames(page, 1);
  const after = await report(page);
  console.log(`before: ${JSON.stringify(before.session)} ${JSON.stringify(before.ranks)}; ` +
    `after: ${JSON.stringify(after.session)} ${JSON.stringify(after.ranks)}`);
  check(JSON.stringify(after.ranks) === JSON.stringify(before.ranks),
    `rank levels after the reload: ${JSON.stringify(after.ranks)}`);
  check(Math.abs(after.session.gameMoney - before.session.gameMoney) < 1e-3,
    `money after the reload: ${after.session.gameMoney}, before: ${before.session.gameMoney}`);
  const errors = errorsIn(lines);
  check(errors.length === 0, `console errors: ${JSON.stringify(errors)}`);
});
