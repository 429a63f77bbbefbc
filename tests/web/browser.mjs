// Browser suites: the built site in Debian's chromium, headless on SwiftShader, driven by
// puppeteer-core (it downloads no browser). Input goes in as real touch and key events over the
// DevTools protocol.
//
//   node browser.mjs replay FILE [--size WxH]
//                                  the script by touch; its "#>" lines hold; the trace equals the
//                                  desktop host's (events and times; host log lines aside); each
//                                  screenshot matches the desktop's within a tolerance
//                                  (tests/web/replays/lifecycle.replay: the page hidden for
//                                  real and shown again is background and foreground)
//   node browser.mjs replay FILE --ogg wasm
//                                  the same with the sounds played and every Ogg Vorbis file decoded
//                                  by the module's libvorbisfile (as for a browser that cannot):
//                                  the trace still equals the desktop's, and each buffer's channels
//                                  and length match the browser's own decoder's
//   node browser.mjs replay FILE --ogg refused
//                                  the same where the browser's decoder refuses Ogg Vorbis: the
//                                  page says so once and falls back by itself
//   node browser.mjs context       a lost WebGL context is restored and the game draws again
//   node browser.mjs audio         audio starts on the first touch, not before
//   node browser.mjs offline       a broken transfer is tried again; the title starts with all
//                                  its pictures; a second visit
//                                  without network plays; no request to another origin
//   node browser.mjs monkey [SEED] random touches, drags, back keys and hides for a while
// Options: --site DIR (build-web/site), --desktop EXE, --out DIR, --checker check_replay.py
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {HEIGHT, WIDTH, launch, openGame, openQuiet, playReplay, probe, runOnSite, screenshotCanvas, setHidden, touch, waitProbe} from './driver.mjs';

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

// Screens may differ where edges are smoothed: a pixel counts as different past this channel
// distance from every pixel around it, and a screenshot fails when more than this share of its
// pixels differ.
const PIXEL_TOLERANCE = 40, SHARE_TOLERANCE = 0.01;
// Log lines that say how a host is set up, not what the game did.
const HOST_LOG = /^(render|audio|fonts|web|assets|settings): /;

let failures = 0;
function fail(message) { failures++; console.log('FAIL ' + message); }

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
  // --ogg wasm: the module decodes from the start; --ogg refused: the browser's decoder refuses
  // Ogg Vorbis (as some Safari versions do) and the page has to notice.
  const ogg = opt('ogg');
  const name = path.basename(file, '.replay') + (opt('size') ? '_' + opt('size') : '') + (ogg ? '_ogg_' + ogg : '');
  const dir = path.join(out, name);
  const desktopDir = path.join(dir, 'desktop'), webDir = path.join(dir, 'web');
  fs.mkdirSync(desktopDir, {recursive: true});
  fs.mkdirSync(webDir, {recursive: true});

  const size = (opt('size', `${WIDTH}x${HEIGHT}`)).split('x').map(Number);
  const run = spawnSync(desktop, ['--headless', '--mute', '--size', size.join('x'), '--replay', path.resolve(file), '--trace', 'trace.jsonl'],
                        {cwd: desktopDir, encoding: 'utf8', timeout: 240000});
  if (run.status !== 0) { fail(`${name}: the desktop host exited with ${run.status}: ${run.stderr}`); return; }

  const browser = await launch();
  try {
    const query = ogg === 'wasm' ? '?replay=1&sound=1&ogg=wasm' : ogg ? '?replay=1&sound=1' : '?replay=1';
    const g = await openGame(browser, base, query, size, ogg === 'refused' ? refuseOgg : null);
    const err = await g.page.evaluate(t => window.lh.replayLoad(t), fs.readFileSync(file, 'utf8'));
    if (err) { fail(`${name}: ${err}`); return; }
    const shots = await playReplay(g, webDir);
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
    if (ogg) await compareDecoders(g, name);
    if (ogg === 'refused') {
      const said = (await g.page.evaluate(() => window.lh.logs)).filter(l => /cannot decode .*decoded in wasm/.test(l));
      if (said.length !== 1) fail(`${name}: the fallback was announced ${said.length} times, not once`);
      // A file the module cannot read: one line naming it, and the effect is over at once.
      const broken = await g.page.evaluate(async () => {
        const a = window.Module.lhAudio;
        window.Module.FS.writeFile('/assets/broken.ogg', new TextEncoder().encode('OggS but nothing more'));
        const s = a.sound('broken.ogg', false, a.effectGain, true);
        a.start(s);
        await a.buffers['broken.ogg'];
        await new Promise(r => setTimeout(r, 0));
        return {stopped: s.stopped, lines: window.lh.logs.filter(l => l.includes('broken.ogg'))};
      });
      if (!broken.stopped || broken.lines.length !== 1 || !/cannot play broken\.ogg \(not a readable/.test(broken.lines[0]))
        fail(`${name}: an unreadable file: ${JSON.stringify(broken)}`);
    }
    console.log(`${name}: ${b.length} events, ${shots.length} screenshots`);
  } finally {
    await browser.close();
  }
}

