/*
 * Audio test rig. LoopbackSeam allocates a global SeamState and installs three device functions
 * that read it. The engine's device queries then come from the chosen names, each open is recorded
 * and answered with an OpenAL loopback device, and Render pulls interleaved samples from the last
 * device opened. The free seam functions dereference s_Seam, so they rely on a LoopbackSeam being
 * alive. Fixtures come from ToneBlocks or Sine and are written as RIFF WAVE bytes or Ogg Vorbis.
 * Rendered output goes back through DetectBlocks and Collapse to recover the sequence of tone
 * blocks heard.
 */
#include "AudioTestSupport.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Sound_Device.h"
#include "Sound_Engine.h"

namespace AudioTest
{

// ---------------------------------------------------------------------------
// Loopback seam

namespace
{
// Shared by the seam functions and LoopbackSeam's members; SetFailures can change its options
// while a test runs.
struct SeamState
{
    LoopbackOptions options;
    // For names {"A","B"} this holds "A\0B\0". The terminator added by c_str supplies the closing
    // empty name, and an empty names list gives an empty list.
    std::string nameList; // names, each NUL-terminated, then an empty name
    std::vector<LoopbackSeam::OpenRequest> requests;
    ALCdevice* device = nullptr;
};
// One global, so only one seam can exist at a time.
SeamState* s_Seam = nullptr;

const ALCchar* SeamGetString(ALCdevice* device, ALCenum parameter)
{
    // Only device-less queries are answered from the options; every other query goes to the real
    // OpenAL.
    if (!device && parameter == ALC_DEVICE_SPECIFIER)
        return s_Seam->options.nullNameList ? nullptr : s_Seam->nameList.c_str();
    if (!device && parameter == ALC_DEFAULT_DEVICE_SPECIFIER)
        return s_Seam->options.defaultName.c_str();
    return alcGetString(device, parameter);
}

ALCdevice* SeamOpenDevice(const ALCchar* name)
{
    // The request is recorded before the failure check, so refused opens still appear in
    // GetOpenRequests.
    s_Seam->requests.push_back({name != nullptr, name ? name : ""});
    if (s_Seam->options.failOpen)
        return nullptr;
    // The requested name is ignored and a loopback device is always opened. Only the newest device
    // is kept.
    s_Seam->device = alcLoopbackOpenDeviceSOFT(nullptr);
    return s_Seam->device;
}

ALCcontext* SeamCreateContext(ALCdevice* device, const ALCint* /*attributes*/)
{
    if (s_Seam->options.failContext)
        return nullptr;
    // The engine's attributes are ignored. The options fix the rendered format instead: the
    // channel layout, 16-bit samples and the rate, with 0 ending the list.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 s_Seam->options.channels,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 s_Seam->options.frequency,
                                 0};
    return alcCreateContext(device, attributes);
}

// The number of interleaved samples in one frame. Mono and any layout not listed count as 1.
int ChannelCount(ALCint layout)
{
    switch (layout)
    {
    case ALC_STEREO_SOFT: return 2;
    case ALC_QUAD_SOFT: return 4;
    case ALC_5POINT1_SOFT: return 6;
    case ALC_6POINT1_SOFT: return 7;
    case ALC_7POINT1_SOFT: return 8;
    default: return 1;
    }
}
} // namespace

LoopbackSeam::LoopbackSeam(const LoopbackOptions& options)
{
    s_Seam = new SeamState;
    s_Seam->options = options;
    for (const std::string& name : options.names)
    {
        s_Seam->nameList += name;
        s_Seam->nameList.push_back('\0');
    }
    // The functions are installed only after the state is filled, so the first query already finds
    // the names.
    Sound::SetDeviceFunctions({&SeamGetString, &SeamOpenDevice, &SeamCreateContext});
}

LoopbackSeam::~LoopbackSeam()
{
    // The real functions are restored before s_Seam is deleted and set to null.
    Sound::ResetDeviceFunctions();
    delete s_Seam;
    s_Seam = nullptr;
}

void LoopbackSeam::SetFailures(bool failOpen, bool failContext)
{
    s_Seam->options.failOpen = failOpen;
    s_Seam->options.failContext = failContext;
}

const std::vector<LoopbackSeam::OpenRequest>& LoopbackSeam::GetOpenRequests() const
{
    return s_Seam->requests;
}

ALCdevice* LoopbackSeam::GetDevice() const
{
    return s_Seam->device;
}

int LoopbackSeam::GetChannelCount() const
{
    return ChannelCount(s_Seam->options.channels);
}

std::vector<std::int16_t> LoopbackSeam::Render(std::uint32_t frames)
{
    // The buffer holds frames × channels samples; for example, 1024 frames of 5.1 output need 6144
    // int16 values.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * GetChannelCount());
    alcRenderSamplesSOFT(s_Seam->device, samples.data(), static_cast<ALCsizei>(frames));
    return samples;
}

