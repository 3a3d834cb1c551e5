/*
 * Describes every generated sound as a spec: an output path, a kind and a render function that
 * synthesises the signal from a seeded Random. The recipes build raw signals from tones,
 * sawtooths, noise and biquad filters, then pass them through Room and either Normalise and
 * FadeEnds for one-shot effects or MakeLoop for loops. GetSoundSpecs builds the list once from
 * tables of variants, and RenderSound seeds each render from the spec's resource path, so a
 * sound's random draws do not depend on which other sounds were rendered before it.
 */
#include "ContentGen_SoundRecipes.h"

#include <algorithm>
#include <cmath>

namespace ContentGen
{
    namespace
    {
        // Equal temperament: 12 semitones double the frequency, so 65.41 Hz up 12 gives 130.82 Hz
        // and up 15 from 55 Hz gives about 130.8 Hz.
        double Semitones(double hz, double semitones)
        {
            return hz * std::pow(2.0, semitones / 12.0);
        }

        // A wooden door: a creak of friction pulses whose rate glides, rung
        // through the resonances of the wood, then the thud of the swing.
        Signal Door(Random& random, double startHz, double endHz, double seconds, double body, bool thud)
        {
            // The signal runs on past the creak to leave room for the thud and the resonators'
            // ring, 0.6 s with a thud and 0.25 s without.
            const double total = seconds + (thud ? 0.6 : 0.25);
            Signal out = Silence(total);
            const int creak = Samples(seconds);
            Signal pulses(out.size(), 0.0);
            double phase = 0.0;
            const double wobbleRate = random.Range(2.0, 5.0);
            // Phase accumulates hz / SampleRate per sample and each wrap past 1 fires one pulse,
            // so the pulse rate is hz. The glide is a smoothstep from startHz to endHz: halfway
            // through it is exactly the midpoint, 66.5 pulses/s for the 38 to 95 door.
            for (int i = 0; i < creak; ++i)
            {
                const double t = static_cast<double>(i) / SampleRate;
                const double glide = t / seconds;
                double hz = startHz + (endHz - startHz) * (glide * glide * (3.0 - 2.0 * glide));
                // A 2 to 5 Hz wobble of plus or minus 12 percent and a 5 percent random jitter
                // keep the creak from sounding like a steady buzz.
                hz *= 1.0 + 0.12 * std::sin(2.0 * Pi * wobbleRate * t) + 0.05 * random.Bipolar();
                phase += hz / SampleRate;
                if (phase >= 1.0)
                {
                    phase -= 1.0;
                    pulses[i] = random.Range(0.5, 1.0) * Fade(t, seconds, 0.08, 0.35);
                }
            }
            // The three resonators sit at body, 2.31 x body and 3.7 x body; for body 780 that is
            // 780, about 1802 and 2886 Hz.
            Biquad wood = Biquad::BandPass(body, 9.0);
            Biquad grain = Biquad::BandPass(body * 2.31, 7.0);
            Biquad squeal = Biquad::BandPass(body * 3.7, 12.0);
            // The filters run over the whole signal, not just the creak, so they keep ringing into
            // the tail where the pulses are zero.
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = 4.0 * (wood.Process(pulses[i]) * 1.0 + grain.Process(pulses[i]) * 0.6 +
                                squeal.Process(pulses[i]) * 0.35);
            if (thud)
            {
                // The thud starts 50 ms before the creak ends so the two overlap; its 0.5 s tone
                // falls from 58 to 53 Hz and still ends inside the 0.6 s tail.
                const int start = Samples(seconds - 0.05);
                OnePole dull(180.0);
                AddTone(out, start, Samples(0.5), [](double t) { return 58.0 - 10.0 * t; },
                        [](double t) { return 0.3 * AttackDecay(t, 0.004, 0.11); });
                // A 0.2 s burst of noise through a one-pole filter at 180 Hz adds the dull knock
                // on top of the low tone.
                for (int i = 0; i < Samples(0.2); ++i)
                {
                    const double t = static_cast<double>(i) / SampleRate;
                    out[start + i] += dull.Process(random.Bipolar()) * 0.8 * AttackDecay(t, 0.002, 0.05);
                }
            }
            out = Room(out, 0.7, 0.22);
            Normalise(out, 0.85);
            FadeEnds(out, 0.004, 0.08);
            return out;
        }

