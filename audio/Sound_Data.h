#pragma once
// One sound file made playable: a RIFF WAVE file of plain or extensible PCM,
// or an Ogg Vorbis file, with the OpenAL buffers that hold it. A whole-file
// sound is decoded at once into one OpenAL buffer (two when it is split at a
// loop point); a streamed sound keeps its file open and refills a small ring
// of buffers from its stream buffer. The engine creates, owns and frees every
// sound data.
//
// The operations return 0 or one of the negative codes below.

#include <AL/al.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Core_Base.h"
#include "Core_String.h"
#include "Sound_VorbisDecoder.h"

namespace Sound
{

class ALLock;
class SoundEngine;

class SoundData : public Core::Base
{
public:
    using BufferNames = std::vector<ALuint, Core::PoolAllocator<ALuint>>;

    enum Code : std::int32_t
    {
        Success = 0,
        // The path has fewer than three characters, or the file cannot be
        // opened for reading.
        ErrorOpen = -1,
        // Another extension, a malformed or unsupported file, a short read,
        // no OpenAL format for the layout, or a stream the decoder refused.
        ErrorFormat = -2,
        // Nothing is open (no file and no decoder).
        ErrorNotOpen = -13,
        // An Ogg Vorbis file while the decoder table is not bound.
        ErrorDecoderUnbound = -16,
    };
    // The highest sample rate an Ogg Vorbis stream may name in its header
    // (a 32-bit field): no output runs faster, and the decoder's blocks are
    // sized from the rate. A higher one makes the file malformed.
    static constexpr std::uint32_t MaximumOggSampleRate = 384000;

    enum Container : std::int32_t
    {
        ContainerWav = 0,
        ContainerOggVorbis = 1,
    };
    enum FormatKind : std::int32_t
    {
        FormatPlain = 1,
        FormatExtensible = 2,
    };

    // The lock of the engine whose OpenAL context the buffers live in (null:
    // no refill thread to share the error state with).
    explicit SoundData(ALLock* lock = nullptr);
    // Closes the file or decoder, frees the PCM and deletes the buffers.
    ~SoundData() override;
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    // Reads the header and leaves the file (or decoder) at the first PCM byte.
    std::int32_t Open(const Core::String& path);
    // The container from the path's last three characters, in any case:
    // "WAV" or "OGG".
    std::int32_t DetectContainer(const Core::String& path);
    // The OpenAL format for the channel layout, by name through alGetEnumValue.
    std::int32_t ChooseFormat();
    // The next chunk of PCM, at most the stream buffer size, into the stream
    // buffer; bytes is 0 at the end of the data.
    std::int32_t ReadStream(std::uint32_t& bytes);
    std::int32_t RewindDecoder();
    // To byteOffset from the first PCM byte (a raw position for Ogg Vorbis).
    std::int32_t SeekDecoder(std::uint32_t byteOffset);
    // Opens the path, decodes all of it into the PCM buffer and closes it.
    std::int32_t DecodeAll(const Core::String& path);
    std::int32_t Close();
    // Frees the PCM buffer, closes the file or decoder and zeroes the format.
    void Reset();

    // Open while it has a file or an open decoder.
    bool IsOpen() const { return m_File || m_DecoderInfo; }

    // The PCM bytes of the data chunk that the open WAV file really holds
    // (its chunk may claim more); for Ogg Vorbis, whose decoded size only
    // decoding tells, the claimed size.
    std::uint64_t GetHeldDataSize() const;

    const Core::String& GetPath() const { return m_Path; }
    double GetDuration() const { return m_Duration; }
    std::int32_t GetContainer() const { return m_Container; }
    std::int32_t GetFormatKind() const { return m_FormatKind; }
    std::uint16_t GetFormatTag() const { return m_FormatTag; }
    std::uint16_t GetChannels() const { return m_Channels; }
    std::uint32_t GetSampleRate() const { return m_SampleRate; }
    std::uint32_t GetBytesPerSecond() const { return m_BytesPerSecond; }
    std::uint16_t GetBlockAlign() const { return m_BlockAlign; }
    std::uint16_t GetBitsPerSample() const { return m_BitsPerSample; }
    std::uint16_t GetValidBits() const { return m_ValidBits; }
    std::uint32_t GetChannelMask() const { return m_ChannelMask; }
    std::uint32_t GetDataSize() const { return m_DataSize; }
    std::uint32_t GetDataOffset() const { return m_DataOffset; }
    ALenum GetALFormat() const { return m_ALFormat; }
    // The decoded PCM of a whole-file sound while it is built; a stream's
    // stream buffer. Null when neither is held.
    const std::uint8_t* GetPCM() const { return m_PCM; }
    const BufferNames& GetBuffers() const { return m_Buffers; }
    std::uint32_t GetBufferCount() const { return static_cast<std::uint32_t>(m_Buffers.size()); }
    std::uint32_t GetStreamBufferSize() const { return m_StreamBufferSize; }
    float GetLoopPoint() const { return m_LoopPoint; }

private:
    friend class SoundEngine;

    std::int32_t OpenWav(const Core::String& path);
    std::int32_t OpenOggVorbis(const Core::String& path);
    // One line on standard error, once per file, for a sound that does not
    // open (error: the errno of the failed open).
    static void ReportOpenFailure(const Core::String& path, std::int32_t code, int error);
    std::int32_t DecodeAllWav();
    std::int32_t DecodeAllOggVorbis();
    // A format the arithmetic cannot use: no channels, no block align, no
    // bytes per second, or more bytes per second than 32 bits hold.
    bool IsDegenerate() const;
    // The PCM buffer: allocated through the engine's allocation, without
    // throwing (false when refused).
    bool AllocatePCM(std::size_t bytes);
    void FreePCM();
    // Deletes the OpenAL buffers.
    void DeleteBuffers();

    std::int32_t m_Container;
    std::int32_t m_FormatKind;
    std::uint16_t m_FormatTag;
    std::uint16_t m_Channels;
    std::uint32_t m_SampleRate;
    std::uint32_t m_BytesPerSecond;
    std::uint16_t m_BlockAlign;
    std::uint16_t m_BitsPerSample;
    std::uint16_t m_ExtensionSize;
    std::uint16_t m_ValidBits;
    std::uint32_t m_ChannelMask;
    std::uint8_t m_SubFormat[16];
    std::uint8_t* m_PCM;
    std::uint32_t m_DataSize;
    double m_Duration;
    std::FILE* m_File;
    std::uint32_t m_DataOffset;
    OggVorbis_File m_Decoder;
    vorbis_info* m_DecoderInfo;
    // The decoder reported a fault: it is not read or moved again (a
    // second read would decode with the setup it failed to make).
    bool m_DecoderFailed;
    Core::String m_Path;
    ALenum m_ALFormat;
    BufferNames m_Buffers;
    std::uint32_t m_StreamBufferSize;
    float m_LoopPoint;

    // Bytes held at m_PCM.
    std::size_t m_PCMCapacity;
    ALLock* m_Lock;
};

} // namespace Sound
