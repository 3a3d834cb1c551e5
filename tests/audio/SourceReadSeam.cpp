#include "SourceReadSeam.h"

#include <atomic>
#include <utility>

extern "C" void __real_alGetSourcei(ALuint source, ALenum property, ALint* value);

namespace
{
// Armed and read by the test's thread; the refill thread of the loopback
// fixtures sleeps after its first pass, but may still read through the seam.
std::atomic<bool> s_Armed{false};
std::atomic<bool> s_Ran{false};
ALuint s_Source = 0;
ALenum s_Property = 0;
std::function<void()> s_Step;
} // namespace

extern "C" void __wrap_alGetSourcei(ALuint source, ALenum property, ALint* value)
{
    __real_alGetSourcei(source, property, value);
    if (!s_Armed.load() || source != s_Source || property != s_Property)
        return;
    s_Armed.store(false);
    std::function<void()> step = std::move(s_Step);
    step();
    s_Ran.store(true);
}

namespace AudioTest
{

void AfterNextRead(ALuint source, ALenum property, std::function<void()> step)
{
    s_Armed.store(false);
    s_Source = source;
    s_Property = property;
    s_Step = std::move(step);
    s_Ran.store(false);
    s_Armed.store(true);
}

bool AfterReadRan()
{
    return s_Ran.load();
}

} // namespace AudioTest