// Every sound the run played was decoded by the module; the browser's decoder, given the same
// bytes, finds the same channels, about the same loudness and (at the file's rate) the same
// length. Not to the sample: Chromium's decoder trims up to half a Vorbis block off the edges,
// where libvorbisfile keeps the length the stream's granule positions give, which is what the
// desktop plays and times effects by.
const EDGE_FRAMES = 1024, LOUDNESS_TOLERANCE = 0.05;
async function refuseOgg(page) {
  await page.evaluateOnNewDocument(() => {
    const P = (window.AudioContext || window.webkitAudioContext).prototype;
    window.lhBrowserDecode = P.decodeAudioData;
    P.decodeAudioData = function (bytes) {
      const b = new Uint8Array(bytes, 0, 4);
      if (String.fromCharCode(...b) === 'OggS') return Promise.reject(new DOMException('Unable to decode audio data', 'EncodingError'));
      return window.lhBrowserDecode.call(this, bytes);
    };
  });
}
async function compareDecoders(g, name) {
  const r = await g.page.evaluate(async () => {
    const a = window.Module.lhAudio;
    if (!a.ctx) return {error: 'audio never started'};
    const rms = b => {
      let sum = 0, n = 0;
      for (let c = 0; c < b.numberOfChannels; c++) for (const v of b.getChannelData(c)) { sum += v * v; n++; }
      return Math.sqrt(sum / Math.max(1, n));
    };
    const rows = [];
    for (const file of Object.keys(a.buffers)) {
      const ours = await a.buffers[file];
      const theirs = await (window.lhBrowserDecode || a.ctx.decodeAudioData).call(a.ctx, window.Module.FS.readFile('/assets/' + file).slice().buffer);
      rows.push({file, decoder: ours && ours.lhDecoder, channels: ours && ours.numberOfChannels,
                 frames: ours && ours.length, loudness: ours && rms(ours),
                 nativeChannels: theirs.numberOfChannels,
                 nativeFrames: ours && theirs.length * ours.sampleRate / theirs.sampleRate, nativeLoudness: rms(theirs)});
    }
    return {rows};
  });
  if (r.error) { fail(`${name}: ${r.error}`); return; }
  if (!r.rows.length) fail(`${name}: no sound was decoded`);
  for (const x of r.rows) {
    const what = `${x.file}: ${x.channels} channels, ${x.frames} frames, loudness ${x.loudness} in wasm against ` +
                 `${x.nativeChannels}, ${x.nativeFrames}, ${x.nativeLoudness} by the browser`;
    if (x.decoder !== 'wasm') fail(`${name}: ${x.file} was not decoded in wasm (${x.decoder})`);
    else if (x.channels !== x.nativeChannels || Math.abs(x.frames - x.nativeFrames) > EDGE_FRAMES ||
             Math.abs(x.loudness - x.nativeLoudness) > LOUDNESS_TOLERANCE * x.nativeLoudness)
      fail(`${name}: ${what}`);
  }
  console.log(`${name}: ${r.rows.length} sounds decoded in wasm, as the browser decodes them`);
}

const sleep = ms => new Promise(r => setTimeout(r, ms));
async function frames(g, n) { await g.page.evaluate(n => { for (let i = 0; i < n; i++) window.lh.frame(1 / 60); }, n); }
function scenesOf(trace) { return trace.filter(l => l.includes('"scene.replace"')).map(l => JSON.parse(l).scene); }

