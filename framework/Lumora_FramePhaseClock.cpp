/*
 * Turns the stamps the frame step takes into per-phase durations. BeginFrame sets every stamp to
 * now, each EndPhase moves the later stamps forward, and ending Present publishes the frame.
 */
#include "Lumora_FramePhaseClock.h"

#include <chrono>

namespace Lumora
{
std::int64_t FramePhaseClock::Frame::Simulation() const
{
    std::int64_t sum = 0;
    // Input through PostCollision: the five phases before Transforms.
    for (int phase = Input; phase < Transforms; ++phase)
        sum += phases[phase];
    return sum;
}

std::int64_t FramePhaseClock::Frame::Total() const
{
    std::int64_t sum = 0;
    for (std::int64_t phase : phases)
        sum += phase;
    return sum;
}

FramePhaseClock::FramePhaseClock()
    : m_Stamps(), m_Open(false), m_Last(), m_Count(0), m_Listener(nullptr), m_ListenerContext(nullptr)
{
}

std::int64_t FramePhaseClock::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FramePhaseClock::BeginFrame()
{
    const std::int64_t now = Now();
    // A phase the step never ended lasts nothing.
    for (std::int64_t& stamp : m_Stamps)
        stamp = now;
    m_Open = true;
}

void FramePhaseClock::EndPhase(Phase phase)
{
    if (!m_Open || phase < Input || phase >= PhaseCount)
        return;
    const std::int64_t now = Now();
    // Moves every later stamp, up to the end-of-Present slot at PhaseCount, to now. A phase never
    // ended therefore lasts zero, and its time counts toward the next phase that is ended.
    for (int later = phase + 1; later <= PhaseCount; ++later)
        m_Stamps[later] = now;
    if (phase != Present)
        return;
    m_Open = false;
    // Phase i runs from its start stamp to the next; stamps of 100 and 250 give 150 ns.
    for (int i = 0; i < PhaseCount; ++i)
        m_Last.phases[i] = m_Stamps[i + 1] - m_Stamps[i];
    ++m_Count;
    if (m_Listener)
        m_Listener(m_Last, m_ListenerContext);
}

void FramePhaseClock::SetListener(Listener listener, void* context)
{
    m_Listener = listener;
    m_ListenerContext = context;
}
} // namespace Lumora
