#pragma once

#include "Engine_Application.h"

#include "Core_SmartPointer.h"

// Made by the game: fills its display settings, creates the game application
// and hands it over with one counted reference. The command line is passed on
// and read by nobody.
void CreateGame(Core::SmartPointer<Engine::Application>& application, const char* commandLine);

namespace Engine
{
// The program body: core start-up, the game's creation, the frame loop
// while no quit request is pending, the game's shut-down and release, and
// the core's shut-down. Returns 0, or 1 when CreateGame made no game
// (which says why on standard error).
int Run(const char* commandLine);

// Called after each frame of the loop, once it has been presented; false
// ends the loop as a quit request does (the game is still shut down).
typedef bool (*FrameObserver)(Application& application, void* context);

// The same program body with an observer of its frames, for benches and
// tools that watch the real program; a null observer watches nothing.
int Run(const char* commandLine, FrameObserver observer, void* context);
} // namespace Engine
