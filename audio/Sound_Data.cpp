/*
 * Loads sound files into SoundData. Open picks the container from the path's extension. OpenWav
 * then walks the RIFF chunks, or OpenOggVorbis asks the bound decoder table for the stream's
 * layout. Both end by seeking to the first PCM byte and looking up an OpenAL format by name.
 * DecodeAll reads the whole sound into a pool block and closes the file, while a stream keeps its
 * file or decoder open and ReadStream refills that same block. Every failure path after the file
 * is touched calls Reset, so a failed load holds no file, decoder or block.
 */
#include "Sound_Data.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>

#include "Core_FileReport.h"
#include "Core_Memory.h"
#include "PAL_FileSystem.h"
#include "Sound_ALLock.h"

namespace Sound
{

namespace
{
// The format chunk's longest layout: the extensible record with its 16-byte
// sub-format. A longer payload is not taken as a format.
constexpr std::uint32_t MaximumFormatPayload = 44;
// The tag is the first two bytes of the fmt payload. Any other tag still counts as a format chunk
// but sets no layout fields, which stay zero after Reset, so IsDegenerate refuses the file unless
// a later fmt chunk sets them.
constexpr std::uint16_t FormatTagPCM = 1;
constexpr std::uint16_t FormatTagExtensible = 0xFFFE;

// Little-endian read: the bytes 0x34, 0x12 give 0x1234.
std::uint16_t ReadU16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Each byte is widened to 32 bits before shifting, so the top byte never shifts into an int's sign
// bit; the bytes 0x10, 0, 0, 0 give 16.
std::uint32_t ReadU32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// RIFF identifiers are compared without regard to case.
bool IsIdentifier(const std::uint8_t* bytes, const char* identifier)
{
    // Exactly four bytes are compared, so identifier must hold at least four characters and the
    // bytes need no terminator.
    for (int i = 0; i < 4; ++i)
    {
        if (std::toupper(bytes[i]) != std::toupper(static_cast<unsigned char>(identifier[i])))
            return false;
    }
    return true;
}

// Equal only when both strings end together, so "WAVE" does not match "WAV".
bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
    {
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

// Raw byte blocks through the engine's allocation, which never throw here: a
// refused block is a null result the loaders turn into a failure.
std::uint8_t* AllocateBytes(std::size_t bytes)
{
    // The pool is reached only under Core::MemoryLock, here and in FreeBytes.
    Core::MemoryLock lock;
    return static_cast<std::uint8_t*>(Core::PoolAllocate(bytes));
}

// bytes must be the size the block was allocated with; a null block is skipped, so FreePCM may run
// when nothing is held.
void FreeBytes(std::uint8_t* block, std::size_t bytes)
{
    if (!block)
        return;
    Core::MemoryLock lock;
    Core::PoolFree(block, bytes);
}

// A sound whose header opened but whose samples could not be taken plays as
// silence too: the same one line per file as a sound that does not open.
void ReportDecodeFailure(const Core::String& path, const Core::String& what)
{
    Core::ReportFileErrorOnce(path.c_str(), (what + "; it plays as silence").c_str());
}

// Maps container, format kind, channel count, bit depth and speaker mask to an OpenAL format name,
// or to null when none fits. Ogg Vorbis is always decoded to 16-bit, so only its channel count
// matters there: 4 channels give AL_FORMAT_QUAD16 and 3 give null.
const char* ChooseFormatName(std::int32_t container, std::int32_t kind, std::uint16_t channels, std::uint16_t bits,
                             std::uint32_t mask)
{
    if (container == SoundData::ContainerOggVorbis)
    {
        switch (channels)
        {
        case 1: return "AL_FORMAT_MONO16";
        case 2: return "AL_FORMAT_STEREO16";
        case 4: return "AL_FORMAT_QUAD16";
        case 6: return "AL_FORMAT_51CHN16";
        default: return nullptr;
        }
    }
    // Only 8-bit and 16-bit samples have OpenAL formats; others would be
    // played as 16-bit words and come out as noise.
    if (bits != 8 && bits != 16)
        return nullptr;
    const bool eight = bits == 8;
    const bool sixteen = bits == 16;
    // Plain PCM carries no speaker mask. It allows 1 or 2 channels at either depth and 4 channels
    // only at 16 bits.
    if (kind == SoundData::FormatPlain)
    {
        if (channels == 1)
            return eight ? "AL_FORMAT_MONO8" : "AL_FORMAT_MONO16";
        if (channels == 2)
            return eight ? "AL_FORMAT_STEREO8" : "AL_FORMAT_STEREO16";
        if (channels == 4 && sixteen)
            return "AL_FORMAT_QUAD16";
        return nullptr;
    }
    if (kind == SoundData::FormatExtensible)
    {
        // Speaker masks: 4 front centre; 3 front left and right; 48 back left
        // and right; 51 quad; 63 5.1; 319 6.1; 1599 7.1.
        if (channels == 1 && mask == 4)
            return eight ? "AL_FORMAT_MONO8" : "AL_FORMAT_MONO16";
        if (channels == 2 && mask == 3)
            return eight ? "AL_FORMAT_STEREO8" : "AL_FORMAT_STEREO16";
        // Past mono and stereo only 16-bit names exist, so an 8-bit extensible layout with any
        // other mask is refused here.
        if (!sixteen)
            return nullptr;
        if (channels == 2 && mask == 48)
            return "AL_FORMAT_REAR16";
        if (channels == 4 && mask == 51)
            return "AL_FORMAT_QUAD16";
        if (channels == 6 && mask == 63)
            return "AL_FORMAT_51CHN16";
        if (channels == 7 && mask == 319)
            return "AL_FORMAT_61CHN16";
        if (channels == 8 && mask == 1599)
            return "AL_FORMAT_71CHN16";
    }
    // An unknown kind, or an extensible count and mask that match no pair (6 channels with mask
    // 51, say), has no format.
    return nullptr;
}
} // namespace

// Starts closed, with no PCM, no buffers and an all-zero format. The lock is borrowed and never
// freed here; when it is null, every ALSection guards nothing.
SoundData::SoundData(ALLock* lock)
    : m_Container(ContainerWav), m_FormatKind(FormatPlain), m_FormatTag(0), m_Channels(0), m_SampleRate(0),
      m_BytesPerSecond(0), m_BlockAlign(0), m_BitsPerSample(0), m_ExtensionSize(0), m_ValidBits(0), m_ChannelMask(0),
      m_SubFormat{}, m_PCM(nullptr), m_DataSize(0), m_Duration(0.0), m_File(nullptr), m_DataOffset(0), m_Decoder{},
      m_DecoderInfo(nullptr), m_DecoderFailed(false), m_ALFormat(0), m_StreamBufferSize(0), m_LoopPoint(0.0f), m_PCMCapacity(0),
      m_Lock(lock)
{
}

// DeleteBuffers takes m_Lock, so the engine's lock must outlive every SoundData that holds
// buffers.
SoundData::~SoundData()
{
    Close();
    FreePCM();
    DeleteBuffers();
}

// All names are deleted in one call under the lock. The list is emptied whatever OpenAL reports,
// because the section's error is never read.
void SoundData::DeleteBuffers()
{
    if (m_Buffers.empty())
        return;
    {
        ALSection al(m_Lock);
        alDeleteBuffers(static_cast<ALsizei>(m_Buffers.size()), m_Buffers.data());
    }
    m_Buffers.clear();
}

// Any held block is freed first. When the pool refuses, m_PCM stays null and m_PCMCapacity 0 as
// FreePCM left them, so a later FreePCM does nothing.
bool SoundData::AllocatePCM(std::size_t bytes)
{
    FreePCM();
    m_PCM = AllocateBytes(bytes);
    if (!m_PCM)
        return false;
    m_PCMCapacity = bytes;
    return true;
}

void SoundData::FreePCM()
{
    FreeBytes(m_PCM, m_PCMCapacity);
    m_PCM = nullptr;
    m_PCMCapacity = 0;
}

// Releases only the WAV file or the Vorbis stream. The parsed format, data size and PCM stay,
// which LoadSound relies on when it reads GetDataSize after Close.
std::int32_t SoundData::Close()
{
    if (m_File)
    {
        std::fclose(m_File);
        m_File = nullptr;
    }
    if (m_DecoderInfo)
    {
        // The table may have been unbound since the stream was opened; the
        // stream and its file are released all the same.
        if (g_VorbisDecoder.ov_clear)
            g_VorbisDecoder.ov_clear(&m_Decoder);
        else
            ::ov_clear(&m_Decoder);
        m_DecoderInfo = nullptr;
    }
    // The next stream opened starts with a decoder that has not failed.
    m_DecoderFailed = false;
    return Success;
}

// Leaves m_Container, m_Path, m_ALFormat, the buffers and the stream settings alone; Open clears
// the path and format itself.
void SoundData::Reset()
{
    FreePCM();
    Close();
    m_FormatKind = FormatPlain;
    m_FormatTag = 0;
    m_Channels = 0;
    m_SampleRate = 0;
    m_BytesPerSecond = 0;
    m_BlockAlign = 0;
    m_BitsPerSample = 0;
    m_ExtensionSize = 0;
    m_ValidBits = 0;
    m_ChannelMask = 0;
    std::memset(m_SubFormat, 0, sizeof(m_SubFormat));
    m_DataSize = 0;
    m_Duration = 0.0;
    m_DataOffset = 0;
}

// Only the last three characters count. "song.wav", "SONG.Ogg" and "xwav" all pass, while "a.wave"
// gives ErrorFormat and "ab" gives ErrorOpen without any file call.
std::int32_t SoundData::DetectContainer(const Core::String& path)
{
    if (path.size() < 3)
        return ErrorOpen;
    const char* extension = path.c_str() + path.size() - 3;
    if (EqualsIgnoringCase(extension, "WAV"))
        m_Container = ContainerWav;
    else if (EqualsIgnoringCase(extension, "OGG"))
        m_Container = ContainerOggVorbis;
    else
        return ErrorFormat;
    return Success;
}

// Everything from an earlier open is cleared first. On success the file or decoder rests at the
// first PCM byte with m_ALFormat chosen; on failure nothing is held and one report line is
// written.
std::int32_t SoundData::Open(const Core::String& path)
{
    Reset();
    m_Path.clear();
    m_ALFormat = 0;

    std::int32_t code = DetectContainer(path);
    if (code == Success)
        code = m_Container == ContainerWav ? OpenWav(path) : OpenOggVorbis(path);
    if (code != Success)
    {
        // errno is handed on as it is here, and only an ErrorOpen report shows it.
        ReportOpenFailure(path, code, errno);
        return code;
    }
    m_Path = path;
    return Success;
}

// One of three reasons is picked: the system error for a file that would not open, the unloaded
// decoder for an Ogg Vorbis file, or an unsupported sound otherwise. A path shorter than three
// characters is reported as ErrorOpen but gets the third reason.
void SoundData::ReportOpenFailure(const Core::String& path, std::int32_t code, int error)
{
    // A sound that does not open plays as silence: the one place that says
    // which file and why.
    Core::String reason;
    if (code == ErrorOpen && path.size() >= 3)
        reason = Core::String("cannot be opened (") + std::strerror(error) + ")";
    else if (code == ErrorDecoderUnbound)
        reason = "an Ogg Vorbis file, but the Vorbis decoder library could not be loaded";
    else
        reason = "not a sound the engine can play (a PCM .wav or an Ogg Vorbis .ogg file)";
    reason += "; it plays as silence";
    Core::ReportFileErrorOnce(path.c_str(), reason.c_str());
}

// Each field is a divisor later: m_BytesPerSecond for the duration, and m_BlockAlign for rounding
// reads and loop splits to whole frames.
bool SoundData::IsDegenerate() const
{
    return m_Channels == 0 || m_BlockAlign == 0 || m_BytesPerSecond == 0;
}

// After the 12-byte header (RIFF, size, WAVE), chunks are read in file order until a header read
// or a seek fails. A later fmt or data chunk overwrites an earlier one, so the last ones seen win.
std::int32_t SoundData::OpenWav(const Core::String& path)
{
    m_File = PAL::OpenFile(path, "rb");
    if (!m_File)
        return ErrorOpen;

    std::uint8_t header[12];
    if (std::fread(header, 1, sizeof(header), m_File) != sizeof(header) || !IsIdentifier(header, "RIFF") ||
        !IsIdentifier(header + 8, "WAVE"))
    {
        Reset();
        return ErrorFormat;
    }

    bool haveFormat = false;
    bool haveData = false;
    std::uint8_t chunk[8];
    while (std::fread(chunk, 1, sizeof(chunk), m_File) == sizeof(chunk))
    {
        const std::uint32_t size = ReadU32(chunk + 4);
        off_t skip = size;
        // A fmt chunk longer than 44 bytes is skipped like an unknown chunk and never sets
        // haveFormat.
        if (IsIdentifier(chunk, "fmt ") && size <= MaximumFormatPayload)
        {
            // Fields past a short payload read as 0.
            std::uint8_t payload[MaximumFormatPayload] = {};
            if (std::fread(payload, 1, size, m_File) != size)
            {
                Reset();
                return ErrorFormat;
            }
            // The payload was read whole, so at most a pad byte remains to skip.
            skip = 0;
            haveFormat = true;
            const std::uint16_t tag = ReadU16(payload);
            if (tag == FormatTagPCM || tag == FormatTagExtensible)
            {
                m_FormatKind = tag == FormatTagPCM ? FormatPlain : FormatExtensible;
                m_FormatTag = tag;
                m_Channels = ReadU16(payload + 2);
                m_SampleRate = ReadU32(payload + 4);
                m_BytesPerSecond = ReadU32(payload + 8);
                m_BlockAlign = ReadU16(payload + 12);
                m_BitsPerSample = ReadU16(payload + 14);
                m_ExtensionSize = ReadU16(payload + 16);
                if (tag == FormatTagExtensible)
                {
                    m_ValidBits = ReadU16(payload + 18);
                    m_ChannelMask = ReadU32(payload + 20);
                    std::memcpy(m_SubFormat, payload + 24, sizeof(m_SubFormat));
                }
            }
        }
        else if (IsIdentifier(chunk, "data"))
        {
            // The data payload is not read during the walk. Its position is recorded and the walk
            // skips past it, because a fmt chunk may follow. An offset beyond 32 bits ends the
            // walk with the chunk unrecorded.
            const off_t position = ftello(m_File);
            if (position < 0 || static_cast<std::uint64_t>(position) > std::numeric_limits<std::uint32_t>::max())
                break;
            m_DataSize = size;
            m_DataOffset = static_cast<std::uint32_t>(position);
            haveData = true;
        }
        // A chunk of odd size is followed by one pad byte.
        if (size & 1u)
            ++skip;
        // A failed seek ends the walk, but chunks already read still count.
        if (skip != 0 && fseeko(m_File, skip, SEEK_CUR) != 0)
            break;
    }

    // Both chunks are required, and a zero divisor in the format refuses the file too.
    if (!haveFormat || !haveData || IsDegenerate())
    {
        Reset();
        return ErrorFormat;
    }
    // Taken after the walk: the format chunk may follow the data chunk.
    m_Duration = static_cast<double>(m_DataSize) / static_cast<double>(m_BytesPerSecond);

    // The walk left the file past the last chunk, so it is moved back to the data before the
    // format is chosen.
    std::int32_t code = fseeko(m_File, m_DataOffset, SEEK_SET) == 0 ? ChooseFormat() : ErrorFormat;
    if (code != Success)
    {
        Reset();
        return code;
    }
    return Success;
}

// Needs the decoder table bound. Once ov_open_callbacks accepts the file the stream holds it, so
// m_File stays null and IsOpen rests on m_DecoderInfo.
std::int32_t SoundData::OpenOggVorbis(const Core::String& path)
{
    const VorbisDecoder& decoder = g_VorbisDecoder;
    if (!decoder.bound)
        return ErrorDecoderUnbound;
    std::FILE* file = PAL::OpenFile(path, "rb");
    if (!file)
        return ErrorOpen;
    if (decoder.ov_open_callbacks(file, &m_Decoder, nullptr, 0, decoder.callbacks) != 0)
    {
        // A refused stream leaves its file to the caller.
        std::fclose(file);
        return ErrorFormat;
    }
    vorbis_info* info = decoder.ov_info(&m_Decoder, -1);
    if (!info)
    {
        // Cleared through the same table that opened it. m_DecoderInfo is still null, so a later
        // Close has nothing to clear again.
        decoder.ov_clear(&m_Decoder);
        return ErrorFormat;
    }

    // The decoder owns the file from now on.
    m_DecoderInfo = info;
    m_File = nullptr;
    m_FormatKind = FormatPlain;
    // Header values out of range zero the layout rather than truncate it. Zero channels, or a rate
    // above 384000, leave both m_Channels and m_SampleRate at 0, and IsDegenerate then refuses the
    // stream.
    const bool layoutFits = info->channels > 0 && info->channels <= 0xFFFF && info->rate > 0 &&
                            static_cast<unsigned long>(info->rate) <= MaximumOggSampleRate;
    m_Channels = layoutFits ? static_cast<std::uint16_t>(info->channels) : 0;
    m_SampleRate = layoutFits ? static_cast<std::uint32_t>(info->rate) : 0;
    // Decoded output is always 16-bit, two bytes per channel per frame: stereo at 44100 gives a
    // block of 4 and 176400 bytes per second.
    m_BitsPerSample = 16;
    const std::uint64_t blockAlign = 2u * static_cast<std::uint64_t>(m_Channels);
    const std::uint64_t bytesPerSecond = blockAlign * m_SampleRate;
    m_BlockAlign = blockAlign <= 0xFFFF ? static_cast<std::uint16_t>(blockAlign) : 0;
    m_BytesPerSecond =
        bytesPerSecond <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(bytesPerSecond) : 0;
    // ov_time_total is optional in the table; without it the duration reads 0.
    m_Duration = decoder.ov_time_total ? decoder.ov_time_total(&m_Decoder, -1) : 0.0;
    const ogg_int64_t frames = decoder.ov_pcm_total(&m_Decoder, -1);
    // Frames times block, clamped to 32 bits; a total that is not positive gives 0. For example,
    // 1000 stereo frames give 4000 bytes.
    const std::uint64_t dataSize = frames > 0 ? static_cast<std::uint64_t>(frames) * m_BlockAlign : 0;
    m_DataSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataSize, std::numeric_limits<std::uint32_t>::max()));
    m_DataOffset = 0;

