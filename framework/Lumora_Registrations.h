#pragma once
// The framework's classes register themselves from their own source files,
// and a static library links only the object files a program refers to. The
// list in Lumora_Registrations.cpp refers to every framework registration:
// a program that calls KeepFrameworkClassesLinked (the game does, from a file
// every program links) can create every framework class by name, as saved
// games and scripts ask for them.

#include <cstddef>

namespace Core
{
class ClassRegistration;
}

namespace Lumora
{

// Every framework class registration, in no particular order.
extern const Core::ClassRegistration* const g_FrameworkClassRegistrations[];

// Keeps every framework class in the link of the program that calls it.
// Returns the number of registrations in g_FrameworkClassRegistrations.
std::size_t KeepFrameworkClassesLinked();

} // namespace Lumora
