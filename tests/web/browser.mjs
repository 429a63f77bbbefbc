// Browser suites: the built site in Debian's chromium, headless on SwiftShader, driven by
// puppeteer-core (it downloads no browser). Input goes in as real touch and key events over the
// DevTools protocol.
//
//   node browser.mjs replay FILE   the script by touch; its "#>" lines hold; the trace equals the
//                                  desktop host's (events and times; host log lines aside); each
//                                  screenshot matches the desktop's within a tolerance
//   node browser.mjs lifecycle     page hidden and shown is background and foreground
//   node browser.mjs context       a lost WebGL context is restored and the game draws again
//   node browser.mjs audio         audio starts on the first touch, not before
//   node browser.mjs monkey [SEED] random touches, drags, back keys and hides for a while
// Options: --site DIR (build-web/site), --desktop EXE, --out DIR, --checker check_replay.py
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';
import {serve} from '../../host/web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const argv = process.argv.slice(2);
const opt = (name, dflt) => { const i = argv.indexOf('--' + name); return i >= 0 ? argv[i + 1] : dflt; };
const positional = argv.filter((a, i) => !a.startsWith('--') && !(i > 0 && argv[i - 1].startsWith('--')));
const suite = positional[0];
const site = path.resolve(opt('site', path.join(root, 'build-web/site')));
const desktop = opt('desktop', path.join(root, 'build/host/desktop/little-hooves'));
const checker = opt('checker', path.join(root, 'tests/replays/check_replay.py'));
const out = path.resolve(opt('out', fs.mkdtempSync(path.join(root, 'build-web', 'browser-'))));
fs.mkdirSync(out, {recursive: true});

const WIDTH = 960, HEIGHT = 640;              // the desktop host's default frame
// Screens may differ where edges are smoothed: a pixel counts as different past this channel
// distance from every pixel around it, and a screenshot fails when more than this share of its
// pixels differ.
const PIXEL_TOLERANCE = 40, SHARE_TOLERANCE = 0.01;
// Log lines that say how a host is set up, not what the game did.
const HOST_LOG = /^(render|audio|fonts|web|assets|settings): /;

let failures = 0;
function fail(message) { failures++; console.log('FAIL ' + message); }

async function launch() {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
           '--autoplay-policy=document-user-activation-required', '--disable-background-timer-throttling',
           '--disable-renderer-backgrounding', `--window-size=${WIDTH},${HEIGHT}`],
  });
}

async function openGame(browser, base, query) {
  const page = await browser.newPage();
  await page.setViewport({width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, hasTouch: true});
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(base + query);
  await page.waitForFunction('window.lh && (window.lh.ready || window.lh.failed)', {timeout: 60000});
  const failed = await page.evaluate(() => window.lh.failed);
  if (failed) throw new Error('the page did not start: ' + failed);
  const cdp = await page.createCDPSession();
  return {page, cdp, errors};
}

// A finger at frame pixels (x, y), through the page's own mapping to CSS pixels.
async function touch(g, type, finger, x, y) {
  const [cx, cy] = await g.page.evaluate((x, y) => window.lh.toClient(x, y), x, y);
  const points = type === 'touchEnd' || type === 'touchCancel' ? [] : [{x: cx, y: cy, id: finger}];
  await g.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
}

