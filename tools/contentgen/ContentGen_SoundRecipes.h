#pragma once
// The game's 41 sound files, listed once: the 35 effects under "Sounds"
// (door creaks, death strings, failure and success cues, gates) and the six
// jukebox tracks under "JukeBoxes". Each file is synthesised from its own
// recipe with a seed taken from its name.
//
// Effects that the engine loads whole stay below 262,144 PCM bytes; the
// jukebox tracks and the music zones' sounds ("failure_chant*",
// "success*") reach that size and stream. Effects start and end in silence;
// the longer sounds are seamless loops.
#include "ContentGen_Synth.h"

#include <functional>
#include <string>
#include <vector>

namespace ContentGen
{
    enum class SoundKind
    {
        Effect,    // loaded whole
        ZoneMusic, // played by a music zone, streamed
        Music      // a jukebox track, streamed
    };

    struct SoundSpec
    {
        std::string resourcePath; // as "Sounds\x.wav"
        SoundKind kind;
        std::string recipe;       // what it sounds like, for the contact sheet
        std::function<Signal(Random&)> render;
    };

    const std::vector<SoundSpec>& GetSoundSpecs();

    // Renders one sound with its own seed.
    Signal RenderSound(const SoundSpec& spec);
}
