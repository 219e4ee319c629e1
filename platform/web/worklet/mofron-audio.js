// The wave output's player on the browser's audio thread: plays the
// device's 8-bit bytes in the order they came, silence when it has none or
// is paused, and tells the page after each render quantum how many bytes it
// has played since the last reset. A reset keeps what the page counts as
// played already (up to `keep` bytes of the old count) and drops the rest;
// the new bytes follow on from there. What it says afterwards carries the
// reset's generation, so that the page can tell it from news of the old
// bytes.
class MofronOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.channels = options.processorOptions.channels;
    this.chunks = [];
    this.at = 0; // bytes of the first chunk played
    this.paused = false;
    this.generation = 0;
    this.played = 0; // bytes since the last reset, less those kept through it
    this.port.onmessage = (event) => {
      const message = event.data;
      if (message.bytes) {
        this.chunks.push(message.bytes);
      } else if (message.reset) {
        this.keep(Math.max(0, message.keep - this.played));
        this.generation = message.generation;
      } else if ("paused" in message) {
        this.paused = message.paused;
      }
    };
  }

  // Keeps the next `bytes` bytes of what is held, drops the rest.
  keep(bytes) {
    const kept = [];
    let left = bytes;
    for (let i = 0; i < this.chunks.length && left > 0; ++i) {
      const from = i === 0 ? this.at : 0;
      const take = Math.min(left, this.chunks[i].length - from);
      kept.push(this.chunks[i].subarray(from, from + take));
      left -= take;
    }
    this.chunks = kept;
    this.at = 0;
    this.played = -(bytes - left);
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const frames = out[0].length;
    const channels = Math.min(this.channels, out.length);
    let frame = 0;
    while (!this.paused && frame < frames && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      for (; frame < frames && this.at < chunk.length; ++frame, this.at += this.channels) {
        for (let c = 0; c < channels; ++c) out[c][frame] = (chunk[this.at + c] - 128) / 128;
      }
      if (this.at >= chunk.length) {
        this.chunks.shift();
        this.at = 0;
      }
    }
    const played = frame;
    for (; frame < frames; ++frame) {
      for (let c = 0; c < channels; ++c) out[c][frame] = 0;
    }
    if (played > 0) {
      this.played += played * this.channels;
      if (this.played > 0) {
        this.port.postMessage({ heard: this.played, generation: this.generation });
      }
    }
    return true;
  }
}

registerProcessor("mofron-output", MofronOutput);
