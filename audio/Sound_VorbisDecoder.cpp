/*
 * Binds the process-wide vorbisfile table, supplies C-stdio file callbacks for the decoder, and
 * decodes PCM in chunks. BindVorbisDecoder must succeed first: while ov_read is null, ReadVorbis
 * returns 0 without decoding. ReadVorbis calls ov_read until the buffer is full or the decoder
 * stops, then puts six-channel frames into OpenAL's order.
 */
#include "Sound_VorbisDecoder.h"

#include <sys/types.h>

#include <cstdio>
#include <cstring>

namespace Sound
{

VorbisDecoder g_VorbisDecoder;

bool BindVorbisDecoder()
{
    VorbisDecoder& table = g_VorbisDecoder;
    // A second bind is refused before any entry is written, so a bound table is never partly
    // overwritten.
    if (table.bound)
        return false;
    table.ov_clear = &::ov_clear;
    table.ov_read = &::ov_read;
    table.ov_raw_seek = &::ov_raw_seek;
    table.ov_bitrate = &::ov_bitrate;
    table.ov_pcm_total = &::ov_pcm_total;
    table.ov_time_total = &::ov_time_total;
    table.ov_info = &::ov_info;
    table.ov_comment = &::ov_comment;
    table.ov_open_callbacks = &::ov_open_callbacks;
    table.callbacks.read_func = &FileRead;
    table.callbacks.seek_func = &FileSeek;
    table.callbacks.close_func = &FileClose;
    table.callbacks.tell_func = &FileTell;
    // Only these seven entries must be non-null for the bind to succeed.
    if (!table.ov_clear || !table.ov_read || !table.ov_raw_seek || !table.ov_pcm_total || !table.ov_info ||
        !table.ov_comment || !table.ov_open_callbacks)
    {
        UnbindVorbisDecoder();
        return false;
    }
    table.bound = true;
    return true;
}

void UnbindVorbisDecoder()
{
    // Assigning a default-built table resets every pointer, the callbacks and the bound flag at
    // once.
    g_VorbisDecoder = VorbisDecoder();
}

std::size_t FileRead(void* buffer, std::size_t size, std::size_t count, void* file)
{
    return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}

int FileSeek(void* file, ogg_int64_t offset, int origin)
{
    // The round-trip cast refuses an offset that off_t cannot hold, rather than seeking to a
    // truncated position.
    if (!file || static_cast<ogg_int64_t>(static_cast<off_t>(offset)) != offset)
        return -1;
    return fseeko(static_cast<std::FILE*>(file), static_cast<off_t>(offset), origin) == 0 ? 0 : -1;
}

int FileClose(void* file)
{
    return std::fclose(static_cast<std::FILE*>(file));
}

long FileTell(void* file)
{
    return static_cast<long>(ftello(static_cast<std::FILE*>(file)));
}

namespace
{
// Vorbis orders six channels front left, centre, front right, rear left,
// rear right, LFE; OpenAL's 5.1 format wants front left, front right, centre,
// LFE, rear left, rear right.
void ReorderSixChannelFrames(std::uint8_t* buffer, std::uint32_t bytes)
{
    constexpr std::uint32_t frameBytes = 6 * sizeof(std::int16_t);
    // A trailing partial frame is left as it is: for 30 bytes, two 12-byte frames are reordered
    // and the last 6 bytes are skipped.
    for (std::uint32_t offset = 0; offset + frameBytes <= bytes; offset += frameBytes)
    {
        std::int16_t s[6];
        std::memcpy(s, buffer + offset, frameBytes);
        const std::int16_t reordered[6] = {s[0], s[2], s[1], s[5], s[3], s[4]};
        std::memcpy(buffer + offset, reordered, frameBytes);
    }
}
} // namespace

std::uint32_t ReadVorbis(OggVorbis_File* decoder, std::uint8_t* buffer, std::uint32_t length, std::uint16_t channels,
                         bool* failed)
{
    if (!decoder || !buffer || !g_VorbisDecoder.ov_read)
        return 0;
    std::uint32_t done = 0;
    while (done < length)
    {
        int bitstream = 0;
        // The decoder takes an int length; a longer request is served in parts.
        const std::uint32_t left = length - done;
        // For 3 GiB left, each call asks for at most 1 GiB (0x40000000), which always fits in an
        // int.
        const int request = left > 0x40000000u ? 0x40000000 : static_cast<int>(left);
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
        const long got = g_VorbisDecoder.ov_read(decoder, reinterpret_cast<char*>(buffer + done), request, 0, 2, 1,
                                                 &bitstream);
        // A hole still ends this call through the break below, but it is not reported as a
        // failure.
        if (got < 0 && got != OV_HOLE && failed)
            *failed = true;
        if (got <= 0)
            break;
        done += static_cast<std::uint32_t>(got);
    }
    // Only what was decoded now is reordered; the rest of the buffer may
    // still hold an earlier chunk.
    if (channels == 6)
        ReorderSixChannelFrames(buffer, done);
    return done;
}

} // namespace Sound
