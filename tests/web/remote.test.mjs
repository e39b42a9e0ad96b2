// Remote settings in the browser: a document from a settings server changes what the game
// shows (the statistics overlay goes); with the server silent the page goes on with the
// cached document, and with no cache on the defaults, each within the fetch's timeout.
import {
  browserTest, check, errorsIn, openPage, report, waitForRun,
} from './browser.mjs';
import { settingsServer } from './settings-server.mjs';

const timeoutSeconds = 3;
const origins = {
  2: 'New settings loaded this session; update values accordingly.',
  1: 'No settings loaded this session; using cached values from a previous session.',
  0: 'No settings loaded this session; using default values.',
};

// Runs the boot with `source` until the field plays; returns the report, the console and
// the seconds from the page's start to the fetch's completion message.
async function boot(browser, url, source, origin) {
  const { page, console: lines } = await openPage(browser,
    `${url}?seed=1&pixel-ratio=1&remote-config=${encodeURIComponent(source)}`);
  const started = Date.now();
  const deadline = started + 20000;
  const seen = () => lines.find((entry) => entry.text === origins[origin]);
  while (!seen() && Date.now() < deadline) await new Promise((done) => setTimeout(done, 20));
  const line = seen();
  check(line, `no "${origins[origin]}" in the console: ${JSON.stringify(lines.slice(-8))}`);
  const seconds = (Date.now() - started) / 1000;
  await waitForRun(page, '(run) => (run.frame || 0) > 330', 600000);
  const state = await report(page);
  await page.waitForFunction(() => !Module.ropefieldCopying);
  await page.close();
  return { state, lines, seconds };
}

await browserTest('remote settings: fetched, cached, defaults', async ({ browser, url }) => {
  const fresh = await settingsServer(JSON.stringify({ isStatsEnabled: false }));
  const fetched = await boot(browser, url, fresh.url, 2);
  fresh.close();
  check(fetched.state.statsOverlay === false, 'the fetched isStatsEnabled=false left the overlay up');
  check(errorsIn(fetched.lines).length === 0, `console errors: ${JSON.stringify(errorsIn(fetched.lines))}`);

  const silent = await settingsServer(null);
  const cached = await boot(browser, url, silent.url, 1);
  check(cached.seconds <= timeoutSeconds + 2, `the cache applied after ${cached.seconds} s`);
  check(cached.state.statsOverlay === false, 'the cached isStatsEnabled=false was not applied');

  // A new profile has no cache: the defaults (the overlay stays).
  const context = await browser.createBrowserContext();
  const defaults = await boot(context, url, silent.url, 0);
  silent.close();
  check(defaults.seconds <= timeoutSeconds + 2, `the defaults applied after ${defaults.seconds} s`);
  check(defaults.state.statsOverlay === true, 'without settings the overlay should stay');
  await context.close();
});
