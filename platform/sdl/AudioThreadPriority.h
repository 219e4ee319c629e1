#pragma once
// SDL's audio threads fill the sound server's buffers; at normal priority a
// busy machine keeps them waiting longer than a PipeWire period (about
// 11 ms for us), and the sound drops out. This raises the calling thread to
// real-time round-robin scheduling, as the server's own threads run, where
// the system allows it (root, or a real-time limit such as the audio
// group's); else to a higher nice level where allowed; else it stays.
//
// Real time comes with a limit, set for the process before the first
// thread asks for it: a raised thread that runs 200 ms without waiting (a
// callback that ran away) is put back to normal scheduling, with every
// other raised thread, and none is raised again in this run; the system
// ends the process should even that fail.
void RaiseAudioThreadPriority();
