#pragma once
// The Ogg Vorbis decoder table: the vorbisfile entry points every Ogg Vorbis
// operation of the sound engine goes through, and the four file callbacks
// handed to the decoder. One table serves the whole process; while it is not
// bound, Ogg Vorbis files fail with SoundData::ErrorDecoderUnbound.

// The library's ready-made callback sets are static objects in its header;
// the engine has its own.
#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>

namespace Sound
{

struct VorbisDecoder
{
    bool bound = false;
    int (*ov_clear)(OggVorbis_File* file) = nullptr;
    long (*ov_read)(OggVorbis_File* file, char* buffer, int length, int bigEndian, int word, int sgned,
                    int* bitstream) = nullptr;
    int (*ov_raw_seek)(OggVorbis_File* file, ogg_int64_t position) = nullptr;
    long (*ov_bitrate)(OggVorbis_File* file, int link) = nullptr;
    ogg_int64_t (*ov_pcm_total)(OggVorbis_File* file, int link) = nullptr;
    double (*ov_time_total)(OggVorbis_File* file, int link) = nullptr;
    vorbis_info* (*ov_info)(OggVorbis_File* file, int link) = nullptr;
    vorbis_comment* (*ov_comment)(OggVorbis_File* file, int link) = nullptr;
    int (*ov_open_callbacks)(void* dataSource, OggVorbis_File* file, const char* initial, long initialBytes,
                             ov_callbacks callbacks) = nullptr;
    ov_callbacks callbacks{};
};

// The process's one table.
extern VorbisDecoder g_VorbisDecoder;

// Fills the table from the linked vorbisfile library. False when it is bound
// already, or (table cleared) when an entry point the engine needs is missing.
bool BindVorbisDecoder();
// Clears every entry point and the bound flag.
void UnbindVorbisDecoder();

// The decoder's file callbacks over a C file stream. FileSeek moves by the
// whole 64-bit offset and returns -1 when the stream cannot be moved there.
std::size_t FileRead(void* buffer, std::size_t size, std::size_t count, void* file);
int FileSeek(void* file, ogg_int64_t offset, int origin);
int FileClose(void* file);
long FileTell(void* file);

// Fills buffer with up to length bytes of signed 16-bit little-endian PCM from
// the decoder and returns the bytes decoded (fewer at the end of the stream or
// when the decoder reports a fault). Six-channel frames come out in the OpenAL
// order front left, front right, centre, LFE, rear left, rear right. A fault
// other than a hole in the data sets *failed (when given): the decoder must
// not be used again, since it would go on with a half-made setup.
std::uint32_t ReadVorbis(OggVorbis_File* decoder, std::uint8_t* buffer, std::uint32_t length, std::uint16_t channels,
                         bool* failed = nullptr);

} // namespace Sound
