// Runs before the program: the test hook, the loading progress, the
// player's files in the browser's storage, the game's own files kept
// read-only, and a message with a reload button instead of a frozen
// picture when the program fails.
(function () {
  var status = function (text) {
    var line = document.getElementById('status-text');
    if (line) line.textContent = text;
  };
  var progress = function (done, total) {
    var bar = document.getElementById('progress');
    if (!bar) return;
    bar.max = total;
    bar.value = done;
    bar.hidden = false;
  };
  // The player's folders (the best score, the settings) below the home
  // folder; the score file is where the game's options put it.
  var home = '/home/web_user';
  window.mofron = window.mofron || {};
  window.mofron.ready = false;
  window.mofron.scoreFile = home + '/.local/share/mofron/my.dat';

  // emscripten reports the download of the game's files as "... (done/total)".
  Module['setStatus'] = function (text) {
    var parts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
    if (parts) progress(Number(parts[1]), Number(parts[2]));
  };

  Module['onAbort'] = function () {
    var line = document.getElementById('status');
    if (!line) return;
    line.textContent = 'エラーが おきました。 Something went wrong. ';
    var again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'もういちど / Reload';
    again.addEventListener('click', function () { location.reload(); });
    line.appendChild(again);
    line.hidden = false;
    line.classList.add('status-error');
  };

  // The game's own files are read-only, as in an installed game: the
  // player's files then go to the player's folder, which is kept.
  Module['onRuntimeInitialized'] = function () {
    // The program's own file, as the system names it: the game's folder.
    try { FS.symlink('/game/mofron.wasm', '/proc/self/exe'); } catch (e) {}
    ['/game', '/game/cg', '/game/dat', '/game/fonts'].forEach(function (folder) {
      try { FS.chmod(folder, 365 /* 0555 */); } catch (e) {}
    });
  };

  // The player's folders live in IndexedDB, read before the program starts
  // and written back after each change. Where the browser refuses, the
  // game plays all the same (the back end says once that the score cannot
  // be kept).
  var saving = false, again = false;
  var save = function () {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function () {
      saving = false;
      if (again) {
        again = false;
        save();
      }
    });
  };
  var written = function (path) {
    if (path.indexOf(home + '/') === 0) setTimeout(save, 0);
  };
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    window.mofron.FS = FS;
    addRunDependency('mofron-storage');
    var done = function (kept) {
      Module.mofronStorageRefused = !kept;
      removeRunDependency('mofron-storage');
    };
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) return done(false);
      FS.mount(IDBFS, {}, home);
    } catch (e) {
      return done(false);
    }
    FS.syncfs(true, function (error) {
      if (error) {
        try { FS.unmount(home); } catch (e) {}
        return done(false);
      }
      // A file closed, renamed or removed below home is written back.
      var close = FS.close, rename = FS.rename, unlink = FS.unlink;
      FS.close = function (stream) {
        var result = close.apply(FS, arguments);
        if (stream && stream.path) written(stream.path);
        return result;
      };
      FS.rename = function (from, to) {
        var result = rename.apply(FS, arguments);
        written(to);
        return result;
      };
      FS.unlink = function (path) {
        var result = unlink.apply(FS, arguments);
        written(path);
        return result;
      };
      done(true);
    });
  });
})();
