// A harness that does what the fixed-seed pass must report, picked by the
// input's first four bytes: "BIG!" takes 1.5 GB in one allocation, "LEAK"
// keeps a block it never frees; anything else does nothing. check-findings.sh
// runs the pass over each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Stores that the compiler cannot leave out with the allocations they hold.
void* volatile g_Held = nullptr;
void* volatile g_Leaked = nullptr;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    if (std::memcmp(data, "BIG!", 4) == 0)
    {
        g_Held = std::malloc(std::size_t(1536) * 1024 * 1024);
        std::free(g_Held);
        g_Held = nullptr;
    }
    else if (std::memcmp(data, "LEAK", 4) == 0)
    {
        // Lost once the next input arrives or the process ends.
        g_Leaked = std::malloc(64);
        g_Leaked = nullptr;
    }
    return 0;
}
