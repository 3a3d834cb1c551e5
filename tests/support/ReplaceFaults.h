#pragma once
// An injected failure of a file replacement (PAL::SetReplaceFault): the nth
// time, from 0, that the replace asks about a step, counted over every file
// of the replace (a set's files are written one after the other, then
// renamed), that step fails with the given errno, as a full disk or a
// failing device would make it.

#include "PAL_ReplaceFile.h"

#include <cstddef>

namespace ReplaceFaults
{
struct NthStep
{
    PAL::ReplaceStep step;
    std::size_t nth;
    int error;
    std::size_t seen = 0;
    // How often the fault was met.
    int asked = 0;
};

inline int FailNth(PAL::ReplaceStep step, std::size_t, void* context)
{
    NthStep& fault = *static_cast<NthStep*>(context);
    if (step != fault.step || fault.seen++ != fault.nth)
        return 0;
    ++fault.asked;
    return fault.error;
}

// The fault is injected while the scope lasts.
class Scope
{
public:
    explicit Scope(NthStep& fault) { PAL::SetReplaceFault(&FailNth, &fault); }
    ~Scope() { PAL::SetReplaceFault(nullptr, nullptr); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};
} // namespace ReplaceFaults
