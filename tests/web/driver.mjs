// What the browser suites and the web benchmark share: Debian's chromium headless on
// SwiftShader through puppeteer-core (it downloads no browser), the game page, real touch and
// key events over the DevTools protocol, and a replay played step by step.
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {serve} from '../../host/web/serve.mjs';

export const WIDTH = 960, HEIGHT = 640;       // the desktop host's default frame

// `args`: more command-line flags (a profile that outlives the browser, for the benchmark).
export async function launch(args = []) {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
           '--autoplay-policy=document-user-activation-required', '--disable-background-timer-throttling',
           '--disable-renderer-backgrounding', `--window-size=${WIDTH},${HEIGHT}`, ...args],
  });
}

// `prepare(page)`, when given, runs before the page loads (to stand in for another browser).
export async function openGame(browser, base, query, size = [WIDTH, HEIGHT], prepare = null) {
  const page = await browser.newPage();
  await page.setViewport({width: size[0], height: size[1], deviceScaleFactor: 1, hasTouch: true});
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  if (prepare) await prepare(page);
  await page.goto(base + query);
  const cdp = await page.createCDPSession();
  const g = {page, cdp, errors, other: null, size};
  await until(g, 'window.lh && (window.lh.ready || window.lh.failed)', 60000);
  const failed = await evaluate(g, 'window.lh.failed');
  if (failed) throw new Error('the page did not start: ' + failed);
  return g;
}

// An expression's value, read without the user gesture puppeteer's own evaluate carries: what
// depends on the user's activation (audio, full screen) sees the real touches alone.
export async function evaluate(g, expression) {
  const r = await g.cdp.send('Runtime.evaluate', {expression, userGesture: false, returnByValue: true, awaitPromise: true});
  if (r.exceptionDetails) throw new Error(expression + ': ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
  return r.result.value;
}
export async function until(g, expression, timeoutMs = 10000) {
  if (!await waitProbe(g, expression, timeoutMs)) throw new Error('waited in vain for ' + expression);
}

export const probe = evaluate;
// An expression's value once it is true (or its last value after `timeout`).
export async function waitProbe(g, expression, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    // A page on its way (a reload) has no context to evaluate in for a moment.
    const v = await probe(g, expression).catch(e => (Date.now() > end ? Promise.reject(e) : false));
    if (v) return v;
    if (Date.now() > end) return v;
    await new Promise(r => setTimeout(r, 40));
  }
}

// The game page on a phone or tablet (touch screen, mobile viewport), loaded and waited for
// with probes only: nothing but the test's own touches can give it a gesture. `until` is what
// the page must reach first ('started': the title is up; 'ready': everything has arrived).
export async function openQuiet(browser, base, query, size, {until = 'ready', dpr = 2, prepare = null, timeout = 60000} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width: size[0], height: size[1], deviceScaleFactor: dpr, isMobile: true, hasTouch: true});
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  if (prepare) await prepare(page);
  const cdp = await page.createCDPSession();
  const g = {page, cdp, errors, other: null, size};
  await page.goto(base + query);
  const state = await waitProbe(g, `window.lh && (window.lh.failed || window.lh.${until} && '${until}')`, timeout);
  if (state !== until) throw new Error('the page did not start: ' + state);
  return g;
}

// The fingers on the glass: each touch event carries every finger still down, as a screen's do.
// Points are frame pixels, put through the page's own mapping to CSS pixels.
export async function touch(g, fingers, type, finger, x, y) {
  if (type !== 'touchEnd' && type !== 'touchCancel') {
    const [cx, cy] = await evaluate(g, `window.lh.toClient(${x}, ${y})`);
    fingers.set(finger, {x: cx, y: cy, id: finger});
  } else {
    fingers.delete(finger);
  }
  await g.cdp.send('Input.dispatchTouchEvent', {type, touchPoints: [...fingers.values()]});
}

// Hides the page for real: another tab comes to the front, as when a child switches apps.
export async function setHidden(g, hidden) {
  if (hidden) {
    g.other = g.other || await g.page.browser().newPage();
    await g.other.bringToFront();
  } else {
    await g.page.bringToFront();
  }
  await g.page.waitForFunction(h => document.hidden === h, {timeout: 10000}, hidden);
}

export async function screenshotCanvas(g, file) {
  await g.page.screenshot({path: file, clip: {x: 0, y: 0, width: g.size[0], height: g.size[1]}});
}

// Plays a loaded replay to its end: touches, keys and hides for real, screenshots into `dir`
// (null: none taken). Answers the screenshots' file names.
export async function playReplay(g, dir) {
  const shots = [];
  const fingers = new Map();
  for (;;) {
    const next = await g.page.evaluate(() => window.lh.replayNext());
    if (next === 'done') break;
    let quit = false;
    for (const s of JSON.parse(next)) {
      const on = fingers.has(s.finger);
      if (s.kind === 'down') await touch(g, fingers, on ? 'touchMove' : 'touchStart', s.finger, s.x, s.y);
      else if (s.kind === 'move') { if (on) await touch(g, fingers, 'touchMove', s.finger, s.x, s.y); }
      else if (s.kind === 'up') { if (on) await touch(g, fingers, 'touchEnd', s.finger, s.x, s.y); }
      else if (s.kind === 'cancel') { if (on) await touch(g, fingers, 'touchCancel', s.finger, s.x, s.y); }
      else if (s.kind === 'back') await g.page.keyboard.press('Escape');
      else if (s.kind === 'background') await setHidden(g, true);
      else if (s.kind === 'foreground') await setHidden(g, false);
      else if (s.kind === 'screenshot') { if (dir) { await screenshotCanvas(g, `${dir}/${s.file}`); shots.push(s.file); } }
      else if (s.kind === 'quit') quit = true;
    }
    if (quit) break;
  }
  return shots;
}

// A suite runner's main: the site served on loopback, `body(base)` run (false: an unknown
// suite), the outcome printed; answers the exit code.
export async function runOnSite(site, body, failures) {
  if (!fs.existsSync(path.join(site, 'index.html'))) { console.log(`no site at ${site}`); return 4; }
  const server = await serve(site);
  try {
    if (await body(`http://127.0.0.1:${server.address().port}/`) === false) { console.log('unknown suite'); return 1; }
  } finally {
    server.close();
  }
  console.log(failures() ? `${failures()} failed` : 'passed');
  return failures() ? 1 : 0;
}