    // A raw seek to 0 must succeed before a format is chosen.
    std::int32_t code = IsDegenerate() ? ErrorFormat : SeekDecoder(0);
    if (code == Success)
        code = ChooseFormat();
    if (code != Success)
    {
        Reset();
        return code;
    }
    return Success;
}

// Only the name choice can fail. The lookup runs under the lock, and its result is taken as
// alGetEnumValue returns it.
std::int32_t SoundData::ChooseFormat()
{
    if (!IsOpen())
        return ErrorNotOpen;
    const char* name = ChooseFormatName(m_Container, m_FormatKind, m_Channels, m_BitsPerSample, m_ChannelMask);
    if (!name)
        return ErrorFormat;
    ALSection al(m_Lock);
    m_ALFormat = alGetEnumValue(name);
    return Success;
}

// Ogg Vorbis fills through ReadVorbis, and once the decoder has failed every later read gives 0
// bytes. A WAV file is read directly, clipped to the end of its data chunk. A WAV read error also
// gives 0 bytes with Success, so the caller sees the end of data.
std::int32_t SoundData::ReadStream(std::uint32_t& bytes)
{
    bytes = 0;
    if (!IsOpen())
        return ErrorNotOpen;
    // Bounded by both the stream size and the block actually held, so a read never writes past
    // m_PCM.
    const std::uint32_t capacity =
        static_cast<std::uint32_t>(std::min<std::size_t>(m_StreamBufferSize, m_PCMCapacity));
    if (m_Container == ContainerOggVorbis)
    {
        if (!m_DecoderFailed)
            bytes = ReadVorbis(&m_Decoder, m_PCM, capacity, m_Channels, &m_DecoderFailed);
        return Success;
    }
    if (m_Container != ContainerWav)
        return ErrorFormat;

    // Never past the data chunk: chunks after it are not sound.
    const off_t position = ftello(m_File);
    const std::uint64_t end = static_cast<std::uint64_t>(m_DataOffset) + m_DataSize;
    if (position < 0 || static_cast<std::uint64_t>(position) >= end)
        return Success;
    // With the data ending at 10000 and the file at 9000, a capacity of 4096 reads 1000 bytes.
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(capacity, end - static_cast<std::uint64_t>(position)));
    const std::size_t got = std::fread(m_PCM, 1, wanted, m_File);
    if (got < wanted && std::ferror(m_File))
        return Success;
    // A file that ends inside a sample frame gives whole frames only, which
    // is all OpenAL takes.
    bytes = static_cast<std::uint32_t>(got - got % m_BlockAlign);
    return Success;
}

