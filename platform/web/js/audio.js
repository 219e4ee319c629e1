// The wave output device's sound: a Web Audio output at the device's own
// rate and channels whose player (mofron-audio.js, an audio worklet beside
// the page) holds the bytes the device hands it, plays them on the
// browser's audio thread, and says how much it has played since the
// device's last reset (WebWaveOut.cpp counts the blocks from that). So a
// busy page never starves the sound while the device has blocks queued.
// Browsers start sound only after a press, so the first press anywhere on
// the page resumes what was opened before it, within its own handler,
// before the game hears of the press. Mute and volume are the output's
// gain; while the page is hidden the gain is 0 and the device goes on
// playing, so nothing is left queued to burst out on return.
mergeInto(LibraryManager.library, {
  $MofronAudio: {
    outputs: [],
    listening: false,
    level: 1,
    unlock: function () {
      MofronAudio.outputs.forEach(function (output) {
        if (output.context.state !== 'running') output.context.resume().catch(function () {});
      });
    },
    followLevel: function () {
      MofronAudio.outputs.forEach(function (output) {
        output.gain.gain.value = document.hidden ? 0 : MofronAudio.level;
      });
    },
    find: function (device) {
      for (var i = 0; i < MofronAudio.outputs.length; ++i)
        if (MofronAudio.outputs[i].device === device) return MofronAudio.outputs[i];
      return null;
    },
    // To the player; held until the player is loaded.
    send: function (device, message, transfer) {
      var output = MofronAudio.find(device);
      if (!output) return;
      if (output.node) output.node.port.postMessage(message, transfer || []);
      else output.waiting.push([message, transfer || []]);
    },
  },

  mofron_audio_open__deps: ['$MofronAudio'],
  mofron_audio_open: function (device, samplesPerSec, channels) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try {
      context = new Context({sampleRate: samplesPerSec, latencyHint: 'interactive'});
    } catch (e) {
      return 0;
    }
    if (!context.audioWorklet) {
      context.close().catch(function () {});
      return 0;
    }
    var gain = context.createGain();
    gain.connect(context.destination);
    var output = {device: device, context: context, gain: gain, node: null, waiting: [],
                  generation: 0, closed: false};
    context.audioWorklet.addModule('mofron-audio.js').then(function () {
      if (output.closed) return;
      output.node = new AudioWorkletNode(context, 'mofron-output', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [channels],
        processorOptions: {channels: channels}});
      output.node.port.onmessage = function (event) {
        if (!output.closed && event.data.generation === output.generation)
          Module._MofronAudioHeard(device, event.data.heard);
      };
      output.node.connect(gain);
      output.waiting.forEach(function (entry) {
        output.node.port.postMessage(entry[0], entry[1]);
      });
      output.waiting = [];
    }).catch(function (error) {
      err('The sound player did not load: ' + error);
    });
    if (!MofronAudio.listening) {
      MofronAudio.listening = true;
      // Any press or key on the page, before the game or a dialog sees it
      // (Safari counts only some of these as the player's own).
      ['pointerdown', 'touchend', 'click', 'keydown'].forEach(function (kind) {
        document.addEventListener(kind, MofronAudio.unlock, true);
      });
      document.addEventListener('visibilitychange', MofronAudio.followLevel);
    }
    MofronAudio.outputs.push(output);
    MofronAudio.followLevel();
    return 1;
  },

  mofron_audio_push__deps: ['$MofronAudio'],
  mofron_audio_push: function (device, bytes, count) {
    var copy = HEAPU8.slice(bytes, bytes + count);
    MofronAudio.send(device, {bytes: copy}, [copy.buffer]);
  },

  mofron_audio_pause__deps: ['$MofronAudio'],
  mofron_audio_pause: function (device, paused) {
    MofronAudio.send(device, {paused: !!paused});
  },

  mofron_audio_reset__deps: ['$MofronAudio'],
  mofron_audio_reset: function (device, keep) {
    var output = MofronAudio.find(device);
    if (!output) return;
    output.generation += 1;
    MofronAudio.send(device, {reset: true, keep: keep, generation: output.generation});
  },

  mofron_audio_gain__deps: ['$MofronAudio'],
  mofron_audio_gain: function (level) {
    MofronAudio.level = level;
    MofronAudio.followLevel();
  },

  mofron_audio_close__deps: ['$MofronAudio'],
  mofron_audio_close: function (device) {
    MofronAudio.outputs = MofronAudio.outputs.filter(function (output) {
      if (output.device !== device) return true;
      output.closed = true;
      if (output.node) {
        output.node.port.onmessage = null;
        output.node.disconnect();
      }
      output.context.close().catch(function () {});
      return false;
    });
  },
});
