#pragma once
// SDL's audio threads fill the sound server's buffers; at normal priority a
// busy machine keeps them waiting longer than a PipeWire period (about
// 11 ms for us), and the sound drops out. This raises the calling thread to
// real-time round-robin scheduling, as the server's own threads run, where
// the system allows it (root, or a real-time limit such as the audio
// group's); else to a higher nice level where allowed; else it stays.
void RaiseAudioThreadPriority();
