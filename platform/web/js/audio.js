// The wave output device's sound: a Web Audio output at the device's own
// rate and channels that asks the program for each period's bytes, as a
// desktop sound server asks SDL. Browsers start sound only after a press,
// so the first press anywhere on the page resumes what was opened before
// it, within its own handler, before the game hears of the press. While
// the page is hidden the output is silent and the device goes on playing,
// so nothing is left queued to burst out on return.
mergeInto(LibraryManager.library, {
  $MofronAudio: {
    outputs: [],
    listening: false,
    unlock: function () {
      MofronAudio.outputs.forEach(function (output) {
        if (output.context.state !== 'running') output.context.resume().catch(function () {});
      });
    },
    followVisibility: function () {
      MofronAudio.outputs.forEach(function (output) {
        output.gain.gain.value = document.hidden ? 0 : 1;
      });
    },
  },

  mofron_audio_open__deps: ['$MofronAudio', 'malloc', 'free'],
  mofron_audio_open: function (device, samplesPerSec, channels, periodFrames) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try {
      context = new Context({sampleRate: samplesPerSec, latencyHint: 'interactive'});
    } catch (e) {
      return 0;
    }
    // A processor's period is a power of two from 256 frames.
    var frames = 256;
    while (frames < periodFrames && frames < 16384) frames *= 2;
    var bytes = frames * channels;
    var buffer = _malloc(bytes);
    var node = context.createScriptProcessor(frames, 0, channels);
    var gain = context.createGain();
    // Chromium may ask several times for the same period (when the page
    // was busy, or as the output starts): only one answer is heard, so the
    // device's bytes are taken once per period and given again to every
    // further request for it. Otherwise the first press's click, taken
    // by a request that is then overwritten, would never be heard.
    var lastPeriod = -1;
    node.onaudioprocess = function (event) {
      if (event.playbackTime > lastPeriod) Module._MofronAudioPull(device, buffer, bytes);
      lastPeriod = event.playbackTime;
      var out = event.outputBuffer;
      var samples = HEAPU8.subarray(buffer, buffer + bytes);
      for (var channel = 0; channel < channels; ++channel) {
        var data = out.getChannelData(channel);
        for (var i = 0, at = channel; i < frames; ++i, at += channels)
          data[i] = (samples[at] - 128) / 128;
      }
    };
    node.connect(gain);
    gain.connect(context.destination);
    if (!MofronAudio.listening) {
      MofronAudio.listening = true;
      // Any press or key on the page, before the game or a dialog sees it
      // (Safari counts only some of these as the player's own).
      ['pointerdown', 'touchend', 'click', 'keydown'].forEach(function (kind) {
        document.addEventListener(kind, MofronAudio.unlock, true);
      });
      document.addEventListener('visibilitychange', MofronAudio.followVisibility);
    }
    MofronAudio.outputs.push({device: device, context: context, node: node, gain: gain,
                              buffer: buffer});
    MofronAudio.followVisibility();
    return 1;
  },

  mofron_audio_close__deps: ['$MofronAudio', 'free'],
  mofron_audio_close: function (device) {
    MofronAudio.outputs = MofronAudio.outputs.filter(function (output) {
      if (output.device !== device) return true;
      output.node.onaudioprocess = null;
      output.node.disconnect();
      output.context.close().catch(function () {});
      _free(output.buffer);
      return false;
    });
  },
});
