// The web host's side in the page: the canvas, a count of animation frames,
// the page's focus and visibility, and the waits that give the browser its
// turn. A wait is an Asyncify sleep, so the program's own loop, which never
// returns to the browser, stays as it is.
mergeInto(LibraryManager.library, {
  $QV__deps: ['$Asyncify'],
  $QV__postset: 'QV.start();',
  $QV: {
    frameSeq: 0,        // animation frames seen
    presentSeq: -1,     // frameSeq when the last frame was drawn
    framePending: false,
    rafRequested: false,
    events: [],         // {kind: 1 active, 2 inactive, 3 mouse moved; x, y}
    active: true,
    blurred: false,
    onEvent: null,      // wakes a wait that ends on a page event
    onFrame: [],        // waits that end on the next animation frame
    context: null,
    image: null,
    // The page's own counters: frames drawn, and the time the program held
    // the main thread between its waits.
    frames: 0,
    busyMs: 0,
    resumedAt: 0,

    start: function() {
      QV.resumedAt = performance.now();
      var changed = function() {
        var active = !document.hidden && !QV.blurred;
        if (active === QV.active) return;
        QV.active = active;
        QV.push({ kind: active ? 1 : 2 });
      };
      QV.active = !document.hidden;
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
        return { frames: QV.frames, busyMs: QV.busyMs };
      };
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

    // A point of the page in the mode's pixels, through the letterbox the
    // canvas's object-fit makes; the bars clamp to the nearest edge.
    modePixel: function(canvas, clientX, clientY) {
      var box = canvas.getBoundingClientRect();
      var scale = Math.min(box.width / canvas.width, box.height / canvas.height) || 1;
      var left = box.left + (box.width - canvas.width * scale) / 2;
      var top = box.top + (box.height - canvas.height * scale) / 2;
      var clamp = function(v, n) { return Math.max(0, Math.min(n - 1, Math.floor(v))); };
      return [clamp((clientX - left) / scale, canvas.width), clamp((clientY - top) / scale, canvas.height)];
    },

    requestFrame: function() {
      if (QV.rafRequested) return;
      QV.rafRequested = true;
      requestAnimationFrame(function() {
        QV.rafRequested = false;
        QV.frameSeq++;
        var waiting = QV.onFrame;
        QV.onFrame = [];
        waiting.forEach(function(f) { f(); });
      });
    },

    frameShown: function() {
      // A hidden page has no animation frames: what was drawn counts as shown.
      return !QV.framePending || QV.frameSeq !== QV.presentSeq || document.hidden;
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

  qv_web_set_mode__deps: ['$QV'],
  qv_web_set_mode: function(width, height) {
    var canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    QV.context = canvas.getContext('2d', { alpha: false });
    QV.context.fillStyle = '#000';
    QV.context.fillRect(0, 0, width, height);
    QV.image = null;
    QV.framePending = false;
  },

  qv_web_set_cursor_visible: function(visible) {
    Module['canvas'].style.cursor = visible ? '' : 'none';
  },

  qv_web_present__deps: ['$QV'],
  qv_web_present: function(rgba, width, height) {
    if (!QV.context) return;
    var bytes = width * height * 4;
    // One view of the program's memory, made again only when the memory
    // has grown (the old one is then detached) or the pixels moved.
    if (!QV.image || QV.image.data.buffer !== HEAPU8.buffer || QV.image.data.byteOffset !== rgba ||
        QV.image.width !== width || QV.image.height !== height) {
      QV.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, bytes), width, height);
    }
    QV.context.putImageData(QV.image, 0, 0);
    QV.frames++;
    QV.framePending = true;
    QV.presentSeq = QV.frameSeq;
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