bool InitializeForOwnPasses(Sound::SoundEngine& engine, std::uint32_t refillPeriod)
{
    // On failure, no pass is waited for.
    if (!engine.Initialize(-1, refillPeriod))
        return false;
    // The thread's first pass comes right after its start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls the pass count with yields until it rises above zero or 20 seconds pass.
    while (engine.GetPassCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return engine.GetPassCount() != 0;
}

bool EndRefillThread(Sound::SoundEngine& engine)
{
    // The engine's own thread manager runs its refill thread and no other.
    PAL::ThreadManager& threads = engine.GetThreadManager();
    threads.StopAllThreads(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls the thread count until it reaches zero or the deadline passes; the result is the final
    // check.
    while (threads.GetThreadCount() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return threads.GetThreadCount() == 0;
}

// ---------------------------------------------------------------------------
// Fixtures

namespace
{
// Little-endian byte order, as RIFF fields use.
void PutU16(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutId(Bytes& out, const char* identifier)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(identifier[i]));
}
} // namespace

Bytes FormatPayload(const WavFormat& format)
{
    std::uint16_t blockAlign = format.blockAlign;
    std::uint32_t bytesPerSecond = format.bytesPerSecond;
    // Only zero fields are computed, and only when computeRates is set. For stereo 16-bit at 44100
    // Hz, blockAlign is 2×16/8 = 4 and bytesPerSecond is 4×44100 = 176400.
    if (format.computeRates && blockAlign == 0)
        blockAlign = static_cast<std::uint16_t>(format.channels * format.bits / 8);
    if (format.computeRates && bytesPerSecond == 0)
        bytesPerSecond = blockAlign * format.rate;
    Bytes out;
    PutU16(out, format.tag);
    PutU16(out, format.channels);
    PutU32(out, format.rate);
    PutU32(out, bytesPerSecond);
    PutU16(out, blockAlign);
    PutU16(out, format.bits);
    if (format.tag == 0xFFFE)
    {
        // 22 is the size of the fields that follow: valid bits (2), channel mask (4) and
        // sub-format (16). This makes the record 16 + 2 + 22 = 40 bytes.
        PutU16(out, 22);
        // The valid bits per sample are set equal to the container's bits.
        PutU16(out, format.bits);
        PutU32(out, format.channelMask);
        // The PCM sub-format identifier.
        static const std::uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        out.insert(out.end(), pcm, pcm + 16);
    }
    return out;
}

RiffFile& RiffFile::Add(const char* identifier, const Bytes& payload)
{
    // The size field is the true payload length; AddRaw lets a fixture claim a different one.
    return AddRaw(identifier, static_cast<std::uint32_t>(payload.size()), payload);
}

RiffFile& RiffFile::AddRaw(const char* identifier, std::uint32_t size, const Bytes& payload)
{
    PutId(m_Body, identifier);
    PutU32(m_Body, size);
    m_Body.insert(m_Body.end(), payload.begin(), payload.end());
    // The pad byte is not counted in the size field: a 3-byte payload writes size 3 followed by 4
    // bytes.
    if (payload.size() % 2 == 1)
        m_Body.push_back(0);
    return *this;
}

Bytes RiffFile::GetBytes() const
{
    Bytes out;
    PutId(out, "RIFF");
    // The RIFF size counts "WAVE" and the chunks but not the 8-byte RIFF header; a 36-byte body
    // gives 40.
    PutU32(out, static_cast<std::uint32_t>(4 + m_Body.size()));
    PutId(out, "WAVE");
    out.insert(out.end(), m_Body.begin(), m_Body.end());
    return out;
}

bool RiffFile::Write(const std::string& path) const
{
    return WriteFile(path, GetBytes());
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and both results must succeed.
    return std::fclose(file) == 0 && written;
}

bool WriteWav(const std::string& path, const WavFormat& format, const Bytes& pcm)
{
    return RiffFile().Add("fmt ", FormatPayload(format)).Add("data", pcm).Write(path);
}

double ToneFrequency(int block)
{
    // Block 0 is 300 Hz and block 3 is 600 Hz.
    return 300.0 + 100.0 * block;
}

std::vector<std::int16_t> ToneBlocks(std::uint32_t rate, int blocks, double blockSeconds, double amplitude)
{
    // Truncates to whole samples: 22050 × 0.5 gives 11025 per block.
    const std::size_t perBlock = static_cast<std::size_t>(rate * blockSeconds);
    std::vector<std::int16_t> samples;
    samples.reserve(perBlock * blocks);
    for (int block = 0; block < blocks; ++block)
    {
        // Each block's sine restarts at phase zero.
        const double step = 2.0 * M_PI * ToneFrequency(block) / rate;
        for (std::size_t i = 0; i < perBlock; ++i)
            samples.push_back(static_cast<std::int16_t>(std::lround(amplitude * std::sin(step * i))));
    }
    return samples;
}

std::vector<float> Sine(std::uint32_t rate, double frequency, std::size_t frames, double amplitude)
{
    std::vector<float> samples(frames);
    const double step = 2.0 * M_PI * frequency / rate;
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<float>(amplitude * std::sin(step * i));
    return samples;
}

Bytes ToBytes(const std::vector<std::int16_t>& samples)
{
    Bytes out;
    out.reserve(samples.size() * 2);
    for (std::int16_t sample : samples)
        PutU16(out, static_cast<std::uint16_t>(sample));
    return out;
}

bool WriteOggVorbis(const std::string& path, std::uint32_t rate, const std::vector<std::vector<float>>& channels)
{
    // The channel count comes from the vector size; an empty vector is refused before any file is
    // made.
    if (channels.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;

    vorbis_info info;
    vorbis_info_init(&info);
    // VBR at quality 0.5. On failure, the info is cleared and the file closed before returning.
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels.size()), static_cast<long>(rate), 0.5f) != 0)
    {
        vorbis_info_clear(&info);
        std::fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The logical stream gets serial number 1.
    ogg_stream_init(&stream, 1);

    bool ok = true;
    ogg_page page;
    auto writePage = [&]() {
        // ok latches the first failed write; later pages are then skipped.
        ok = ok && std::fwrite(page.header, 1, page.header_len, file) == static_cast<std::size_t>(page.header_len);
        ok = ok && std::fwrite(page.body, 1, page.body_len, file) == static_cast<std::size_t>(page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing closes the header pages, so audio packets start on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage();

    // Moves every block the encoder has ready through analysis and bitrate management. Only
    // completed pages are written here.
    auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    writePage();
            }
        }
    };

    // Frames are taken from channel 0. Each memcpy reads the same count from every channel, so
    // every channel needs at least that many samples.
    const std::size_t frames = channels[0].size();
    constexpr std::size_t step = 1024;
    // Feeds 1024 frames at a time: 2500 frames go in as 1024, 1024 and 452.
    for (std::size_t at = 0; at < frames; at += step)
    {
        const std::size_t count = std::min(step, frames - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (std::size_t c = 0; c < channels.size(); ++c)
            std::memcpy(buffer[c], channels[c].data() + at, count * sizeof(float));
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    // Writing zero frames marks the end of the stream so the last packets are emitted. The final
    // flush then writes the partial page that remains.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage();

    // Encoder state is released in reverse order of creation.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return std::fclose(file) == 0 && ok;
}

// ---------------------------------------------------------------------------
// Detection

double GoertzelMagnitude(const std::int16_t* samples, std::size_t frames, std::size_t stride, double frequency,
                         double rate)
{
    // Goertzel recurrence coefficient, 2·cos(2π·frequency/rate), for one target bin.
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double current = samples[i * stride] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // Squared magnitude from the last two states. Clamping at zero keeps a rounding-negative value
    // out of sqrt.
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return std::sqrt(std::max(power, 0.0));
}

std::vector<int> DetectBlocks(const std::vector<std::int16_t>& samples, std::uint32_t rate, int toneCount,
                              int channels, int channel)
{
    // A 50 ms window by integer division: 22050 Hz gives 1102 frames. A trailing partial window is
    // dropped.
    const std::size_t window = rate / 20;
    const std::size_t frames = samples.size() / channels;
    std::vector<int> blocks;
    for (std::size_t start = 0; start + window <= frames; start += window)
    {
        // Points at this window's first sample of the chosen channel; later samples are reached
        // with a stride of channels.
        const std::int16_t* first = samples.data() + start * channels + channel;
        double energy = 0.0;
        for (std::size_t i = 0; i < window; ++i)
            energy += static_cast<double>(first[i * channels]) * first[i * channels];
        // Tone blocks are played at an amplitude of about 8,000 (a root mean
        // square near 5,700); a window under 1,500 is silence, or the short
        // tail the mixer's latency carries past a stop.
        if (std::sqrt(energy / window) < 1500.0)
        {
            blocks.push_back(-1);
            continue;
        }
        // Stays -1 when toneCount is 0 or every magnitude is zero.
        int strongest = -1;
        double best = 0.0;
        for (int k = 0; k < toneCount; ++k)
        {
            const double magnitude = GoertzelMagnitude(first, window, channels, ToneFrequency(k), rate);
            if (magnitude > best)
            {
                best = magnitude;
                strongest = k;
            }
        }
        blocks.push_back(strongest);
    }
    return blocks;
}

std::vector<int> Collapse(const std::vector<int>& windows)
{
    std::vector<int> heard;
    for (int block : windows)
    {
        // For example, [-1,-1,0,0,1,-1] becomes [-1,0,1,-1]; silence stays as an entry between
        // tones.
        if (heard.empty() || heard.back() != block)
            heard.push_back(block);
    }
    return heard;
}

std::size_t LongestQuietRun(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end,
                            int threshold)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    // The range is clamped to the sample count. A sample louder than threshold resets the current
    // run to zero.
    for (std::size_t i = begin; i < end && i < samples.size(); ++i)
    {
        run = std::abs(samples[i]) <= threshold ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// ---------------------------------------------------------------------------
// Files

TempDirectory::TempDirectory()
{
    // TMPDIR is used unless it is unset or empty.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumora-audio-XXXXXX";
    // mkdtemp edits the string's buffer in place. On failure, m_Path stays empty.
    if (mkdtemp(pattern.data()))
        m_Path = pattern;
}

TempDirectory::~TempDirectory()
{
    // An empty path means no folder was made, so there is nothing to remove.
    if (m_Path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

} // namespace AudioTest
