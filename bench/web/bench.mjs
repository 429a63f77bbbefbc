// The web build's figures: sizes (raw, gzip and brotli), time to the title's first frame on loopback
// and over a throttled 10 Mbit/s link (DevTools network emulation, fresh profile, no offline
// copy), frame time per screen and the worst frame of a room's entry (every frame drawn, fixed
// 1/60 s steps through the tour replays), and the wasm heap's peak over the tour.
//
// With --before DIR (a site built from older code) the phone figures come side by side: a first
// visit over a link paced by the server at 9 and 1.6 Mbit/s on a phone held sideways (the title
// drawn, the first touch the game takes, room selection usable, a room playable), the bytes
// the server sent for it, and the bytes an update that changes one sound costs a returning
// visitor; and a room's entry, frame by frame, beside the older site's. --only phone or
// --only entry runs just those.
//
// usage: node bench/web/bench.mjs [--site build-web/site] [--runs 3] [--before DIR] [--only phone|entry]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';
import {spawnSync} from 'node:child_process';
import os from 'node:os';
import {launch, openGame, openQuiet, playReplay, probe, waitProbe} from '../../tests/web/driver.mjs';
import {serve} from '../../host/web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const argv = process.argv.slice(2);
const opt = (n, d) => { const i = argv.indexOf('--' + n); return i >= 0 ? argv[i + 1] : d; };
const site = path.resolve(opt('site', path.join(root, 'build-web/site')));
const runs = Number(opt('runs', 3));
const mb = n => (n / 1e6).toFixed(2) + ' MB';
const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Every file the site serves (a/, one file each, only for updates, counted apart).
function sizes(dir) {
  const gz = b => zlib.gzipSync(b, {level: 9}).length;
  const br = b => zlib.brotliCompressSync(b, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 9}}).length;
  return fs.readdirSync(dir).filter(f => fs.statSync(path.join(dir, f)).isFile()).sort().map(f => {
    const b = fs.readFileSync(path.join(dir, f));
    return [f, b.length, gz(b), br(b)];
  });
}
const siteBytes = dir => sizes(dir).reduce((n, [, raw]) => n + raw, 0);

// Milliseconds from navigation to the title's first frame and to everything loaded.
async function firstFrame(base, throttled) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    page.on('console', m => { if (/cannot|error/i.test(m.text())) console.error('page: ' + m.text()); });
    page.on('error', e => console.error('page crashed: ' + e.message));
    await page.setViewport({width: 960, height: 640});
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
    if (throttled) {
      await cdp.send('Network.emulateNetworkConditions',
                     {offline: false, latency: 20, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8});
    }
    await page.goto(base + '?mute=1');
    await page.waitForFunction('window.lh && (window.lh.ready || window.lh.failed)', {timeout: 120000});
    return await page.evaluate(() => [window.lh.firstFrameMs, window.lh.loadedMs]);
  } finally {
    await browser.close();
  }
}

// mode true: every frame drawn (SwiftShader's time included); 2: the game's own steps only.
async function tour(base, mode = true) {
  const replays = fs.readdirSync(path.join(root, 'tests/replays')).filter(f => f.endsWith('_tour.replay'));
  const screens = {};
  let heapStart = 0, heapPeak = 0;
  for (const name of replays) {
    const browser = await launch();
    try {
      const g = await openGame(browser, base, '?replay=1');
      heapStart = heapStart || await g.page.evaluate(() => window.lh.heapBytes());
      await g.page.evaluate(t => window.lh.replayLoad(t), fs.readFileSync(path.join(root, 'tests/replays', name), 'utf8'));
      await g.page.evaluate(m => window.lh.measure(m), mode);
      await playReplay(g, null);
      const t = await g.page.evaluate(() => window.lh.timings());
      for (const [scene, v] of Object.entries(t)) {
        const s = screens[scene] || (screens[scene] = {frames: 0, sum: 0, worst: 0, entryWorst: 0});
        s.frames += v.frames;
        s.sum += v.mean * v.frames;
        s.worst = Math.max(s.worst, v.worst);
        s.entryWorst = Math.max(s.entryWorst, v.entryWorst);
      }
      heapPeak = Math.max(heapPeak, await g.page.evaluate(() => window.lh.heapBytes()));
    } finally {
      await browser.close();
    }
  }
  return {screens, heapStart, heapPeak};
}


