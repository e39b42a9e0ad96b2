// What the browser tests share: Debian's Chromium driven by puppeteer-core, the web build
// served from a local port, a phone viewport with touch, the page's console, and picture
// comparison (done in the browser, which decodes PNG).
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/web-server.mjs';

export const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const webBuild = process.env.ROPEFIELD_WEB_BUILD || join(repo, 'build', 'web');
/// The phone the tests hold: CSS pixels, device scale 3, touch.
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export function fail(message) {
  console.error(`FAIL: ${message}`);
  process.exitCode = 1;
  throw new Error(message);
}

export function check(condition, message) {
  if (!condition) fail(message);
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0) return found.stdout.trim();
  }
  fail('no chromium on PATH (set CHROMIUM to its path)');
}

/// A fresh browser (its own profile folder, removed at close) and the build served on a
/// free port of 127.0.0.1. Returns { browser, url, close }.
export async function start() {
  check(existsSync(join(webBuild, 'index.html')), `no web build in ${webBuild} (run scripts/web --build-only)`);
  const profile = mkdtempSync(join(tmpdir(), 'ropefield-chromium-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // The page stays live when headless Chromium thinks it is in the background.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  ];
  // Chromium's sandbox refuses to run as root; only then is it switched off.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile, args,
    // Waits on a slow machine outlast the default three minutes of one protocol call.
    protocolTimeout: 20 * 60 * 1000,
  });
  const server = await serve(webBuild, { port: 0 });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const close = async () => {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, url, close };
}

/// A phone-sized page at `address`, collecting its console. Returns { page, console }
/// where console is a list of { type, text } (uncaught page errors as type "pageerror").
export async function openPage(browser, address) {
  const page = await browser.newPage();
  await page.setViewport(phone);
  const lines = [];
  page.on('console', (message) => lines.push({ type: message.type(), text: message.text() }));
  page.on('pageerror', (error) => lines.push({ type: 'pageerror', text: String(error) }));
  await page.goto(address);
  const webgl2 = await page.evaluate(() => !!document.createElement('canvas').getContext('webgl2'));
  check(webgl2, 'this Chromium offers no WebGL2 (check the swiftshader flags)');
  return { page, console: lines };
}

export function errorsIn(lines) {
  return lines.filter((line) => line.type === 'error' || line.type === 'pageerror');
}

/// Waits until the page's run state satisfies `predicate` (a function of window.ropefield).
export async function waitForRun(page, predicate, timeoutMs = 120000) {
  await page.waitForFunction(`(${predicate})(window.ropefield || {})`, {
    timeout: timeoutMs, polling: 50,
  });
  return page.evaluate(() => window.ropefield);
}

/// With ?hold=1: runs `count` more frames and waits until they ran.
export async function runFrames(page, count) {
  await waitForRun(page, '(run) => run.ready || run.failed');
  const target = (await page.evaluate(() => (window.ropefield || {}).frame || 0)) + count;
  await page.evaluate((n) => Module._ropefield_run_frames(n), count);
  // A software rasteriser on a busy machine may draw only a few frames a second.
  return waitForRun(page, `(run) => (run.frame || 0) >= ${target}`, Math.max(120000, count * 1500));
}

/// The page's report now (session, ranks, game figures, log counts).
export async function report(page) {
  await waitForRun(page, '(run) => run.ready || run.failed');
  await page.evaluate(() => Module._ropefield_publish_report());
  return page.evaluate(() => window.ropefield.report);
}

/// Runs the desktop player (the build's `play`) under the display of the environment.
export function desktopPlayer(args) {
  const play = process.env.ROPEFIELD_PLAY || join(repo, 'build', 'test', 'apps', 'play', 'play');
  const data = mkdtempSync(join(tmpdir(), 'ropefield-play-'));
  const run = spawnSync(play, [...args, '--data-dir', data], { encoding: 'utf8' });
  rmSync(data, { recursive: true, force: true });
  check(run.status === 0, `the desktop player failed (${run.status}): ${run.stderr}`);
  return run;
}

/// Runs the headless simulator and returns its JSON report.
export function simulator(args) {
  const sim = process.env.ROPEFIELD_SIM || join(repo, 'build', 'test', 'apps', 'sim', 'sim');
  const run = spawnSync(sim, args, { encoding: 'utf8' });
  check(run.status === 0, `the simulator failed (${run.status}): ${run.stderr}`);
  return JSON.parse(run.stdout);
}

/// Compares two PNG files, the first scaled to the second's size (the browser's own
/// smooth scaling), channel by channel: the mean absolute difference (0..255) and the
/// share of pixels where some channel differs by more than `threshold`.
export async function comparePictures(browser, fileA, fileB, threshold = 48) {
  const page = await browser.newPage();
  const toUrl = (file) => `data:image/png;base64,${readFileSync(file).toString('base64')}`;
  const result = await page.evaluate(async (a, b, limit) => {
    const load = (src) => new Promise((done, failed) => {
      const image = new Image();
      image.onload = () => done(image);
      image.onerror = failed;
      image.src = src;
    });
    const [imageA, imageB] = await Promise.all([load(a), load(b)]);
    const width = imageB.naturalWidth;
    const height = imageB.naturalHeight;
    const pixels = (image) => {
      const canvas = new OffscreenCanvas(width, height);
      const context = canvas.getContext('2d');
      context.imageSmoothingQuality = 'high';
      context.drawImage(image, 0, 0, width, height);
      return context.getImageData(0, 0, width, height).data;
    };
    const pa = pixels(imageA);
    const pb = pixels(imageB);
    let sum = 0;
    let over = 0;
    for (let i = 0; i < pa.length; i += 4) {
      let worst = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(pa[i + c] - pb[i + c]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > limit) ++over;
    }
    return { meanAbs: sum / (width * height * 3), shareOver: over / (width * height), width, height };
  }, toUrl(fileA), toUrl(fileB), threshold);
  await page.close();
  return result;
}

/// Runs `body` with a started browser, closing it whatever happens; the exit code tells.
export async function browserTest(name, body) {
  const session = await start();
  try {
    await body(session);
    if (process.exitCode !== 1) console.log(`PASS: ${name}`);
  } catch (error) {
    if (process.exitCode !== 1) console.error(`FAIL: ${name}: ${error.stack || error}`);
    process.exitCode = 1;
  } finally {
    await session.close();
  }
}
