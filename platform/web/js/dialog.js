// The game's dialogs as overlays in the page (#overlay), over the picture:
// the text and an OK button; OK, Enter and Escape answer it. The program's
// nested loop asks whether it was answered, so timers and sound go on. A
// notice is the same box that nothing waits for.
mergeInto(LibraryManager.library, {
  $MofronDialogs: {
    next: 1,
    open: {},  // id -> {element, dismissed}
    // Puts a box up; answer() runs when it is answered. Null with no page.
    build: function (error, caption, text, answer) {
      var overlay = document.getElementById('overlay');
      if (!overlay) return null;
      var box = document.createElement('div');
      box.className = 'dialog' + (error ? ' dialog-error' : '');
      box.setAttribute('role', 'alertdialog');
      box.setAttribute('aria-label', caption);
      var words = document.createElement('p');
      words.className = 'dialog-text';
      words.textContent = text;
      var buttons = document.createElement('div');
      buttons.className = 'dialog-buttons';
      var ok = document.createElement('button');
      ok.className = 'dialog-button';
      ok.type = 'button';
      ok.textContent = 'OK';
      ok.addEventListener('click', answer);
      buttons.appendChild(ok);
      box.appendChild(words);
      box.appendChild(buttons);
      box.addEventListener('keydown', function (event) {
        if (event.key === 'Enter' || event.key === 'Escape') {
          event.preventDefault();
          answer();
        }
      });
      // A dialog asked for while another is up goes on top of it.
      overlay.appendChild(box);
      overlay.hidden = false;
      ok.focus();
      return box;
    },
    remove: function (box) {
      var overlay = box.parentNode;
      if (!overlay) return;
      overlay.removeChild(box);
      if (overlay.childElementCount === 0) overlay.hidden = true;
      else overlay.lastElementChild.querySelector('button').focus();
    },
  },

  mofron_dialog_open__deps: ['$MofronDialogs', 'mofron_wake'],
  mofron_dialog_open: function (error, caption, text) {
    var id = MofronDialogs.next++;
    var entry = {element: null, dismissed: false};
    MofronDialogs.open[id] = entry;
    entry.element = MofronDialogs.build(error, UTF8ToString(caption), UTF8ToString(text),
                                        function () {
                                          entry.dismissed = true;
                                          _mofron_wake();
                                        });
    if (!entry.element) {
      // No page to show it on: it is only written out.
      err(UTF8ToString(caption) + ': ' + UTF8ToString(text));
      entry.dismissed = true;
    }
    return id;
  },

  mofron_dialog_dismissed__deps: ['$MofronDialogs'],
  mofron_dialog_dismissed: function (id) {
    var entry = MofronDialogs.open[id];
    return !entry || entry.dismissed ? 1 : 0;
  },

  mofron_dialog_close__deps: ['$MofronDialogs'],
  mofron_dialog_close: function (id) {
    var entry = MofronDialogs.open[id];
    delete MofronDialogs.open[id];
    if (entry && entry.element) MofronDialogs.remove(entry.element);
  },

  mofron_notice__deps: ['$MofronDialogs'],
  mofron_notice: function (caption, text) {
    var box = null;
    box = MofronDialogs.build(false, UTF8ToString(caption), UTF8ToString(text), function () {
      if (box) MofronDialogs.remove(box);
    });
  },

  mofron_storage_refused: function () {
    return Module.mofronStorageRefused ? 1 : 0;
  },
});
