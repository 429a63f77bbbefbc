// The page side of the web host: loading with a progress bar, the canvas and its size, touches
// and keys as the game's input, history entries for the back gesture, the lifecycle, the frame
// loop. The game's side is web_main.cpp (functions called as Module._lh_*).
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const replayMode = params.has('replay');          // driven step by step by the test runner
  // ?sound: a replay plays its sounds (answers stay on the game's clock); ?ogg=wasm: every
  // Ogg Vorbis file is decoded by the module's libvorbisfile (web_library.js)
  const mute = params.has('mute');
  const canvas = document.getElementById('game');
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const why = loading.querySelector('.why');
  const ring = document.getElementById('wait');
  const trace = [];                                 // every trace line, for the test runner
  const logs = [];                                  // every log line, the game's and the page's
  function say(line) { logs.push(line); console.log(line); }

  // ---- Settings: stored by the module (parents.js holds the storage); the site's config.json
  // gives the defaults under them, read before the game starts.
  const config = window.lhParents.systemSettings();

  // ---- The module --------------------------------------------------------------------------
  let runtimeReady = null;
  const ready = new Promise(r => { runtimeReady = r; });
  const Module = window.Module = {
    canvas,
    noInitialRun: true,
    onRuntimeInitialized: () => runtimeReady(),
    print: t => console.log(t),
    printErr: t => console.log(t),
    onLog: line => say(line),
    onTrace: json => { trace.push(json); sceneChanged(json); },
    locateFile: f => f,
  };

  // ---- Loading: pictures, particle lists and sounds into the module's file system ------------
  // files.json lists them in one pack a screen: the title's, room selection's, then each room's
  // in the order room selection shows them. Once the title's pack and the module are in, the
  // title starts and takes touches; the rest follows in order. Every file not here yet has a
  // stand-in of its header (a picture's size is read when its scene is built); a scene that
  // asks for one holds the game (web_page.cpp) while a ring fills, and its pack comes next.
  //
  // What has arrived is kept in the page's cache, each file under its content's hash (a/HASH),
  // so a later visit reads it from there and an update fetches only the files that changed:
  // on their own when they are few, else their pack. Nothing is downloaded twice.
  let list = null, got = 0, total = 1;
  const CACHE = 'little-hooves';
  const waitingFiles = new Map();      // name -> its pack, for files still on their way
  const packState = new Map();         // pack name -> {got, size, done: Promise, started}
  let store = null;                    // the Cache Storage, when the browser has one here
  async function openStore() {
    try { if (self.caches && !replayMode) store = await caches.open(CACHE); } catch (e) { store = null; }
  }
  function keep(url, bytes, type) {
    if (!store) return Promise.resolve();
    return store.put(url, new Response(bytes, {headers: {'content-type': type || 'application/octet-stream'}})).catch(() => {});
  }
  // A transfer that breaks off is tried again (three times in all) before the page gives up.
  async function retried(what, job) {
    for (let attempt = 1; ; attempt++) {
      try { return await job(); } catch (e) {
        if (attempt >= 3) throw e;
        say('web: ' + what + ' broke off (' + e.message + '), trying again');
        await new Promise(r => setTimeout(r, 500 * attempt));
      }
    }
  }
  // A response's bytes as they arrive (`arrived` counts them), checked against the size listed.
  async function stream(url, size, arrived) {
    const r = await fetch(url);
    if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
    const bytes = new Uint8Array(size);
    let at = 0;
    const reader = r.body.getReader();
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      if (at + value.length > bytes.length) throw new Error(url + ': longer than listed');
      bytes.set(value, at);
      at += value.length;
      arrived(value.length);
    }
    if (at !== size) throw new Error(url + ': ' + at + ' of ' + size + ' bytes');
    return bytes;
  }
  // One pack's files, `into(name, bytes)` for each: from the cache, else the missing ones on
  // their own (a few) or the whole pack (many).
  async function loadPack(pack, into) {
    const st = packState.get(pack.name);
    const group = list.files.filter(f => f.pack === pack.name);
    const have = new Map();
    if (store) await Promise.all(group.map(async f => {
      const hit = await store.match('a/' + f.hash).catch(() => null);
      if (hit) have.set(f.name, new Uint8Array(await hit.arrayBuffer()));
    }));
    const missing = group.filter(f => !have.has(f.name));
    const missingBytes = missing.reduce((n, f) => n + f.size, 0);
    const count = n => { st.got += n; got += n; progress(); };
    count(pack.size - missingBytes);
    if (missing.length && missingBytes < pack.size / 2 && missing.length <= 24) {
      await Promise.all(missing.map(async f => {
        let n = 0;
        const bytes = await retried(f.name, async () => {
          count(-n); n = 0;
          return stream('a/' + f.hash, f.size, k => { n += k; count(k); });
        });
        have.set(f.name, bytes);
        keep('a/' + f.hash, bytes);
      }));
    } else if (missing.length) {
      let n = 0;
      const bytes = await retried(pack.name, async () => {
        count(-n); n = 0;
        return stream(pack.name, pack.size, k => { n += k; count(k); });
      });
      for (const f of missing) {
        const b = bytes.subarray(f.offset, f.offset + f.size);
        have.set(f.name, b);
        keep('a/' + f.hash, b.slice());
      }
    }
    for (const f of group) into(f.name, have.get(f.name));
  }
  // Files that arrive before the module is up wait for its file system.
  let fsUp = false;
  const early = [];
  function place(name, bytes) {
    if (!fsUp) { early.push([name, bytes]); return; }
    Module.FS.writeFile('/assets/' + name, bytes);
    waitingFiles.delete(name);
  }
  // The packs one after another in their order, from the moment the title's is in; one a scene
  // waits for starts at once, and the next in order waits for it.
  function startPack(pack) {
    const st = packState.get(pack.name);
    if (st.started) return st.done;
    st.started = true;
    st.done = loadPack(pack, place);
    st.done.then(() => { st.finished = true; }, () => { st.finished = true; });
    return st.done;
  }
  async function loadRest() {
    const urgent = () => [...wanted].map(n => packState.get(n)).filter(st => st.started && !st.finished);
    for (const pack of list.packs.slice(1)) {
      while (urgent().length)
        await Promise.race([Promise.all(urgent().map(st => st.done)), new Promise(r => setTimeout(r, 250))]);
      await startPack(pack);
    }
  }
  // A sound asked for before its pack is in is decoded once the pack has arrived.
  function soundsWait() {
    const a = Module.lhAudio;
    if (!a || !a.buffer) return;
    const plain = a.buffer;
    a.buffer = function (file, effect) {
      const pack = waitingFiles.get(file);
      if (!pack || a.buffers[file]) return plain.call(a, file, effect);
      wanted.add(pack);
      const p = startPack(list.packs.find(x => x.name === pack)).catch(() => {}).then(() => {
        if (a.buffers[file] === p) delete a.buffers[file];
        return plain.call(a, file, effect);
      });
      a.buffers[file] = p;
      return p;
    };
  }
  Module.lhFileWaiting = path => {
    const name = path.slice(path.lastIndexOf('/') + 1);
    const pack = waitingFiles.get(name);
    if (!pack) return false;
    wanted.add(pack);
    startPack(list.packs.find(p => p.name === pack)).catch(() => {});
    return true;
  };
  // A PNG's signature, its header chunk and an empty first data chunk: enough for its size.
  const CRC = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c;
  });
  function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }
  function pngStandIn(w, h) {
    const out = new Uint8Array(8 + 25 + 12);
    const v = new DataView(out.buffer);
    out.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    v.setUint32(8, 13);
    out.set([0x49, 0x48, 0x44, 0x52], 12);
    v.setUint32(16, w); v.setUint32(20, h);
    out.set([8, 6, 0, 0, 0], 24);                  // 8-bit RGBA
    v.setUint32(29, crc32(out.subarray(12, 29)));
    out.set([0x49, 0x44, 0x41, 0x54], 37);         // IDAT, length 0
    v.setUint32(41, crc32(out.subarray(37, 41)));
    return out;
  }
  async function cachedFetch(url) {
    const hit = store && await store.match(url).catch(() => null);
    if (hit) return new Uint8Array(await hit.arrayBuffer());
    const r = await fetch(url);
    if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
    const bytes = new Uint8Array(await r.arrayBuffer());
    keep(url, bytes, r.headers.get('content-type'));
    return bytes;
  }
  async function fetchModule() {
    const bytes = await retried(list.wasm, () => cachedFetch(list.wasm));
    got += bytes.byteLength;
    progress();
    Module.wasmBinary = bytes.buffer;
  }
  // Once everything is in: what no longer belongs to this build leaves the cache.
  async function prune() {
    if (!store) return;
    const keepNames = new Set([list.wasm, list.module, list.host, list.parents, ...list.files.map(f => 'a/' + f.hash)]);
    for (const r of await store.keys()) {
      const p = new URL(r.url).pathname;
      const rel = p.slice(p.lastIndexOf('/') + 1);
      const name = p.includes('/a/') ? 'a/' + rel : rel;
      if (/^(a\/|little-hooves\.|host\.|parents\.)/.test(name) && !keepNames.has(name)) await store.delete(r);
    }
  }

  // ---- The wait ring: a scene waits for its pack ---------------------------------------------
  const wanted = new Set();            // packs a waiting scene needs
  let holdSince = 0;
  function progress() {
    const pct = Math.min(100, Math.round(100 * got / Math.max(1, total)));
    fill.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
    if (!wanted.size) return;
    let n = 0, of = 0;
    for (const name of wanted) { const st = packState.get(name); n += st.got; of += st.size; }
    ring.style.setProperty('--p', (360 * Math.min(1, n / Math.max(1, of))).toFixed(1) + 'deg');
  }
  function showHold(now) {
    const on = holding();
    if (on && !holdSince) holdSince = now;
    if (!on) { holdSince = 0; wanted.clear(); }
    // A short wait shows nothing; a longer one the ring, filling as the files arrive.
    ring.classList.toggle('on', on && now - holdSince > 150);
    if (on) progress();
  }

  function loadScript(src) {
    return new Promise((ok, fail) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = ok;
      s.onerror = () => fail(new Error('cannot load ' + src));
      document.body.appendChild(s);
    });
  }

  // ---- Canvas size: CSS pixels times the device pixel ratio ---------------------------------
  function frameSize() {
    const dpr = window.devicePixelRatio || 1;
    const r = canvas.getBoundingClientRect();
    return [Math.max(1, Math.round(r.width * dpr)), Math.max(1, Math.round(r.height * dpr))];
  }
  function fitCanvas() {
    const [w, h] = frameSize();
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      if (started) Module._lh_resize(w, h);
    }
  }

  // ---- Input: pointer events (mouse, touch and pen once each) as fingers ---------------------
  const fingers = new Map();   // pointerId -> finger number, the lowest free one
  function fingerFor(id) {
    if (fingers.has(id)) return fingers.get(id);
    const used = new Set(fingers.values());
    let n = 0;
    while (used.has(n)) n++;
    fingers.set(id, n);
    return n;
  }
  function toFrame(e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
  }
  function pointer(phase) {
    return e => {
      e.preventDefault();
      if (!started) return;
      if (phase >= 2) gesture();
      // While a scene waits for its files no new finger goes down; those down may lift.
      if (phase === 0 && holding()) return;
      if (phase === 0) {
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      } else if (!fingers.has(e.pointerId)) {
        return;                                    // a hover, or a finger we never saw go down
      }
      const finger = fingerFor(e.pointerId);
      const [x, y] = toFrame(e);
      Module._lh_touch(phase, finger, x, y);
      if (phase >= 2) fingers.delete(e.pointerId);
    };
  }
  canvas.addEventListener('pointerdown', pointer(0));
  canvas.addEventListener('pointermove', pointer(1));
  canvas.addEventListener('pointerup', pointer(2));
  canvas.addEventListener('pointercancel', pointer(3));
  // No browser gestures, menus or mouse copies of touches over the game.
  for (const t of ['touchstart', 'touchmove', 'touchend', 'contextmenu'])
    canvas.addEventListener(t, e => { e.preventDefault(); if (t === 'touchend') gesture(); }, {passive: false});
  // A finger's lift (and a click) is where the browser grants the page its user activation,
  // over the game or the picture asking for a turn.
  for (const t of ['click', 'pointerup', 'touchend']) window.addEventListener(t, () => gesture(), true);

  window.addEventListener('keydown', e => {
    if (!started) return;
    if (e.key === 'Escape' || e.key === 'Backspace' || e.key === 'GoBack' || e.key === 'BrowserBack') {
      e.preventDefault();
      gesture();
      backKey();
    }
  });

  // ---- Gestures: audio, full screen, landscape, screen awake --------------------------------
  // A browser lets a page start sound or go full screen only inside the handler of an input
  // that carries user activation: a key, a click, a finger's lift (never its touch down). Every
  // such gesture tries again until the audio runs and full screen has been granted once.
  let silent = false, fullDone = false, fullAsking = false, touched = false;
  function gesture() {
    if (!started) return;
    touched = true;
    // A context can stop running later too (a phone call on iOS): any touch starts it again.
    if (!silent && Module._lh_web_audio_state() !== 2) {
      const state = Module._lh_web_audio_unlock();
      if (state === 0) silent = true;             // muted, or no Web Audio
      const ctx = Module.lhAudio && Module.lhAudio.ctx;
      if (ctx && !ctx.lhSaid) {
        ctx.lhSaid = true;
        ctx.addEventListener('statechange', () => say('web: audio ' + ctx.state));
      }
      say('web: audio ' + ['silent', 'waiting', 'running'][state]);
    }
    keepAwake();
    if (replayMode || fullDone || fullAsking) return;
    const el = document.documentElement;
    if (!el.requestFullscreen || document.fullscreenElement) { fullDone = true; lockLandscape(); return; }
    fullAsking = true;
    el.requestFullscreen({navigationUI: 'hide'}).then(() => {
      fullDone = true;
      say('web: full screen');
      lockLandscape();
    }, e => say('web: full screen refused (' + e.message + ')')).finally(() => { fullAsking = false; });
  }
  function lockLandscape() {
    if (!screen.orientation || !screen.orientation.lock) return;
    screen.orientation.lock('landscape').then(() => say('web: landscape locked'),
                                               e => say('web: landscape lock refused (' + e.message + ')'));
  }
  let wakeLock = null;
  function keepAwake() {
    if (!('wakeLock' in navigator) || wakeLock || document.hidden || !!touched) return;
    navigator.wakeLock.request('screen').then(l => {
      wakeLock = l;
      l.addEventListener('release', () => { wakeLock = null; });
    }).catch(() => {});
  }

  // ---- Back gesture: one history entry above the page while the game is past its title -------
  // The browser's (or Android's) back then goes to the game as its back key instead of leaving
  // the site. The entry stays through every fade and is dropped only once the title is on screen
  // with nothing under way, where a back may leave: so no timing of back presses can use it up.
  // A back the game cannot take yet (during a fade, or while a room's files arrive) waits for it.
  let titleScene = null, lastScene = null, dropping = false, backs = 0, changed = false;
  function sceneChanged(json) {
    if (json.indexOf('"scene.replace"') < 0) return;
    lastScene = JSON.parse(json).scene;
    if (titleScene === null) titleScene = lastScene;
    changed = true;
    if (started) syncHistory();                    // at once: a back may follow within a frame
  }
  const onGuard = () => !!(history.state && history.state.lh);
  function settled() { return !changed && !Module._lh_in_transition() && !holding(); }
  function syncHistory() {
    if (replayMode || dropping || titleScene === null) return;
    const wanted = lastScene !== titleScene || !settled();
    if (wanted && !onGuard()) { history.pushState({lh: 1}, ''); say('web: history entry'); }
    else if (!wanted && onGuard()) { dropping = true; say('web: history entry dropped'); history.back(); }
  }
  window.addEventListener('popstate', () => {
    if (dropping) { dropping = false; syncHistory(); return; }
    if (!started) return;
    say('web: back');
    // The user's back: the entry is put back at once and the game gets its key.
    history.pushState({lh: 1}, '');
    backs++;
    deliverBacks();
  });
  function backKey() {
    if (replayMode) { Module._lh_back(); return; }   // on the game's clock, as on the desktop
    backs++;
    deliverBacks();
  }
  function deliverBacks() {
    if (!backs || !settled()) return;
    backs--;
    Module._lh_back();
  }

  // ---- Lifecycle: a hidden page is a minimised window ---------------------------------------
  // So is a touch screen held upright: a picture asks for it to be turned, the game waits behind
  // it (music paused, no frames) and goes on when it is turned back.
  const turn = document.getElementById('turn');
  const upright = window.matchMedia('(orientation: portrait)');
  const touchScreen = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  let turned = false;
  function orientation() {
    const on = !replayMode && touchScreen && upright.matches;
    if (on === turned) return;
    turned = on;
    turn.classList.toggle('on', on);
    if (started) say('web: ' + (on ? 'held upright: the game waits' : 'turned: the game goes on'));
    lifecycle();
  }
  if (upright.addEventListener) upright.addEventListener('change', orientation);
  else if (upright.addListener) upright.addListener(orientation);   // older Safari
  window.addEventListener('resize', orientation);
  function lifecycle() {
    if (!started) return;
    if (document.hidden || turned) Module._lh_background();
    else { Module._lh_foreground(); keepAwake(); }
  }
  document.addEventListener('visibilitychange', lifecycle);
  window.addEventListener('pagehide', () => { if (started) Module._lh_background(); });
  window.addEventListener('pageshow', lifecycle);

  // ---- A lost WebGL context: stop drawing, and when it is back remake every texture ----------
  let lost = false;
  canvas.addEventListener('webglcontextlost', e => { e.preventDefault(); lost = true; say('web: WebGL context lost'); });
  canvas.addEventListener('webglcontextrestored', () => {
    lost = false;
    const ok = Module._lh_context_restored();
    say(ok ? 'web: WebGL context restored' : 'web: WebGL context could not be restored');
  });

  // ---- The frame loop -----------------------------------------------------------------------
  let started = false, last = 0, drawn = false;
  function holding() { return started && !replayMode && Module._lh_waiting() > 0; }
  function frame(now) {
    requestAnimationFrame(frame);
    fitCanvas();
    const dt = last ? Math.min((now - last) / 1000, 0.1) : 0;
    last = now;
    if (!lost && !document.hidden && !turned && !holding()) {
      changed = false;                             // a change asked for in this frame starts in the next
      Module._lh_frame(dt);
      // The loading screen stays until the title has a frame of its own (a title in another
      // language may wait for its picture).
      if (!drawn) { drawn = true; loading.classList.add('gone'); window.lh.firstFrameMs = performance.now(); }
    }
    showHold(now);
    deliverBacks();
    syncHistory();
  }

  async function main() {
    orientation();                                 // the picture shows during loading too
    try {
      list = await (await fetch('files.json', {cache: 'no-cache'})).json();
      total = list.files.reduce((n, f) => n + f.size, 0) + list.wasmSize;
      for (const p of list.packs) packState.set(p.name, {got: 0, size: p.size, started: false, finished: false, done: null});
      await openStore();
      const title = list.packs[0];
      // The page's own scripts are kept too (the browser's copies: they are named by their content).
      const titleIn = startPack(title);
      const rest = titleIn.then(loadRest);
      await Promise.all([fetchModule(), titleIn, cachedFetch(list.module), cachedFetch(list.host),
                        cachedFetch(list.parents)]);
      await loadScript(list.module);
      await ready;
      Module.FS.mkdir('/assets');
      fsUp = true;
      // Stand-ins for the pictures still to come (their packs write over them).
      const here = new Set(early.map(([name]) => name));
      for (const f of list.files)
        if (!here.has(f.name)) {
          waitingFiles.set(f.name, f.pack);
          if (f.w) Module.FS.writeFile('/assets/' + f.name, pngStandIn(f.w, f.h));
        }
      for (const [name, bytes] of early.splice(0)) place(name, bytes);
      // A replay must see what a desktop run sees from its first frame: everything.
      if (replayMode) await rest;
      fitCanvas();
      const [w, h] = [canvas.width, canvas.height];
      const settings = Module.stringToNewUTF8(await config);
      const lang = Module.stringToNewUTF8(navigator.language || 'en');
      const ok = Module._lh_start(w, h, settings, lang, mute ? 1 : 0, replayMode ? (params.has('sound') ? 2 : 1) : 0);
      Module._free(settings);
      Module._free(lang);
      if (!ok) throw new Error('this browser has no WebGL');
      soundsWait();
      started = true;
      window.lh.started = true;
      if (turned) lifecycle();
      if (replayMode) { loading.classList.add('gone'); window.lh.firstFrameMs = performance.now(); }
      else requestAnimationFrame(frame);
      await rest;
      prune().catch(() => {});
      window.lh.loadedMs = performance.now();
      window.lh.ready = true;
    } catch (e) {
      loading.classList.remove('gone');
      why.textContent = 'Cannot start: ' + e.message;
      say('web: cannot start (' + e.message + ')');
      window.lh.failed = e.message;
    }
  }

  // What the test runner reads and calls.
  window.lh = {
    ready: false, failed: null, trace, logs,
    replayLoad: text => Module.UTF8ToString(Module.ccall('lh_replay_load', 'number', ['string'], [text])),
    replayNext: () => Module.UTF8ToString(Module._lh_replay_next()),
    // Frame pixels (top left) to the page's CSS pixels, where a finger has to land.
    toClient: (x, y) => {
      const r = canvas.getBoundingClientRect();
      return [r.left + x * r.width / canvas.width, r.top + y * r.height / canvas.height];
    },
    // A point in the replays' units (1024 by 768, from the bottom left) to CSS pixels.
    refToClient: (x, y) => window.lh.toClient(...JSON.parse(Module.UTF8ToString(Module._lh_ref_point(x, y)))),
    frame: dt => Module._lh_frame(dt),
    settled: () => started && settled(),
    setFrameDrawing: on => Module._lh_set_frame_drawing(on ? 1 : 0),
    audioState: () => Module._lh_web_audio_state(),
    audioSources: () => Module._lh_web_audio_sources(),
    clock: () => Module._lh_clock(),
    // true (or 1): every frame drawn and timed; 2: the game's steps timed without drawing.
    measure: mode => Module._lh_measure(mode === true ? 1 : mode || 0),
    timings: () => JSON.parse(Module.UTF8ToString(Module._lh_timings())),
    heapBytes: () => Module.HEAP8.buffer.byteLength,
    monkey: (seed, seconds) => JSON.parse(Module.UTF8ToString(Module._lh_monkey(seed, seconds))),
  };

  if ('serviceWorker' in navigator && !replayMode && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(e => say('web: no offline copy (' + e.message + ')'));
  main();
})();