        // A cluster of bowed strings that swells and dies: the death sting.
        Signal Strings(Random& random, double root, std::vector<double> semitones, double seconds, double bright)
        {
            Signal out = Silence(seconds);
            for (double interval : semitones)
            {
                // Each voice is detuned by up to 0.4 percent and starts its saw at a random phase,
                // so the cluster beats rather than sounding as one buzz.
                const double hz = Semitones(root, interval) * (1.0 + 0.004 * random.Bipolar());
                Saw saw(random.Uniform());
                Biquad tone = Biquad::LowPass(bright, 0.8);
                const double vibratoRate = random.Range(4.6, 6.2);
                const double vibratoPhase = random.Range(0.0, 2.0 * Pi);
                for (std::size_t i = 0; i < out.size(); ++i)
                {
                    const double t = static_cast<double>(i) / SampleRate;
                    const double vibrato = 1.0 + 0.006 * std::sin(2.0 * Pi * vibratoRate * t + vibratoPhase);
                    // Every voice shares the same swell, a 0.18 s attack and a decay of about a
                    // third of the length, so the cluster rises and dies together.
                    const double swell = AttackDecay(t, 0.18, seconds * 0.32);
                    out[i] += tone.Process(saw.Next(hz * vibrato)) * swell;
                }
            }
            // A low stab under the cluster.
            AddTone(out, 0, Samples(seconds), [root](double) { return root / 2.0; },
                    [seconds](double t) { return 0.8 * AttackDecay(t, 0.03, seconds * 0.25); });
            out = Room(out, 1.1, 0.35);
            Normalise(out, 0.8);
            FadeEnds(out, 0.005, 0.3);
            return out;
        }

        // Falling notes with a tremolo: a short failure cue.
        Signal FailureShort(Random& random, double root, std::vector<double> steps, double noteSeconds)
        {
            // The length covers every note start plus 0.8 s of tail: three notes of 0.32 s give
            // 1.76 s.
            const double seconds = noteSeconds * steps.size() + 0.8;
            Signal out = Silence(seconds);
            for (std::size_t n = 0; n < steps.size(); ++n)
            {
                const double hz = Semitones(root, steps[n]);
                // Each note starts one noteSeconds after the last but rings for noteSeconds + 0.6,
                // so the notes overlap; the loop bound stops writing at the end of the signal.
                const int start = Samples(noteSeconds * n);
                const double tremolo = random.Range(6.0, 9.0);
                Saw saw;
                Biquad tone = Biquad::LowPass(1400.0, 0.9);
                const int length = Samples(noteSeconds + 0.6);
                for (int i = 0; i < length && start + i < static_cast<int>(out.size()); ++i)
                {
                    const double t = static_cast<double>(i) / SampleRate;
                    // The tremolo keeps the gain between 0.5 and 1 of the decaying envelope, at a
                    // random rate of 6 to 9 Hz for each note.
                    const double gain = AttackDecay(t, 0.01, noteSeconds * 0.9) *
                                        (0.75 + 0.25 * std::sin(2.0 * Pi * tremolo * t));
                    out[start + i] +=
                        gain * (std::sin(2.0 * Pi * hz * t) * 0.7 + tone.Process(saw.Next(hz)) * 0.35);
                }
            }
            out = Room(out, 0.9, 0.3);
            Normalise(out, 0.8);
            FadeEnds(out, 0.004, 0.25);
            return out;
        }

        // Vowel formants (first three) of "ah", "oh" and "oo".
        const double Vowels[3][3] = {{730.0, 1090.0, 2440.0}, {570.0, 840.0, 2410.0}, {300.0, 870.0, 2240.0}};

