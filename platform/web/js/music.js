// The media player's tunes: each game's MIDI file was rendered at build
// time to music/NAME.mp3 beside the page, and plays once per open.
mergeInto(LibraryManager.library, {
  $MofronMusic: {audio: null},

  mofron_music_open__deps: ['$MofronMusic'],
  mofron_music_open: function (url) {
    var audio = new Audio(UTF8ToString(url));
    audio.preload = 'auto';
    MofronMusic.audio = audio;
    return 1;
  },

  mofron_music_play__deps: ['$MofronMusic'],
  mofron_music_play: function (volume) {
    var audio = MofronMusic.audio;
    if (!audio) return;
    audio.volume = volume;
    audio.currentTime = 0;
    var started = audio.play();
    if (started && started.catch) started.catch(function () {});
  },

  mofron_music_volume__deps: ['$MofronMusic'],
  mofron_music_volume: function (volume) {
    if (MofronMusic.audio) MofronMusic.audio.volume = volume;
  },

  mofron_music_stop__deps: ['$MofronMusic'],
  mofron_music_stop: function () {
    if (MofronMusic.audio) MofronMusic.audio.pause();
  },

  mofron_music_close__deps: ['$MofronMusic'],
  mofron_music_close: function () {
    var audio = MofronMusic.audio;
    MofronMusic.audio = null;
    if (!audio) return;
    audio.pause();
    audio.removeAttribute('src');
    audio.load();
  },
});
