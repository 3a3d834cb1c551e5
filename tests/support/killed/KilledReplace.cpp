// The killer of KilledReplace.h:
//   killed_replace replace <stops> <fail|none> <first> <second> <new first> <new second>
//   killed_replace recover <stops> <fail|none> <first> <second>
// where <stops> is "none" or a comma list of steps (KilledReplace::Parse):
// "name:index" to be killed at, "pause@name:index" to be paused at. It
// replaces the pair with the bytes of the two files named last, or puts it
// right; when the replace hook is asked about a kill step it raises SIGKILL
// on itself, and about a pause step SIGSTOP, once, so that it waits there,
// holding what it holds, until SIGCONT. Exit 0: the work ended without
// being killed; 2: the arguments were wrong.

#include "KilledReplace.h"

#include "Core_Initializer.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>

namespace
{
std::vector<KilledReplace::Stop> g_Stops;
KilledReplace::At g_Fail;
bool g_Failing = false;

int Hook(PAL::ReplaceStep step, std::size_t index, void*)
{
    for (auto stop = g_Stops.begin(); stop != g_Stops.end(); ++stop)
        if (stop->at.step == step && stop->at.index == index)
        {
            if (!stop->pause)
                raise(SIGKILL);
            g_Stops.erase(stop);
            raise(SIGSTOP);
            break;
        }
    if (g_Failing && step == g_Fail.step && index == g_Fail.index)
        return EIO;
    return 0;
}

std::string Contents(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

int main(int argc, char** argv)
{
    Core::Initializer core;
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool replace = mode == "replace" && argc == 8;
    if (!(replace || (mode == "recover" && argc == 6)) || !KilledReplace::Parse(argv[2], g_Stops))
        return 2;
    g_Failing = std::strcmp(argv[3], "none") != 0;
    if (g_Failing && !KilledReplace::Parse(argv[3], g_Fail))
        return 2;

    const char* const paths[] = {argv[4], argv[5]};
    std::string bytes[2];
    if (replace)
        for (int i = 0; i < 2; ++i)
            bytes[i] = Contents(argv[6 + i]);
    PAL::SetReplaceFault(&Hook, nullptr);
    Core::String reason;
    if (replace)
    {
        const PAL::FileContent files[] = {{paths[0], bytes[0].data(), bytes[0].size()},
                                          {paths[1], bytes[1].data(), bytes[1].size()}};
        std::size_t failed = 0;
        PAL::ReplaceFiles(files, 2, failed, reason);
    }
    else
        PAL::RecoverFiles(paths, 2, reason);
    PAL::SetReplaceFault(nullptr, nullptr);
    return 0;
}
