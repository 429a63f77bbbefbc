// Browser suites for phones and tablets: the site in Debian's chromium on a mobile viewport with
// a touch screen, driven only by real touch events and the browser's own back, and read only by
// probes that carry no user gesture (driver.mjs), so whatever the page may do only after a
// user's gesture is tested as a child's finger would allow it.
//
//   node phone.mjs SUITE --size WxH [--site DIR] [--out DIR]
//     unlock    no sound, full screen or context before the first finger lifts; the lift starts
//               them; a context the browser refuses once is tried again on the next touch; on
//               Safari's rules (webkitAudioContext only) no source starts before the lift
//     loading   over a slow link: Play taken as soon as the title shows; room selection and a
//               room whose files are still on their way open after a ring has filled, with no
//               picture missing and the game's order of events kept; a title in another
//               language fetches its picture's pack before the rooms'
//     download  a first visit sends each byte once (at most 1.05 times the site), and a returning
//               visitor after an update of one sound fetches that file and the listing only
//     portrait  held upright: the picture asking for a turn covers the game, which waits behind
//               it as a hidden page does (music paused, its clock still, taps kept from it);
//               turned, it goes on; the same turning a sideways device upright and back
//     history   back presses at any moment of the fades (after Play, after a room's menu button,
//               on the way to the title) and a reload mid-room: one history entry above the page
//               while past the title, none on the idle title, and the game's back taken each time
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launch, openQuiet, probe, runOnSite, touch, waitProbe} from './driver.mjs';
import {serve} from '../../host/web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const argv = process.argv.slice(2);
const opt = (name, dflt) => { const i = argv.indexOf('--' + name); return i >= 0 ? argv[i + 1] : dflt; };
const suite = argv.find((a, i) => !a.startsWith('--') && !(i > 0 && argv[i - 1].startsWith('--')));
const site = path.resolve(opt('site', path.join(root, 'build-web/site')));
const size = opt('size', '390x844').split('x').map(Number);
const label = `${suite} ${size.join('x')}`;

let failures = 0;
function fail(message) { failures++; console.log(`FAIL ${label}: ${message}`); }
const sleep = ms => new Promise(r => setTimeout(r, ms));

// A tap where the replays' units put it (1024 by 768 from the bottom left), by touch events.
async function tap(g, x, y, {lift = true} = {}) {
  const [cx, cy] = await probe(g, `window.lh.refToClient(${x}, ${y})`);
  await g.cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: cx, y: cy, id: 0}]});
  if (lift) await g.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}
const PLAY = [512, 230], ROOM = [512, 384], SETTINGS = [100, 600], MENU = [100, 500], SELECT_BACK = [800, 600], NOWHERE = [512, 650];

const scene = g => probe(g, `(() => { if (!window.lh) return '(no game)';
                                     const t = window.lh.trace.filter(l => l.includes('"scene.replace"'));
                                     return t.length ? JSON.parse(t[t.length - 1]).scene : ''; })()`);
// The game has come to rest on `name`: that scene presented, no fade, nothing waited for.
async function restsOn(g, name, timeout = 15000) {
  return waitProbe(g, `(() => { if (!window.lh || !window.lh.started) return false;
                                const t = window.lh.trace.filter(l => l.includes('"scene.replace"'));
                                const s = t.length ? JSON.parse(t[t.length - 1]).scene : '';
                                return s === ${JSON.stringify(name)} && window.lh.settled(); })()`, timeout);
}

const clock = g => probe(g, 'window.lh.clock()');

