// Bad input in the browser: a broken content file and a broken settings document each give
// one clear message naming what is wrong, and the page plays on the defaults.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  browserTest, check, errorsIn, openPage, report, waitForRun, webBuild,
} from './browser.mjs';
import { settingsServer } from './settings-server.mjs';

const brokenFile = '/content/assets/HarborSettings.json';

// The preloaded package with one file's first byte made invalid JSON: the package lists
// each file's byte range in the loader script.
function packageWithBrokenFile() {
  const loader = readFileSync(join(webBuild, 'ropefield.js'), 'utf8');
  const entry = new RegExp(`"filename":\\s*"${brokenFile}",\\s*"start":\\s*(\\d+),\\s*"end":\\s*(\\d+)`)
    .exec(loader);
  check(entry, `${brokenFile} is not in the preloaded package`);
  const data = Buffer.from(readFileSync(join(webBuild, 'ropefield.data')));
  data[Number(entry[1])] = '#'.charCodeAt(0);
  return data;
}

async function playUntilTheField(page) {
  await waitForRun(page, '(run) => (run.frame || 0) > 330', 600000);
  return report(page);
}

await browserTest('a broken content file: one error, the game goes on', async ({ browser, url }) => {
  const broken = packageWithBrokenFile();
  const context = await browser.createBrowserContext();
  const opened = await openPage(context, 'about:blank');
  await opened.page.setRequestInterception(true);
  opened.page.on('request', (request) => {
    if (request.url().endsWith('/ropefield.data')) {
      request.respond({ status: 200, contentType: 'application/octet-stream', body: broken });
    } else {
      request.continue();
    }
  });
  await opened.page.goto(`${url}?seed=1&pixel-ratio=1`);
  const state = await playUntilTheField(opened.page);
  const errors = errorsIn(opened.console);
  console.log(`errors: ${JSON.stringify(errors)}`);
  check(errors.length === 1 && errors[0].text.includes('HarborSettings.json'),
    `expected one error naming the file: ${JSON.stringify(errors)}`);
  const shown = await opened.page.$eval('#errors', (box) => (box.hidden ? '' : box.textContent));
  check(shown.includes('HarborSettings.json'), `the page shows no error: "${shown}"`);
  check(state.session && state.session.isGameStarted, 'the game did not start after the broken file');
  await context.close();
});

await browserTest('a broken settings document: one warning, the defaults', async ({ browser, url }) => {
  const server = await settingsServer('{"isStatsEnabled": fal');
  const { page, console: lines } = await openPage(browser,
    `${url}?seed=1&pixel-ratio=1&remote-config=${encodeURIComponent(server.url)}`);
  const state = await playUntilTheField(page);
  server.close();
  const complaints = lines.filter((line) => line.text.includes('is not valid JSON'));
  check(complaints.length === 1, `expected one message on the document: ${JSON.stringify(lines.slice(-10))}`);
  check(errorsIn(lines).length === 0, `console errors: ${JSON.stringify(errorsIn(lines))}`);
  check(lines.some((line) => line.text === 'No settings loaded this session; using default values.'),
    'the defaults were not applied');
  check(state.statsOverlay === true, 'the broken document changed a setting');
});