// A room's entry (its set-up step and the fade after it, the first 1.5 s) through the tours: the
// worst frame with every frame drawn, beside the older site's, and the worst of the game's own
// steps (its code, label text, the pictures' sliced decoding; no drawing).
async function entryFigures() {
  const before = opt('before');
  const cols = [];
  for (const [name, dir, mode] of [...(before ? [['before, drawn', path.resolve(before), true]] : []),
                                   ['now, drawn', site, true], ['now, the game\'s steps', site, 2]]) {
    const server = await serve(dir);
    try {
      cols.push([name, (await tour(`http://127.0.0.1:${server.address().port}/`, mode)).screens]);
    } finally {
      server.close();
    }
  }
  console.log('\n## Worst frame of a screen\'s first 1.5 s through the tours (ms, 960 by 640, SwiftShader)\n');
  console.log(`| screen | ${cols.map(([n]) => n).join(' | ')} |\n|---|${cols.map(() => '---|').join('')}`);
  for (const scene of Object.keys(cols[cols.length - 1][1]).sort())
    console.log(`| ${scene} | ${cols.map(([, sc]) => sc[scene] ? sc[scene].entryWorst.toFixed(1) : '-').join(' | ')} |`);
}


// ---- Phone figures ---------------------------------------------------------------------------
const PHONE = [844, 390];
const SCENES = `window.lh.trace.filter(l => l.includes('"scene.replace"')).map(l => JSON.parse(l))`;
// A tap by touch events at CSS pixels (`points`: where this build puts the replays' units at
// this size; the game's fit is the same in both builds, and the older page cannot say).
let points = null;
async function tapAt(g, [cx, cy]) {
  await g.cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: cx, y: cy, id: 0}]});
  await g.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}