// ---- Unlock ----------------------------------------------------------------------------------
const AUDIO = `[window.lh.audioState(), window.lh.audioSources(), !!document.fullscreenElement]`;
// Counts contexts made and sources started, and (with `refuseOnce`) makes the first resume fail
// until the test lets go, as a browser does for input without activation; `safari` leaves only webkitAudioContext.
function audioSpy({refuseOnce = false, safari = false} = {}) {
  return page => page.evaluateOnNewDocument((refuseOnce, safari) => {
    const C = window.AudioContext;
    const spy = window.lhSpy = {contexts: 0, starts: 0, refused: 0, hold: refuseOnce};
    class Spied extends C {
      constructor(...a) {
        super(...a);
        // The first context is held as a browser holds one made without activation.
        if (refuseOnce && !spy.contexts) super.suspend();
        spy.contexts++;
      }
      resume() {
        if (refuseOnce && spy.hold) {
          spy.refused++;
          return super.suspend().then(() => { throw new DOMException('not allowed', 'NotAllowedError'); });
        }
        return super.resume();
      }
    }
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...a) { spy.starts++; return start.apply(this, a); };
    if (safari) { delete window.AudioContext; window.AudioContext = undefined; window.webkitAudioContext = Spied; }
    else window.AudioContext = Spied;
  }, refuseOnce, safari);
}

async function unlock(base) {
  const cases = [
    {name: 'first touch', spy: {}},
    {name: 'refused on the first touch, granted on the next', spy: {refuseOnce: true}},
    {name: "Safari's rules", spy: {safari: true}},
  ];
  for (const c of cases) {
    const browser = await launch();
    try {
      const g = await openQuiet(browser, base, '', size, {prepare: audioSpy(c.spy)});
      await sleep(300);
      const idle = await probe(g, `[...${AUDIO}, window.lhSpy.contexts, window.lhSpy.starts]`);
      if (idle.some(v => v)) fail(`${c.name}: before any touch: ${JSON.stringify(idle)} (state, sources, full screen, contexts, starts)`);
      // A finger down, not yet lifted: the browser has granted nothing yet, so nothing starts.
      await tap(g, ...NOWHERE, {lift: false});
      await sleep(200);
      const down = await probe(g, `[...${AUDIO}, window.lhSpy.contexts, window.lhSpy.starts]`);
      if (down.some(v => v)) fail(`${c.name}: a finger down but not lifted started ${JSON.stringify(down)}`);
      await g.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
      if (c.spy.refuseOnce) {
        await sleep(300);
        if ((await probe(g, 'window.lh.audioState()')) === 2) fail(`${c.name}: running though held`);
        await probe(g, 'window.lhSpy.hold = false');
        for (let i = 0; i < 3 && (await probe(g, 'window.lh.audioState()')) !== 2; i++) { await tap(g, ...NOWHERE); await sleep(300); }
      }
      // Held upright the music waits behind the picture asking for a turn: the context runs,
      // and the music starts once the device is turned.
      if (size[1] > size[0]) {
        if (!await waitProbe(g, 'window.lh.audioState() === 2', 5000)) fail(`${c.name}: held upright, the lift did not start the audio`);
        await g.page.setViewport({width: size[1], height: size[0], deviceScaleFactor: 2, isMobile: true, hasTouch: true});
      }
      const on = await waitProbe(g, `window.lh.audioState() === 2 && window.lh.audioSources() > 0 && !!document.fullscreenElement`, 5000);
      if (!on) fail(`${c.name}: after the lift: ${JSON.stringify(await probe(g, AUDIO))} (state, sources, full screen); ` +
                    (await probe(g, `window.lh.logs.filter(l => l.startsWith('web:')).join(' | ')`)));
      const asked = await probe(g, `window.lh.logs.some(l => /^web: landscape (locked|lock refused)/.test(l))`);
      if (!asked) fail(`${c.name}: the landscape lock was never asked for`);
      if (c.spy.refuseOnce && !(await probe(g, 'window.lhSpy.refused'))) fail(`${c.name}: the refusal never happened`);
      if (g.errors.length) fail(`${c.name}: page errors: ${g.errors.join('; ')}`);
      console.log(`${label}: ${c.name}: unlocked`);
    } finally {
      await browser.close();
    }
  }
}

const logsBefore = g => 'the page said: ' + g.logs;

