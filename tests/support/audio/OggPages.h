#pragma once
// Ogg pages of a file in memory, header-only so that programs without the
// audio rig (the fuzz harnesses) can use it too: the page checksum, and
// putting right the checksum of every whole page after its bytes were edited.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace AudioTest
{

// CRC-32 with the polynomial 0x04C11DB7, no reflection, initial value 0,
// over the page with its checksum field (bytes 22 to 25) taken as zeros.
inline std::uint32_t OggPageChecksum(const std::uint8_t* page, std::size_t size)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc ^= std::uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Every whole page ("OggS", a 27-byte header, its segment table and
// segments) gets its right checksum; bytes between pages are skipped.
inline void FixOggChecksums(std::vector<std::uint8_t>& file)
{
    const std::size_t header = 27;
    std::size_t at = 0;
    while (at + header <= file.size())
    {
        if (std::memcmp(file.data() + at, "OggS", 4) != 0)
        {
            ++at;
            continue;
        }
        const std::size_t segments = file[at + 26];
        if (at + header + segments > file.size())
            break;
        std::size_t size = header + segments;
        for (std::size_t i = 0; i < segments; ++i)
            size += file[at + header + i];
        if (at + size > file.size())
            break;
        const std::uint32_t crc = OggPageChecksum(file.data() + at, size);
        for (int i = 0; i < 4; ++i)
            file[at + 22 + i] = std::uint8_t(crc >> (8 * i));
        at += size;
    }
}

} // namespace AudioTest
