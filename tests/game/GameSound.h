#pragma once
// The game's sound in the game tests. The game's sound engine opens its
// device when the game is made; here that device is a loopback device, which
// plays nothing until the test renders it, and the engine's refill thread is
// ended as soon as the game is made. After every frame step the test renders
// exactly that frame's time of output, then runs one refill pass of its own,
// which finds the sources that played out and clears their active flags. So a
// sound starts, plays and ends by the game's time, however fast the machine
// ran the frames: a clip read within its length still plays, one read after
// it has ended, and a track runs out when the frames reach its end. And only
// the test's thread touches a source: a pass of the engine's own thread that
// straddled a render would see the device play on between two of its reads.
//
// Make it before the game and keep it until the game has shut down (the
// engine's shut-down closes the device). Games made one after another in one
// test are each attached in turn: the device rendered is the one opened last.

#include <cstdint>

#include "AudioTestSupport.h"

namespace Lumora
{
class Game;
}

namespace GameTest
{

class GameSound
{
public:
    // A frame of 1/60 s is 400 whole samples at this rate.
    static constexpr ALCint Rate = 24000;
    static constexpr std::uint32_t FrameSamples = Rate / 60;
    static_assert(FrameSamples * 60 == Rate, "a frame is whole samples");

    GameSound();

    // Right after the game is made, before its first Tick: ends its sound
    // engine's refill thread.
    void Attach(Lumora::Game& game);
    // After a frame step of 1/60 s: the frame's output, then a refill pass.
    void Frame();
    // A pass of the program's loop, whose frame step (if it makes one) takes
    // the time the game's clock measured over the pass before: the game's
    // Tick, then that time's output in whole samples (what is left of a
    // sample goes with the next pass), then a refill pass.
    void Tick(Lumora::Game& game);

private:
    void Hear(std::uint32_t samples);

    AudioTest::LoopbackSeam m_Seam;
    // Samples of ticked time not yet rendered: less than one.
    double m_Owed = 0.0;
};

} // namespace GameTest