// ---- History ---------------------------------------------------------------------------------
// Our entries in the session history: those at or before the current one, counted from the
// page's first; the page's own entry is 0, so this is the count above it.
async function above(g) {
  const h = await g.cdp.send('Page.getNavigationHistory');
  const ours = h.entries.slice(0, h.currentIndex + 1).filter(e => e.url.startsWith(g.base));
  return {above: ours.length - 1, url: h.entries[h.currentIndex].url};
}
// The browser's back (Android's back gesture): a traversal, no input event, no gesture.
async function browserBack(g) {
  const h = await g.cdp.send('Page.getNavigationHistory');
  if (h.currentIndex > 0) await g.cdp.send('Page.navigateToHistoryEntry', {entryId: h.entries[h.currentIndex - 1].id});
}
const TITLE = 'HelloWorld', SELECT = 'LevelScreen', BED = 'Bed_View';

async function history(base) {
  // Each: the steps, then where the game must come to rest with how many entries above.
  const back = ms => async g => { await sleep(ms); await browserBack(g); };
  const toSelect = async g => { await tap(g, ...PLAY); await restsOn(g, SELECT); };
  const toBed = async g => { await toSelect(g); await tap(g, ...ROOM); await restsOn(g, BED); };
  const cases = [
    ...[100, 400, 900].map(ms => ({name: `Play, then back after ${ms} ms`,
                                   steps: [async g => tap(g, ...PLAY), back(ms)], rest: TITLE, entries: 0})),
    {name: 'room selection', steps: [toSelect], rest: SELECT, entries: 1},
    {name: 'a room', steps: [toBed], rest: BED, entries: 1},
    {name: 'room selection, then back', steps: [toSelect, back(0)], rest: TITLE, entries: 0},
    {name: 'a room, back twice within its fade out', steps: [toBed, back(0), back(300)], rest: TITLE, entries: 0},
    {name: "a room's menu button, then back in the fade",
     steps: [toBed, async g => {
       // The room's own opening (the bed strip coming down) takes touches a moment longer.
       const since = await clock(g);
       const left = `window.lh.trace.some(l => l.includes('"scene":"${SELECT}"') && JSON.parse(l).t > ${since})`;
       for (let i = 0; i < 4 && !await probe(g, left); i++) {
         await tap(g, ...SETTINGS);
         await sleep(1000);
         await tap(g, ...MENU);
         await waitProbe(g, left, 1500);
       }
       if (!await probe(g, left)) fail('the menu button led nowhere');
     }, back(100)],
     rest: TITLE, entries: 0},
    {name: 'room selection, back, then back again in the fade to the title',
     steps: [toSelect, async g => { await tap(g, ...SELECT_BACK); }, back(300)], rest: TITLE, entries: 0},
    {name: 'Escape in the fade after Play', steps: [async g => tap(g, ...PLAY),
                                                    async g => { await sleep(300); await g.page.keyboard.press('Escape'); }],
     rest: TITLE, entries: 0},
    {name: 'a room, then reload', steps: [toBed, async g => { await g.page.reload(); await waitProbe(g, 'window.lh && window.lh.ready', 60000); }],
     rest: TITLE, entries: 0},
  ];
  for (const c of cases) {
    const browser = await launch();
    try {
      // A page before ours, so leaving the site shows.
      const g = await openQuiet(browser, base, '?mute=1', size, {prepare: p => p.goto(base + 'files.json')});
      g.base = base + '?';
      await restsOn(g, TITLE);
      let most = 0;
      for (const step of c.steps) {
        g.logs = await probe(g, `window.lh ? window.lh.logs.concat(window.lh.trace.filter(l => l.includes('scene.replace'))).join(' | ') : ''`);
        await step(g);
        most = Math.max(most, (await above(g)).above);
      }
      const rested = await restsOn(g, c.rest);
      if (!rested) console.log(logsBefore(g));
      const at = await above(g);
      if (!rested) fail(`${c.name}: came to rest on ${await scene(g)}, not ${c.rest}`);
      if (at.above !== c.entries || most > 1) fail(`${c.name}: ${at.above} entries above the page at rest (${most} at most), want ${c.entries}`);
      // The title at rest: one back leaves the site. Past it: one back is the game's.
      await browserBack(g);
      if (c.rest === TITLE) await sleep(500);
      else await waitProbe(g, `!window.lh || window.lh.trace.filter(l => l.includes('"scene.replace"')).length > ${await probe(g, `window.lh.trace.filter(l => l.includes('"scene.replace"')).length`)}`, 5000);
      const after = await above(g);
      if (c.rest === TITLE && after.url.startsWith(g.base)) fail(`${c.name}: a back on the title stayed on ${after.url}`);
      if (c.rest !== TITLE && (!after.url.startsWith(g.base) || await scene(g) === c.rest))
        fail(`${c.name}: a back from ${c.rest} went to ${after.url} (${await scene(g)})`);
      if (g.errors.length) fail(`${c.name}: page errors: ${g.errors.join('; ')}`);
      console.log(`${label}: ${c.name}: rests on ${c.rest}, ${at.above} above, at most ${most}`);
    } finally {
      await browser.close();
    }
  }
}

