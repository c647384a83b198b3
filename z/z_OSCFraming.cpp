/*
 * Implements the stateless SLIP encoder, the little-endian length-prefix codec, and the SLIP
 * decoder's setup and reset.
 */
#include "z_OSCFraming.h"

namespace z
{

namespace OSCFraming
{

void EncodeSLIP(const char* bytes, std::size_t length, std::vector<char>& out)
{
    out.clear();
    // For example, the bytes 01 C0 02 become C0 01 DB DC 02 C0.
    out.push_back(static_cast<char>(kEnd));
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < length; ++i)
    {
        if (in[i] == kEnd)
        {
            out.push_back(static_cast<char>(kEsc));
            out.push_back(static_cast<char>(kEscEnd));
        }
        else if (in[i] == kEsc)
        {
            out.push_back(static_cast<char>(kEsc));
            out.push_back(static_cast<char>(kEscEsc));
        }
        else
            out.push_back(static_cast<char>(in[i]));
    }
    out.push_back(static_cast<char>(kEnd));
}

void WriteLengthPrefix(std::int32_t length, char out[4])
{
    // Converting to unsigned first makes the shifts well defined for negative lengths. Byte 0 is
    // the lowest, so 258 gives 02 01 00 00.
    const auto u = static_cast<std::uint32_t>(length);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::int32_t ReadLengthPrefix(const char* bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    const std::uint32_t u = std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8) | (std::uint32_t(in[2]) << 16) |
                            (std::uint32_t(in[3]) << 24);
    // The bytes FF FF FF FF read back as -1; checking the length's range is left to the caller.
    return static_cast<std::int32_t>(u);
}

}

OSCSLIPDecoder::OSCSLIPDecoder() : escaped(false), oversized(false)
{
    // Append stops growing a frame at kMaxFrameSize, so with this reservation its push_back never
    // reallocates.
    frame.reserve(OSCFraming::kMaxFrameSize);
}

void OSCSLIPDecoder::Reset()
{
    // clear keeps the reserved capacity for the next connection.
    frame.clear();
    escaped = false;
    oversized = false;
}

}
