// The page side of the parents' layer (the layer itself is host/common's, in the module): the
// stored settings as one localStorage value (the play-time limit's state as a second), the
// site's optional config.json, full screen asked of the browser, and Ctrl+Alt+P for a parent
// with a keyboard. web_settings.cpp and web_main.cpp call window.lhParents.
'use strict';
(function () {
  // An object's keys as key=value lines, or why it cannot be used. Stored values are strings
  // (the module writes them so); config.json may also give numbers, true/false and, for
  // Locked, a list of key names.
  function settingsLines(o, loose) {
    if (!o || typeof o !== 'object' || Array.isArray(o)) return {problem: 'not a JSON object'};
    const lines = [];
    for (const [k, raw] of Object.entries(o)) {
      let v = raw;
      if (loose && typeof v === 'boolean') v = v ? '1' : '0';
      else if (loose && typeof v === 'number' && isFinite(v)) v = String(v);
      else if (loose && k === 'Locked' && Array.isArray(v) && v.every(x => typeof x === 'string')) v = v.join(',');
      if (typeof v !== 'string') return {problem: JSON.stringify(k) + ' is no ' + (loose ? 'usable value' : 'string')};
      if (/[\x00-\x1f=]/.test(k) || /[\x00-\x08\x0a-\x1f]/.test(v)) return {problem: JSON.stringify(k) + ' holds a line break'};
      lines.push(k + '=' + v);
    }
    return {text: lines.join('\n')};
  }

  // The keys an older page kept one by one, read once if nothing newer is stored.
  const OLD_KEYS = ['IsSeTLanguageManually', 'LanguageTag'];

  function log(line) {
    if (window.Module && window.Module.onLog) window.Module.onLog(line); else console.log(line);
  }

  // Before a service worker controls the page (the first visit) the page keeps config.json for
  // offline visits itself, where the worker would (sw.js): so it is fetched once, not twice.
  function keepConfig(r) {
    if (!self.caches || (navigator.serviceWorker && navigator.serviceWorker.controller)) return;
    const copy = r.ok ? r.clone() : null;   // now: the page reads the body next
    caches.open('little-hooves').then(c => copy ? c.put('config.json', copy) : r.status === 404 && c.delete('config.json'))
      .catch(() => {});
  }
  window.lhParents = {
    // "" nothing stored, "=" and the lines, "!" and why the stored value is damaged.
    readStored(key) {
      let v = null;
      try {
        v = localStorage.getItem(key);
        if (v === null) {
          if (key !== 'little-hooves') return '';
          const old = OLD_KEYS.filter(k => localStorage.getItem(k) !== null);
          const o = Object.fromEntries(old.map(k => [k, localStorage.getItem(k)]));
          return old.length ? '=' + (settingsLines(o, false).text || '') : '';
        }
      } catch (e) {
        return '';   // storage refused (a private window): the defaults, nothing to report
      }
      let o;
      try { o = JSON.parse(v); } catch (e) { return '!damaged value (' + e.message + ')'; }
      const c = settingsLines(o, false);
      return c.problem ? '!damaged value (' + c.problem + ')' : '=' + c.text;
    },
    // One value, written whole; "" when it was written.
    writeStored(key, json) {
      try { localStorage.setItem(key, json); return ''; } catch (e) { return e.message || String(e); }
    },
    // The site's defaults: "" when there is none (or the page is offline), "!" and why it
    // cannot be used, else key=value lines.
    async systemSettings() {
      let r;
      try { r = await fetch('config.json', {cache: 'no-cache'}); } catch (e) { return ''; }
      keepConfig(r);
      if (r.status === 404) return '';
      if (!r.ok) return '!config.json: HTTP ' + r.status + ', no defaults from it';
      let o;
      try { o = JSON.parse(await r.text()); } catch (e) { return '!config.json is no JSON (' + e.message + '), no defaults from it'; }
      const c = settingsLines(o, true);
      return c.problem ? '!config.json: ' + c.problem + ', no defaults from it' : c.text;
    },
    // Asked of the browser inside the touch that chose it; a refusal is one line and the
    // panel shows the window state again.
    fullscreen(on) {
      const el = document.documentElement;
      const refused = why => {
        log('web: full screen refused (' + why + ')');
        window.Module._lh_fullscreen_changed(0);
      };
      if (on) {
        const ask = el.requestFullscreen || el.webkitRequestFullscreen;
        if (!ask) { refused('this browser has none'); return; }
        Promise.resolve(ask.call(el, {navigationUI: 'hide'})).catch(e => refused(e && e.message || e));
      } else if (document.fullscreenElement || document.webkitFullscreenElement) {
        Promise.resolve((document.exitFullscreen || document.webkitExitFullscreen).call(document)).catch(() => {});
      }
    },
  };

  // The browser's own way out of full screen (Escape, a swipe) is what the panel shows next.
  for (const ev of ['fullscreenchange', 'webkitfullscreenchange'])
    document.addEventListener(ev, () => {
      if (window.lh && window.lh.ready) window.Module._lh_fullscreen_changed(document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0);
    });
  window.addEventListener('keydown', e => {
    if (e.ctrlKey && e.altKey && e.code === 'KeyP' && window.lh && window.lh.ready) {
      e.preventDefault();
      window.Module._lh_parents_key();
    }
  });
})();