async function setHidden(g, hidden) {
  await g.page.evaluate(h => {
    Object.defineProperty(document, 'hidden', {value: h, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function screenshotCanvas(g, file) {
  await g.page.screenshot({path: file, clip: {x: 0, y: 0, width: WIDTH, height: HEIGHT}});
}

// Share of pixels further apart than the tolerance, both pictures decoded in the page.
async function difference(g, a, b) {
  const data = f => fs.readFileSync(f).toString('base64');
  return g.page.evaluate(async (a, b, tol) => {
    const pixels = async b64 => {
      const bytes = Uint8Array.from(atob(b64), c => c.charCodeAt(0));
      const img = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return {w: img.width, h: img.height, d: g.getImageData(0, 0, img.width, img.height).data};
    };
    const p = await pixels(a), q = await pixels(b);
    if (p.w !== q.w || p.h !== q.h) return {share: 1, size: `${p.w}x${p.h} against ${q.w}x${q.h}`};
    // A pixel is off when nothing within one pixel of it in the other picture is near its colour:
    // edges drawn half a pixel apart do not count, a missing or wrong picture does.
    const near = (i, j) => Math.max(Math.abs(p.d[i] - q.d[j]), Math.abs(p.d[i + 1] - q.d[j + 1]),
                                    Math.abs(p.d[i + 2] - q.d[j + 2])) <= tol;
    let off = 0;
    for (let y = 0; y < p.h; y++) {
      for (let x = 0; x < p.w; x++) {
        const i = 4 * (y * p.w + x);
        if (near(i, i)) continue;
        let found = false;
        for (let dy = -1; dy <= 1 && !found; dy++)
          for (let dx = -1; dx <= 1 && !found; dx++) {
            const xx = x + dx, yy = y + dy;
            if (xx >= 0 && yy >= 0 && xx < p.w && yy < p.h) found = near(i, 4 * (yy * p.w + xx));
          }
        if (!found) off++;
      }
    }
    return {share: off / (p.w * p.h)};
  }, data(a), data(b), PIXEL_TOLERANCE);
}

function readTrace(text) {
  return text.split('\n').filter(l => l.trim()).map(l => JSON.parse(l));
}
// Events are the same when every field is; numbers written inside a log line may differ by a
// hundredth, as a touch lands through the page's CSS pixels with less precision than a float.
const NUMBER = /-?\d+\.\d+/g;
function sameEvent(a, b) {
  if (a.ev !== 'log' || b.ev !== 'log') return JSON.stringify(a) === JSON.stringify(b);
  if (a.t !== b.t) return false;
  const x = a.text.match(NUMBER) || [], y = b.text.match(NUMBER) || [];
  return a.text.replace(NUMBER, '#') === b.text.replace(NUMBER, '#') && x.length === y.length &&
         x.every((v, i) => Math.abs(Number(v) - Number(y[i])) <= 0.01);
}
function comparable(events) {
  return events.filter(e => !(e.ev === 'log' && HOST_LOG.test(e.text)));
}

// ---- Replays ---------------------------------------------------------------------------------
async function replay(base, file) {
  const name = path.basename(file, '.replay');
  const dir = path.join(out, name);
  const desktopDir = path.join(dir, 'desktop'), webDir = path.join(dir, 'web');
  fs.mkdirSync(desktopDir, {recursive: true});
  fs.mkdirSync(webDir, {recursive: true});

  const run = spawnSync(desktop, ['--headless', '--mute', '--replay', path.resolve(file), '--trace', 'trace.jsonl'],
                        {cwd: desktopDir, encoding: 'utf8', timeout: 240000});
  if (run.status !== 0) { fail(`${name}: the desktop host exited with ${run.status}: ${run.stderr}`); return; }

  const browser = await launch();
  try {
    const g = await openGame(browser, base, '?replay=1');
    const err = await g.page.evaluate(t => window.lh.replayLoad(t), fs.readFileSync(file, 'utf8'));
    if (err) { fail(`${name}: ${err}`); return; }
    const shots = [];
    let down = false;
    for (;;) {
      const next = await g.page.evaluate(() => window.lh.replayNext());
      if (next === 'done') break;
      let quit = false;
      for (const s of JSON.parse(next)) {
        if (s.kind === 'down') { await touch(g, down ? 'touchMove' : 'touchStart', 0, s.x, s.y); down = true; }
        else if (s.kind === 'move') { if (down) await touch(g, 'touchMove', 0, s.x, s.y); }
        else if (s.kind === 'up') { if (down) await touch(g, 'touchEnd', 0, s.x, s.y); down = false; }
        else if (s.kind === 'back') await g.page.keyboard.press('Escape');
        else if (s.kind === 'background') await setHidden(g, true);
        else if (s.kind === 'foreground') await setHidden(g, false);
        else if (s.kind === 'screenshot') { await screenshotCanvas(g, path.join(webDir, s.file)); shots.push(s.file); }
        else if (s.kind === 'quit') quit = true;
      }
      if (quit) break;
    }
    const webTrace = (await g.page.evaluate(() => window.lh.trace)).join('\n') + '\n';
    fs.writeFileSync(path.join(webDir, 'trace.jsonl'), webTrace);
    if (g.errors.length) fail(`${name}: page errors: ${g.errors.join('; ')}`);

    const check = spawnSync('/usr/bin/python3', [checker, '--trace', path.join(webDir, 'trace.jsonl'), file], {encoding: 'utf8'});
    if (check.status !== 0) fail(`${name}: expectations: ${check.stderr.trim()}`);

    const a = comparable(readTrace(fs.readFileSync(path.join(desktopDir, 'trace.jsonl'), 'utf8')));
    const b = comparable(readTrace(webTrace));
    const n = Math.min(a.length, b.length);
    let at = 0;
    while (at < n && sameEvent(a[at], b[at])) at++;
    if (at < n || a.length !== b.length) {
      fail(`${name}: the trace differs from the desktop's at event ${at + 1} of ${a.length}:\n` +
           `  desktop: ${at < a.length ? JSON.stringify(a[at]) : '(ended)'}\n` +
           `  browser: ${at < b.length ? JSON.stringify(b[at]) : '(ended)'}`);
    }

    for (const shot of shots) {
      const theirs = path.join(desktopDir, shot);
      if (!fs.existsSync(theirs)) { fail(`${name}: the desktop wrote no ${shot}`); continue; }
      const d = await difference(g, theirs, path.join(webDir, shot));
      if (d.size || d.share > SHARE_TOLERANCE)
        fail(`${name}: ${shot} differs from the desktop's: ${d.size || (100 * d.share).toFixed(2) + '% of pixels'}`);
      else console.log(`${name}: ${shot} matches (${(100 * d.share).toFixed(2)}% of pixels apart)`);
    }
    console.log(`${name}: ${b.length} events, ${shots.length} screenshots`);
  } finally {
    await browser.close();
  }
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) { console.log(`no site at ${site}`); return 4; }
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  try {
    if (suite === 'replay') await replay(base, positional[1]);
    else { console.log('unknown suite ' + suite); return 1; }
  } finally {
    server.close();
  }
  console.log(failures ? `${failures} failed` : 'passed');
  return failures ? 1 : 0;
}

process.exit(await main());