// For Ogg Vorbis the offset is a raw position in the compressed stream. For WAV it is a PCM byte
// counted from the data chunk's start, and clearerr first drops any end-of-file or error flag an
// earlier read left.
std::int32_t SoundData::SeekDecoder(std::uint32_t byteOffset)
{
    if (!IsOpen())
        return ErrorNotOpen;
    if (m_Container == ContainerOggVorbis)
    {
        if (!g_VorbisDecoder.bound)
            return ErrorDecoderUnbound;
        if (m_DecoderFailed)
            return ErrorFormat;
        return g_VorbisDecoder.ov_raw_seek(&m_Decoder, byteOffset) == 0 ? Success : ErrorFormat;
    }
    std::clearerr(m_File);
    const off_t target = static_cast<off_t>(m_DataOffset) + static_cast<off_t>(byteOffset);
    return fseeko(m_File, target, SEEK_SET) == 0 ? Success : ErrorFormat;
}

std::int32_t SoundData::RewindDecoder()
{
    return SeekDecoder(0);
}

// On success the whole PCM sits in m_PCM with the file closed and the format kept. A failure after
// Open reports once and resets.
std::int32_t SoundData::DecodeAll(const Core::String& path)
{
    const std::int32_t code = Open(path);
    if (code != Success)
        return code;
    return m_Container == ContainerWav ? DecodeAllWav() : DecodeAllOggVorbis();
}

