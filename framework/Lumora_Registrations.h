#pragma once
// The framework's classes register themselves from their own source files,
// and a static library links only the object files a program refers to. The
// lists in Lumora_Registrations.cpp refer to every framework registration
// and every framework script method table: a program that calls
// KeepFrameworkClassesLinked (the game does, from a file every program links)
// can create every framework class by name, as saved games and scripts ask
// for them, and its script states get every framework table.

#include <cstddef>

namespace Core
{
class ClassRegistration;
}

namespace Lumora
{
namespace Script
{
class ScriptClassRegistration;
}

// Every framework class registration, in no particular order.
extern const Core::ClassRegistration* const g_FrameworkClassRegistrations[];
// Every framework script method table, in no particular order.
extern const Script::ScriptClassRegistration* const g_FrameworkScriptClasses[];

// Keeps every framework class and script table in the link of the program
// that calls it. Returns the number of registrations in
// g_FrameworkClassRegistrations.
std::size_t KeepFrameworkClassesLinked();
// The number of tables in g_FrameworkScriptClasses.
std::size_t CountFrameworkScriptClasses();

} // namespace Lumora
