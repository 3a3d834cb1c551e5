#pragma once
// A set of files replaced (PAL::ReplaceFiles) or put right
// (PAL::RecoverFiles) by a program of its own, killed at a given step as a
// crash or a kill would stop the game: the program (killed/KilledReplace.cpp)
// raises SIGKILL on itself when the replace hook is asked about that step,
// so nothing of the work runs after it. It may also fail one step first,
// as a full disk would, to reach the putting back of a failed set. A
// program of its own rather than a fork: the test programs run threads.
//
// A test program names the killer's path in LUMORA_KILLED_REPLACE
// (lumora_use_killed_replace in tests/support/CMakeLists.txt).

#include "PAL_ReplaceFile.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace KilledReplace
{
// A step of the replace hook and its index there (PAL::SetReplaceFault).
struct At
{
    PAL::ReplaceStep step;
    std::size_t index;
};

inline const char* const* StepNames()
{
    static const char* const names[] = {"open",   "write",       "sync-file", "close",
                                        "rename", "sync-folder", "remove",    "recover"};
    return names;
}
constexpr std::size_t StepCount = 8;
static_assert(std::size_t(PAL::ReplaceStep::Recover) + 1 == StepCount, "a name for every step");

inline std::string Describe(const At& at)
{
    return std::string(StepNames()[std::size_t(at.step)]) + ":" + std::to_string(at.index);
}

// The step "name:index" names; false when it names none.
inline bool Parse(const char* text, At& at)
{
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr)
        return false;
    for (std::size_t i = 0; i < StepCount; ++i)
        if (std::strncmp(text, StepNames()[i], std::size_t(colon - text)) == 0 && StepNames()[i][colon - text] == '\0')
        {
            at.step = PAL::ReplaceStep(i);
            at.index = std::strtoul(colon + 1, nullptr, 10);
            return true;
        }
    return false;
}

#ifdef LUMORA_KILLED_REPLACE
enum class Outcome
{
    Killed,   // at the step, by its own SIGKILL
    Finished, // the work ended before the step was asked
    Broken,   // it did not start, or ended some other way
};

inline Outcome Run(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), LUMORA_KILLED_REPLACE);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return Outcome::Broken;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return Outcome::Broken;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return Outcome::Killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Finished : Outcome::Broken;
}

// Replaces the pair {first, second} with the bytes of the files newFirst and
// newSecond, killed at `kill`; with fail, that step fails with EIO first.
inline Outcome Replace(const std::string& first, const std::string& second, const std::string& newFirst,
                       const std::string& newSecond, const At& kill, const At* fail = nullptr)
{
    return Run({"replace", Describe(kill), fail != nullptr ? Describe(*fail) : std::string("none"), first, second,
                newFirst, newSecond});
}

// Puts the pair {first, second} right, killed at `kill`.
inline Outcome Recover(const std::string& first, const std::string& second, const At& kill)
{
    return Run({"recover", Describe(kill), "none", first, second});
}
#endif
} // namespace KilledReplace