async function findPoints() {
  const server = await serve(site);
  const browser = await launch();
  try {
    const g = await openQuiet(browser, `http://127.0.0.1:${server.address().port}/`, '?mute=1', PHONE, {until: 'started'});
    points = {play: await probe(g, 'window.lh.refToClient(512, 230)'), room: await probe(g, 'window.lh.refToClient(512, 384)'),
              next: await probe(g, 'window.lh.refToClient(920, 384)')};
  } finally {
    await browser.close();
    server.close();
  }
}
// Taps (x, y) every 100 ms until the game takes one (its scene change shows in the trace), then
// waits for that scene's fade to end on the game's clock: [ms to the taken tap, ms to usable].
async function tapUntil(g, t0, at, scene, timeout) {
  const end = Date.now() + timeout;
  let taken = 0;
  while (Date.now() < end) {
    if (!taken) await tapAt(g, at);
    const r = await probe(g, `(() => { const s = ${SCENES}.filter(e => e.scene === '${scene}').pop();
                                       return s ? [s.t + s.duration, window.lh.clock()] : null; })()`);
    if (r && !taken) taken = Date.now() - t0;
    if (r && r[1] >= r[0]) return [taken, Date.now() - t0];
    await new Promise(res => setTimeout(res, 100));
  }
  return [taken || NaN, NaN];
}
// The bed room is room selection's first page, the bath its second.
async function firstVisit(dir, rate, room = 'Bed_View') {
  const server = await serve(dir, {rate});
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  try {
    const t0 = Date.now();
    const g = await openQuiet(browser, base, '?mute=1', PHONE, {until: 'firstFrameMs', timeout: 120000});
    const title = Date.now() - t0;
    const [touch, select] = await tapUntil(g, t0, points.play, 'LevelScreen', 120000);
    if (room === 'Bath_View') { await tapAt(g, points.next); await new Promise(r => setTimeout(r, 700)); }
    const [, playable] = await tapUntil(g, t0, points.room, room, 120000);
    await waitProbe(g, 'window.lh.ready', 120000);
    // The service worker's install, and the page's cache writes, before the bytes are counted.
    await probe(g, `navigator.serviceWorker.ready.then(r => new Promise(ok => {
      const w = () => r.active && r.active.state === 'activated' ? ok(1) : setTimeout(w, 100); w(); }))`);
    await new Promise(res => setTimeout(res, 3000));
    return {title, touch, select, room: playable, sent: server.sent};
  } finally {
    await browser.close();
    server.close();
  }
}
// A returning visitor after an update of one sound: the profile of a first visit, then the
// new build served at the same address; the bytes the second visit and its worker cost.
async function update(dir, changed) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lh-profile-'));
  let server = await serve(dir);
  const port = server.address().port, base = `http://127.0.0.1:${port}/`;
  try {
    for (const [site, last] of [[dir, false], [changed, true]]) {
      if (last) { server.close(); server = await serve(site, {port}); }
      const browser = await launch([`--user-data-dir=${profile}`]);
      try {
        const g = await openQuiet(browser, base, '?mute=1', PHONE, {timeout: 120000});
        await probe(g, `navigator.serviceWorker.ready.then(() => 1)`);
        await new Promise(res => setTimeout(res, 6000));
      } finally {
        await browser.close();
      }
    }
    return server.sent;
  } finally {
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}
// The same build with one sound changed: this layout is rebuilt by make_site.py from a copy of
// the assets; the older one (a version over everything) gets the sound's bytes changed in place.
function withOneSoundChanged(dir) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'lh-update-'));
  const list = JSON.parse(fs.readFileSync(path.join(dir, 'files.json'), 'utf8'));
  const sound = list.files.find(f => f.name === 'duck toy.ogg');
  if (list.module) {
    const assets = path.join(out, 'assets');
    fs.cpSync(path.join(root, 'build/assets'), assets, {recursive: true});
    fs.appendFileSync(path.join(assets, sound.name), Buffer.from([0]));
    const r = spawnSync('/usr/bin/python3', [path.join(root, 'host/web/make_site.py'), '--out', path.join(out, 'site'),
      '--src', path.join(root, 'host/web/site'), '--module', path.join(root, 'build-web/host/web'), '--assets', assets,
      '--icons', path.join(root, 'build-web/icons'), '--manifest', path.join(root, 'assets/manifest.txt'),
      '--desktop', path.join(root, 'build/host/desktop/little-hooves')], {encoding: 'utf8'});
    if (r.status !== 0) throw new Error('make_site: ' + r.stderr);
    return path.join(out, 'site');
  }
  fs.cpSync(dir, path.join(out, 'site'), {recursive: true});
  const pack = path.join(out, 'site', sound.pack), bytes = fs.readFileSync(pack);
  bytes[sound.offset + sound.size - 1] ^= 1;
  fs.writeFileSync(pack, bytes);
  const sw = path.join(out, 'site', 'sw.js');
  fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const VERSION = '([^']*)'/, "const VERSION = '$1x'"));
  return path.join(out, 'site');
}
async function phoneFigures() {
  const before = opt('before');
  const sites = before ? [['before', path.resolve(before)], ['now', site]] : [['now', site]];
  const rows = {};
  await findPoints();
  for (const [name, dir] of sites) {
    const fast = [], slow = [], slowBath = [];
    for (let i = 0; i < runs; i++) fast.push(await firstVisit(dir, 9e6 / 8));
    const slowRuns = Math.max(1, Math.min(runs, 2));
    for (let i = 0; i < slowRuns; i++) slow.push(await firstVisit(dir, 1.6e6 / 8));
    for (let i = 0; i < slowRuns; i++) slowBath.push(await firstVisit(dir, 1.6e6 / 8, 'Bath_View'));
    const changed = withOneSoundChanged(dir);
    const upd = await update(dir, changed);
    fs.rmSync(path.dirname(changed), {recursive: true, force: true});
    rows[name] = {fast, slow, slowBath, size: siteBytes(dir), upd};
  }
  const m = (xs, k) => median(xs.map(x => x[k]));
  const s = ms => Number.isFinite(ms) ? (ms / 1000).toFixed(2) + ' s' : 'never';
  console.log(`\n## A phone's first visit (${PHONE.join(' by ')}, paced by the server, median of ${runs} at 9 Mbit/s, of ${Math.max(1, Math.min(runs, 2))} at 1.6)\n`);
  console.log(`| | ${sites.map(([n]) => n).join(' | ')} |\n|---|${sites.map(() => '---|').join('')}`);
  const row = (what, f) => console.log(`| ${what} | ${sites.map(([n]) => f(rows[n])).join(' | ')} |`);
  row('site size (files the page can fetch; a/ not counted)', r => mb(r.size));
  row('9 Mbit/s: title drawn', r => s(m(r.fast, 'title')));
  row('9 Mbit/s: first touch taken', r => s(m(r.fast, 'touch')));
  row('9 Mbit/s: room selection usable', r => s(m(r.fast, 'select')));
  row('9 Mbit/s: the bed room playable', r => s(m(r.fast, 'room')));
  row('1.6 Mbit/s: title drawn', r => s(m(r.slow, 'title')));
  row('1.6 Mbit/s: the bed room playable', r => s(m(r.slow, 'room')));
  row('1.6 Mbit/s: the bath playable (second page)', r => s(m(r.slowBath, 'room')));
  row('bytes sent on a first visit', r => `${mb(m(r.fast, 'sent'))} (${(m(r.fast, 'sent') / r.size).toFixed(2)} times the site)`);
  row('bytes sent for an update of one sound', r => mb(r.upd));
}

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;
try {
  if (opt('only') === 'phone') { await phoneFigures(); process.exit(0); }
  if (opt('only') === 'entry') { await entryFigures(); process.exit(0); }
  console.log('## Sizes\n\n| file | raw | gzip -9 | brotli 9 |\n|---|---|---|---|');
  for (const [n, raw, gz, br] of sizes(site)) console.log(`| ${n} | ${mb(raw)} | ${mb(gz)} | ${mb(br)} |`);

  // The slow link two ways: DevTools' emulation, and a server that paces its answers itself.
  const pacedServer = await serve(site, {rate: 10e6 / 8});
  const pacedBase = `http://127.0.0.1:${pacedServer.address().port}/`;
  const loop = [], slow = [], paced = [];
  for (let i = 0; i < runs; i++) loop.push(await firstFrame(base, false));
  for (let i = 0; i < runs; i++) slow.push(await firstFrame(base, true));
  for (let i = 0; i < runs; i++) paced.push(await firstFrame(pacedBase, false));
  pacedServer.close();
  const f = xs => median(xs.map(x => x[0])), l = xs => median(xs.map(x => x[1]));
  console.log(`\n## First frame (median of ${runs}, ms from navigation)\n`);
  console.log('| link | title drawn | everything loaded | title / everything |\n|---|---|---|---|');
  console.log(`| loopback | ${f(loop).toFixed(0)} | ${l(loop).toFixed(0)} | ${(f(loop) / l(loop)).toFixed(2)} |`);
  console.log(`| 10 Mbit/s, 20 ms (DevTools emulation) | ${f(slow).toFixed(0)} | ${l(slow).toFixed(0)} | ${(f(slow) / l(slow)).toFixed(2)} |`);
  console.log(`| 10 Mbit/s (paced by the server) | ${f(paced).toFixed(0)} | ${l(paced).toFixed(0)} | ${(f(paced) / l(paced)).toFixed(2)} |`);

  const {screens, heapStart, heapPeak} = await tour(base);
  const title = screens.HelloWorld ? screens.HelloWorld.sum / screens.HelloWorld.frames : 0;
  console.log('\n## Frames through the tours (every frame drawn, 960 by 640, SwiftShader)\n');
  console.log('| screen | frames | mean ms | / title | worst ms | worst in its first 1.5 s |\n|---|---|---|---|---|---|');
  for (const [scene, s] of Object.entries(screens).sort()) {
    const mean = s.sum / s.frames;
    console.log(`| ${scene} | ${s.frames} | ${mean.toFixed(2)} | ${title ? (mean / title).toFixed(2) : '-'} | ${s.worst.toFixed(1)} | ${s.entryWorst.toFixed(1)} |`);
  }
  await phoneFigures();
  await entryFigures();
  console.log(`\nwasm heap: ${mb(heapStart)} after start, peak ${mb(heapPeak)} over the tours (${(heapPeak / heapStart).toFixed(2)} times)`);
} finally {
  server.close();
}
