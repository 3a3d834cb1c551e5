#pragma once
// A set of files replaced (PAL::ReplaceFiles) or put right
// (PAL::RecoverFiles) by a program of its own, killed at a given step as a
// crash or a kill would stop the game: the program (killed/KilledReplace.cpp)
// raises SIGKILL on itself when the replace hook is asked about that step,
// so nothing of the work runs after it. It may also fail one step first,
// as a full disk would, to reach the putting back of a failed set. A
// program of its own rather than a fork: the test programs run threads.
//
// It may pause at given steps instead (SIGSTOP, keeping its folder's lock),
// so that two of them run side by side on one pair, as two games on one
// Saves folder would: a test starts each without waiting (Child), waits
// until it stopped, ended or waits for the other's lock (Child::Settle),
// and lets a paused one go on (Child::Continue).
//
// A test program names the killer's path in LUMORA_KILLED_REPLACE
// (lumora_use_killed_replace in tests/support/CMakeLists.txt).

#include "PAL_ReplaceFile.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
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

// A step at which the killer is killed, or paused: it stops itself the first
// time the hook is asked about the step, and goes on from there when
// continued.
struct Stop
{
    At at;
    bool pause;
};

// "name:index" for a kill, "pause@name:index" for a pause, joined by commas;
// "none" for no stop.
inline std::string Describe(const std::vector<Stop>& stops)
{
    std::string text;
    for (const Stop& stop : stops)
        text += (text.empty() ? "" : ",") + std::string(stop.pause ? "pause@" : "") + Describe(stop.at);
    return text.empty() ? "none" : text;
}

// The stops a text of Describe names; false when an entry names no step.
inline bool Parse(const char* text, std::vector<Stop>& stops)
{
    stops.clear();
    if (std::strcmp(text, "none") == 0)
        return true;
    std::istringstream entries(text);
    for (std::string entry; std::getline(entries, entry, ',');)
    {
        static const char pause[] = "pause@";
        Stop stop{{}, entry.compare(0, sizeof(pause) - 1, pause) == 0};
        if (!Parse(entry.c_str() + (stop.pause ? sizeof(pause) - 1 : 0), stop.at))
            return false;
        stops.push_back(stop);
    }
    return !stops.empty();
}

#ifdef LUMORA_KILLED_REPLACE
enum class Outcome
{
    Killed,   // at the step, by its own SIGKILL
    Finished, // the work ended without being killed
    Broken,   // it did not start, or ended some other way
};

// The killer started with these arguments (its own path put first); -1 when
// it did not start.
inline pid_t Spawn(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), LUMORA_KILLED_REPLACE);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    pid_t child = 0;
    return posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? child : -1;
}

inline Outcome OutcomeOf(int status)
{
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return Outcome::Killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Finished : Outcome::Broken;
}

inline Outcome Run(std::vector<std::string> arguments)
{
    const pid_t child = Spawn(std::move(arguments));
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return Outcome::Broken;
    return OutcomeOf(status);
}

// The arguments that replace the pair {first, second} with the bytes of the
// files newFirst and newSecond, stopped at `stops`; with fail, that step
// fails with EIO first.
inline std::vector<std::string> ReplaceArguments(const std::string& first, const std::string& second,
                                                 const std::string& newFirst, const std::string& newSecond,
                                                 const std::vector<Stop>& stops, const At* fail = nullptr)
{
    return {"replace", Describe(stops), fail != nullptr ? Describe(*fail) : std::string("none"), first, second,
            newFirst,  newSecond};
}

// The arguments that put the pair {first, second} right, stopped at `stops`.
inline std::vector<std::string> RecoverArguments(const std::string& first, const std::string& second,
                                                 const std::vector<Stop>& stops)
{
    return {"recover", Describe(stops), "none", first, second};
}

// Replaces the pair, killed at `kill` (ReplaceArguments).
inline Outcome Replace(const std::string& first, const std::string& second, const std::string& newFirst,
                       const std::string& newSecond, const At& kill, const At* fail = nullptr)
{
    return Run(ReplaceArguments(first, second, newFirst, newSecond, {{kill, false}}, fail));
}

// Puts the pair {first, second} right, killed at `kill`.
inline Outcome Recover(const std::string& first, const std::string& second, const At& kill)
{
    return Run(RecoverArguments(first, second, {{kill, false}}));
}

// Whether the process waits for a lock: its line in /proc/locks is a
// waiter's ("->"), with its pid as a field of its own.
inline bool WaitsForLock(pid_t pid)
{
    const std::string id = std::to_string(pid);
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
    {
        std::istringstream fields(line);
        bool waiter = false;
        bool its = false;
        for (std::string field; fields >> field;)
        {
            waiter = waiter || field == "->";
            its = its || field == id;
        }
        if (waiter && its)
            return true;
    }
    return false;
}

// A killer started without waiting for it. One still running when the
// Child goes (a test that failed half-way) is killed and reaped.
class Child
{
public:
    enum class State
    {
        Stopped, // at a pause, until Continue
        Blocked, // waiting for a lock another holds
        Exited,  // ended: Outcome says how
        Stuck,   // it did not start, or none of these came in 20 seconds
    };

    Child() = default;
    ~Child()
    {
        if (m_Child > 0 && !m_Ended)
        {
            kill(m_Child, SIGKILL);
            waitpid(m_Child, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_Child != 0; }
    void Start(std::vector<std::string> arguments) { m_Child = Spawn(std::move(arguments)); }
    bool Continue() const { return m_Child > 0 && kill(m_Child, SIGCONT) == 0; }

    // Waits, polling every millisecond, until the child stopped (not yet
    // told after its last start or Continue), ended, or waits for a lock.
    // The deadline only keeps a test that went wrong from hanging.
    State Settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_Child > 0 && !m_Ended)
        {
            int status = 0;
            const pid_t got = waitpid(m_Child, &status, WUNTRACED | WNOHANG);
            if (got == m_Child && WIFSTOPPED(status))
                return State::Stopped;
            if (got == m_Child)
            {
                m_Ended = true;
                m_Status = status;
            }
            else if (got < 0 || std::chrono::steady_clock::now() > deadline)
                return State::Stuck;
            else if (WaitsForLock(m_Child))
                return State::Blocked;
            else
                usleep(1000);
        }
        return m_Ended ? State::Exited : State::Stuck;
    }

    // How it ended, once Settle said so.
    Outcome Ended() const { return m_Ended ? OutcomeOf(m_Status) : Outcome::Broken; }

private:
    pid_t m_Child = 0;
    bool m_Ended = false;
    int m_Status = 0;
};
#endif
} // namespace KilledReplace
