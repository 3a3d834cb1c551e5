#pragma once
// Shared by the fuzz harnesses: the core kept up for the whole process, the
// process-wide state a reader touches put back before every input, and
// scratch files for readers that take a path.
//
// A harness is one source file with
//     extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
// that calls Fuzz::Begin() first; see lumora_fuzzer in cmake/Lumora.cmake.

#include "Core_MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// A property every input must keep: when it does not hold, says which and
// ends the process as a crash, which the fuzzer reports with its input.
void Check(bool condition, const char* what);

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(const Core::MemoryFile& file)
{
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// What an object's Save writes, for the two forms of Save: Saved for
// Save(Core::File&), SavedObject for the object stream's Save(Core::File*).
template <class T>
Bytes Saved(T& object)
{
    Core::MemoryFile file;
    object.Save(file);
    return BytesOf(file);
}

template <class T>
Bytes SavedObject(T& object)
{
    Core::MemoryFile file;
    object.Save(&file);
    return BytesOf(file);
}

// The bytes with every saved name that begins with the program's folder
// (the GUI's file names, a saved game's cursor) beginning with "." instead:
// the folder the program takes when it cannot read its own path. The seeds
// hold such names, so that every checkout writes the same bytes. A name is
// a 32-bit length, then its characters.
Bytes WithPortableProgramFolder(const Bytes& bytes);

// Writes the bytes to a file of this process's scratch folder and returns
// its path in the engine's form (backslashes), for readers that open paths.
std::string WriteScratchFile(const char* name, const uint8_t* data, size_t size);
} // namespace Fuzz
