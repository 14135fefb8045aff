// SPDX-License-Identifier: MIT
// The web host's side in the page: the canvas, the animation frames, the
// page's focus and visibility, and the waits that give the browser its turn.
// It reports each animation frame's time to the program and puts frames on
// the canvas when told: which frame goes out on which animation frame is the
// host's pace (the shared RefreshTimeline, in web_pace.cpp), not decided here. A wait is an Asyncify sleep, so the program's own loop,
// which never returns to the browser, stays as it is. The canvas holds the
// mode's pixels and the page scales it: fit by the stylesheet (the canvas's
// object-fit), the other scales into the box the hosts' shared rule gives,
// sized in device pixels; sharp through a canvas of the whole multiple that
// the browser smooths to the fitted size.
mergeInto(LibraryManager.library, {
  $QV__deps: ['$Asyncify'],
  $QV__postset: 'QV.start();',
  $QV: {
    rafRequested: false,
    refreshMs: 0,         // the display's refresh as the host measured it
    events: [],           // {kind: 1 active, 2 inactive, 3 mouse moved; x, y}
    active: true,
    blurred: false,
    onEvent: null,        // wakes a wait that ends on a page event
    onFrame: null,        // the wait the next animation frame ends, with its time
    context: null,
    image: null,
    // How the mode is scaled: one of scales, set by the page before the
    // program starts (Module.qvScale) or later (Module.qvSetScale).
    scales: ['fit', 'integer', 'sharp', 'stretch'],
    scale: 'fit',
    modeWidth: 0,
    modeHeight: 0,
    box: null,            // the scale's box in device pixels; null for fit
    mode: null,           // sharp: a canvas of the mode's size, enlarged from
    modeContext: null,
    shownRgba: 0,         // the pixels last put on the canvas, to put again
    shownWidth: 0,
    shownHeight: 0,
    // The page's own counters: frames put on the screen; the main thread's
    // time spent on them (the program's between its waits, and putting its
    // frames on the canvas); and flips the program made while the page was
    // hidden (a hidden page's flip waits: none).
    frames: 0,
    busyMs: 0,
    hiddenFlips: 0,
    resumedAt: 0,

    start: function() {
      QV.resumedAt = performance.now();
      var changed = function() {
        var active = !document.hidden && !QV.blurred;
        if (active === QV.active) return;
        QV.active = active;
        QV.push({ kind: active ? 1 : 2 });
      };
      // A page opened in the background or behind another window starts
      // inactive, as a window shown behind another program's would.
      QV.blurred = !document.hasFocus();
      QV.active = !document.hidden && !QV.blurred;
      document.addEventListener('visibilitychange', changed);
      window.addEventListener('blur', function() { QV.blurred = true; changed(); });
      window.addEventListener('focus', function() { QV.blurred = false; changed(); });
      Module['canvas'].addEventListener('mousemove', function(e) {
        var p = QV.modePixel(e.target, e.clientX, e.clientY);
        // Only the latest of the moves nobody has read yet counts.
        var last = QV.events[QV.events.length - 1];
        if (last && last.kind === 3) QV.events.pop();
        QV.push({ kind: 3, x: p[0], y: p[1] });
      });
      Module['qvStats'] = function() {
        return { frames: QV.frames, busyMs: QV.busyMs, hiddenFlips: QV.hiddenFlips,
                 refreshMs: QV.refreshMs, scale: QV.scale };
      };
      QV.scale = QV.scaleNamed(Module['qvScale']);
      Module['qvSetScale'] = function(name) {
        QV.scale = QV.scaleNamed(name);
        QV.layout();
      };
      // The box follows the page's size, full screen and the pixel ratio
      // (a zoom changes it and resizes the page).
      window.addEventListener('resize', function() { QV.layout(); });
      document.addEventListener('fullscreenchange', function() { QV.layout(); });
      // main sleeps, so its result comes when the last sleep is over: end
      // the program with it then, as a return from main does.
      addOnPostRun(function() {
        if (!Asyncify.currData) return;
        Asyncify.whenDone().then(function(code) {
          try {
            exit(code);
          } catch (e) {
            if (!(e instanceof ExitStatus)) throw e;
          }
        });
      });
    },

    push: function(event) {
      QV.events.push(event);
      if (QV.onEvent) QV.onEvent();
    },

    scaleNamed: function(name) {
      return QV.scales.indexOf(name) >= 0 ? name : 'fit';
    },

    // Sizes and places the canvas for the scale. Fit is the stylesheet's
    // alone (the canvas fills the page, its object-fit keeps the aspect);
    // the others take the shared rule's box, in device pixels so that an
    // integer scale stays whole on a high-density screen.
    layout: function() {
      var canvas = Module['canvas'];
      if (!QV.context || !QV.modeWidth) return;
      var stage = canvas.parentElement;
      var ratio = window.devicePixelRatio || 1;
      var outWidth = Math.round(stage.clientWidth * ratio), outHeight = Math.round(stage.clientHeight * ratio);
      var index = QV.scales.indexOf(QV.scale);
      var box = null;
      if (index > 0 && outWidth > 0 && outHeight > 0) {
        var at = _qv_web_scale_box(index, outWidth, outHeight, QV.modeWidth, QV.modeHeight) >> 2;
        box = { x: HEAP32[at], y: HEAP32[at + 1], width: HEAP32[at + 2], height: HEAP32[at + 3],
                wholeWidth: HEAP32[at + 4], wholeHeight: HEAP32[at + 5], linear: HEAP32[at + 6] === 1 };
        if (!(box.width > 0 && box.height > 0)) box = null;
      }
      QV.box = box;
      var linear = !!(box && box.linear);
      var width = linear ? box.wholeWidth : QV.modeWidth, height = linear ? box.wholeHeight : QV.modeHeight;
      if (canvas.width !== width || canvas.height !== height) {
        // A new size empties the canvas: the last frame goes on it again.
        canvas.width = width;
        canvas.height = height;
        QV.context.fillStyle = '#000';
        QV.context.fillRect(0, 0, width, height);
        if (QV.shownRgba) QV.draw(QV.shownRgba, QV.shownWidth, QV.shownHeight);
      }
      var style = canvas.style;
      if (!box) {
        style.position = style.left = style.top = style.width = style.height = '';
        style.objectFit = style.imageRendering = '';
        return;
      }
      style.position = 'absolute';
      style.left = box.x / ratio + 'px';
      style.top = box.y / ratio + 'px';
      style.width = box.width / ratio + 'px';
      style.height = box.height / ratio + 'px';
      style.objectFit = 'fill';
      // Sharp's linear step is the browser's smoothing of the enlarged canvas.
      style.imageRendering = linear ? 'auto' : 'pixelated';
    },

    // Puts width x height RGBA pixels at rgba on the canvas.
    draw: function(rgba, width, height) {
      // One view of the program's memory, made again only when the memory
      // has grown (the old one is then detached) or the pixels moved.
      if (!QV.image || QV.image.data.buffer !== HEAPU8.buffer || QV.image.data.byteOffset !== rgba ||
          QV.image.width !== width || QV.image.height !== height) {
        QV.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
      }
      QV.shownRgba = rgba;
      QV.shownWidth = width;
      QV.shownHeight = height;
      var canvas = Module['canvas'];
      if (canvas.width === width && canvas.height === height) {
        QV.context.putImageData(QV.image, 0, 0);
        return;
      }
      // Sharp: each mode pixel a whole block of the enlarged canvas.
      if (!QV.mode || QV.mode.width !== width || QV.mode.height !== height) {
        QV.mode = document.createElement('canvas');
        QV.mode.width = width;
        QV.mode.height = height;
        QV.modeContext = QV.mode.getContext('2d', { alpha: false });
      }
      QV.modeContext.putImageData(QV.image, 0, 0);
      QV.context.imageSmoothingEnabled = false;
      QV.context.drawImage(QV.mode, 0, 0, canvas.width, canvas.height);
    },

    // A point of the page in the mode's pixels, through the scale's box (for
    // fit, the letterbox the canvas's object-fit makes); the bars clamp to
    // the nearest edge.
    modePixel: function(canvas, clientX, clientY) {
      var box = canvas.getBoundingClientRect();
      var clamp = function(v, n) { return Math.max(0, Math.min(n - 1, Math.floor(v))); };
      if (QV.box && box.width > 0 && box.height > 0) {
        return [clamp((clientX - box.left) * QV.modeWidth / box.width, QV.modeWidth),
                clamp((clientY - box.top) * QV.modeHeight / box.height, QV.modeHeight)];
      }
      var scale = Math.min(box.width / canvas.width, box.height / canvas.height) || 1;
      var left = box.left + (box.width - canvas.width * scale) / 2;
      var top = box.top + (box.height - canvas.height * scale) / 2;
      return [clamp((clientX - left) / scale, canvas.width), clamp((clientY - top) / scale, canvas.height)];
    },

    requestFrame: function() {
      if (QV.rafRequested) return;
      QV.rafRequested = true;
      requestAnimationFrame(QV.animationFrame);
    },

    // Hands the animation frame's time to the wait that asked for it; one
    // nobody waits for any more is let go.
    animationFrame: function(now) {
      QV.rafRequested = false;
      var waiting = QV.onFrame;
      QV.onFrame = null;
      if (waiting) waiting(now);
    },

    // Sleeps until the next page event (any already waiting too, when
    // queued), timeoutMs, or, when wantFrame, the next animation frame:
    // that frame's time, else -1.
    wait: function(timeoutMs, wantFrame, queued) {
      if (queued && QV.mayAnswerNow() && QV.events.length) return -1;
      return QV.sleep(function(done) {
        var finished = false;
        var finish = function(at) {
          if (finished) return;
          finished = true;
          clearTimeout(timer);
          if (QV.onEvent === onEvent) QV.onEvent = null;
          if (QV.onFrame === finish) QV.onFrame = null;
          done(at);
        };
        var onEvent = function() { finish(-1); };
        var timer = setTimeout(onEvent, timeoutMs);
        QV.onEvent = onEvent;
        if (wantFrame) {
          QV.onFrame = finish;
          QV.requestFrame();
        }
      });
    },

    // Whether a wait may answer at once. When the program's stack comes
    // back after a sleep, the same call is made again and must go to
    // handleSleep, whatever the page looks like by then.
    mayAnswerNow: function() {
      return Asyncify.state === Asyncify.State.Normal;
    },

    // Sleeps until begin's done(value) is called, counting the time since
    // the last sleep ended as the program's.
    sleep: function(begin) {
      return Asyncify.handleSleep(function(wakeUp) {
        var now = performance.now();
        QV.busyMs += now - QV.resumedAt;
        begin(function(value) {
          QV.resumedAt = performance.now();
          wakeUp(value);
        });
      });
    },
  },

  qv_web_next_event__deps: ['$QV'],
  qv_web_next_event: function(xy) {
    if (!QV.events.length) return 0;
    var event = QV.events.shift();
    HEAP32[xy >> 2] = event.x || 0;
    HEAP32[(xy >> 2) + 1] = event.y || 0;
    return event.kind;
  },

  qv_web_page_active__deps: ['$QV'],
  qv_web_page_active: function() {
    return QV.active ? 1 : 0;
  },

  qv_web_set_mode__deps: ['$QV', 'qv_web_scale_box'],
  qv_web_set_mode: function(width, height) {
    var canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    QV.context = canvas.getContext('2d', { alpha: false });
    QV.context.fillStyle = '#000';
    QV.context.fillRect(0, 0, width, height);
    QV.image = null;
    QV.modeWidth = width;
    QV.modeHeight = height;
    QV.shownRgba = 0;
    QV.layout();
  },

  qv_web_set_cursor_visible: function(visible) {
    Module['canvas'].style.cursor = visible ? '' : 'none';
  },

  qv_web_now: function() {
    return performance.now();
  },

  qv_web_show__deps: ['$QV'],
  qv_web_show: function(rgba, width, height, refreshMs) {
    QV.refreshMs = refreshMs;
    if (!QV.context) return;
    var began = performance.now();
    QV.draw(rgba, width, height);
    QV.frames++;
    QV.busyMs += performance.now() - began;
  },

  qv_web_flipped__deps: ['$QV'],
  qv_web_flipped: function() {
    if (document.hidden) QV.hiddenFlips++;
  },

  qv_web_wait_frame__deps: ['$QV'],
  qv_web_wait_frame: function(timeoutMs) {
    return QV.wait(timeoutMs, true, false);
  },

  qv_web_wait_event__deps: ['$QV'],
  qv_web_wait_event: function(timeoutMs, wantFrame) {
    return QV.wait(timeoutMs, wantFrame !== 0, true);
  },
});
