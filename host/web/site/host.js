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
  const trace = [];                                 // every trace line, for the test runner
  const logs = [];                                  // every log line, the game's and the page's
  function say(line) { logs.push(line); console.log(line); }

  // ---- Settings: the same keys as the desktop's settings file -----------------------------
  const SETTING_KEYS = ['IsSeTLanguageManually', 'LanguageTag'];
  function settingsText() {
    const lines = [];
    try {
      for (const k of SETTING_KEYS) {
        const v = localStorage.getItem(k);
        if (v !== null && !/[\r\n]/.test(v)) lines.push(k + '=' + v);
      }
    } catch (e) { /* storage refused (private mode): the defaults */ }
    return lines.join('\n');
  }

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

  // ---- Loading: every picture and particle list into the module's file system ---------------
  // files.json lists them, sounds too, in two packs, the title's own first: once those (and
  // the module) are in, the title starts, and the rest follows while it plays. Touches and keys
  // wait for the rest, so no room can open before its pictures are there. The bar shows bytes
  // arrived of bytes wanted.
  let list = null, got = 0, total = 1, allLoaded = false;
  function showProgress() {
    const pct = Math.min(100, Math.round(100 * got / Math.max(1, total)));
    fill.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
  }
  // One pack's bytes, streamed so the bar moves as they arrive, then cut into its files. A
  // transfer that breaks off is tried again (three times in all) before the page gives up.
  async function fetchPack(pack, into) {
    for (let attempt = 1; ; attempt++) {
      let counted = 0;
      try {
        const bytes = await streamPack(pack, n => { counted += n; got += n; showProgress(); });
        for (const f of list.files)
          if (f.pack === pack.name) into(f.name, bytes.subarray(f.offset, f.offset + f.size));
        return;
      } catch (e) {
        got -= counted;
        if (attempt >= 3) throw e;
        say('web: ' + pack.name + ' broke off (' + e.message + '), trying again');
        await new Promise(r => setTimeout(r, 500 * attempt));
      }
    }
  }
  async function streamPack(pack, arrived) {
    const r = await fetch(pack.name);
    if (!r.ok) throw new Error(pack.name + ': HTTP ' + r.status);
    const bytes = new Uint8Array(pack.size);
    let at = 0;
    const reader = r.body.getReader();
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      if (at + value.length > bytes.length) throw new Error(pack.name + ': longer than listed');
      bytes.set(value, at);
      at += value.length;
      arrived(value.length);
    }
    if (at !== pack.size) throw new Error(pack.name + ': ' + at + ' of ' + pack.size + ' bytes');
    return bytes;
  }
  async function fetchModule() {
    // The module's own bytes count on the bar too; the browser keeps them for the script.
    const r = await fetch('little-hooves.wasm');
    const bytes = await r.arrayBuffer();
    got += bytes.byteLength;
    showProgress();
    Module.wasmBinary = bytes;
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
      if (!allLoaded) return;                      // the rooms' pictures are still on their way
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
  // A finger's lift (and a click) is where the browser grants the page its user activation.
  window.addEventListener('click', () => gesture(), true);

  window.addEventListener('keydown', e => {
    if (!started) return;
    if (e.key === 'Escape' || e.key === 'Backspace' || e.key === 'GoBack' || e.key === 'BrowserBack') {
      e.preventDefault();
      gesture();
      if (allLoaded) backKey();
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
  function visibility() {
    if (!started) return;
    if (document.hidden) Module._lh_background();
    else { Module._lh_foreground(); keepAwake(); }
  }
  document.addEventListener('visibilitychange', visibility);
  window.addEventListener('pagehide', () => { if (started) Module._lh_background(); });
  window.addEventListener('pageshow', () => { if (started && !document.hidden) Module._lh_foreground(); });

  // ---- A lost WebGL context: stop drawing, and when it is back remake every texture ----------
  let lost = false;
  canvas.addEventListener('webglcontextlost', e => { e.preventDefault(); lost = true; say('web: WebGL context lost'); });
  canvas.addEventListener('webglcontextrestored', () => {
    lost = false;
    const ok = Module._lh_context_restored();
    say(ok ? 'web: WebGL context restored' : 'web: WebGL context could not be restored');
  });

  // ---- The frame loop -----------------------------------------------------------------------
  let started = false, last = 0;
  function holding() { return false; }
  function frame(now) {
    requestAnimationFrame(frame);
    fitCanvas();
    const dt = last ? Math.min((now - last) / 1000, 0.1) : 0;
    last = now;
    if (!lost && !document.hidden && !holding()) {
      changed = false;                             // a change asked for in this frame starts in the next
      Module._lh_frame(dt);
    }
    deliverBacks();
    syncHistory();
  }

  async function main() {
    try {
      list = await (await fetch('files.json')).json();
      total = list.files.reduce((n, f) => n + f.size, 0) + list.wasmSize;
      const early = [];
      await Promise.all([fetchModule(), fetchPack(list.packs[0], (n, b) => early.push([n, b]))]);
      await loadScript('little-hooves.js');
      await ready;
      Module.FS.mkdir('/assets');
      for (const [name, bytes] of early) Module.FS.writeFile('/assets/' + name, bytes);
      const rest = fetchPack(list.packs[1], (n, b) => Module.FS.writeFile('/assets/' + n, b));
      // A replay must see what a desktop run sees from its first frame: everything.
      if (replayMode) await rest;
      fitCanvas();
      const [w, h] = [canvas.width, canvas.height];
      const settings = Module.stringToNewUTF8(settingsText());
      const lang = Module.stringToNewUTF8(navigator.language || 'en');
      const ok = Module._lh_start(w, h, settings, lang, mute ? 1 : 0, replayMode ? (params.has('sound') ? 2 : 1) : 0);
      Module._free(settings);
      Module._free(lang);
      if (!ok) throw new Error('this browser has no WebGL');
      started = true;
      window.lh.firstFrameMs = performance.now();
      window.lh.started = true;
      loading.classList.add('behind');
      if (!replayMode) requestAnimationFrame(frame);
      await rest;
      allLoaded = true;
      loading.classList.add('gone');
      window.lh.loadedMs = performance.now();
      window.lh.ready = true;
    } catch (e) {
      loading.classList.remove('behind');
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
    measure: on => Module._lh_measure(on ? 1 : 0),
    timings: () => JSON.parse(Module.UTF8ToString(Module._lh_timings())),
    heapBytes: () => Module.HEAP8.buffer.byteLength,
  };

  if ('serviceWorker' in navigator && !replayMode && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(e => say('web: no offline copy (' + e.message + ')'));
  main();
})();