// fstat gives the file's real length, and the chunk can hold only the bytes after m_DataOffset. A
// 5000-byte file with data at 44 that claims 8000 gives 4956. The result is 0 when the file is
// closed, cannot be stat'd, or ends before the offset.
std::uint64_t SoundData::GetHeldDataSize() const
{
    if (m_Container != ContainerWav)
        return m_DataSize;
    struct stat status;
    if (!m_File || fstat(fileno(m_File), &status) != 0 ||
        static_cast<std::uint64_t>(status.st_size) < static_cast<std::uint64_t>(m_DataOffset))
        return 0;
    return std::min<std::uint64_t>(m_DataSize, static_cast<std::uint64_t>(status.st_size) - m_DataOffset);
}

std::int32_t SoundData::DecodeAllWav()
{
    // A data chunk that claims more than the file holds ends in a short read;
    // it is refused before a block of its claimed size is asked for (held
    // is never more than the claim).
    const std::uint64_t held = GetHeldDataSize();
    Core::String failure;
    if (held != m_DataSize)
        failure = "its sound data are cut short (" + Core::ToString(static_cast<std::uint32_t>(held)) + " of " +
                  Core::ToString(m_DataSize) + " bytes)";
    else if (!AllocatePCM(m_DataSize))
        failure = "its " + Core::ToString(m_DataSize) + " bytes of sound data do not fit in memory";
    else if (std::fread(m_PCM, 1, m_DataSize, m_File) != m_DataSize)
        failure = std::ferror(m_File) ? Core::String("its sound data cannot be read (") + std::strerror(errno) + ")"
                                      : Core::String("its sound data are cut short");
    if (!failure.empty())
    {
        ReportDecodeFailure(m_Path, failure);
        Reset();
        return ErrorFormat;
    }
    // Only the file is closed. The format and m_PCM stay for the engine to upload.
    Close();
    return Success;
}

