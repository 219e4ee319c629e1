// The message loop's waits: the game's loops keep their shape, and each wait
// for events or a timer hands the browser control (ASYNCIFY) until the time
// is up or something was posted.
mergeInto(LibraryManager.library, {
  $MofronLoop: {
    wakeUp: null,  // ends the wait in progress, if any
  },

  mofron_wait__deps: ['$MofronLoop'],
  mofron_wait: function (timeoutMs) {
    return Asyncify.handleSleep(function (wakeUp) {
      var timer = 0;
      var finish = function () {
        if (MofronLoop.wakeUp !== finish) return;
        MofronLoop.wakeUp = null;
        clearTimeout(timer);
        wakeUp();
      };
      MofronLoop.wakeUp = finish;
      timer = setTimeout(finish, timeoutMs);
    });
  },

  // Called from the program (a post) or from a page event handler that
  // called into it: the wait ends once that call has returned.
  mofron_wake__deps: ['$MofronLoop'],
  mofron_wake: function () {
    var finish = MofronLoop.wakeUp;
    if (finish) Promise.resolve().then(finish);
  },

  mofron_now_ms: function () {
    return performance.now();
  },
});
