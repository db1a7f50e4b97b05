// The page's side of the browser console: the canvas, the events it receives (queued for the
// program, which takes them when it waits), the wait itself, and the page shown at the end.
var Module = typeof Module != 'undefined' ? Module : {};
(function () {
  'use strict';
  var canvas = document.getElementById('screen');
  var ctx = canvas.getContext('2d', { alpha: false });
  var queue = [];
  var waiter = null;
  var timer = 0;
  var lshift = false;
  var rshift = false;
  var wheelrest = 0;

  // The largest whole factor of 640 x 400 device pixels that fits the page, so that every
  // pixel of the picture is a square of whole device pixels; a page too small even for one
  // device pixel a pixel (a phone of low resolution) gets the picture shrunk to fit.
  function fit() {
    var dpr = window.devicePixelRatio || 1;
    var room = Math.min(window.innerWidth / 640, window.innerHeight / 400) * dpr;
    var k = room >= 1 ? Math.floor(room) : room;
    canvas.style.width = (640 * k) / dpr + 'px';
    canvas.style.height = (400 * k) / dpr + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  function wake() {
    if (waiter) {
      var w = waiter;
      waiter = null;
      clearTimeout(timer);
      w();
    }
  }
  function push(ev) {
    queue.push(ev);
    wake();
  }

  // The PC shift flags: right Shift 1, left Shift 2, Ctrl 4, Alt 8, Scroll Lock 16, Num Lock
  // 32, Caps Lock 64; AltGr 256.
  function mods(e) {
    if (!e.shiftKey) {
      lshift = rshift = false;
    } else if (!lshift && !rshift) {
      lshift = true;
    }
    var m = (rshift ? 1 : 0) | (lshift ? 2 : 0) | (e.ctrlKey ? 4 : 0) | (e.altKey ? 8 : 0);
    if (e.getModifierState) {
      if (e.getModifierState('ScrollLock')) m |= 16;
      if (e.getModifierState('NumLock')) m |= 32;
      if (e.getModifierState('CapsLock')) m |= 64;
      if (e.getModifierState('AltGraph')) m |= 256;
    }
    return m;
  }
  var lastmods = 0;
  // For the benchmark: the time from each key to the picture it changed.
  var keyat = 0;
  window.kvLatencies = [];
  function key(kind, e) {
    if (e.metaKey) return;
    if (e.code === 'ShiftLeft') lshift = kind === 1;
    if (e.code === 'ShiftRight') rshift = kind === 1;
    // The page keeps every key from the browser while it has the focus: F1, F5, Backspace,
    // Tab and Alt belong to the program.
    e.preventDefault();
    lastmods = mods(e);
    if (kind === 1) keyat = performance.now();
    push({ t: kind, code: e.code, key: e.key, mods: lastmods, repeat: e.repeat ? 1 : 0 });
  }
  canvas.addEventListener('keydown', function (e) { key(1, e); });
  canvas.addEventListener('keyup', function (e) { key(2, e); });

  function cell(e) {
    var r = canvas.getBoundingClientRect();
    return {
      col: Math.floor(((e.clientX - r.left) / r.width) * 80) + 1,
      row: Math.floor(((e.clientY - r.top) / r.height) * 25) + 1,
    };
  }
  function button(b) {
    return b === 2 ? 1 : b === 1 ? 2 : b === 0 ? 0 : -1;
  }
  function mouse(kind, e) {
    var b = kind === 3 ? 0 : button(e.button);
    if (b < 0) return;
    var c = cell(e);
    push({ t: kind, button: b, row: c.row, col: c.col, mods: lastmods });
  }
  canvas.addEventListener('pointerdown', function (e) {
    canvas.focus();
    if (canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
    e.preventDefault();
    mouse(4, e);
  });
  canvas.addEventListener('pointermove', function (e) { mouse(3, e); });
  canvas.addEventListener('pointerup', function (e) {
    e.preventDefault();
    mouse(5, e);
  });
  canvas.addEventListener('pointerleave', function () { push({ t: 7 }); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // One event a notch (100 pixels or 3 lines of the page's scrolling), up or down.
  canvas.addEventListener('wheel', function (e) {
    e.preventDefault();
    var d = e.deltaMode === 1 ? e.deltaY * 33.4 : e.deltaMode === 2 ? e.deltaY * 400 : e.deltaY;
    wheelrest += d;
    var c = cell(e);
    var n = 0;
    while (Math.abs(wheelrest) >= 100 && n < 8) {
      push({ t: 6, button: wheelrest < 0 ? 0 : 1, row: c.row, col: c.col, mods: lastmods });
      wheelrest -= wheelrest < 0 ? -100 : 100;
      ++n;
    }
    if (n === 8) wheelrest = 0;
  }, { passive: false });

  Module.kvWait = function (ms) {
    return new Promise(function (resolve) {
      if (queue.length > 0) {
        resolve();
        return;
      }
      waiter = resolve;
      if (ms >= 0) {
        timer = setTimeout(function () {
          waiter = null;
          resolve();
        }, ms);
      }
    });
  };
  Module.kvNext = function (ev, code, keyname, size) {
    var e = queue.shift();
    if (!e) return 0;
    var base = ev >> 2;
    HEAP32[base] = e.t;
    HEAP32[base + 1] = e.mods || 0;
    HEAP32[base + 2] = e.repeat || 0;
    HEAP32[base + 3] = e.button || 0;
    HEAP32[base + 4] = e.row || 0;
    HEAP32[base + 5] = e.col || 0;
    stringToUTF8(e.code || '', code, size);
    stringToUTF8(e.key || '', keyname, size);
    return 1;
  };
  Module.kvBlit = function (ptr, x, y, w, h) {
    var data = new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4);
    ctx.putImageData(new ImageData(data, w, h), x, y);
    if (!window.kvFirstFrame) window.kvFirstFrame = performance.now();
    if (keyat) {
      // The picture reaches the screen with the next frame the browser paints.
      var since = keyat;
      keyat = 0;
      requestAnimationFrame(function () { window.kvLatencies.push(performance.now() - since); });
    }
  };
  Module.kvMods = function () { return lastmods; };
  Module.kvEnd = function (message) {
    var end = document.getElementById('ended');
    document.getElementById('endmessage').textContent = message;
    canvas.style.display = 'none';
    end.hidden = false;
    document.body.setAttribute('data-ended', '1');
    document.getElementById('restart').focus();
  };
  document.getElementById('restart').addEventListener('click', function () {
    window.location.reload();
  });
  canvas.focus();
})();