std::int32_t SoundData::DecodeAllOggVorbis()
{
    // Decoded a second at a time into a block that doubles when full; the
    // first second that comes back short ends the stream.
    const std::size_t chunk = m_BytesPerSecond;
    std::size_t total = 0;
    for (;;)
    {
        // The first pass allocates exactly one second. Later passes double the block, 176400 to
        // 352800 to 705600, copying what was decoded so far.
        if (m_PCMCapacity - total < chunk)
        {
            const std::size_t capacity = std::max(m_PCMCapacity * 2, total + chunk);
            std::uint8_t* grown = AllocateBytes(capacity);
            if (!grown)
            {
                ReportDecodeFailure(m_Path, "its decoded sound does not fit in memory");
                Reset();
                return ErrorFormat;
            }
            if (total)
                std::memcpy(grown, m_PCM, total);
            FreePCM();
            m_PCM = grown;
            m_PCMCapacity = capacity;
        }
        const std::uint32_t got =
            ReadVorbis(&m_Decoder, m_PCM + total, static_cast<std::uint32_t>(chunk), m_Channels, &m_DecoderFailed);
        total += got;
        // Stops at a short second (end of stream or a decoder fault), or before total could pass
        // what the 32-bit m_DataSize holds.
        if (got < chunk || total > std::numeric_limits<std::uint32_t>::max() - chunk)
            break;
    }
    // Everything decoded before the stop is kept as the sound.
    m_DataSize = static_cast<std::uint32_t>(total);
    Close();
    return Success;
}

} // namespace Sound
