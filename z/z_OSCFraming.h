#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Stream framings of OSC over TCP: "OSC 1.0" puts each packet behind its length as a signed
// 32-bit little-endian number; "OSC 1.1" is SLIP (RFC 1055) with END before and after every
// packet. Pure codecs, no sockets; callable from any thread on their own data.
namespace z
{

namespace OSCFraming
{
// Receiving never takes a frame larger than this (the receive buffer's size less a prefix).
constexpr std::size_t kMaxFrameSize = 65532;

constexpr unsigned char kEnd = 0xC0;
constexpr unsigned char kEsc = 0xDB;
constexpr unsigned char kEscEnd = 0xDC;
constexpr unsigned char kEscEsc = 0xDD;

// out becomes END, the escaped bytes, END; its capacity is kept between calls.
void EncodeSLIP(const char* bytes, std::size_t length, std::vector<char>& out);

void WriteLengthPrefix(std::int32_t length, char out[4]);
std::int32_t ReadLengthPrefix(const char* bytes);
}

// Decodes a SLIP stream incrementally, each byte once: what ends a read unfinished is kept
// (with a pending ESC) until the next read. Empty frames are skipped; a frame that outgrows
// kMaxFrameSize is dropped whole and reported when its END arrives. One per connection.
class OSCSLIPDecoder
{
public:
    OSCSLIPDecoder();

    // Forgets any partial frame, as when a new connection starts.
    void Reset();

    // onFrame(const char* bytes, std::size_t length) for each complete frame, onOversized()
    // for each frame dropped for its size; the bytes behind a frame are decoded after it returns.
    template <class OnFrame, class OnOversized>
    void Decode(const char* bytes, std::size_t length, OnFrame&& onFrame, OnOversized&& onOversized)
    {
        const auto* in = reinterpret_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < length; ++i)
        {
            unsigned char b = in[i];
            if (escaped)
            {
                escaped = false;
                if (b == OSCFraming::kEscEnd)
                {
                    Append(OSCFraming::kEnd);
                    continue;
                }
                if (b == OSCFraming::kEscEsc)
                {
                    Append(OSCFraming::kEsc);
                    continue;
                }
                // Any other byte after ESC: the ESC is dropped and the byte read as usual.
            }
            if (b == OSCFraming::kEnd)
            {
                if (oversized)
                    onOversized();
                else if (!frame.empty())
                    onFrame(frame.data(), frame.size());
                frame.clear();
                oversized = false;
            }
            else if (b == OSCFraming::kEsc)
                escaped = true;
            else
                Append(b);
        }
    }

private:
    void Append(unsigned char b)
    {
        if (frame.size() >= OSCFraming::kMaxFrameSize)
            oversized = true;
        else if (!oversized)
            frame.push_back(static_cast<char>(b));
    }

    std::vector<char> frame;
    bool escaped;
    bool oversized;
};

}
