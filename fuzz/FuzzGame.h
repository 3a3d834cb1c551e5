#pragma once
// The real game for the harnesses that feed it whole files: the program's
// game over its level factory, on a hidden 800 by 600 window for the whole
// process, with a clock the harness moves by hand (16 ms a frame) and its
// saves folder beside the harness. It needs a display and the game's
// resources beside the program, as the program tests do. The game is made
// in LLVMFuzzerInitialize, before the first input.

#include "Lumora_Game.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzGame
{
// The game, made on the first call: it runs its first level (the splash
// screen) for a few frames and saves that state (StartName), the start of
// every playback.
Lumora::Game& Get();
// One frame (a Tick right after a level was made may measure no time and
// run no frame step).
void Tick();
// Ticks until the pending request was carried out and the game has a level
// (at most four Ticks).
void Settle();
// The save the game wrote of its start state.
const std::string& StartName();
const std::string& StartBytes();
// A save name of this process's own ("fuzz-<pid>-<what>"), so that harness
// processes that run side by side do not share files.
std::string FileName(const char* what);
// Writes the bytes under the name in the saves folder.
void WriteSave(const std::string& name, const std::uint8_t* data, std::size_t size);
} // namespace FuzzGame
