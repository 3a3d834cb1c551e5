#pragma once
// Sound synthesis for the generated effects and music: a seeded random
// source, oscillators, filters, envelopes, a small room, seamless loops and
// the RIFF WAVE writer (16-bit mono PCM). Everything is plain arithmetic on
// doubles, so one seed always gives the same samples.
#include "ContentGen_Canvas.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ContentGen
{
    constexpr int SampleRate = 22050;
    constexpr double Pi = 3.14159265358979323846;

    using Signal = std::vector<double>;

    // A fixed seed from a name (FNV-1a), so every file has its own.
    std::uint64_t SeedOf(const std::string& name);

    // Uniform and Gaussian numbers from one seed (xorshift64*).
    class Random
    {
    public:
        explicit Random(std::uint64_t seed);
        std::uint64_t Next();
        double Uniform();                     // [0, 1)
        double Range(double low, double high); // [low, high)
        double Bipolar();                     // [-1, 1)

    private:
        std::uint64_t m_State;
    };

    Signal Silence(double seconds);
    int Samples(double seconds);

    // A sine whose frequency follows hz(t) (seconds), added into out from
    // sample start on, scaled by gain(t).
    template <class Frequency, class Gain>
    void AddTone(Signal& out, int start, int length, Frequency hz, Gain gain, double phase = 0.0)
    {
        for (int i = 0; i < length && start + i < static_cast<int>(out.size()); ++i)
        {
            const double t = static_cast<double>(i) / SampleRate;
            out[start + i] += gain(t) * std::sin(phase);
            phase += 2.0 * Pi * hz(t) / SampleRate;
        }
    }

    // A sawtooth with its steps smoothed (polyBLEP), so it barely aliases.
    class Saw
    {
    public:
        explicit Saw(double phase = 0.0) : m_Phase(phase) {}
        double Next(double frequency);

    private:
        double m_Phase; // 0 to 1
    };

    // Biquad filters (audio-cookbook forms).
    class Biquad
    {
    public:
        static Biquad LowPass(double frequency, double q);
        static Biquad HighPass(double frequency, double q);
        static Biquad BandPass(double frequency, double q);
        double Process(double x);
        // Takes the other filter's coefficients and keeps its own state, so a
        // swept filter does not click.
        void Retune(const Biquad& other);

    private:
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    // One-pole smoothing, used for noise colours.
    class OnePole
    {
    public:
        explicit OnePole(double frequency);
        double Process(double x);

    private:
        double m_Coefficient;
        double m_State = 0.0;
    };

    // White noise through a low-pass: the colour of wind and grinding.
    Signal FilteredNoise(Random& random, int length, double lowPassHz, double highPassHz);

    // A small feedback room: a few comb filters and all-passes.
    Signal Room(const Signal& dry, double size, double wet);

    // Envelopes (t in seconds).
    double AttackDecay(double t, double attack, double decay);
    double Fade(double t, double length, double fadeIn, double fadeOut);

    // Scales the signal so that its largest magnitude is peak (0 to 1).
    void Normalise(Signal& signal, double peak);
    // Raises the start from 0 and lowers the end to 0 over the given times.
    void FadeEnds(Signal& signal, double fadeIn, double fadeOut);
    // Makes the last sample flow into the first: the signal is one crossfade
    // longer than wanted, and its tail is blended under its head.
    Signal MakeLoop(const Signal& rendered, int crossfade);

    // RIFF WAVE: "fmt " (format tag 1, mono, 16-bit) before "data".
    Bytes EncodeWave(const Signal& signal);
}
