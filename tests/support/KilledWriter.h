#pragma once
// A writer killed in the middle of replacing a file, as a crash or a kill
// would stop the game: the work runs in a child process whose replace hook
// stops it before the given write block, tells the parent and waits; the
// parent kills it there (SIGKILL: nothing runs after it).

#include "PAL_ReplaceFile.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

namespace KilledWriter
{
struct Stop
{
    int signal;
    std::size_t block;
};

inline int StopAtBlock(PAL::ReplaceStep step, std::size_t index, void* context)
{
    const Stop& stop = *static_cast<const Stop*>(context);
    if (step == PAL::ReplaceStep::Write && index == stop.block)
    {
        const char ready = 'k';
        if (write(stop.signal, &ready, 1) == 1)
            for (;;)
                pause();
    }
    return 0;
}

// True when the child reached the block and was killed there.
inline bool RunAndKillAtBlock(std::size_t block, const std::function<void()>& work)
{
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        close(ends[0]);
        static Stop stop;
        stop = Stop{ends[1], block};
        PAL::SetReplaceFault(&StopAtBlock, &stop);
        work();
        _exit(3);
    }
    close(ends[1]);
    char ready = 0;
    const ssize_t got = read(ends[0], &ready, 1);
    close(ends[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return got == 1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
} // namespace KilledWriter
