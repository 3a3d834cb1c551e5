#pragma once
// Script classes of the physics objects. A registered physics class shows to
// scripts under its registered name without the namespace
// ("Physics2D::JointHinge" is "JointHinge"); a class registered under no
// such name shows under its family's class ("Force", "Joint").

#include <cstring>

namespace Physics2D
{
inline const char* ScriptClassName(const char* className, const char* family)
{
    static const char prefix[] = "Physics2D::";
    const std::size_t length = sizeof(prefix) - 1;
    if (className && std::strncmp(className, prefix, length) == 0 && className[length] != '\0')
        return className + length;
    return family;
}
} // namespace Physics2D
