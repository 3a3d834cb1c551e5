// The program entry: keeps the heap across frames, then hands the command
// line, which nobody interprets, to the engine's program body.

#include "Engine_FrameMemory.h"
#include "Engine_Run.h"

#include <string>

int main(int argc, char** argv)
{
    // Before anything allocates: the frames' working memory then stays in
    // the process instead of going back to the system and being faulted in
    // again, page by page, every frame.
    Engine::KeepHeapAcrossFrames();
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return Engine::Run(commandLine.c_str());
}
