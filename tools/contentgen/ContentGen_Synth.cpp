/*
 * Turns named seeds and parameters into buffers of doubles at SampleRate, and finally into 16-bit
 * WAVE bytes. SeedOf hashes a name into the seed that a Random walks, and noise helpers such as
 * FilteredNoise draw from that generator. Saw, Biquad and OnePole each keep running state between
 * calls, so each must be fed its samples in order. Room, Normalise, FadeEnds and MakeLoop work on
 * whole Signals after rendering. EncodeWave is the last step: it clamps each sample and writes the
 * header ahead of the data.
 */
#include "ContentGen_Synth.h"

#include "ContentGen_ResourceTree.h"

#include <algorithm>
#include <cmath>

namespace ContentGen
{
    std::uint64_t SeedOf(const std::string& name)
    {
        // Starts from the FNV-1a offset basis. Each byte is XORed in and the hash is then
        // multiplied by the FNV prime, so the order of the bytes matters.
        std::uint64_t hash = 1469598103934665603ull;
        for (unsigned char c : name)
        {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        // A hash of exactly zero becomes 1, so zero is never returned.
        return hash == 0 ? 1 : hash;
    }

    // A xorshift state of zero would stay zero for ever, so a zero seed is swapped for a fixed
    // nonzero constant.
    Random::Random(std::uint64_t seed) : m_State(seed == 0 ? 0x9E3779B97F4A7C15ull : seed)
    {
    }

    std::uint64_t Random::Next()
    {
        // Three shift-and-XOR steps advance the stored state. The multiply scrambles only the
        // returned value, not the state.
        m_State ^= m_State >> 12;
        m_State ^= m_State << 25;
        m_State ^= m_State >> 27;
        return m_State * 2685821657736338717ull;
    }

    double Random::Uniform()
    {
        // Keeps the top 53 bits and scales them by 2^-53, so every result is an exact double in
        // [0, 1). The largest is 1 - 2^-53, never 1.
        return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
    }

    double Random::Range(double low, double high)
    {
        // Range(200, 400) with a Uniform of 0.25 gives 250. When low < high, high itself is never
        // returned.
        return low + (high - low) * Uniform();
    }

    double Random::Bipolar()
    {
        return 2.0 * Uniform() - 1.0;
    }

    int Samples(double seconds)
    {
        // Rounds to the nearest sample: 0.5 s gives 11025, and 1 ms gives lround(22.05) = 22.
        return static_cast<int>(std::lround(seconds * SampleRate));
    }

    Signal Silence(double seconds)
    {
        return Signal(static_cast<std::size_t>(Samples(seconds)), 0.0);
    }

    double Saw::Next(double frequency)
    {
        // The phase advances by frequency / SampleRate on each call. At 441 Hz the step is 0.02,
        // so one cycle is 50 samples.
        const double step = frequency / SampleRate;
        double value = 2.0 * m_Phase - 1.0;
        // The step at the wrap, smoothed over one sample on either side.
        if (m_Phase < step)
        {
            // x runs from 0 to 1 across the first step after the wrap. At x = 0 the correction
            // adds 1, lifting the -1 start to 0, the midpoint of the jump.
            const double x = m_Phase / step;
            value -= x + x - x * x - 1.0;
        }
        else if (m_Phase > 1.0 - step)
        {
            // x runs from -1 to 0 across the last step before the wrap. Near x = 0 almost 1 is
            // subtracted, pulling the value from nearly +1 down towards 0.
            const double x = (m_Phase - 1.0) / step;
            value -= x * x + x + x + 1.0;
        }
        m_Phase += step;
        // One subtraction keeps the phase in [0, 1) while the frequency stays below SampleRate.
        if (m_Phase >= 1.0)
            m_Phase -= 1.0;
        return value;
    }

    Biquad Biquad::LowPass(double frequency, double q)
    {
        const double w = 2.0 * Pi * frequency / SampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        // Every coefficient is divided by a0, so Process can treat the leading output coefficient
        // as 1.
        const double a0 = 1.0 + alpha;
        Biquad f;
        f.b0 = (1.0 - c) / 2.0 / a0;
        f.b1 = (1.0 - c) / a0;
        f.b2 = (1.0 - c) / 2.0 / a0;
        f.a1 = -2.0 * c / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }

    Biquad Biquad::HighPass(double frequency, double q)
    {
        const double w = 2.0 * Pi * frequency / SampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        f.b0 = (1.0 + c) / 2.0 / a0;
        f.b1 = -(1.0 + c) / a0;
        f.b2 = (1.0 + c) / 2.0 / a0;
        f.a1 = -2.0 * c / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }

    Biquad Biquad::BandPass(double frequency, double q)
    {
        const double w = 2.0 * Pi * frequency / SampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        // With b0 and b2 set to ±alpha and b1 to zero, both DC and Nyquist are blocked and only
        // the band around the frequency passes.
        f.b0 = alpha / a0;
        f.b1 = 0.0;
        f.b2 = -alpha / a0;
        f.a1 = -2.0 * c / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }

    double Biquad::Process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void Biquad::Retune(const Biquad& other)
    {
        b0 = other.b0;
        b1 = other.b1;
        b2 = other.b2;
        a1 = other.a1;
        a2 = other.a2;
    }

    // At frequency SampleRate / 2π (about 3509 Hz) the coefficient is 1 - e^-1 ≈ 0.632. Lower
    // frequencies give a smaller step and heavier smoothing.
    OnePole::OnePole(double frequency) : m_Coefficient(1.0 - std::exp(-2.0 * Pi * frequency / SampleRate))
    {
    }

    double OnePole::Process(double x)
    {
        // Moves the state a fixed fraction of the way towards the input. Because it starts from 0,
        // the first outputs ramp up from silence.
        m_State += m_Coefficient * (x - m_State);
        return m_State;
    }

    Signal FilteredNoise(Random& random, int length, double lowPassHz, double highPassHz)
    {
        // For each noise sample the low-pass runs first and the high-pass second. Both start from
        // zero state, so the buffer's opening samples carry their settling.
        Biquad low = Biquad::LowPass(lowPassHz, 0.707);
        Biquad high = Biquad::HighPass(highPassHz, 0.707);
        Signal out(static_cast<std::size_t>(length));
        for (double& sample : out)
            sample = high.Process(low.Process(random.Bipolar()));
        return out;
    }

    Signal Room(const Signal& dry, double size, double wet)
    {
        // Four combs in parallel, two all-passes in series.
        const int combDelays[4] = {1116, 1188, 1277, 1356};
        const int allPassDelays[2] = {556, 441};
        Signal room(dry.size(), 0.0);
        for (int delayIndex = 0; delayIndex < 4; ++delayIndex)
        {
            // Delays scale with size and are clamped to at least one sample, so the modulo never
            // divides by zero. Size 0.5 turns 1116 into 558.
            const int delay = std::max(1, static_cast<int>(combDelays[delayIndex] * size));
            Signal line(static_cast<std::size_t>(delay), 0.0);
            double damp = 0.0;
            for (std::size_t i = 0; i < dry.size(); ++i)
            {
                // Taking i modulo the delay makes line a circular buffer: the slot read now was
                // written delay samples ago.
                const std::size_t slot = i % static_cast<std::size_t>(delay);
                const double out = line[slot];
                // damp low-passes the comb's output, so each trip round the loop loses high
                // frequencies. The 0.8 feedback keeps the loop gain below 1, so the tail decays.
                damp = out * 0.6 + damp * 0.4;
                line[slot] = dry[i] + damp * 0.8;
                room[i] += out * 0.25;
            }
        }
        for (int delayIndex = 0; delayIndex < 2; ++delayIndex)
        {
            const int delay = std::max(1, static_cast<int>(allPassDelays[delayIndex] * size));
            Signal line(static_cast<std::size_t>(delay), 0.0);
            for (std::size_t i = 0; i < room.size(); ++i)
            {
                const std::size_t slot = i % static_cast<std::size_t>(delay);
                const double buffered = line[slot];
                // The all-passes work in place on the sum of the combs. The second one sees the
                // first one's output.
                const double input = room[i];
                line[slot] = input + buffered * 0.5;
                room[i] = buffered - input;
            }
        }
        // The result is exactly as long as dry, so any reverb tail past its end is cut off.
        Signal out(dry.size());
        for (std::size_t i = 0; i < dry.size(); ++i)
            out[i] = dry[i] * (1.0 - wet) + room[i] * wet;
        return out;
    }

    double AttackDecay(double t, double attack, double decay)
    {
        // With attack 0.01 and decay 0.2, t = 0.21 gives e^-1 ≈ 0.37. With attack 0 the ramp
        // branch is never taken for t ≥ 0, so nothing divides by zero.
        if (t < 0.0)
            return 0.0;
        if (t < attack)
            return t / attack;
        return std::exp(-(t - attack) / decay);
    }

    double Fade(double t, double length, double fadeIn, double fadeOut)
    {
        double gain = 1.0;
        // The two ramps multiply, so a sound shorter than both fades never reaches full gain. A
        // fade length of zero turns that ramp off.
        if (fadeIn > 0.0 && t < fadeIn)
            gain *= t / fadeIn;
        if (fadeOut > 0.0 && t > length - fadeOut)
            gain *= std::max(0.0, (length - t) / fadeOut);
        return gain;
    }

    void Normalise(Signal& signal, double peak)
    {
        double largest = 0.0;
        for (double sample : signal)
            largest = std::max(largest, std::fabs(sample));
        // An empty or all-zero signal is left unchanged, which avoids dividing by zero.
        if (largest <= 0.0)
            return;
        const double scale = peak / largest;
        for (double& sample : signal)
            sample *= scale;
    }

    void FadeEnds(Signal& signal, double fadeIn, double fadeOut)
    {
        const int in = Samples(fadeIn);
        const int out = Samples(fadeOut);
        const int length = static_cast<int>(signal.size());
        // The first sample and the last sample both end at gain 0. A fade longer than the signal
        // stops at the signal's end without reaching full gain.
        for (int i = 0; i < in && i < length; ++i)
            signal[i] *= static_cast<double>(i) / in;
        for (int i = 0; i < out && i < length; ++i)
            signal[length - 1 - i] *= static_cast<double>(i) / out;
    }

    Signal MakeLoop(const Signal& rendered, int crossfade)
    {
        // crossfade must not exceed rendered.size(). The samples beyond length serve only for
        // blending: 1000 samples with a crossfade of 100 give a 900-sample loop.
        const int length = static_cast<int>(rendered.size()) - crossfade;
        Signal loop(rendered.begin(), rendered.begin() + length);
        // The head fades in under the tail that follows the loop's end, so
        // the sample after the last is, in effect, the first.
        for (int i = 0; i < crossfade; ++i)
        {
            // Equal power: the two parts are mostly unrelated.
            const double angle = 0.5 * Pi * i / crossfade;
            // At i = 0 the sample is entirely rendered[length], the one that followed the cut, so
            // playing loop[length-1] then loop[0] continues the original. At i = 50 of 100 the
            // angle is π/4 and both weights are ≈ 0.707.
            loop[i] = rendered[i] * std::sin(angle) + rendered[length + i] * std::cos(angle);
        }
        return loop;
    }

    Bytes EncodeWave(const Signal& signal)
    {
        Bytes bytes;
        auto put32 = [&bytes](std::uint32_t value) { Append32(bytes, value); };
        auto put16 = [&bytes](std::uint16_t value) { Append16(bytes, value); };
        auto tag = [&bytes](const char* text) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(text[i]));
        };
        const std::uint32_t dataSize = static_cast<std::uint32_t>(signal.size() * 2);
        bytes.reserve(44 + dataSize);
        tag("RIFF");
        // Counts all bytes after this field: 4 for "WAVE", 8 + 16 for the fmt chunk, 8 for the
        // data header, plus the data. One second of sound (44100 data bytes) makes a 44144-byte
        // file.
        put32(4 + 8 + 16 + 8 + dataSize);
        tag("WAVE");
        tag("fmt ");
        put32(16);
        put16(1); // PCM
        put16(1); // mono
        put32(SampleRate);
        // Mono 16-bit means two bytes per frame, so the byte rate is SampleRate * 2 and the block
        // align is 2.
        put32(SampleRate * 2);
        put16(2);
        put16(16);
        tag("data");
        put32(dataSize);
        for (double sample : signal)
        {
            const double clamped = std::max(-1.0, std::min(1.0, sample));
            // Clamped and scaled by 32767, so full scale is ±32767 and -32768 never occurs.
            // Casting to int16 before uint16 keeps the two's-complement bits of negative values.
            put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767.0))));
        }
        return bytes;
    }
}