// ---- Loading in pieces -----------------------------------------------------------------------
const RING = `document.getElementById('wait').classList.contains('on')`;
async function loading() {
  // Slow enough that room selection's and the bed room's packs are still on their way.
  const server = await serve(site, {rate: 150e3});
  const base = `http://127.0.0.1:${server.address().port}/`;
  let browser = await launch();
  try {
    const g = await openQuiet(browser, base, '?mute=1', size, {until: 'started'});
    if (await probe(g, 'window.lh.ready')) fail('everything had arrived with the title: the link is too fast for this test');
    const steps = [[PLAY, SELECT], [ROOM, BED]];
    for (const [[x, y], want] of steps) {
      await tap(g, x, y);
      // The tap is taken at once (the scene change is in the trace); the ring shows the wait.
      if (!await waitProbe(g, `window.lh.trace.some(l => l.includes('"scene":"${want}"'))`, 2000)) fail(`the tap for ${want} was not taken`);
      const ringed = await waitProbe(g, `${RING} || window.lh.settled()`, 5000) && await probe(g, RING);
      if (!ringed && !await probe(g, 'window.lh.ready')) fail(`no ring while ${want} waited for its files`);
      if (!await restsOn(g, want, 60000)) fail(`${want} never opened (on ${await scene(g)})`);
      if (await probe(g, RING)) fail(`the ring stayed on ${want}`);
    }
    const bad = await probe(g, `window.lh.logs.filter(l => /cannot (load|read|play)|^assert:/.test(l))`);
    if (bad.length) fail('while the files arrived: ' + bad.slice(0, 4).join(' | '));
    const order = await probe(g, `window.lh.trace.filter(l => l.includes('"scene.replace"')).map(l => JSON.parse(l).scene).join(' ')`);
    if (order !== [TITLE, SELECT, BED].join(' ')) fail('scenes ' + order);
    if (g.errors.length) fail('page errors: ' + g.errors.join('; '));
    console.log(`${label}: Play and the bed room taken before their files, opened after the ring`);

    // A title in another language asks for its picture, which comes late in the order: the
    // loading screen stays until it is in, and its pack is fetched before the rooms'.
    await browser.close();
    browser = await launch();                      // a fresh profile: nothing kept from above
    const es = await openQuiet(browser, base, '?mute=1', size, {until: 'firstFrameMs', prepare: p =>
      p.evaluateOnNewDocument(() => Object.defineProperty(navigator, 'language', {get: () => 'es-ES'}))});
    const fetched = await probe(es, `performance.getEntriesByType('resource').map(e => [e.name.split('/').pop().split('.')[0], e.startTime])`);
    const when = n => (fetched.find(([f]) => f === n) || [null, Infinity])[1];
    if (!(when('languages') < when('bed'))) fail(`a Spanish title: languages fetched at ${when('languages')} ms, the bed room's at ${when('bed')} ms`);
    const missing = await probe(es, `window.lh.logs.filter(l => /cannot (load|read)/.test(l))`);
    if (missing.length) fail('a Spanish title: ' + missing.join(' | '));
    if (es.errors.length) fail('a Spanish title: page errors: ' + es.errors.join('; '));
    console.log(`${label}: a Spanish title fetched its picture's pack first`);

    // The parents' gate over the title long before the host's own pictures (last in the order)
    // would come: asking for them fetches their pack next, and the gate is drawn from them once
    // it is in, never from their stand-ins.
    await browser.close();
    browser = await launch();
    const gate = await openQuiet(browser, base, '?mute=1', size, {until: 'started'});
    const STATE = 'JSON.parse(Module.UTF8ToString(Module._lh_parents_state()))';
    const corner = (await probe(gate, STATE)).corner, fingers = new Map();
    await touch(gate, fingers, 'touchStart', 0, ...corner);
    await new Promise(r => setTimeout(r, 3300));
    await touch(gate, fingers, 'touchEnd', 0, ...corner);
    if (!await waitProbe(gate, `${STATE}.screen === 'Question'`, 5000)) fail('the gate did not open over the title');
    const hostIn = `performance.getEntriesByType('resource').some(e => /\\/host\\.[0-9a-f]+\\.pack$/.test(e.name) && e.responseEnd > 0)`;
    if (!await waitProbe(gate, hostIn, 30000)) fail('the gate\'s pictures were not fetched while it showed');
    await new Promise(r => setTimeout(r, 500));    // a few frames drawn with them
    const roomsIn = await probe(gate, `performance.getEntriesByType('resource').filter(e => /\\/(dressup|treatment)\\./.test(e.name)).length`);
    if (roomsIn) fail('the gate\'s pictures waited behind the rooms\'');
    const gateLogs = await probe(gate, `window.lh.logs.filter(l => /cannot (load|read)/.test(l))`);
    if (gateLogs.length) fail('the gate before its pictures: ' + gateLogs.join(' | '));
    console.log(`${label}: the parents' gate over the title fetched its pictures next`);
  } finally {
    await browser.close();
    server.close();
  }
}

