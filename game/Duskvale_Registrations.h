#pragma once
// The game's class registrations and its game-wide values live in one source
// file, Duskvale_Registrations.cpp, in the order they must be made: within
// one file, static initialisation runs top to bottom, while the order across
// files is left open. Each game class's record is defined there, not beside
// the class. A program that calls KeepGameClassesLinked (the game does, from
// its constructor) links that file, so every record reaches the registry.

#include <array>
#include <cstddef>

namespace Core
{
class ClassRegistration;
}

namespace Duskvale
{

// The classes registered so far, in registration order.
extern const std::array<const Core::ClassRegistration*, 37> GameClassRegistrations;

// Keeps every game class registration and game-wide value in the link;
// returns the number of registrations.
std::size_t KeepGameClassesLinked();

} // namespace Duskvale
