#pragma once
// A seam between the engine's calls to OpenAL: the audio test program links
// alGetSourcei through it (the linker's --wrap), and once armed it runs a
// step of the test right after the next read of one property of one source,
// before the reader sees the value. A device that mixes on a thread of its
// own may play on at any point between two of the engine's calls; a step that
// renders the loopback device there meets such a window on purpose, however
// narrow it is.

#include <AL/al.h>

#include <functional>

namespace AudioTest
{

// Arms the seam for one read; the step runs on the reading thread.
void AfterNextRead(ALuint source, ALenum property, std::function<void()> step);
// True once the armed step has run (the seam is then disarmed).
bool AfterReadRan();

} // namespace AudioTest