// ---- A lost WebGL context --------------------------------------------------------------------
// Two loads stepped by hand to the same moment, one losing its context half way: the pictures
// must be the same (every texture remade) and the scene must not have been rebuilt.
async function context(base) {
  const browser = await launch();
  try {
    const a = await openGame(browser, base, '?replay=1');
    await frames(a, 120);
    await screenshotCanvas(a, path.join(out, 'context_kept.png'));
    const b = await openGame(browser, base, '?replay=1');
    await frames(b, 60);
    await b.page.evaluate(() => {
      window.lhLose = document.getElementById('game').getContext('webgl2') ? document.getElementById('game').getContext('webgl2').getExtension('WEBGL_lose_context')
                                                                            : document.getElementById('game').getContext('webgl').getExtension('WEBGL_lose_context');
      window.lhLose.loseContext();
    });
    await b.page.waitForFunction(() => window.lh.logs.includes('web: WebGL context lost'), {timeout: 10000});
    const before = scenesOf(await b.page.evaluate(() => window.lh.trace)).length;
    await b.page.evaluate(() => window.lhLose.restoreContext());
    await b.page.waitForFunction(() => window.lh.logs.some(l => l.startsWith('web: WebGL context')
                                                            && !l.endsWith('lost')), {timeout: 10000});
    const logs = await b.page.evaluate(() => window.lh.logs);
    if (!logs.includes('web: WebGL context restored')) fail('context: not restored: ' + logs.slice(-3).join(' | '));
    await frames(b, 60);
    await screenshotCanvas(b, path.join(out, 'context_restored.png'));
    const after = scenesOf(await b.page.evaluate(() => window.lh.trace)).length;
    if (after !== before) fail(`context: the scene was rebuilt (${after - before} scene changes)`);
    const d = await difference(b, path.join(out, 'context_kept.png'), path.join(out, 'context_restored.png'));
    if (d.share > SHARE_TOLERANCE) fail(`context: after the restore ${(100 * d.share).toFixed(2)}% of pixels differ`);
    for (const g of [a, b]) if (g.errors.length) fail('context: page errors: ' + g.errors.join('; '));
    console.log(`context: restored, ${(100 * d.share).toFixed(2)}% of pixels apart`);
  } finally {
    await browser.close();
  }
}