        // A choir of low voices drifting between vowels over a sub drone, as a
        // loop of the given length.
        Signal Choir(Random& random, double root, std::vector<double> chord, double seconds, double subGain,
                     int firstVowel)
        {
            const double crossfade = 1.0;
            // The dry take is one crossfade longer than the loop, and that crossfade length is
            // what MakeLoop is given below.
            Signal dry = Silence(seconds + crossfade);
            // With two vowel periods to a loop, morph goes 0 to 1 to 0 twice and is back at 0
            // where the loop starts.
            const double vowelPeriod = seconds / 2.0;
            for (double interval : chord)
            {
                const double hz = Semitones(root, interval);
                Saw saw(random.Uniform());
                Biquad formants[2][3];
                // Bank 0 holds the vowel firstVowel and bank 1 the next one round the table, so
                // firstVowel 2 drifts between "oo" and "ah"; the bandwidth setting rises 6, 8, 10
                // with the formant.
                for (int v = 0; v < 2; ++v)
                {
                    for (int f = 0; f < 3; ++f)
                        formants[v][f] = Biquad::BandPass(Vowels[(firstVowel + v) % 3][f], 6.0 + 2.0 * f);
                }
                const double vibratoRate = random.Range(4.0, 5.5);
                const double breathRate = 1.0 / seconds * random.Range(1.0, 3.0);
                for (std::size_t i = 0; i < dry.size(); ++i)
                {
                    const double t = static_cast<double>(i) / SampleRate;
                    const double source = saw.Next(hz * (1.0 + 0.005 * std::sin(2.0 * Pi * vibratoRate * t)));
                    const double morph = 0.5 - 0.5 * std::cos(2.0 * Pi * t / vowelPeriod);
                    double voice = 0.0;
                    for (int f = 0; f < 3; ++f)
                    {
                        const double weight = f == 0 ? 1.0 : (f == 1 ? 0.6 : 0.25);
                        // Both banks process every sample whatever the morph, so a bank's filter
                        // state is current when the morph swings back to it.
                        voice += weight * ((1.0 - morph) * formants[0][f].Process(source) +
                                           morph * formants[1][f].Process(source));
                    }
                    // A slow breath of 0.8 to 1 gain, at one to three cycles per loop length, is
                    // laid over each voice.
                    dry[i] += voice * (0.8 + 0.2 * std::sin(2.0 * Pi * breathRate * t));
                }
            }
            AddTone(dry, 0, static_cast<int>(dry.size()), [root](double) { return root / 2.0; },
                    [subGain](double) { return subGain; });
            Signal wet = Room(dry, 1.2, 0.4);
            Signal loop = MakeLoop(wet, Samples(crossfade));
            Normalise(loop, 0.75);
            return loop;
        }

        // A bell: inharmonic partials with their own decays.
        void AddBell(Signal& out, double start, double hz, double gain, double decay)
        {
            // Each row is a frequency ratio and a gain; the ratios are not whole numbers, which
            // gives the bell its clang rather than a pitched tone.
            const double partials[4][2] = {{1.0, 1.0}, {2.76, 0.45}, {5.4, 0.25}, {8.93, 0.12}};
            for (const auto& partial : partials)
            {
                AddTone(out, Samples(start), Samples(decay * 4.0), [hz, partial](double) { return hz * partial[0]; },
                        [gain, partial, decay](double t) {
                            // Higher partials die faster: with decay 0.9 the fundamental's decay
                            // is 1.35 s and the 2.76 partial's about 0.49 s. Each partial is
                            // written for 4 x decay.
                            return gain * partial[1] * AttackDecay(t, 0.003, decay / partial[0] * 1.5);
                        });
            }
        }

        // A shimmering major pad with bell strikes: the relief of a success.
        Signal Success(Random& random, double root, std::vector<double> chord, double seconds, double bellStep)
        {
            const double crossfade = 1.0;
            Signal dry = Silence(seconds + crossfade);
            for (double interval : chord)
            {
                const double hz = Semitones(root, interval);
                const double beat = random.Range(0.3, 0.9);
                // Every chord tone gets a twin 0.3 to 0.9 Hz higher at a random phase, so each
                // pair beats slowly and the pad shimmers.
                AddTone(dry, 0, static_cast<int>(dry.size()), [hz](double) { return hz; },
                        [](double) { return 0.16; });
                AddTone(dry, 0, static_cast<int>(dry.size()), [hz, beat](double) { return hz + beat; },
                        [](double) { return 0.12; }, random.Range(0.0, 2.0 * Pi));
            }
            // Bells stop 1.5 s before the end; the chord note is picked by the whole second of t,
            // two octaves up. For 8 s with step 1.5, bells fall at 0.5, 2.0, 3.5 and 5.0 s on
            // chord notes 0, 2, 3 and 1.
            for (double t = 0.5; t < seconds - 1.5; t += bellStep)
                AddBell(dry, t, Semitones(root, 24.0 + chord[static_cast<std::size_t>(t) % chord.size()]), 0.35,
                        0.9);
            Signal wet = Room(dry, 1.3, 0.45);
            Signal loop = MakeLoop(wet, Samples(crossfade));
            Normalise(loop, 0.7);
            return loop;
        }

