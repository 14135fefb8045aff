// The page around the program: puts the pictures beside the program's path
// in its file system before it starts, and says in words why it ended.
'use strict';

(function () {
  var folder = '/quorvel';
  var program = folder + '/Quorvel';
  var pictures = ['background.bmp', 'sprite.bmp', 'plane1.bmp'];
  var status = document.getElementById('status');

  function say(text) {
    status.textContent = text;
    status.hidden = !text;
  }

  // What a test or a curious reader can see of the run.
  var page = window.qvPage = { exitCode: null, missing: [], started: false };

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

  function ended(code) {
    page.exitCode = code;
    if (code === 0) {
      say('The scene has ended.');
    } else if (page.missing.indexOf('background.bmp') >= 0) {
      say('The scene cannot start: its background picture, background.bmp, was not found ' +
          'beside this page. (The program ended with exit code ' + code + '.)');
    } else {
      say('The scene cannot start: its background picture, background.bmp, could not be ' +
          'read, or the screen could not be set up. (The program ended with exit code ' +
          code + '.)');
    }
  }

  window.Module = {
    canvas: document.getElementById('screen'),
    preRun: [loadPictures],
    onRuntimeInitialized: function () {
      page.started = true;
      say('');
    },
    onExit: ended,
    onAbort: function (what) {
      page.exitCode = page.exitCode === null ? -1 : page.exitCode;
      say('The scene stopped after an internal error: ' + what);
    },
  };
})();