// ---- Offline and install ---------------------------------------------------------------------
// The first visit installs the service worker and its cache; with the network gone a reload
// still starts the game. No request leaves the page's origin; the manifest makes it installable.
async function offline(base) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, hasTouch: true});
    const foreign = [];
    // The first transfer of the big pack breaks off: the page must try again, not give up.
    let broken = false, intercepting = true;
    // Until then the service worker is bypassed: once it controls the page it answers from the
    // copy it fetched itself, and the broken transfer would depend on which came first.
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    page.on('request', r => {
      if (!r.url().startsWith(base) && !r.url().startsWith('data:')) foreign.push(r.url());
      if (!intercepting) return;
      if (!broken && /\/dressup\.[0-9a-f]+\.pack$/.test(r.url())) { broken = true; r.abort('connectionreset'); }
      else r.continue();
    });
    await page.goto(base);
    await page.waitForFunction('window.lh && window.lh.ready', {timeout: 60000});
    const retried = (await page.evaluate(() => window.lh.logs)).some(l => /dressup\.[0-9a-f]+\.pack broke off/.test(l));
    if (!broken || !retried) fail(`offline: a broken transfer was ${broken ? 'not tried again' : 'never made'}`);
    intercepting = false;
    await page.setRequestInterception(false);
    await page.setBypassServiceWorker(false);
    // The title starts before the rest has loaded: none of its pictures may be missing then.
    const missing = (await page.evaluate(() => window.lh.logs)).filter(l => /cannot (load|read)/.test(l));
    if (missing.length) fail('offline: the title started without ' + missing.join(' | '));
    const cached = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      for (let i = 0; i < 200 && !(reg.active && reg.active.state === 'activated'); i++) await new Promise(r => setTimeout(r, 100));
      const keys = await caches.keys();
      const c = keys.length ? await caches.open(keys[0]) : null;
      return {keys, count: c ? (await c.keys()).length : 0};
    });
    // The shell, the module, its script, the page's script and every file under its hash.
    const want = await page.evaluate(async () => new Set((await (await fetch('files.json')).json()).files.map(f => f.hash)).size + 6);
    if (cached.keys.length !== 1 || cached.count < want) fail(`offline: cache ${JSON.stringify(cached)}`);
    // Each icon is the drawn one at its stated size (not a flat stand-in); a maskable one fills
    // its whole square, as any mask shape may show its corners, and a plain one is a rounded tile.
    const manifest = await page.evaluate(async () => {
      const m = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const icons = await Promise.all(m.icons.map(async i => {
        const r = await fetch(i.src);
        if (!r.ok) return {src: i.src, fault: 'status ' + r.status};
        const bitmap = await createImageBitmap(await r.blob());
        const c = new OffscreenCanvas(bitmap.width, bitmap.height), g = c.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        const px = g.getImageData(0, 0, c.width, c.height).data;
        const colours = new Set();
        for (let k = 0; k < px.length; k += 4) colours.add((px[k] << 24 | px[k + 1] << 16 | px[k + 2] << 8 | px[k + 3]) >>> 0);
        const corner = px[3];
        return {src: i.src, sizes: i.sizes, size: `${bitmap.width}x${bitmap.height}`, purpose: i.purpose || 'any',
                colours: colours.size, corner};
      }));
      // What iOS reads instead: its icon (opaque, it shows transparency as black) and tags.
      const touch = document.querySelector('link[rel=apple-touch-icon]');
      let apple = null;
      if (touch) {
        const bitmap = await createImageBitmap(await (await fetch(touch.href)).blob());
        const c = new OffscreenCanvas(bitmap.width, bitmap.height), g = c.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        apple = {size: `${bitmap.width}x${bitmap.height}`, corner: g.getImageData(0, 0, 1, 1).data[3]};
      }
      const meta = n => (document.querySelector(`meta[name="${n}"]`) || {}).content;
      return {id: m.id, display: m.display, orientation: m.orientation, theme: m.theme_color, icons, apple,
              capable: meta('apple-mobile-web-app-capable'), title: meta('apple-mobile-web-app-title'),
              bar: meta('apple-mobile-web-app-status-bar-style')};
    });
    const badIcon = i => i.fault || i.size !== i.sizes || i.colours < 200 ||
                         (i.purpose === 'maskable' ? i.corner !== 255 : i.corner !== 0);
    const sizes = new Set(manifest.icons.map(i => i.sizes + ' ' + i.purpose));
    if (!manifest.id || !manifest.apple || manifest.apple.corner !== 255 || parseInt(manifest.apple.size) < 180 ||
        manifest.capable !== 'yes' || !manifest.title || !manifest.bar)
      fail('offline: what iOS reads ' + JSON.stringify({...manifest, icons: undefined}));
    if (manifest.display !== 'fullscreen' || manifest.orientation !== 'landscape' || !manifest.theme ||
        !sizes.has('192x192 any') || !sizes.has('512x512 any') || !sizes.has('512x512 maskable') ||
        manifest.icons.some(badIcon))
      fail('offline: manifest ' + JSON.stringify(manifest));
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForFunction('window.lh && (window.lh.ready || window.lh.failed)', {timeout: 60000});
    const failed = await page.evaluate(() => window.lh.failed);
    if (failed) fail('offline: the reload without network did not start: ' + failed);
    if (foreign.length) fail('offline: requests to other origins: ' + foreign.slice(0, 3).join(' '));
    console.log(`offline: ${cached.count} files cached, started again without the network`);
  } finally {
    await browser.close();
  }
}

// ---- Audio unlock ----------------------------------------------------------------------------
// No audio before a gesture (the browser's rule, enforced by the launch flag); the first touch
// starts the context and the title's music. Read by probes that grant no gesture (phone.mjs
// covers phones and tablets, a refusal and Safari's rules).
async function audio(base) {
  const browser = await launch();
  try {
    const g = await openQuiet(browser, base, '', [WIDTH, HEIGHT], {dpr: 1});
    await sleep(500);
    const state = '[window.lh.audioState(), window.lh.audioSources()]';
    const before = await probe(g, state);
    if (before[0] !== 0 || before[1] !== 0) fail(`audio: sound before any touch (state ${before})`);
    // A touch where no button is: the top left corner of the title.
    const fingers = new Map();
    await touch(g, fingers, 'touchStart', 0, 20, 20);
    await touch(g, fingers, 'touchEnd', 0, 20, 20);
    if (!await waitProbe(g, 'window.lh.audioState() === 2 && window.lh.audioSources() > 0'))
      fail('audio: no music after the first touch (state ' + await probe(g, state) + ')');
    if (g.errors.length) fail('audio: page errors: ' + g.errors.join('; '));
    console.log('audio: unlocked on the first touch');
  } finally {
    await browser.close();
  }
}

