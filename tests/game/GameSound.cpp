#include "GameSound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Lumora_Engines.h"
#include "Lumora_Game.h"
#include "Sound_Engine.h"

namespace GameTest
{

namespace
{
AudioTest::LoopbackOptions LoopbackAtGameSoundRate()
{
    AudioTest::LoopbackOptions options;
    options.frequency = GameSound::Rate;
    return options;
}
} // namespace

GameSound::GameSound() : m_Seam(LoopbackAtGameSoundRate()) {}

void GameSound::Attach(Lumora::Game& game)
{
    m_Owed = 0.0;
    ::Sound::SoundEngine* engine = game.GetSoundEngine();
    ASSERT_NE(nullptr, engine);
    ASSERT_TRUE(AudioTest::EndRefillThread(*engine)) << "the game's refill thread did not end";
}

void GameSound::Frame()
{
    Hear(FrameSamples);
}

void GameSound::Tick(Lumora::Game& game)
{
    // The time Tick steps by is measured before it runs; a pass that
    // measured none (the first) makes no frame step.
    const double stepped = game.GetLastFrameTime() / 1000.0;
    game.Tick();
    if (stepped == 0.0)
        return;
    m_Owed += stepped * Rate;
    const double whole = std::floor(m_Owed);
    m_Owed -= whole;
    Hear(static_cast<std::uint32_t>(whole));
}

void GameSound::Hear(std::uint32_t samples)
{
    // A game that has shut down has closed its device and left the engine
    // access.
    ::Sound::SoundEngine* engine = Lumora::Engines::GetSoundEngine();
    if (engine == nullptr)
        return;
    m_Seam.Render(samples);
    engine->RefillPass();
}

} // namespace GameTest
