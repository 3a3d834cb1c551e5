#pragma once
// Shared by the fuzz harnesses: the core kept up for the whole process, the
// process-wide state a reader touches put back before every input, and
// scratch files for readers that take a path.
//
// A harness is one source file with
//     extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
// that calls Fuzz::Begin() first; see lumora_fuzzer in cmake/Lumora.cmake.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Fuzz
{
// Starts the core on the first call (it stays up until the process ends)
// and puts back every process-wide value a reader may change: the collision
// counters and interpolation limit, the physics engine values and the body
// velocity limit, then what each harness's ResetOnBegin added. Every input
// then runs as if it were the first.
void Begin();

// Adds what a harness's reader changes beyond the libraries above to what
// Begin puts back; a namespace-scope object of the harness's file:
//     const Fuzz::ResetOnBegin kReset(&PutBackGuiValues);
class ResetOnBegin
{
public:
    explicit ResetOnBegin(void (*reset)());
};

// Writes the bytes to a file of this process's scratch folder and returns
// its path in the engine's form (backslashes), for readers that open paths.
std::string WriteScratchFile(const char* name, const uint8_t* data, size_t size);
} // namespace Fuzz