        // Stone and chain: grinding noise swept through a band, rattles and a
        // clank where the gate stops (or starts).
        Signal Gate(Random& random, bool opening, double seconds, double low, double high, double clankHz)
        {
            Signal out = Silence(seconds + 0.5);
            Signal grind = FilteredNoise(random, Samples(seconds), 1800.0, 60.0);
            // The stone judders: a slow random drift in the grinding's beat.
            double wobble = 0.0;
            for (int i = 0; i < static_cast<int>(grind.size()); ++i)
            {
                const double t = static_cast<double>(i) / SampleRate;
                // A random walk with a small pull back to zero, so the judder's phase drifts but
                // does not wander off.
                wobble += random.Bipolar() * 0.02 - wobble * 0.0005;
                grind[i] *= Fade(t, seconds, 0.15, 0.2) * (0.7 + 0.3 * std::sin(2.0 * Pi * 3.1 * t + wobble));
            }
            // The band follows the travel in steps of a tenth of a second.
            const int block = Samples(0.1);
            Biquad band = Biquad::BandPass(low, 2.0);
            for (int i = 0; i < static_cast<int>(grind.size()); ++i)
            {
                // Retuning once a block keeps the sweep cheap; travel is the fraction of the grind
                // passed, so an opening gate sweeps from low to high and a closing one from high
                // to low.
                if (i % block == 0)
                {
                    const double travel = static_cast<double>(i) / grind.size();
                    const double centre = low + (high - low) * (opening ? travel : 1.0 - travel);
                    band.Retune(Biquad::BandPass(centre, 2.0));
                }
                // The raw grind is mixed in at a tenth of the filtered band so the stone keeps
                // some of its full-band hiss.
                out[i] += band.Process(grind[i]) * 3.0 + grind[i] * 0.3;
            }
            AddTone(out, 0, Samples(seconds), [](double t) { return 44.0 + 3.0 * std::sin(t * 7.0); },
                    [seconds](double t) { return 0.35 * Fade(t, seconds, 0.2, 0.2); });
            // Chain rattles.
            for (double t = 0.1; t < seconds - 0.1; t += random.Range(0.05, 0.16))
            {
                const int start = Samples(t);
                Biquad link = Biquad::BandPass(random.Range(2200.0, 3400.0), 10.0);
                for (int i = 0; i < Samples(0.04); ++i)
                    out[start + i] += link.Process(random.Bipolar()) * 0.6 * AttackDecay(i / double(SampleRate), 0.001, 0.008);
            }
            // An opening gate clanks as it starts moving, a closing one just before it stops.
            const double clankAt = opening ? 0.02 : seconds - 0.05;
            AddBell(out, clankAt, clankHz, 0.6, 0.25);
            out = Room(out, 0.8, 0.25);
            Normalise(out, 0.85);
            FadeEnds(out, 0.004, 0.15);
            return out;
        }

        // A loop of the jukebox: a drone on its fundamental with what is
        // laid over it.
        Signal DroneBed(Random& random, double fundamental, double seconds, double droneGain, double padGain,
                        double padCutoff)
        {
            Signal bed = Silence(seconds);
            // The drone is the fundamental plus its octave at a quarter of the gain.
            AddTone(bed, 0, static_cast<int>(bed.size()), [fundamental](double) { return fundamental; },
                    [droneGain](double) { return droneGain; });
            AddTone(bed, 0, static_cast<int>(bed.size()), [fundamental](double) { return fundamental * 2.0; },
                    [droneGain](double) { return droneGain * 0.25; }, 1.0);
            Saw left(random.Uniform());
            Saw right(random.Uniform());
            Biquad tone = Biquad::LowPass(padCutoff, 0.7);
            for (std::size_t i = 0; i < bed.size(); ++i)
                bed[i] += padGain * tone.Process(left.Next(fundamental * 3.0 * 1.003) + right.Next(fundamental * 3.0 / 1.003));
            return bed;
        }

