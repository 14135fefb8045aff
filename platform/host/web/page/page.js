// SPDX-License-Identifier: MIT
// The page around the program: checks that this browser and this address can
// run it, loads it, puts the pictures beside the program's path in its file
// system before it starts, offers full screen and a choice of scaling, and
// says in plain words why it could not start or why it ended.
'use strict';

(function () {
  var folder = '/quorvel';
  var program = folder + '/Quorvel';
  var pictures = ['background.bmp', 'sprite.bmp', 'plane1.bmp'];
  var status = document.getElementById('status');
  var canvas = document.getElementById('screen');
  var stage = document.getElementById('stage');
  var controls = document.getElementById('controls');
  var fullscreenButton = document.getElementById('fullscreen');
  var scaleChoice = document.getElementById('scale');
  var scales = ['fit', 'integer', 'sharp', 'stretch'];
  var scaleKey = 'quorvel.scale';
  var address = new URLSearchParams(location.search);

  function say(text) {
    status.textContent = text;
    status.hidden = !text;
    if (text) controls.hidden = fullscreenButton.hidden = true;
  }

  // A browser that keeps no storage (or refuses it to this page) simply
  // forgets the choice.
  function stored(key) {
    try { return window.localStorage.getItem(key); } catch (e) { return null; }
  }
  function store(key, value) {
    try { window.localStorage.setItem(key, value); } catch (e) { /* forgotten */ }
  }

  // The address's ?scale= wins over the one remembered from the control;
  // neither, or a name that is none of the scales: fit.
  function chosenScale() {
    var named = address.get('scale');
    if (scales.indexOf(named) >= 0) return named;
    named = stored(scaleKey);
    return scales.indexOf(named) >= 0 ? named : 'fit';
  }

  function offerScales(current) {
    scaleChoice.value = current;
    scaleChoice.addEventListener('change', function () {
      if (scales.indexOf(scaleChoice.value) < 0) return;
      store(scaleKey, scaleChoice.value);
      Module['qvSetScale'](scaleChoice.value);
    });
  }

  // What a test or a curious reader can see of the run.
  var page = window.qvPage = { exitCode: null, missing: [], started: false, failed: null, said: [] };

  function fail(why, text) {
    page.failed = why;
    say(text);
  }

  function loadPictures() {
    var fs = Module['FS'];
    fs.mkdir(folder);
    // The program finds its folder from its own path, as the executable's
    // link in /proc names it.
    fs.symlink(program, '/proc/self/exe');
    Module['addRunDependency']('pictures');
    Promise.all(pictures.map(function (name) {
      return fetch(name, { cache: 'no-store' })
        .then(function (reply) { return reply.ok ? reply.arrayBuffer() : null; })
        .catch(function () { return null; })
        .then(function (data) {
          if (data) fs.writeFile(folder + '/' + name, new Uint8Array(data));
          else page.missing.push(name);
        });
    })).then(function () { Module['removeRunDependency']('pictures'); });
  }

  // The program's module, fetched here rather than by the loader, so that a
  // missing or damaged file is told apart and said in words.
  function instantiate(imports, receive) {
    fetch('Quorvel.wasm', { credentials: 'same-origin' })
      .then(function (reply) {
        if (!reply.ok) {
          throw { said: 'The scene cannot start: its program file, Quorvel.wasm, was not found ' +
                        'beside this page (the server answered ' + reply.status + ').' };
        }
        return reply.arrayBuffer();
      }, function () {
        throw { said: 'The scene cannot start: its program file, Quorvel.wasm, could not be ' +
                      'downloaded from beside this page.' };
      })
      .then(function (bytes) {
        return WebAssembly.instantiate(bytes, imports).catch(function () {
          throw { said: 'The scene cannot start: its program file, Quorvel.wasm, is damaged or ' +
                        'does not belong to this page.' };
        });
      })
      .then(function (result) { receive(result.instance, result.module); },
            function (problem) { fail('program', problem.said); });
    return {};
  }

  // The reason in the program's own last line on stderr, if it wrote one.
  function programReason() {
    var line = page.said.length ? page.said[page.said.length - 1] : '';
    var lead = 'cannot start: ', at = line.indexOf(lead);
    return at >= 0 ? line.slice(at + lead.length) : line;
  }

  function ended(code) {
    page.exitCode = code;
    var reason = programReason();
    if (code === 0) {
      say('The scene has ended.');
    } else if (page.missing.indexOf('background.bmp') >= 0) {
      say('The scene cannot start: its background picture, background.bmp, was not found ' +
          'beside this page. (The program ended with exit code ' + code + '.)');
    } else {
      // In a page the screen is a canvas, which is always there: what is
      // left to refuse is the picture.
      say('The scene cannot start: its background picture, background.bmp, could not be read: ' +
          (reason ? 'the program says "' + reason + '"' : 'it is damaged or not a picture this ' +
          'program reads') + '. (The program ended with exit code ' + code + '.)');
    }
  }

  // A browser may refuse either way (a page without the user's gesture);
  // the page then simply stays as it is.
  function leaveFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) leaveFullscreen();
    else stage.requestFullscreen().catch(function () {});
  }

  function offerFullscreen() {
    controls.hidden = false;
    fullscreenButton.hidden = !document.fullscreenEnabled;
    if (!document.fullscreenEnabled) return;
    // ?fullscreen=1: a browser goes full screen only on the visitor's
    // gesture, so the first click or key on the page does it.
    if (address.get('fullscreen') === '1') {
      var first = function (e) {
        if (e.target === fullscreenButton || e.target === scaleChoice || e.key === 'Escape') return;
        document.removeEventListener('pointerdown', first, true);
        document.removeEventListener('keydown', first, true);
        if (!document.fullscreenElement) stage.requestFullscreen().catch(function () {});
      };
      document.addEventListener('pointerdown', first, true);
      document.addEventListener('keydown', first, true);
    }
    fullscreenButton.addEventListener('click', toggleFullscreen);
    canvas.addEventListener('dblclick', toggleFullscreen);
    // Browsers leave full screen on Escape themselves; this is for those
    // whose window has no such key of its own.
    document.addEventListener('keydown', function (e) {
      if (e.key === 'Escape') leaveFullscreen();
    });
  }

  if (location.protocol === 'file:') {
    // The browser will not let a page from the disk fetch its program.
    fail('file', 'This page cannot run the scene when opened as a file: serve its folder over ' +
         'HTTP (scripts/web does it in the project, "python3 -m http.server" in the folder) ' +
         'and open the address the server prints.');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('browser', 'This browser cannot run the scene: it does not support WebAssembly. A ' +
         'current Firefox, Chrome, Edge or Safari does.');
    return;
  }

  say('Loading the scene…');
  var scale = chosenScale();
  window.Module = {
    canvas: canvas,
    qvScale: scale,
    preRun: [loadPictures],
    instantiateWasm: instantiate,
    printErr: function (line) {
      page.said.push(String(line));
      console.warn(line);
    },
    onRuntimeInitialized: function () {
      page.started = true;
      say('');
      offerScales(scale);
      offerFullscreen();
    },
    onExit: ended,
    onAbort: function () {
      page.exitCode = page.exitCode === null ? -1 : page.exitCode;
      say('The scene stopped because of an error inside the program. Reloading the page ' +
          'starts it again.');
    },
  };

  var script = document.createElement('script');
  script.src = 'Quorvel.js';
  script.onerror = function () {
    fail('program', 'The scene cannot start: its program file, Quorvel.js, could not be loaded ' +
         'from beside this page.');
  };
  document.body.appendChild(script);
})();