// ---- One download ------------------------------------------------------------------------------
async function download() {
  const top = dir => fs.readdirSync(dir).filter(f => fs.statSync(path.join(dir, f)).isFile());
  const siteBytes = top(site).reduce((n, f) => n + fs.statSync(path.join(site, f)).size, 0);
  // The update: one sound's bytes changed, so its hash and size; its pack is left as it was,
  // since an update of one file must not fetch a pack at all.
  const updated = fs.mkdtempSync(path.join(os.tmpdir(), 'lh-update-'));
  fs.cpSync(site, updated, {recursive: true});
  const list = JSON.parse(fs.readFileSync(path.join(updated, 'files.json'), 'utf8'));
  const sound = list.files.find(f => f.name.endsWith('.ogg') && !f.pack.startsWith('title.'));
  const bytes = Buffer.concat([fs.readFileSync(path.join(site, 'a', sound.hash)), Buffer.from([0])]);
  sound.hash = crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16);
  sound.size = bytes.length;
  fs.writeFileSync(path.join(updated, 'a', sound.hash), bytes);
  fs.writeFileSync(path.join(updated, 'files.json'), JSON.stringify(list));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lh-profile-'));
  let server = await serve(site);
  const port = server.address().port, base = `http://127.0.0.1:${port}/`;
  try {
    for (const [dir, visit] of [[site, 'first'], [updated, 'update']]) {
      if (visit === 'update') { server.close(); server = await serve(dir, {port}); }
      const browser = await launch([`--user-data-dir=${profile}`]);
      try {
        const g = await openQuiet(browser, base, '?mute=1', size);
        await probe(g, `navigator.serviceWorker.ready.then(r => new Promise(ok => {
          const w = () => r.active && r.active.state === 'activated' ? ok(1) : setTimeout(w, 100); w(); }))`);
        await sleep(1500);
        if (visit === 'update' && !await probe(g, `window.lh.logs.length > 0 && !window.lh.failed`)) fail('the update did not start');
        if (g.errors.length) fail(`${visit}: page errors: ${g.errors.join('; ')}`);
      } finally {
        await browser.close();
      }
      const asked = server.requests.map(u => u.split('?')[0]);
      if (visit === 'first') {
        if (server.sent > 1.05 * siteBytes) fail(`a first visit sent ${server.sent} bytes for a site of ${siteBytes}`);
        // The shell is revalidated (an empty answer when unchanged); the browser asks for its
        // icons itself, for the tab and the manifest.
        const twice = asked.filter((u, i) => asked.indexOf(u) !== i && !/\/$|index\.html|sw\.js|files\.json|manifest|icon-/.test(u));
        if (twice.length) fail('fetched twice on a first visit: ' + [...new Set(twice)].slice(0, 5).join(' '));
      } else {
        const heavy = asked.filter(u => /\.(pack|wasm)$/.test(u) || (u.startsWith('/a/') && u !== '/a/' + sound.hash));
        if (heavy.length || !asked.includes('/a/' + sound.hash))
          fail(`the update of ${sound.name} asked for ${asked.join(' ')}`);
        if (server.sent > 100e3) fail(`the update sent ${server.sent} bytes`);
      }
      console.log(`${label}: ${visit} visit: ${server.sent} bytes, ${asked.length} requests`);
    }
  } finally {
    server.close();
    fs.rmSync(updated, {recursive: true, force: true});
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// ---- Held upright -----------------------------------------------------------------------------
const PICTURE = `(() => { const t = document.getElementById('turn'), i = t.querySelector('img');
                          return t.classList.contains('on') && getComputedStyle(t).display !== 'none' &&
                                 i.complete && i.naturalWidth > 0; })()`;
const count = ev => `window.lh.trace.filter(l => l.includes('"ev":"${ev}"')).length`;
async function portrait(base) {
  const upright = size[1] > size[0];
  const held = upright ? size : [size[1], size[0]], wide = upright ? [size[1], size[0]] : size;
  const turnTo = (g, [w, h]) => g.page.setViewport({width: w, height: h, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  const browser = await launch();
  try {
    const g = await openQuiet(browser, base, '?mute=1', size, {until: 'started'});
    const still = async (what, want) => {
      const a = await probe(g, 'window.lh.clock()');
      await sleep(400);
      const b = await probe(g, 'window.lh.clock()');
      if ((b > a) !== want) fail(`${what}: the game's clock ${want ? 'stood still' : 'ran'} (${a} to ${b})`);
    };
    if (!upright) {
      if (await probe(g, PICTURE)) fail('the picture shows on a device held sideways');
      await still('sideways', true);
      await turnTo(g, held);
    }
    if (!await waitProbe(g, PICTURE, 5000)) fail('held upright, no picture');
    if (!await waitProbe(g, `${count('music.pause')} > 0`, 3000)) fail('held upright, the music was not paused');
    await still('upright', false);
    await tap(g, ...PLAY);
    await sleep(300);
    if (await probe(g, `window.lh.trace.some(l => l.includes('"LevelScreen"'))`)) fail('a tap on the picture reached the game');
    await turnTo(g, wide);
    if (!await waitProbe(g, `!(${PICTURE}) && ${count('music.resume')} > 0`, 5000)) fail('turned, the picture stayed or the music did not resume');
    await still('turned', true);
    await tap(g, ...PLAY);
    if (!await waitProbe(g, `window.lh.trace.some(l => l.includes('"LevelScreen"'))`, 3000)) fail('turned, a tap did not reach the game');
    if (g.errors.length) fail('page errors: ' + g.errors.join('; '));
    console.log(`${label}: the picture while upright, the game waiting behind it, on again when turned`);
  } finally {
    await browser.close();
  }
}

process.exit(await runOnSite(site, async base => {
  if (suite === 'unlock') await unlock(base);
  else if (suite === 'history') await history(base);
  else if (suite === 'loading') await loading();
  else if (suite === 'portrait') await portrait(base);
  else if (suite === 'download') await download();
  else return false;
}, () => failures));
