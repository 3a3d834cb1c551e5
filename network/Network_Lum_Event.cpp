/*
 * Allocates and frees the data blocks that events carry, and sets an event's frame fields from its
 * block, or resets them to the no-data values when there is no block.
 */
#include "Network_Lum_Event.h"

#include "Core_Memory.h"
#include "Network_Frame.h"

namespace Network
{

std::uint8_t* AllocateBlock(std::uint32_t size)
{
    // A size of zero still allocates one byte, so the call never asks for an empty array.
    return LUMORA_NEW std::uint8_t[size == 0 ? 1 : size];
}

void FreeBlock(std::uint8_t* block)
{
    delete[] block;
}

void Lum_Event::AttachBlock(std::uint8_t* block, std::uint32_t length)
{
    data = block;
    totalLength = length;
    // A block too short for a frame header keeps data and totalLength but gets the no-data message
    // id and payload.
    if (block != nullptr && length >= FrameHeaderSize)
    {
        messageId = ReadFrameWord(block);
        payload = block + FrameHeaderSize;
        payloadLength = length - FrameHeaderSize;
    }
    else
    {
        messageId = 0xFFFFFFFFu;
        payload = nullptr;
        payloadLength = 0;
    }
}

void Lum_Event::DetachBlock()
{
    data = nullptr;
    totalLength = 0;
    payload = nullptr;
    payloadLength = 0;
}

} // namespace Network