        // Shared ending for the jukebox tracks; each caller renders LoopSeconds + Crossfade and
        // hands the same crossfade to MakeLoop.
        Signal Loop(Signal dry, double roomSize, double wet, double crossfade)
        {
            Signal room = Room(dry, roomSize, wet);
            Signal loop = MakeLoop(room, Samples(crossfade));
            Normalise(loop, 0.7);
            return loop;
        }

        const double LoopSeconds = 16.0;
        const double Crossfade = 1.0;

        Signal TitleMusic(Random& random)
        {
            const double d2 = 73.42;
            Signal bed = DroneBed(random, d2, LoopSeconds + Crossfade, 0.5, 0.05, 500.0);
            // A fifth above the drone, swelling between 0.032 and 0.128 gain over an 8 s period.
            AddTone(bed, 0, static_cast<int>(bed.size()), [d2](double) { return d2 * 1.5; },
                    [](double t) { return 0.08 * (0.6 + 0.4 * std::sin(2.0 * Pi * t / 8.0)); });
            const double motif[8] = {12, 15, 19, 18, 12, 22, 19, 13};
            // Eight bells 1.6 s apart from 1 s; the last at 12.2 s rings 4.8 s and ends at exactly
            // 17 s, the length of the bed.
            for (int n = 0; n < 8; ++n)
                AddBell(bed, 1.0 + 1.6 * n, Semitones(d2, 24.0 + motif[n]), 0.22, 1.2);
            return Loop(bed, 1.3, 0.4, Crossfade);
        }

        Signal WindMusic(Random& random)
        {
            const double g1 = 49.0;
            const double total = LoopSeconds + Crossfade;
            Signal bed = DroneBed(random, g1, total, 0.45, 0.02, 300.0);
            Signal air = FilteredNoise(random, Samples(total), 2400.0, 180.0);
            Biquad gust = Biquad::BandPass(500.0, 1.5);
            const int block = Samples(0.05);
            for (std::size_t i = 0; i < bed.size(); ++i)
            {
                const double t = static_cast<double>(i) / SampleRate;
                // The gust band is retuned every 50 ms; its centre, the sum of an 8 s and a 5.333
                // s sweep, ranges from 40 to 800 Hz.
                if (i % block == 0)
                    gust.Retune(Biquad::BandPass(420.0 + 260.0 * std::sin(2.0 * Pi * t / 8.0) +
                                                120.0 * std::sin(2.0 * Pi * t / 5.333),
                                            1.5));
                const double swell = 0.55 + 0.45 * std::sin(2.0 * Pi * t / 4.0 + 1.0);
                bed[i] += gust.Process(air[i]) * 1.6 * swell;
            }
            // A thin whistle that comes and goes.
            AddTone(bed, 0, static_cast<int>(bed.size()),
                    [](double t) { return 660.0 + 40.0 * std::sin(2.0 * Pi * t / 8.0); },
                    [](double t) { return 0.04 * std::max(0.0, std::sin(2.0 * Pi * t / 16.0)); });
            return Loop(bed, 1.4, 0.35, Crossfade);
        }

        Signal PulseMusic(Random& random)
        {
            const double a1 = 55.0;
            Signal bed = DroneBed(random, a1, LoopSeconds + Crossfade, 0.5, 0.05, 420.0);
            // A minor third that breathes at 1.5 beats a second.
            AddTone(bed, 0, static_cast<int>(bed.size()), [a1](double) { return Semitones(a1, 15.0); },
                    [](double t) { return 0.12 * (0.5 + 0.5 * std::sin(2.0 * Pi * 0.75 * t)); });
            for (std::size_t i = 0; i < bed.size(); ++i)
            {
                const double t = static_cast<double>(i) / SampleRate;
                // The whole bed pulses between 0.6 and 1 of its level; 1.5 Hz and the third's 0.75
                // Hz both make a whole number of cycles in the 16 s loop.
                bed[i] *= 0.8 + 0.2 * std::sin(2.0 * Pi * 1.5 * t);
            }
            return Loop(bed, 1.2, 0.35, Crossfade);
        }

