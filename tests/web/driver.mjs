// What the browser suites and the web benchmark share: Debian's chromium headless on
// SwiftShader through puppeteer-core (it downloads no browser), the game page, real touch and
// key events over the DevTools protocol, and a replay played step by step.
import puppeteer from 'puppeteer-core';

export const WIDTH = 960, HEIGHT = 640;       // the desktop host's default frame

export async function launch() {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
           '--autoplay-policy=document-user-activation-required', '--disable-background-timer-throttling',
           '--disable-renderer-backgrounding', `--window-size=${WIDTH},${HEIGHT}`],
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
  for (const end = Date.now() + timeoutMs; ;) {
    if (await evaluate(g, expression)) return;
    if (Date.now() > end) throw new Error('waited in vain for ' + expression);
    await new Promise(r => setTimeout(r, 50));
  }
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
