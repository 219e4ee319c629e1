#pragma once
// The GUI thread's loop: posted messages first, then timer ticks that are due.
#include <cstdint>
#include <functional>

// Dispatches every posted message that is queued now and every due timer
// tick, once. Returns the number of things dispatched.
int ProcessMessages();
// Runs until TerminateApplication, or until stop() returns true when given.
void RunMessageLoop(const std::function<bool()>& stop = nullptr);
void TerminateApplication();
bool ApplicationTerminated();
// Milliseconds until the next timer is due, at most cap.
std::uint32_t MillisecondsToNextTimer(std::uint32_t cap);
// Waits for outside events until the next timer is due, at most 100 ms; for
// loops that have nothing to dispatch (this one, a modal dialog's).
void WaitForEventsOrNextTimer();
// Called after each dispatched batch so that the back end can put changed
// pixels on the screen. Not a test seam: the application object sets it once
// (TApplication::Initialize) and nothing else does.
void SetAfterDispatchHook(void (*hook)());