        Signal VoicesMusic(Random& random)
        {
            return Choir(random, Semitones(65.41, 12.0), {0.0, 3.0, 7.0}, LoopSeconds, 0.9, 1);
        }

        Signal ClockMusic(Random& random)
        {
            const double e1 = 41.2;
            Signal bed = DroneBed(random, e1, LoopSeconds + Crossfade, 0.55, 0.04, 350.0);
            for (double t = 0.25; t < LoopSeconds; t += 0.75)
            {
                const int start = Samples(t);
                // Ticks are 0.75 s apart, and the position in a 1.5 s cycle picks the pitch: 0.25
                // s gives 2100 Hz, 1.0 s gives 1700 Hz, 1.75 s gives 2100 again, so they
                // alternate.
                Biquad tick = Biquad::BandPass(t - std::floor(t / 1.5) * 1.5 < 0.5 ? 2100.0 : 1700.0, 12.0);
                for (int i = 0; i < Samples(0.05); ++i)
                    bed[start + i] +=
                        tick.Process(random.Bipolar()) * 1.2 * AttackDecay(i / double(SampleRate), 0.001, 0.01);
            }
            // The two faint high tones swell in opposite phase over 16 s, so one rises as the
            // other fades.
            AddTone(bed, 0, static_cast<int>(bed.size()), [](double) { return 1244.5; },
                    [](double t) { return 0.015 * (0.5 + 0.5 * std::sin(2.0 * Pi * t / 16.0)); });
            AddTone(bed, 0, static_cast<int>(bed.size()), [](double) { return 1318.5; },
                    [](double t) { return 0.012 * (0.5 - 0.5 * std::sin(2.0 * Pi * t / 16.0)); });
            return Loop(bed, 1.1, 0.3, Crossfade);
        }

        Signal HeartbeatMusic(Random& random)
        {
            const double fSharp2 = 92.5;
            const double total = LoopSeconds + Crossfade;
            Signal bed = Silence(total);
            AddTone(bed, 0, static_cast<int>(bed.size()), [fSharp2](double) { return fSharp2; },
                    [](double t) { return 0.3 * (0.8 + 0.2 * std::sin(2.0 * Pi * t / 16.0)); });
            AddTone(bed, 0, static_cast<int>(bed.size()), [fSharp2](double) { return fSharp2 * 1.5; },
                    [](double) { return 0.05; });
            // Sixty beats a minute: lub, then a softer dub.
            for (double t = 0.2; t < total - 0.6; t += 1.0)
            {
                for (int part = 0; part < 2; ++part)
                {
                    const double at = t + part * 0.28;
                    const double gain = part == 0 ? 1.0 : 0.7;
                    // The beat's pitch drops quickly from 58 Hz toward 38 Hz, with a 60 ms burst
                    // of low-passed noise for its thump.
                    AddTone(bed, Samples(at), Samples(0.3), [](double u) { return 38.0 + 20.0 * std::exp(-u * 30.0); },
                            [gain](double u) { return gain * AttackDecay(u, 0.006, 0.07); });
                    OnePole soft(140.0);
                    for (int i = 0; i < Samples(0.06); ++i)
                        bed[Samples(at) + i] += soft.Process(random.Bipolar()) * gain * 1.5 *
                                                AttackDecay(i / double(SampleRate), 0.002, 0.02);
                }
            }
            return Loop(bed, 0.9, 0.25, Crossfade);
        }

        // Effects and zone music both go under "Sounds\" as .wav and differ only in kind; Track is
        // given a path under "JukeBoxes\" that already has its folder and extension.
        SoundSpec Effect(const std::string& name, const std::string& recipe, std::function<Signal(Random&)> render)
        {
            return SoundSpec{"Sounds\\" + name + ".wav", SoundKind::Effect, recipe, std::move(render)};
        }

        SoundSpec Zone(const std::string& name, const std::string& recipe, std::function<Signal(Random&)> render)
        {
            return SoundSpec{"Sounds\\" + name + ".wav", SoundKind::ZoneMusic, recipe, std::move(render)};
        }

