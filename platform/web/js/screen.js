// The picture on the page: what changed of it drawn into #screen at its own
// size (the page's style scales it), presses and taps on it, the comfort keys, F11 (the
// page's own control handles the fullscreen button).
mergeInto(LibraryManager.library, {
  $MofronScreen: {
    canvas: null,
    context: null,
    image: null,
    due: null,  // the box to draw at the next frame: {x, y, w, h}
    drawn: false,
    dialogUp: function () {
      var overlay = document.getElementById('overlay');
      return overlay !== null && !overlay.hidden;
    },
  },

  mofron_start_page__deps: ['$MofronScreen', '$stringToNewUTF8', 'free'],
  mofron_start_page: function () {
    var canvas = document.getElementById('screen');
    MofronScreen.canvas = canvas;
    MofronScreen.context = canvas.getContext('2d', {alpha: false});
    // A press, a tap or a pen: one left press where it landed.
    canvas.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      if (event.button !== 0 || MofronScreen.dialogUp()) return;
      var box = canvas.getBoundingClientRect();
      Module._MofronPress(event.clientX - box.left, event.clientY - box.top, box.width, box.height);
    });
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    window.addEventListener('keydown', function (event) {
      if (MofronScreen.dialogUp()) return;  // the dialog answers its own keys
      // With Ctrl (or Command) the keys are the browser's: its zoom sizes the page.
      if (event.ctrlKey || event.metaKey) return;
      if (event.key === 'F11') event.preventDefault();
      var key = stringToNewUTF8(event.key);
      var printable = Array.from(event.key).length === 1;
      Module._MofronKey(key, event.shiftKey, event.ctrlKey, event.altKey, event.metaKey,
                        event.repeat, printable);
      _free(key);
    });
  },

  mofron_fullscreen: function (on) {
    var page = document.documentElement;
    var now = !!document.fullscreenElement;
    if (!!on === now) return;
    var done = on ? (page.requestFullscreen && page.requestFullscreen())
                  : (document.exitFullscreen && document.exitFullscreen());
    if (done && done.catch) done.catch(function () {});
  },

  mofron_dialog_up__deps: ['$MofronScreen'],
  mofron_dialog_up: function () {
    return MofronScreen.dialogUp() ? 1 : 0;
  },

  // The game draws up to twice per 20 ms tick: the program hands over only
  // the box of what changed, and what changed before the display's next
  // frame goes to the canvas at that frame, which is all that can be seen.
  // A picture that stays as it is costs the page nothing.
  mofron_present__deps: ['$MofronScreen'],
  mofron_present: function (rgba, width, height, x, y, w, h) {
    var screen = MofronScreen;
    if (!screen.context) return;
    if (!screen.image || screen.image.width !== width || screen.image.height !== height) {
      screen.canvas.width = width;
      screen.canvas.height = height;
      screen.image = screen.context.createImageData(width, height);
    }
    var rows = width * 4;
    screen.image.data.set(HEAPU8.subarray(rgba + y * rows, rgba + (y + h) * rows), y * rows);
    var due = screen.due;
    if (due) {
      var right = Math.max(due.x + due.w, x + w), bottom = Math.max(due.y + due.h, y + h);
      due.x = Math.min(due.x, x);
      due.y = Math.min(due.y, y);
      due.w = right - due.x;
      due.h = bottom - due.y;
      return;
    }
    screen.due = {x: x, y: y, w: w, h: h};
    var draw = function () {
      var box = screen.due;
      screen.due = null;
      screen.context.putImageData(screen.image, 0, 0, box.x, box.y, box.w, box.h);
    };
    // The first picture at once, so that the title is there when the page
    // says it is ready; a hidden page draws nothing until it is shown.
    if (!screen.drawn) {
      screen.drawn = true;
      draw();
    } else {
      requestAnimationFrame(draw);
    }
  },

  // The title is drawn: the loading line goes.
  mofron_ready: function () {
    var line = document.getElementById('status');
    if (line && !line.classList.contains('status-error')) line.hidden = true;
    window.mofron = window.mofron || {};
    window.mofron.ready = true;
  },

});
