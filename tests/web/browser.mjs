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
//   node browser.mjs audio         audio starts on the first touch, not before; a stop, a pause
//                                  and a volume change fade rather than cut
//   node browser.mjs offline       a broken transfer is tried again; the title starts with all
//                                  its pictures; a second visit without network (the server
//                                  gone) plays, with config.json's defaults; no request to
//                                  another origin
//   node browser.mjs monkey [SEED] the desktop's monkey in the page for --seconds (20) of frames
//   node browser.mjs parents       the parents' layer on the page's own loop at a phone's and a
//                                  tablet's size, by real touches and no automation gesture: a
//                                  damaged stored value, the gate, the panel, the cap, the choice
//                                  kept over a reload, full screen, the rest screen and a reload
//                                  during it; --pictures DIR keeps the panel's and the rest
//                                  screen's pictures
//   node browser.mjs config        the site's config.json: missing, broken, and its defaults under
//                                  the stored settings with a locked key the panel cannot change
// A replay's "#settings KEY=VALUE ..." lines are stored on both hosts before they start; a
// "#web-picture FILE" screenshot is the page's own (its panel has no Quit and no lock) and is
// kept, not compared.
// Options: --site DIR (build-web/site), --desktop EXE, --out DIR, --checker check_replay.py
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {HEIGHT, WIDTH, evaluate, launch, openGame, openQuiet, playReplay, probe, runOnSite, screenshotCanvas, setHidden, touch, until, waitProbe} from './driver.mjs';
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
  // The script's "#settings KEY=VALUE" lines are stored before either host starts: in the
  // desktop's settings file (its config folder is the run's own) and in the page's storage.
  const stored = storedSettings(fs.readFileSync(file, 'utf8'));
  const config = path.join(desktopDir, 'config');
  fs.rmSync(config, {recursive: true, force: true});
  fs.mkdirSync(path.join(config, 'little-hooves'), {recursive: true});
  if (Object.keys(stored).length)
    fs.writeFileSync(path.join(config, 'little-hooves/settings.ini'), Object.entries(stored).map(([k, v]) => `${k}=${v}\n`).join(''));
  const run = spawnSync(desktop, ['--headless', '--mute', '--size', size.join('x'), '--replay', path.resolve(file), '--trace', 'trace.jsonl'],
                        {cwd: desktopDir, encoding: 'utf8', timeout: 240000, env: {...process.env, XDG_CONFIG_HOME: config}});
  if (run.status !== 0) { fail(`${name}: the desktop host exited with ${run.status}: ${run.stderr}`); return; }

  const browser = await launch();
  try {
    const query = ogg === 'wasm' ? '?replay=1&sound=1&ogg=wasm' : ogg ? '?replay=1&sound=1' : '?replay=1';
    const g = await openGame(browser, base, query, size, async page => {
      if (ogg === 'refused') await refuseOgg(page);
      if (Object.keys(stored).length) await storeSettings(page, stored);
    });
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

    const own = new Set([...fs.readFileSync(file, 'utf8').matchAll(/^#web-picture\s+(\S+)/gm)].map(m => m[1]));
    for (const shot of shots) {
      if (own.has(shot)) { console.log(`${name}: ${shot} is the page's own, kept in ${webDir}`); continue; }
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

function storedSettings(script) {
  const out = {};
  for (const m of script.matchAll(/^#settings\s+(.*)$/gm))
    for (const kv of m[1].trim().split(/\s+/)) { const i = kv.indexOf('='); out[kv.slice(0, i)] = kv.slice(i + 1); }
  return out;
}
// The page's one stored value, put there before its first load (a reload keeps what the page wrote).
async function storeSettings(page, values) {
  await page.evaluateOnNewDocument(json => {
    try { if (localStorage.getItem('little-hooves') === null) localStorage.setItem('little-hooves', json); } catch (e) {}
  }, JSON.stringify(values));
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
// still starts the game, with the defaults of the site's config.json. No request leaves the
// page's origin; the manifest makes it installable.
async function offline() {
  // A copy of the site with a config.json, as a school would host it.
  const copy = fs.mkdtempSync(path.join(out, 'site-'));
  fs.cpSync(site, copy, {recursive: true});
  fs.writeFileSync(path.join(copy, 'config.json'), '{"LoudnessCap": 75}');
  const server = await serve(copy);
  const base = `http://127.0.0.1:${server.address().port}/`;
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
    // The shell, the module, its script, the page's two scripts, config.json and every file
    // under its hash.
    const want = await page.evaluate(async () => new Set((await (await fetch('files.json')).json()).files.map(f => f.hash)).size + 8);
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
    // The page's own emulation leaves the service worker's requests alone: the server goes too.
    await page.setOfflineMode(true);
    server.close();
    server.closeAllConnections();
    await page.reload();
    await page.waitForFunction('window.lh && (window.lh.ready || window.lh.failed)', {timeout: 60000});
    const failed = await page.evaluate(() => window.lh.failed);
    if (failed) fail('offline: the reload without network did not start: ' + failed);
    const cap = await evaluate({cdp: await page.createCDPSession()}, `${STATE}.loudnessPercent`);
    if (cap !== 75) fail(`offline: without network the cap is ${cap} %, not config.json's 75 %`);
    if (foreign.length) fail('offline: requests to other origins: ' + foreign.slice(0, 3).join(' '));
    console.log(`offline: ${cached.count} files cached, started again without the network, config.json kept`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(copy, {recursive: true, force: true});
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
    await fades(g);
  } finally {
    await browser.close();
  }
}

// A held level (wherever it is cut, it steps by all of it) played through the backend's own
// nodes into an offline context, then stopped, paused or silenced 0.3 s in: the rendering
// steps no more than an 8 ms fade does, and ends silent.
async function fades(g) {
  const r = await g.page.evaluate(async () => {
    const a = window.Module.lhAudio, live = a.ctx, rate = 44100, level = 0.7, results = {};
    const cases = {
      stop: (s, bus) => a.halt(s, false),
      pause: (s, bus) => a.halt(s, true),
      volume: (s, bus) => a.ramp(bus.gain, null, 0),
    };
    try {
      for (const [name, end] of Object.entries(cases)) {
        const ctx = new OfflineAudioContext(1, rate * 0.6, rate);
        a.ctx = ctx;
        const buf = ctx.createBuffer(1, rate, rate), d = buf.getChannelData(0), ease = rate / 50;
        for (let i = 0; i < d.length; i++) d[i] = i < ease ? level * 0.5 * (1 - Math.cos(Math.PI * i / ease)) : level;
        a.buffers['held level'] = Promise.resolve(buf);
        const bus = ctx.createGain();
        bus.connect(ctx.destination);
        const s = a.sound('held level', true, bus, true);
        a.start(s);
        await a.buffers['held level'];
        await new Promise(done => setTimeout(done, 0));
        ctx.suspend(0.3).then(() => { end(s, bus); ctx.resume(); });
        const out = (await ctx.startRendering()).getChannelData(0);
        let step = 0, peak = 0;
        for (let i = 1; i < out.length; i++) { step = Math.max(step, Math.abs(out[i] - out[i - 1])); peak = Math.max(peak, Math.abs(out[i])); }
        results[name] = {step, peak, tail: Math.max(...out.subarray(out.length - 4410).map(Math.abs))};
      }
    } finally {
      a.ctx = live;
      delete a.buffers['held level'];
    }
    return {results, faded: 2 * level / (0.005 * rate), level};
  });
  for (const [name, x] of Object.entries(r.results)) {
    if (x.peak < 0.9 * r.level) fail(`audio: the held level was not played before the ${name} (peak ${x.peak})`);
    else if (x.step > r.faded) fail(`audio: a ${name} steps by ${x.step.toFixed(3)}, a fade by at most ${r.faded.toFixed(3)}`);
    else if (x.tail > 1e-4) fail(`audio: after a ${name} the output is not silent (${x.tail})`);
  }
  console.log('audio: a stop, a pause and a volume change fade: ' +
              Object.entries(r.results).map(([n, x]) => `${n} steps ${x.step.toFixed(4)}`).join(', '));
}

// ---- Monkey ----------------------------------------------------------------------------------
// The desktop's monkey (host/common) inside the page: seeded gestures, the back key, lifecycle,
// frame sizes and a lost context through the entry points, the scene checked every frame. No
// page error, no soft assertion or broken invariant, more than one screen seen, and the game
// still running on the page's own loop afterwards.
async function monkey(base, seed, seconds) {
  const browser = await launch();
  try {
    const g = await openGame(browser, base, '?mute=1');
    const report = await g.page.evaluate((s, t) => window.lh.monkey(s, t), seed, seconds);
    const clock = await g.page.evaluate(() => window.lh.clock());
    await sleep(300);
    const later = await g.page.evaluate(() => window.lh.clock());
    const logs = await g.page.evaluate(() => window.lh.logs);
    if (g.errors.length) fail('monkey: page errors: ' + g.errors.join('; '));
    if (!report.summary) fail('monkey: no report');
    else if (!report.clean) fail('monkey: ' + report.summary.trim().split('\n').slice(-4).join(' | '));
    const asserts = logs.filter(l => l.startsWith('assert:'));
    if (asserts.length) fail('monkey: soft assertions: ' + asserts.slice(0, 3).join(' | '));
    if (!(report.screens && report.screens.length >= 2)) fail('monkey: stayed on one screen: ' + (report.screens || []).join(', '));
    if (!(later > clock)) fail('monkey: the game stopped running');
    if (report.summary) process.stdout.write(report.summary);
  } finally {
    await browser.close();
  }
}

// ---- The parents' layer on a real page --------------------------------------------------------
// Nothing here carries an automation gesture (driver.mjs reads without one): full screen and
// audio see the real touches alone. The page runs on its own clock, so holds last real seconds.
const STORE = 'little-hooves', PLAY_TIME = 'little-hooves-playtime';
const STATE = 'JSON.parse(Module.UTF8ToString(Module._lh_parents_state()))';
const state = g => evaluate(g, STATE);
const onScreen = (g, screen, timeoutMs) => until(g, `${STATE}.screen === '${screen}'`, timeoutMs);
const stored = (g, key = STORE) => evaluate(g, `JSON.parse(localStorage.getItem('${key}'))`);
const restore = (g, key, value) => evaluate(g, `localStorage.setItem('${key}', ${JSON.stringify(JSON.stringify(value))})`);
const logsLike = async (g, re) => (await evaluate(g, 'window.lh.logs')).filter(l => re.test(l));
const events = async (g, ev) => (await evaluate(g, 'window.lh.trace')).map(l => JSON.parse(l)).filter(e => e.ev === ev);
async function tapAt(g, [x, y]) {
  const fingers = new Map();
  await touch(g, fingers, 'touchStart', 0, x, y);
  await touch(g, fingers, 'touchEnd', 0, x, y);
}
// The corner held for the gate's 3 s (real seconds on the page's own loop; `stepped`: frames
// stepped by hand, for a page in replay mode), then the number typed on the keys the trace's
// `opened` event names.
async function openPanel(g, tag, stepped = false) {
  const fingers = new Map();
  const s = await state(g);
  await touch(g, fingers, 'touchStart', 0, ...s.corner);
  if (stepped) await evaluate(g, 'for (let i = 0; i < 190; i++) window.lh.frame(1 / 60)');
  else await sleep(3300);
  await touch(g, fingers, 'touchEnd', 0, ...s.corner);
  await onScreen(g, 'Question');
  const opened = (await events(g, 'host.gate')).filter(e => e.state === 'opened').pop();
  const keys = opened.keys.split(' ');
  for (const digit of opened.answer) await tapAt(g, s.keys[keys.indexOf(digit)]);
  try { await onScreen(g, 'Panel'); }
  catch (e) { fail(`${tag}: the right answer did not open the panel`); return false; }
  return true;
}
async function picture(g, name, pictures) {
  await sleep(300);   // a few frames of the page's own loop
  const file = path.join(out, name);
  await screenshotCanvas(g, file);
  if (pictures) fs.copyFileSync(file, path.join(pictures, name));
}

// Half a hold: its white square covers half the frame's own corner, in the border of a frame
// too wide or too tall for the game's picture too.
async function holdShowsInTheCorner(g, tag) {
  const corner = (await state(g)).corner;
  const before = path.join(out, `web-corner-${tag}-before.png`), during = path.join(out, `web-corner-${tag}-held.png`);
  await screenshotCanvas(g, before);
  const fingers = new Map();
  await touch(g, fingers, 'touchStart', 0, ...corner);
  await sleep(1700);
  await screenshotCanvas(g, during);
  await touch(g, fingers, 'touchEnd', 0, ...corner);
  const data = f => fs.readFileSync(f).toString('base64');
  const share = await g.page.evaluate(async (a, b, side) => {
    const pixels = async b64 => {
      const img = await createImageBitmap(new Blob([Uint8Array.from(atob(b64), c => c.charCodeAt(0))], {type: 'image/png'}));
      const c = new OffscreenCanvas(img.width, img.height).getContext('2d');
      c.drawImage(img, 0, 0);
      return c.getImageData(0, 0, side, side).data;
    };
    const p = await pixels(a), q = await pixels(b);
    let whiter = 0;
    for (let i = 0; i < p.length; i += 4)
      whiter += [0, 1, 2].every(k => q[i + k] - p[i + k] > 0.35 * (255 - p[i + k]) - 2) ? 1 : 0;
    return whiter / (p.length / 4);
  }, data(before), data(during), Math.max(2, Math.floor(corner[0] * 0.8)));
  if (share < 0.9) fail(`parents ${tag}: the hold's square shows in ${(100 * share).toFixed(0)}% of the corner`);
}

async function parentsAt(base, size, pictures) {
  const tag = size.join('x');
  const browser = await launch();
  try {
    // A value cut short, as a full disk or a crash mid-write would leave it, before the first load only.
    const g = await openGame(browser, base, '', size, page => page.evaluateOnNewDocument(key => {
      if (!sessionStorage.getItem('lh-seeded')) { sessionStorage.setItem('lh-seeded', '1'); localStorage.setItem(key, '{"LoudnessCap":"7'); }
    }, STORE));
    const damaged = await logsLike(g, /^settings: localStorage little-hooves: damaged value/);
    if (damaged.length !== 1) fail(`parents ${tag}: the damaged value was reported ${damaged.length} times`);
    const replaced = await stored(g);
    if (!replaced || replaced.LoudnessCap !== '100' || replaced.TimeLimitMinutes !== '0')
      fail(`parents ${tag}: the damaged value was not replaced by the defaults: ${JSON.stringify(replaced)}`);

    // Asked without any touch, as a script could: the browser refuses, and the page says so once.
    await evaluate(g, 'window.lhParents.fullscreen(true)');
    await until(g, `window.lh.logs.some(l => l.startsWith('web: full screen refused'))`, 5000)
      .catch(() => fail(`parents ${tag}: full screen without a touch was not refused`));

    await holdShowsInTheCorner(g, tag);
    if (!await openPanel(g, `parents ${tag}`)) return;
    const s = await state(g);
    await tapAt(g, s.loudness[1]);          // 50 %
    await tapAt(g, s.timeLimit[1]);         // 15 minutes
    await picture(g, `web-parents-panel-${tag}.png`, pictures);
    const kept = await stored(g);
    if (kept.LoudnessCap !== '50' || kept.TimeLimitMinutes !== '15') fail(`parents ${tag}: stored ${JSON.stringify(kept)}`);
    // The cap is the master gain under the game's own volumes, which stay as the game set them.
    // Volumes ramp on the audio clock, so the music's gain is read once it has arrived; a context
    // the browser keeps suspended has no clock, and then only the volumes themselves are compared.
    await until(g, `(a => !a.musicGain || a.ctx.state !== 'running' || a.musicGain.gain.value === a.musicVolume)(Module.lhAudio)`, 2000)
      .catch(() => {});
    const audio = await evaluate(g, `(a => ({ctx: !!a.ctx, running: a.ctx && a.ctx.state === 'running',
      master: a.masterGain && a.masterGain.gain.value, music: a.musicGain && a.musicGain.gain.value,
      musicVolume: a.musicVolume}))(Module.lhAudio)`);
    const musicSet = (await events(g, 'music.volume')).pop();
    if (!audio.ctx || Math.abs(audio.master - 0.5) > 1e-6 || (audio.running && audio.music !== audio.musicVolume) ||
        (musicSet && Math.abs(musicSet.value - audio.musicVolume) > 1e-6))
      fail(`parents ${tag}: audio ${JSON.stringify(audio)} after a 50 % cap (the game's music volume ${musicSet && musicSet.value})`);
    if (!(await events(g, 'audio.cap')).some(e => e.value === 0.5)) fail(`parents ${tag}: no audio.cap 0.5 in the trace`);

    // The page asks for full screen itself on a finger's first lift, so the panel may open over
    // it: its toggle then leaves. Asked from the panel, full screen is asked inside the tap; the
    // browser may refuse, and then the page says so once.
    if (await evaluate(g, '!!document.fullscreenElement')) {
      await tapAt(g, s.fullscreen);
      await until(g, '!document.fullscreenElement', 5000).catch(() => fail(`parents ${tag}: full screen from the first touch not left`));
    }
    const before = (await logsLike(g, /^web: full screen refused/)).length;
    await tapAt(g, (await state(g)).fullscreen);
    await until(g, `!!document.fullscreenElement || window.lh.logs.filter(l => l.startsWith('web: full screen refused')).length > ${before}`, 5000)
      .catch(() => fail(`parents ${tag}: full screen neither entered nor refused`));
    const full = await evaluate(g, '!!document.fullscreenElement');
    const refusals = await logsLike(g, /^web: full screen refused/);
    if (before < 1 || refusals.length !== (full ? before : before + 1)) fail(`parents ${tag}: ${refusals.length} refusals of full screen`);
    console.log(`parents ${tag}: full screen ${full ? 'entered' : 'refused'} on a tap; without one: ${refusals[0]}`);
    if (full) {
      await tapAt(g, (await state(g)).fullscreen);
      await until(g, '!document.fullscreenElement', 5000).catch(() => fail(`parents ${tag}: full screen not left`));
    }
    await tapAt(g, (await state(g)).back);
    await onScreen(g, 'Play')
      .catch(() => fail(`parents ${tag}: Back did not go back to the game`));

    // Kept over a reload: the cap in force from the start, no damage reported this time.
    await g.page.reload();
    await until(g, 'window.lh && (window.lh.ready || window.lh.failed)', 60000);
    const again = await state(g);
    const level = await evaluate(g, 'Module.lhAudio.masterLevel');
    if (again.loudnessPercent !== 50 || again.timeLimitMinutes !== 15 || level !== 0.5)
      fail(`parents ${tag}: after a reload ${JSON.stringify({loudness: again.loudnessPercent, minutes: again.timeLimitMinutes, level})}`);
    if ((await logsLike(g, /damaged/)).length) fail(`parents ${tag}: damage reported after a good value was written`);
    // A parent with a keyboard: Ctrl+Alt+P asks the question, Escape closes it.
    await g.page.keyboard.down('Control');
    await g.page.keyboard.down('Alt');
    await g.page.keyboard.press('KeyP');
    await g.page.keyboard.up('Alt');
    await g.page.keyboard.up('Control');
    await onScreen(g, 'Question')
      .catch(() => fail(`parents ${tag}: Ctrl+Alt+P asked no question`));
    await g.page.keyboard.press('Escape');
    await onScreen(g, 'Play')
      .catch(() => fail(`parents ${tag}: Escape did not close the question`));

    // The rest screen: a 3 s limit stored, a touch (which unlocks the audio), the rest, its tune.
    await evaluate(g, `(() => { const v = JSON.parse(localStorage.getItem('${STORE}')); v.TimeLimitMinutes = '0.05';
                              localStorage.setItem('${STORE}', JSON.stringify(v)); })()`);
    await g.page.reload();
    await until(g, 'window.lh && (window.lh.ready || window.lh.failed)', 60000);
    await tapAt(g, [size[0] * 0.9, size[1] * 0.1]);
    await onScreen(g, 'Rest', 15000)
      .catch(() => fail(`parents ${tag}: no rest screen after the play time`));
    await picture(g, `web-rest-screen-${tag}.png`, pictures);
    const tune = await evaluate(g, 'Module.lhAudio.host ? Module.lhAudio.host.file : null');
    if (tune !== 'host_rest.ogg') fail(`parents ${tag}: the rest tune was not played (${tune})`);
    if (!(await events(g, 'host.timeLimit')).some(e => e.state === 'reached')) fail(`parents ${tag}: no host.timeLimit reached`);
    if (g.errors.length) fail(`parents ${tag}: page errors: ${g.errors.join('; ')}`);
    await restOverReloads(g, tag);
    console.log(`parents ${tag}: gate, panel, cap, reload and rest, the rest over a reload`);
  } finally {
    await browser.close();
  }
}
// A rest is no way out of by reloading: the play-time state is kept beside the settings, with
// the rest's start on the browser's own clock. A rest as long as the limit ends by itself.
async function restOverReloads(g, tag) {
  const kept = await stored(g, PLAY_TIME);
  const now = await evaluate(g, 'Date.now() / 1000');
  if (!kept || !(Math.abs(Number(kept.RestingSince) - now) < 60))
    fail(`parents ${tag}: at rest the play time kept is ${JSON.stringify(kept)} (now ${now})`);
  // A minute's limit, so that the rest outlasts the reload.
  await restore(g, STORE, {...await stored(g), TimeLimitMinutes: '1'});
  const reload = async () => {
    await g.page.reload();
    await until(g, 'window.lh && (window.lh.ready || window.lh.failed)', 60000);
  };
  await reload();
  if ((await state(g)).screen !== 'Rest' || !(await events(g, 'host.timeLimit')).some(e => e.state === 'resting'))
    fail(`parents ${tag}: after a reload in the rest: ${(await state(g)).screen}`);
  if (!await openPanel(g, `parents ${tag}`)) return;
  await tapAt(g, (await state(g)).back);
  await onScreen(g, 'Play').catch(() => fail(`parents ${tag}: the panel's Back did not end the rest`));
  const ended = await stored(g, PLAY_TIME);
  if (!ended || ended.RestingSince !== '0') fail(`parents ${tag}: after the rest the play time kept is ${JSON.stringify(ended)}`);
  // A rest that began a minute and more ago on the wall clock is over at the next load. Stored
  // as the next load begins: the page keeps its own state on the way out.
  await g.page.evaluateOnNewDocument((key, value) => {
    if (!sessionStorage.getItem('lh-aged')) { sessionStorage.setItem('lh-aged', '1'); localStorage.setItem(key, value); }
  }, PLAY_TIME, JSON.stringify({...ended, RestingSince: String(Math.round(Date.now() / 1000) - 61)}));
  await reload();
  if ((await state(g)).screen !== 'Play' || (await events(g, 'host.timeLimit')).length)
    fail(`parents ${tag}: a rest a minute old came back after a reload: ${(await state(g)).screen}`);
}
async function parents(base) {
  const pictures = opt('pictures');
  if (pictures) fs.mkdirSync(pictures, {recursive: true});
  for (const size of [[844, 390], [1024, 768]]) await parentsAt(base, size, pictures);
}

// The site's config.json, answered by the test instead of the server; replay mode keeps the
// service worker out of the way, and nothing here needs a frame.
async function config(base) {
  const cases = [
    {name: 'missing', body: null, want: {loudnessPercent: 50, timeLimitMinutes: 15}, lines: 0},
    {name: 'broken', body: '{"LoudnessCap": 25,', want: {loudnessPercent: 50, timeLimitMinutes: 15}, lines: 1},
    {name: 'a bad value', body: '{"LoudnessCap": {"of": 25}}', want: {loudnessPercent: 50, timeLimitMinutes: 15}, lines: 1},
    // The user's time limit wins; the locked cap is the site's whatever the user stored, and
    // the panel cannot change it.
    {name: 'defaults', body: '{"LoudnessCap": 25, "TimeLimitMinutes": 30, "HideCursor": true, "Locked": ["LoudnessCap"]}',
     want: {loudnessPercent: 25, timeLimitMinutes: 15}, lines: 0, panel: true},
    {name: 'a name it cannot lock', body: '{"LoudnessCap": 25, "Locked": ["LoudnessCap", "LanguageTag"]}',
     want: {loudnessPercent: 25, timeLimitMinutes: 15}, lines: 1},
    {name: 'locked as a comma list', body: '{"LoudnessCap": "25", "TimeLimitMinutes": 30, "Locked": " LoudnessCap ,TimeLimitMinutes,"}',
     want: {loudnessPercent: 25, timeLimitMinutes: 30}, lines: 0},
    {name: 'defaults alone', body: '{"TimeLimitMinutes": 30}', want: {loudnessPercent: 50, timeLimitMinutes: 30}, lines: 0,
     user: {LoudnessCap: '50'}},
  ];
  const browser = await launch();
  try {
    for (const c of cases) {
      const context = await (browser.createBrowserContext ? browser.createBrowserContext() : browser.createIncognitoBrowserContext());
      const g = await openGame(context, base, '?replay=1', [WIDTH, HEIGHT], async page => {
        await storeSettings(page, c.user || {LoudnessCap: '50', TimeLimitMinutes: '15'});
        await page.setRequestInterception(true);
        page.on('request', r => {
          if (!r.url().endsWith('/config.json')) return r.continue();
          if (c.body === null) return r.respond({status: 404, body: 'none'});
          r.respond({status: 200, contentType: 'application/json', body: c.body});
        });
      });
      const s = await state(g);
      const lines = await logsLike(g, /^settings: config\.json/);
      if (s.loudnessPercent !== c.want.loudnessPercent || s.timeLimitMinutes !== c.want.timeLimitMinutes)
        fail(`config ${c.name}: ${s.loudnessPercent} % and ${s.timeLimitMinutes} min, not ${JSON.stringify(c.want)}`);
      if (lines.length !== c.lines) fail(`config ${c.name}: ${lines.length} log lines: ${lines.join(' | ')}`);
      if (c.panel) await lockedInThePanel(g, c.name);
      if (g.errors.length) fail(`config ${c.name}: page errors: ${g.errors.join('; ')}`);
      console.log(`config ${c.name}: ${s.loudnessPercent} %, ${s.timeLimitMinutes} min${lines.length ? ', ' + lines[0] : ''}`);
      await context.close();
    }
  } finally {
    await browser.close();
  }
}

// The panel shows the locked cap dimmed and ignores a tap on it; what is not locked still
// changes, and the stored settings get no copy of the site's locked value.
async function lockedInThePanel(g, name) {
  const s = await state(g);
  if (JSON.stringify(s.locked) !== '["LoudnessCap"]') fail(`config ${name}: locked ${JSON.stringify(s.locked)}`);
  if (!await openPanel(g, 'config ' + name, true)) return;
  await tapAt(g, s.loudness[3]);          // 100 %
  await tapAt(g, s.timeLimit[2]);         // 30 minutes
  await evaluate(g, 'window.lh.setFrameDrawing(true); for (let i = 0; i < 2; i++) window.lh.frame(1 / 60)');
  await screenshotCanvas(g, path.join(out, 'config-locked-panel.png'));
  const after = await state(g), kept = await stored(g);
  const ignored = (await events(g, 'host.panel')).filter(e => e.ignored === 'LoudnessCap');
  if (after.loudnessPercent !== 25 || ignored.length !== 1 || (await events(g, 'audio.cap')).some(e => e.value === 1))
    fail(`config ${name}: the locked cap changed from the panel: ${after.loudnessPercent} %, ${ignored.length} ignored`);
  if (after.timeLimitMinutes !== 30 || kept.TimeLimitMinutes !== '30' || 'LoudnessCap' in kept)
    fail(`config ${name}: after the panel ${after.timeLimitMinutes} min, stored ${JSON.stringify(kept)}`);
}

process.exit(await runOnSite(site, async base => {
  if (suite === 'replay') await replay(base, positional[1]);
  else if (suite === 'context') await context(base);
  else if (suite === 'audio') await audio(base);
  else if (suite === 'offline') await offline();
  else if (suite === 'parents') await parents(base);
  else if (suite === 'config') await config(base);
  else if (suite === 'monkey') await monkey(base, Number(positional[1] || 1), Number(opt('seconds', 20)));
  else return false;
}, () => failures));
