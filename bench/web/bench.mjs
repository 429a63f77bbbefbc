// The web build's figures: sizes (raw and gzip), time to the title's first frame on loopback
// and over a throttled 10 Mbit/s link (DevTools network emulation, fresh profile, no offline
// copy), frame time per screen and the worst frame of a room's entry (every frame drawn, fixed
// 1/60 s steps through the tour replays), and the wasm heap's peak over the tour.
//
// usage: node bench/web/bench.mjs [--site build-web/site] [--runs 3]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';
import {launch, openGame, playReplay} from '../../tests/web/driver.mjs';
import {serve} from '../../host/web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const argv = process.argv.slice(2);
const opt = (n, d) => { const i = argv.indexOf('--' + n); return i >= 0 ? argv[i + 1] : d; };
const site = path.resolve(opt('site', path.join(root, 'build-web/site')));
const runs = Number(opt('runs', 3));
const mb = n => (n / 1e6).toFixed(2) + ' MB';
const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function sizes() {
  const gz = f => zlib.gzipSync(fs.readFileSync(f), {level: 9}).length;
  const list = JSON.parse(fs.readFileSync(path.join(site, 'files.json'), 'utf8'));
  const sum = (names, fn) => names.reduce((n, f) => n + fn(path.join(site, 'assets', f)), 0);
  const pictures = list.files.map(f => f.name), sounds = list.sounds;
  const title = pictures.slice(0, list.first);
  return [
    ['little-hooves.wasm', fs.statSync(path.join(site, 'little-hooves.wasm')).size, gz(path.join(site, 'little-hooves.wasm'))],
    ['little-hooves.js', fs.statSync(path.join(site, 'little-hooves.js')).size, gz(path.join(site, 'little-hooves.js'))],
    [`the title's files (${title.length})`, sum(title, f => fs.statSync(f).size), sum(title, gz)],
    [`pictures and particle lists (${pictures.length})`, sum(pictures, f => fs.statSync(f).size), sum(pictures, gz)],
    [`sounds (${sounds.length}, fetched when played)`, sum(sounds, f => fs.statSync(f).size), sum(sounds, gz)],
  ];
}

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

async function tour(base) {
  const replays = fs.readdirSync(path.join(root, 'tests/replays')).filter(f => f.endsWith('_tour.replay'));
  const screens = {};
  let heapStart = 0, heapPeak = 0;
  for (const name of replays) {
    const browser = await launch();
    try {
      const g = await openGame(browser, base, '?replay=1');
      heapStart = heapStart || await g.page.evaluate(() => window.lh.heapBytes());
      await g.page.evaluate(t => window.lh.replayLoad(t), fs.readFileSync(path.join(root, 'tests/replays', name), 'utf8'));
      await g.page.evaluate(() => window.lh.measure(true));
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

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;
try {
  console.log('## Sizes\n\n| file | raw | gzip -9 |\n|---|---|---|');
  for (const [n, raw, gz] of sizes()) console.log(`| ${n} | ${mb(raw)} | ${mb(gz)} |`);

  const loop = [], slow = [];
  for (let i = 0; i < runs; i++) loop.push(await firstFrame(base, false));
  for (let i = 0; i < runs; i++) slow.push(await firstFrame(base, true));
  const f = xs => median(xs.map(x => x[0])), l = xs => median(xs.map(x => x[1]));
  console.log(`\n## First frame (median of ${runs}, ms from navigation)\n`);
  console.log('| link | title drawn | everything loaded | title / everything |\n|---|---|---|---|');
  console.log(`| loopback | ${f(loop).toFixed(0)} | ${l(loop).toFixed(0)} | ${(f(loop) / l(loop)).toFixed(2)} |`);
  console.log(`| 10 Mbit/s, 20 ms | ${f(slow).toFixed(0)} | ${l(slow).toFixed(0)} | ${(f(slow) / l(slow)).toFixed(2)} |`);

  const {screens, heapStart, heapPeak} = await tour(base);
  const title = screens.HelloWorld ? screens.HelloWorld.sum / screens.HelloWorld.frames : 0;
  console.log('\n## Frames through the tours (every frame drawn, 960 by 640, SwiftShader)\n');
  console.log('| screen | frames | mean ms | / title | worst ms | worst in its first 1.5 s |\n|---|---|---|---|---|---|');
  for (const [scene, s] of Object.entries(screens).sort()) {
    const mean = s.sum / s.frames;
    console.log(`| ${scene} | ${s.frames} | ${mean.toFixed(2)} | ${title ? (mean / title).toFixed(2) : '-'} | ${s.worst.toFixed(1)} | ${s.entryWorst.toFixed(1)} |`);
  }
  console.log(`\nwasm heap: ${mb(heapStart)} after start, peak ${mb(heapPeak)} over the tours (${(heapPeak / heapStart).toFixed(2)} times)`);
} finally {
  server.close();
}
