// The JavaScript halves of the web backends: Web Audio, fetch and canvas text. Linked with
// --js-library; the C++ halves are in web_services.cpp.
mergeInto(LibraryManager.library, {
  //------------------------------------------------------------------------------------------------
  // [SECTION] Audio
  //------------------------------------------------------------------------------------------------
  // One context, unlocked by the first touch (browsers start audio only after a gesture).
  // Buffers are decoded once per file and cached. A playing sound remembers where it started
  // so a pause keeps its position; loops use the buffer's own loop flag, which has no gap.
  $LH_AUDIO__deps: ['$FS', 'malloc', 'free', '$stringToNewUTF8'],
  $LH_AUDIO: {
    base: '', files: '/assets/', mute: false, ctx: null, music: null, effects: {}, buffers: {},
    musicGain: null, effectGain: null, musicVolume: 1, effectVolume: 1,
    // The host's level under the game's own volumes (the parents' loudness cap and the fade).
    masterGain: null, masterLevel: 1,
    // Some browsers' decodeAudioData cannot read Ogg Vorbis: after its first refusal of an .ogg
    // file (or from the start, with the page's ?ogg=wasm) libvorbisfile in the module decodes.
    oggInWasm: false,
    log: function(line) { const p = stringToNewUTF8(line); _lh_web_audio_log(p); _free(p); },
    buffer: function(file, effect) {
      const a = LH_AUDIO;
      let p = a.buffers[file];
      if (!p) {
        // The packs put every sound into the module's files; a copy is decoded (decoding
        // detaches what it is given).
        let bytes = null;
        try { bytes = FS.readFile(a.files + file).slice().buffer; } catch (e) {}
        const ogg = /\.ogg$/i.test(file);
        p = (bytes ? Promise.resolve(bytes) : fetch(a.base + encodeURIComponent(file))
          .then(r => { if (!r.ok) throw new Error('HTTP ' + r.status); return r.arrayBuffer(); }))
          .then(bytes => {
            if (ogg && a.oggInWasm) return a.decodeInWasm(file, bytes, effect);
            const copy = ogg ? bytes.slice(0) : null;
            return a.ctx.decodeAudioData(bytes).catch(e => {
              if (!copy) throw e;
              if (!a.oggInWasm) a.log('audio: the browser cannot decode ' + file + ' (' + (e && e.message || e) + '); Ogg Vorbis is decoded in wasm from now on');
              a.oggInWasm = true;
              return a.decodeInWasm(file, copy, effect);
            });
          })
          .catch(e => { a.log('audio: cannot play ' + file + ' (' + (e && e.message || e) + ')'); return null; });
        a.buffers[file] = p;
      }
      return p;
    },
    // libvorbisfile's planar floats into an AudioBuffer at the file's own rate (the source
    // node resamples as it plays); null when the module refused the file (it says why).
    decodeInWasm: function(file, bytes, effect) {
      const a = LH_AUDIO, data = new Uint8Array(bytes);
      const at = _malloc(Math.max(1, data.length)), shape = _malloc(12), name = stringToNewUTF8(file);
      let out = 0;
      try {
        HEAPU8.set(data, at);
        out = _lh_web_ogg_decode(at, data.length, effect ? 1 : 0, name, shape);
        if (!out) return null;
        const channels = HEAP32[shape >> 2], rate = HEAP32[(shape >> 2) + 1], frames = HEAP32[(shape >> 2) + 2];
        const buf = a.ctx.createBuffer(channels, Math.max(1, frames), rate);
        for (let c = 0; c < channels; c++) buf.copyToChannel(HEAPF32.subarray((out >> 2) + c * frames, (out >> 2) + (c + 1) * frames), c);
        buf.lhDecoder = 'wasm';
        return buf;
      } finally {
        _free(at); _free(shape); _free(name); if (out) _free(out);
      }
    },
    // A sound: {file, loop, offset, source, fader, startedAt, paused, stopped, gain}
    start: function(s) {
      const a = LH_AUDIO;
      if (!a.ctx || s.stopped || s.paused || s.source || s.starting) return;
      s.starting = true;
      a.buffer(s.file, s.effect).then(buf => {
        s.starting = false;
        // A sound that cannot play is over at once (a loop stays on until it is stopped), as
        // the desktop's refused file is: nobody waits for it to end.
        if (!buf && !s.loop && !s.stopped) { s.stopped = true; s.onended && s.onended(); }
        if (!buf || s.stopped || s.paused || s.source) return;
        const src = a.ctx.createBufferSource();
        src.buffer = buf;
        src.loop = s.loop;
        const at = s.loop ? s.offset % buf.duration : Math.min(s.offset, buf.duration);
        // Its own fader: a sound resumed mid-wave comes in over a few milliseconds.
        const fader = a.ctx.createGain();
        if (at > 0) a.ramp(fader.gain, 0, 1); else fader.gain.value = 1;
        src.connect(fader);
        fader.connect(s.gain);
        src.start(0, at);
        s.source = src;
        s.fader = fader;
        s.duration = buf.duration;
        s.startedAt = a.ctx.currentTime - at;
        src.onended = () => { if (s.source === src && !s.loop) { s.source = null; s.stopped = true; s.onended && s.onended(); } };
      });
    },
    // A stop or a pause fades out over FADE seconds, then the source stops: cut mid-wave, a
    // loud low sound would thump.
    halt: function(s, keep) {
      if (s.source) {
        const a = LH_AUDIO, t = a.ctx.currentTime;
        if (keep) s.offset = t - s.startedAt;
        const src = s.source;
        s.source = null;
        a.ramp(s.fader.gain, null, 0);
        try { src.stop(t + a.FADE); } catch (e) {}
      }
    },
    FADE: 0.008,
    // A gain moved linearly over FADE from where it is (or from `from`) to `to`.
    ramp: function(param, from, to) {
      const t = LH_AUDIO.ctx.currentTime;
      param.cancelScheduledValues(t);
      param.setValueAtTime(from === null ? param.value : from, t);
      param.linearRampToValueAtTime(to, t + LH_AUDIO.FADE);
    },
    sound: function(file, loop, gain, effect) {
      return {file, loop, effect, offset: 0, source: null, startedAt: 0, paused: false, stopped: false, gain};
    },
  },
  lh_audio_effect_playing__deps: ['$LH_AUDIO'],
  lh_audio_effect_playing: function(id) {
    const e = LH_AUDIO.effects[id];
    return e && !e.stopped ? 1 : 0;
  },
  lh_audio_init__deps: ['$LH_AUDIO'],
  lh_audio_init: function(base, mute) {
    LH_AUDIO.base = UTF8ToString(base);
    LH_AUDIO.mute = !!mute;
    LH_AUDIO.oggInWasm = typeof location !== 'undefined' && new URLSearchParams(location.search).get('ogg') === 'wasm';
    Module.lhAudio = LH_AUDIO;   // for the browser suites
  },
  // Called by the host on the first touch or key.
  lh_audio_unlock__deps: ['$LH_AUDIO'],
  lh_audio_unlock: function() {
    const a = LH_AUDIO;
    if (a.mute) return 0;
    if (!a.ctx) {
      const C = window.AudioContext || window.webkitAudioContext;
      if (!C) { console.log('audio: this browser has no Web Audio'); a.mute = true; return 0; }
      a.ctx = new C();
      a.masterGain = a.ctx.createGain(); a.masterGain.connect(a.ctx.destination);
      a.masterGain.gain.value = a.masterLevel;
      a.musicGain = a.ctx.createGain(); a.musicGain.connect(a.masterGain);
      a.effectGain = a.ctx.createGain(); a.effectGain.connect(a.masterGain);
      a.musicGain.gain.value = a.musicVolume;
      a.effectGain.gain.value = a.effectVolume;
      if (a.music) a.music.gain = a.musicGain;
      for (const id in a.effects) a.effects[id].gain = a.effectGain;
    }
    const go = () => {
      if (a.music) a.start(a.music);
      for (const id in a.effects) if (a.effects[id].loop) a.start(a.effects[id]);
    };
    if (a.ctx.state !== 'running') {
      // Older Safari unlocks a context only for a source started inside the gesture itself.
      const silent = a.ctx.createBufferSource();
      silent.buffer = a.ctx.createBuffer(1, 1, 22050);
      silent.connect(a.ctx.destination);
      silent.start(0);
      a.ctx.resume().then(go, () => {});
    } else {
      go();
    }
    return a.ctx.state === 'running' ? 2 : 1;
  },
  lh_audio_state__deps: ['$LH_AUDIO'],
  lh_audio_state: function() {
    const a = LH_AUDIO;
    return !a.ctx ? 0 : a.ctx.state === 'running' ? 2 : 1;
  },
  // Sounds with a source playing now (for the tests of the unlock).
  lh_audio_sources__deps: ['$LH_AUDIO'],
  lh_audio_sources: function() {
    const a = LH_AUDIO;
    let n = a.music && a.music.source ? 1 : 0;
    for (const k in a.effects) if (a.effects[k].source) n++;
    return n;
  },
  lh_audio_music_play__deps: ['$LH_AUDIO'],
  lh_audio_music_play: function(file, loop) {
    const a = LH_AUDIO;
    if (a.music) { a.music.stopped = true; a.halt(a.music, false); }
    a.music = a.sound(UTF8ToString(file), !!loop, a.musicGain);
    a.start(a.music);
  },
  lh_audio_music_stop__deps: ['$LH_AUDIO'],
  lh_audio_music_stop: function() {
    const a = LH_AUDIO;
    if (a.music) { a.music.stopped = true; a.halt(a.music, false); a.music = null; }
  },
  lh_audio_music_pause__deps: ['$LH_AUDIO'],
  lh_audio_music_pause: function(on) {
    const a = LH_AUDIO, m = a.music;
    if (!m) return;
    if (on) { m.paused = true; a.halt(m, true); } else { m.paused = false; a.start(m); }
  },
  lh_audio_music_ended__deps: ['$LH_AUDIO'],
  lh_audio_music_ended: function() {
    const m = LH_AUDIO.music;
    return m && m.stopped && !m.loop ? 1 : 0;
  },
  lh_audio_volume__deps: ['$LH_AUDIO'],
  lh_audio_volume: function(music, value) {
    const a = LH_AUDIO;
    // Ramped, not stepped: turning the music off mid-note would click.
    if (music) { a.musicVolume = value; if (a.musicGain) a.ramp(a.musicGain.gain, null, value); }
    else { a.effectVolume = value; if (a.effectGain) a.ramp(a.effectGain.gain, null, value); }
  },
  lh_audio_master__deps: ['$LH_AUDIO'],
  lh_audio_master: function(value) {
    const a = LH_AUDIO;
    a.masterLevel = value;
    if (a.masterGain) a.masterGain.gain.value = value;
  },
  // A sound of the host's own (the rest tune), outside the game's effects and their pauses.
  lh_audio_host_sound__deps: ['$LH_AUDIO'],
  lh_audio_host_sound: function(file) {
    const a = LH_AUDIO;
    if (!a.ctx || a.mute) return;
    a.host = a.sound(UTF8ToString(file), false, a.masterGain, true);
    a.start(a.host);
  },
  lh_audio_effect_play__deps: ['$LH_AUDIO'],
  lh_audio_effect_play: function(id, file, loop) {
    const a = LH_AUDIO;
    if (!a.ctx && !loop) return;   // a short sound from before the unlock is not saved up
    const s = a.sound(UTF8ToString(file), !!loop, a.effectGain, true);
    s.onended = () => { delete a.effects[id]; };
    a.effects[id] = s;
    a.start(s);
  },
  lh_audio_effect_stop__deps: ['$LH_AUDIO'],
  lh_audio_effect_stop: function(id) {
    const a = LH_AUDIO, s = a.effects[id];
    if (s === undefined && id >= 0) return;
    const all = id < 0 ? Object.keys(a.effects) : [id];
    for (const k of all) { const e = a.effects[k]; e.stopped = true; a.halt(e, false); delete a.effects[k]; }
  },
  lh_audio_effect_pause__deps: ['$LH_AUDIO'],
  lh_audio_effect_pause: function(on) {
    const a = LH_AUDIO;
    for (const k in a.effects) {
      const e = a.effects[k];
      if (on) { e.paused = true; a.halt(e, true); } else { e.paused = false; a.start(e); }
    }
  },

  //------------------------------------------------------------------------------------------------
  // [SECTION] HTTP
  //------------------------------------------------------------------------------------------------
  // fetch without credentials; a refused cross-origin answer rejects and becomes a failed
  // transfer (no status), as a refused connection is on the desktop.
  lh_http_send__deps: ['$stringToNewUTF8', 'malloc', 'free'],
  lh_http_send: function(id, post, url, body, bodyLength, timeoutMs) {
    const u = UTF8ToString(url);
    const init = {method: post ? 'POST' : 'GET', credentials: 'omit', mode: 'cors', redirect: 'follow'};
    if (post) init.body = HEAPU8.slice(body, body + bodyLength);
    let timer = 0;
    if (typeof AbortController !== 'undefined' && timeoutMs > 0) {
      const ac = new AbortController();
      init.signal = ac.signal;
      timer = setTimeout(() => ac.abort(), timeoutMs);
    }
    const done = (status, bytes, error) => {
      clearTimeout(timer);
      const n = bytes ? bytes.length : 0;
      const p = _malloc(n + 1);
      if (n) HEAPU8.set(bytes, p);
      const e = stringToNewUTF8(error);
      _lh_web_http_done(id, status, p, n, e);
      _free(p);
      _free(e);
    };
    fetch(u, init)
      .then(r => r.arrayBuffer().then(b => done(r.status, new Uint8Array(b), '')))
      .catch(err => done(0, null, (err && err.name === 'AbortError') ? 'timed out' : 'fetch failed: ' + (err && err.message || err)));
  },

  //------------------------------------------------------------------------------------------------
  // [SECTION] Text
  //------------------------------------------------------------------------------------------------
  // White text on transparent, one line per '\n', into a new buffer the caller frees.
  lh_font_render__deps: ['malloc'],
  lh_font_render: function(text, family, size, outW, outH) {
    const t = UTF8ToString(text), f = UTF8ToString(family);
    const px = Math.max(1, Math.round(size));
    // One canvas for every label, kept in memory rather than on the GPU (willReadFrequently):
    // reading a GPU canvas back stalls the frame that shows the label for tens of milliseconds.
    const c = Module.lhTextCanvas || (Module.lhTextCanvas =
      typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(1, 1) : document.createElement('canvas'));
    const opts = {willReadFrequently: true};
    let g = c.getContext('2d', opts);
    const font = px + 'px "' + f.replace(/"/g, '') + '", "Liberation Sans", Arimo, Arial, sans-serif';
    g.font = font;
    const lines = t.split('\n');
    const m = g.measureText('Hg');
    const ascent = Math.ceil(m.fontBoundingBoxAscent || px * 0.905);
    const descent = Math.ceil(m.fontBoundingBoxDescent || px * 0.212);
    const lineH = ascent + descent;
    let w = 1;
    for (const l of lines) w = Math.max(w, Math.ceil(g.measureText(l).width));
    const h = Math.max(1, lineH * lines.length);
    c.width = w; c.height = h;
    g = c.getContext('2d', opts);
    g.font = font;
    g.fillStyle = '#fff';
    g.textBaseline = 'alphabetic';
    lines.forEach((l, i) => g.fillText(l, 0, ascent + i * lineH));
    const data = g.getImageData(0, 0, w, h).data;
    const p = _malloc(data.length);
    HEAPU8.set(data, p);
    HEAP32[outW >> 2] = w;
    HEAP32[outH >> 2] = h;
    return p;
  },
});
