// SPDX-License-Identifier: MIT
// The web host's side in the page: the canvas, the animation frames that pace
// the flips, the page's focus and visibility, and the waits that give the
// browser its turn. A wait is an Asyncify sleep, so the program's own loop,
// which never returns to the browser, stays as it is. The canvas holds the
// mode's pixels and the page scales it: fit by the stylesheet (the canvas's
// object-fit), the other scales into the box the hosts' shared rule gives,
// sized in device pixels; sharp through a canvas of the whole multiple that
// the browser smooths to the fitted size.
mergeInto(LibraryManager.library, {
  $QV__deps: ['$Asyncify'],
  $QV__postset: 'QV.start();',
  $QV: {
    // The emulated 640 x 480 mode refreshes at 60 Hz whatever the display
    // does: the scene moves per frame, so a faster display must not make it
    // faster. On such a display some animation frames show nothing new.
    modeFrameMs: 1000 / 60,
    // A display whose refresh is within this share of a whole number of the
    // mode's frames keeps its own beat (59.94 Hz, 120 Hz, 240 Hz).
    beatTolerance: 0.008,

    framePending: false,  // presented, not yet put on the canvas
    pendingRgba: 0,
    pendingWidth: 0,
    pendingHeight: 0,
    dueAt: -Infinity,     // when the next frame should reach the screen
    refreshMs: 0,         // the display's refresh period, as measured
    deltas: [0, 0, 0, 0, 0, 0, 0, 0],  // between back-to-back animation frames
    deltaAt: 0,
    lastFrameAt: 0,
    rafRequested: false,
    rafChained: false,    // asked for from inside an animation frame
    inFrame: false,
    events: [],           // {kind: 1 active, 2 inactive, 3 mouse moved; x, y}
    active: true,
    blurred: false,
    onEvent: null,        // wakes a wait that ends on a page event
    onFrame: [],          // waits that end once the pending frame is shown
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
      QV.rafChained = QV.inFrame;
      requestAnimationFrame(QV.animationFrame);
    },

    animationFrame: function(now) {
      QV.rafRequested = false;
      if (QV.rafChained) QV.measureRefresh(now - QV.lastFrameAt);
      QV.lastFrameAt = now;
      QV.inFrame = true;
      if (QV.framePending && now >= QV.dueAt - QV.refreshOr() / 2) {
        QV.putPending();
        QV.scheduleNext(now);
      }
      if (QV.framePending) {
        QV.requestFrame();
      } else {
        var waiting = QV.onFrame;
        QV.onFrame = [];
        waiting.forEach(function(f) { f(); });
      }
      QV.inFrame = false;
    },

    refreshOr: function() {
      return QV.refreshMs || QV.modeFrameMs;
    },

    // The refresh period: the mean of the recent gaps between back-to-back
    // animation frames, leaving out those where the browser missed one.
    measureRefresh: function(gap) {
      if (!(gap > 0)) return;
      var d = QV.deltas;
      d[QV.deltaAt] = gap;
      QV.deltaAt = (QV.deltaAt + 1) % d.length;
      var least = Infinity, sum = 0, n = 0, i;
      for (i = 0; i < d.length; i++) if (d[i] > 0 && d[i] < least) least = d[i];
      for (i = 0; i < d.length; i++) if (d[i] > 0 && d[i] < least * 1.5) { sum += d[i]; n++; }
      QV.refreshMs = sum / n;
    },

    // Each frame goes out on the refresh nearest its due time, one mode frame
    // after the last one's. Where the display's refresh divides the mode's
    // frame, the frames keep the display's beat instead, so its small drift
    // never drops one. A frame that missed its refresh moves the times on
    // rather than hurrying the next ones.
    scheduleNext: function(shownAt) {
      var frame = QV.modeFrameMs, refresh = QV.refreshOr();
      var each = Math.max(1, Math.round(frame / refresh));
      if (Math.abs(each * refresh - frame) <= frame * QV.beatTolerance) {
        QV.dueAt = shownAt + each * refresh;
      } else if (shownAt - QV.dueAt >= refresh / 2) {
        QV.dueAt = shownAt + frame;
      } else {
        QV.dueAt += frame;
      }
    },

    putPending: function() {
      var began = performance.now();
      QV.draw(QV.pendingRgba, QV.pendingWidth, QV.pendingHeight);
      QV.framePending = false;
      QV.frames++;
      QV.busyMs += performance.now() - began;
    },

    // A hidden page has no animation frames, so its frame stays pending: a
    // flip there waits, and the browser keeps its turn.
    frameShown: function() {
      return !QV.framePending;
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
    QV.framePending = false;
    QV.modeWidth = width;
    QV.modeHeight = height;
    QV.shownRgba = 0;
    QV.layout();
  },

  qv_web_set_cursor_visible: function(visible) {
    Module['canvas'].style.cursor = visible ? '' : 'none';
  },

  qv_web_present__deps: ['$QV'],
  qv_web_present: function(rgba, width, height) {
    if (!QV.context) return;
    if (document.hidden) QV.hiddenFlips++;
    // Put on the canvas by the animation frame it is due in; a newer frame
    // presented before then takes its place.
    QV.pendingRgba = rgba;
    QV.pendingWidth = width;
    QV.pendingHeight = height;
    QV.framePending = true;
    QV.requestFrame();
  },

  qv_web_wait_frame__deps: ['$QV'],
  qv_web_wait_frame: function(timeoutMs) {
    if (QV.mayAnswerNow() && QV.frameShown()) return 1;
    return QV.sleep(function(done) {
      var finished = false;
      var finish = function() {
        if (finished) return;
        finished = true;
        clearTimeout(timer);
        if (QV.onEvent === finish) QV.onEvent = null;
        done(QV.frameShown() ? 1 : 0);
      };
      var timer = setTimeout(finish, timeoutMs);
      QV.onFrame.push(finish);
      QV.onEvent = finish;
      QV.requestFrame();
    });
  },

  qv_web_wait_event__deps: ['$QV'],
  qv_web_wait_event: function(timeoutMs) {
    if (QV.mayAnswerNow() && QV.events.length) return;
    QV.sleep(function(done) {
      var finish = function() {
        clearTimeout(timer);
        QV.onEvent = null;
        done(0);
      };
      var timer = setTimeout(finish, timeoutMs);
      QV.onEvent = finish;
    });
  },
});
