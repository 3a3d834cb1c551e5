#pragma once
// The message pump the frame loop calls once per frame, and the quit request
// that ends the loop.

namespace PAL
{
// Drains the event queue, dispatching window events to their windows and
// feeding key and mouse-button events into the input state. Returns false at
// once on the quit request (the events behind it stay queued for the next
// call), true when the queue is empty. No text events are produced.
bool PumpMessages();

// Queues the quit request.
void PostQuit();
} // namespace PAL