// ---- Monkey ----------------------------------------------------------------------------------
// Seeded random taps, drags, two-finger touches, back keys and hides on the running page (its
// own clock) for a while; no page error, no soft assertion, more than one screen seen, and the
// game still running at the end.
async function monkey(base, seed, seconds) {
  let state = seed >>> 0 || 1;
  const rand = () => { state ^= state << 13; state >>>= 0; state ^= state >>> 17; state ^= state << 5; state >>>= 0; return state / 4294967296; };
  const browser = await launch();
  try {
    const g = await openGame(browser, base, '?mute=1');
    const fingers = new Map();
    const end = Date.now() + seconds * 1000;
    // Half the taps land near the ways onward (play, next page, the page's picture, back), in
    // reference units, so the run leaves the title; the rest anywhere.
    const ways = [[512, 230], [920, 384], [512, 384], [60, 700], [100, 60]];
    const at = () => {
      if (rand() < 0.5) {
        const [x, y] = ways[Math.floor(rand() * ways.length)];
        return [(x + (rand() - 0.5) * 60) * WIDTH / 1024, HEIGHT - (y + (rand() - 0.5) * 60) * HEIGHT / 768];
      }
      return [rand() * WIDTH, rand() * HEIGHT];
    };
    let events = 0;
    while (Date.now() < end) {
      const r = rand();
      if (r < 0.55) {
        const [x, y] = at();
        await touch(g, fingers, 'touchStart', 0, x, y);
        await touch(g, fingers, 'touchEnd', 0, x, y);
      } else if (r < 0.8) {
        let [x, y] = at();
        await touch(g, fingers, 'touchStart', 0, x, y);
        for (let i = 0; i < 8; i++) { x += (rand() - 0.5) * 80; y += (rand() - 0.5) * 80; await touch(g, fingers, 'touchMove', 0, x, y); await sleep(16); }
        await touch(g, fingers, 'touchEnd', 0, x, y);
      } else if (r < 0.88) {
        const [x, y] = at(), [u, v] = at();
        await touch(g, fingers, 'touchStart', 0, x, y);
        await touch(g, fingers, 'touchStart', 1, u, v);
        await touch(g, fingers, 'touchEnd', 1, u, v);
        await touch(g, fingers, 'touchEnd', 0, x, y);
      } else if (r < 0.92) {
        await g.page.keyboard.press('Escape');
      } else {
        await setHidden(g, true);
        await sleep(100);
        await setHidden(g, false);
      }
      events++;
      await sleep(rand() * 250);
    }
    const clock = await g.page.evaluate(() => window.lh.clock());
    await sleep(300);
    const later = await g.page.evaluate(() => window.lh.clock());
    const logs = await g.page.evaluate(() => window.lh.logs);
    const scenes = new Set(scenesOf(await g.page.evaluate(() => window.lh.trace)));
    if (g.errors.length) fail('monkey: page errors: ' + g.errors.join('; '));
    const asserts = logs.filter(l => l.startsWith('assert:'));
    if (asserts.length) fail('monkey: soft assertions: ' + asserts.slice(0, 3).join(' | '));
    if (scenes.size < 2) fail('monkey: stayed on one screen: ' + [...scenes].join(', '));
    if (!(later > clock)) fail('monkey: the game stopped running');
    console.log(`monkey: seed ${seed}, ${events} gestures, screens ${[...scenes].join(' ')}`);
  } finally {
    await browser.close();
  }
}

process.exit(await runOnSite(site, async base => {
  if (suite === 'replay') await replay(base, positional[1]);
  else if (suite === 'context') await context(base);
  else if (suite === 'audio') await audio(base);
  else if (suite === 'offline') await offline(base);
  else if (suite === 'monkey') await monkey(base, Number(positional[1] || 1), Number(opt('seconds', 20)));
  else return false;
}, () => failures));