        SoundSpec Track(const std::string& path, const std::string& recipe, std::function<Signal(Random&)> render)
        {
            return SoundSpec{"JukeBoxes\\" + path, SoundKind::Music, recipe, std::move(render)};
        }

        struct DoorVariant
        {
            const char* name;
            double startHz, endHz, seconds, body;
            bool thud;
        };
    }

    const std::vector<SoundSpec>& GetSoundSpecs()
    {
        // A function-local static built by an immediately called lambda, so the list is made on
        // the first call and every later call returns the same vector.
        static const std::vector<SoundSpec> specs = [] {
            std::vector<SoundSpec> list;
            const DoorVariant doors[] = {
                {"wood_door_open", 38.0, 95.0, 1.6, 780.0, true},
                {"wood_door_open0", 30.0, 70.0, 2.0, 640.0, true},
                {"wood_door_open1", 55.0, 120.0, 1.3, 910.0, false},
                {"wood_door_open10", 45.0, 62.0, 2.4, 560.0, true},
                {"wood_door_open11", 70.0, 40.0, 1.5, 990.0, false},
                {"wood_door_open110", 26.0, 88.0, 2.2, 700.0, true},
                {"wood_door_open1100", 60.0, 150.0, 1.1, 1180.0, false},
                {"wood_door_open111", 34.0, 52.0, 2.6, 520.0, true},
                {"wood_door_open1110", 48.0, 110.0, 1.8, 860.0, true},
            };
            for (const DoorVariant& door : doors)
            {
                // The recipe text truncates frequencies to whole numbers, so a 174.6 Hz root reads
                // as 174.
                list.push_back(Effect(door.name, "door creak, glide " + std::to_string(int(door.startHz)) + " to " +
                                                     std::to_string(int(door.endHz)) + " pulses/s",
                                      [door](Random& random) {
                                          return Door(random, door.startHz, door.endHz, door.seconds, door.body,
                                                      door.thud);
                                      }));
            }
            struct StringsVariant
            {
                const char* name;
                double root;
                std::vector<double> cluster;
                double seconds, bright;
            };
            const StringsVariant strings[] = {
                {"Music_HorrorStrings1", 196.0, {0, 1, 6, 11}, 3.6, 2600.0},
                {"Music_HorrorStrings10", 174.6, {0, 1, 5, 6}, 3.2, 2200.0},
                {"Music_HorrorStrings11", 220.0, {0, 2, 3, 8}, 3.8, 3000.0},
                {"Music_HorrorStrings12", 164.8, {0, 1, 4, 10}, 3.4, 2000.0},
                {"Music_HorrorStrings120", 233.1, {0, 6, 7, 13}, 3.0, 3400.0},
                {"Music_HorrorStrings1200", 146.8, {0, 1, 3, 6, 9}, 4.2, 1800.0},
            };
            for (const StringsVariant& variant : strings)
            {
                list.push_back(Effect(variant.name, "death strings, cluster on " + std::to_string(int(variant.root)) + " Hz",
                                      [variant](Random& random) {
                                          return Strings(random, variant.root, variant.cluster, variant.seconds,
                                                         variant.bright);
                                      }));
            }
            struct FailureVariant
            {
                const char* name;
                double root;
                std::vector<double> steps;
                double note;
            };
            const FailureVariant failures[] = {
                {"failure_short", 392.0, {0, -1, -6}, 0.32},
                {"failure_short0", 349.2, {0, -3, -4}, 0.28},
                {"failure_short00", 440.0, {0, -1, -2, -7}, 0.22},
                {"failure_short1", 329.6, {0, -6}, 0.42},
                {"failure_short2", 293.7, {0, -2, -3, -8}, 0.25},
                {"failure_short3", 466.2, {0, -5, -11}, 0.3},
            };
            for (const FailureVariant& variant : failures)
            {
                list.push_back(Effect(variant.name, "failure cue, falling from " + std::to_string(int(variant.root)) + " Hz",
                                      [variant](Random& random) {
                                          return FailureShort(random, variant.root, variant.steps, variant.note);
                                      }));
            }
            struct GateVariant
            {
                const char* name;
                bool opening;
                double seconds, low, high, clank;
            };
            const GateVariant gates[] = {
                {"gate_closing", false, 2.2, 180.0, 900.0, 212.0},
                {"gate_closing0", false, 1.8, 220.0, 1100.0, 247.0},
                {"gate_closing1", false, 2.6, 150.0, 760.0, 185.0},
                {"gate_opening", true, 2.2, 180.0, 900.0, 233.0},
                {"gate_opening0", true, 1.9, 240.0, 1200.0, 262.0},
                {"gate_opening1", true, 2.5, 160.0, 820.0, 196.0},
            };
            for (const GateVariant& variant : gates)
            {
                list.push_back(Effect(variant.name,
                                      std::string(variant.opening ? "gate opening" : "gate closing") +
                                          ", grinding sweep, clank at " + std::to_string(int(variant.clank)) + " Hz",
                                      [variant](Random& random) {
                                          return Gate(random, variant.opening, variant.seconds, variant.low,
                                                      variant.high, variant.clank);
                                      }));
            }
            struct ChantVariant
            {
                const char* name;
                double root;
                std::vector<double> chord;
                int vowel;
            };
            const ChantVariant chants[] = {
                {"failure_chant", 110.0, {0, 3, 6}, 0},
                {"failure_chant0", 98.0, {0, 1, 7}, 1},
                {"failure_chant1", 123.5, {0, 3, 8}, 2},
            };
            for (const ChantVariant& variant : chants)
            {
                // Chant loops reuse the choir at 8 s with a sub gain of 0.4; the row's vowel picks
                // the first vowel it drifts from.
                list.push_back(Zone(variant.name, "chant loop on " + std::to_string(int(variant.root)) + " Hz",
                                    [variant](Random& random) {
                                        return Choir(random, variant.root, variant.chord, 8.0, 0.4, variant.vowel);
                                    }));
            }
            struct SuccessVariant
            {
                const char* name;
                double root;
                std::vector<double> chord;
                double bellStep;
            };
            const SuccessVariant successes[] = {
                {"success0_", 130.8, {0, 4, 7, 12}, 1.5},
                {"success0_0", 146.8, {0, 4, 7, 11}, 2.0},
                {"success1_", 164.8, {0, 5, 7, 12}, 1.25},
                {"success1_0", 116.5, {0, 4, 9, 14}, 1.75},
                {"success2", 196.0, {0, 2, 7, 12}, 1.0},
            };
            for (const SuccessVariant& variant : successes)
            {
                list.push_back(Zone(variant.name, "success pad loop on " + std::to_string(int(variant.root)) + " Hz",
                                    [variant](Random& random) {
                                        // Every success pad is an 8 s loop; only the root, chord
                                        // and bell spacing change between rows.
                                        return Success(random, variant.root, variant.chord, 8.0, variant.bellStep);
                                    }));
            }
            // Each jukebox track has a fixed recipe function rather than a table row, so changing
            // one means editing its function.
            list.push_back(Track("JukeBoxMenu\\title_bgm.wav", "title: drone on D2 (73.4 Hz), bell motif", TitleMusic));
            list.push_back(Track("JukeBoxLevel1\\Amb_HauntingWindLoop1.wav", "wind over a drone on G1 (49 Hz)",
                                 WindMusic));
            list.push_back(Track("JukeBoxLevel2\\bgm0.wav", "breathing drone on A1 (55 Hz)", PulseMusic));
            list.push_back(Track("JukeBoxLevel3\\HauntingVoicesLoop1.wav", "voices over a drone on C2 (65.4 Hz)",
                                 VoicesMusic));
            list.push_back(Track("JukeBoxLevel4\\bgm2.wav", "clock over a drone on E1 (41.2 Hz)", ClockMusic));
            list.push_back(Track("JukeBoxLevelCutscene\\heartbeat.wav", "heartbeat at 60/min over F#2 (92.5 Hz)",
                                 HeartbeatMusic));
            return list;
        }();
        return specs;
    }

    Signal RenderSound(const SoundSpec& spec)
    {
        // The seed comes only from the resource path, so renaming a sound's path changes its
        // random draws.
        Random random(SeedOf(spec.resourcePath));
        return spec.render(random);
    }
}
