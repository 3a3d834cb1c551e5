#pragma once
// The real game for the harnesses that feed it whole files: the program's
// game over its level factory, on a hidden 800 by 600 window for the whole
// process, with a clock the harness moves by hand (16 ms a frame) and its
// saves folder beside the harness. It needs a display and the game's
// resources beside the program, as the program tests do. The game is made
// in LLVMFuzzerInitialize, before the first input, and shut down in order
// when the process exits normally (after the last input of the fuzzer or of
// the plain driver), while the core, the sound library and the driver are
// still there.

#include "Lumora_Game.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzGame
{
// The harness's clock moves by this much a frame.
constexpr double FrameMilliseconds = 16.0;

// What runs once the game is made, before its first frame (null, the
// default: nothing). Set it before the game is made.
void SetAfterMade(void (*afterMade)());
// What runs after every frame, once it was presented and the clock moved on
// (null, the default: nothing). Set it before the game is made, whose first
// frames run it too.
void SetAfterFrame(void (*afterFrame)());

// The game, made on the first call: it runs its first level (the splash
// screen) for a few frames and saves that state (StartName), the start of
// every playback that brings no start of its own.
Lumora::Game& Get();
// One frame as the program's loop runs it: the frame step, then the frame
// presented (a Tick right after a level was made may measure no time and
// run no frame step), then the clock moved on and the after-frame step run.
// The software driver frees what a deleted texture held only once the
// frames that drew it were presented.
void Tick();
// Ticks until the pending request was carried out and the game has a level
// (at most four Ticks).
void Settle();
// The save the game wrote of its start state.
const std::string& StartName();
const std::string& StartBytes();
// A save name of this process's own ("fuzz-<pid>-<what>"), so that harness
// processes that run side by side do not share files. They are removed when
// the game shuts down.
std::string FileName(const char* what);
// Writes the bytes under the name in the saves folder.
void WriteSave(const std::string& name, const std::uint8_t* data, std::size_t size);
// The bytes of a file of the saves folder (empty when it cannot be read).
std::string ReadSave(const std::string& name);
} // namespace FuzzGame
