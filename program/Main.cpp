// The program entry: hands the command line, which nobody interprets, to the
// engine's program body.

#include "Engine_Run.h"

#include <string>

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return Engine::Run(commandLine.c_str());
}
