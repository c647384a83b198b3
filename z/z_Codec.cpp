/*
 * Turns byte strings into zlib streams, Base64, Base32 or an MD5 hex digest, and back, using
 * Poco's stream wrappers for everything except decompression. Decompression drives zlib's inflate
 * directly through Inflater. That lets it stop as soon as the output passes a limit, and it can
 * tell a truncated stream from one that ended. Every call builds its own streams and its own
 * Inflater, so calls share no state.
 */
#include "z_Codec.h"

#include <Poco/Base32Decoder.h>
#include <Poco/Base32Encoder.h>
#include <Poco/Base64Decoder.h>
#include <Poco/Base64Encoder.h>
#include <Poco/DeflatingStream.h>
#include <Poco/DigestStream.h>
#include <Poco/Exception.h>
#include <Poco/MD5Engine.h>
#include <Poco/StreamCopier.h>

#include <zlib.h>

#include <sstream>

namespace z
{
namespace
{

// Size of both the input slice handed to zlib per refill and the output buffer per inflate call.
// Feeding input in slices keeps each count small enough for zlib's uInt fields, even when the
// total length is larger.
constexpr std::size_t kChunk = 32768;

// Reads a decoder stream out in 8192-byte blocks; the stream stops quietly at a fault.
std::string DrainDecoder(std::istream& decoder)
{
    std::ostringstream out;
    Poco::StreamCopier::copyStream(decoder, out, 8192);
    return out.str();
}

class Inflater
{
public:
    Inflater()
    {
        // Window bits 15 makes inflate expect a zlib header and trailer (RFC 1950), so gzip or raw
        // deflate data fails later with a data error.
        if (inflateInit2(&stream, 15) != Z_OK)
            throw Poco::IOException(zError(Z_MEM_ERROR));
    }
    // Releases zlib's internal state; copying is deleted because two copies would end the same
    // stream twice.
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates until zlib reports the stream end; any input after that end is left unread. For
    // example, a 40000-byte input is fed as 32768 bytes, then 7232 bytes once the first slice is
    // used up.
    std::string Run(const char* bytes, std::size_t length, std::size_t limit)
    {
        std::string result;
        char chunk[kChunk];
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        std::size_t remaining = length;
        int rc = Z_OK;
        while (rc != Z_STREAM_END)
        {
            // Refills only once zlib has used all earlier input; zlib advances next_in itself, so
            // the next slice follows on directly.
            if (stream.avail_in == 0 && remaining > 0)
            {
                const std::size_t feed = remaining < kChunk ? remaining : kChunk;
                stream.avail_in = static_cast<uInt>(feed);
                remaining -= feed;
            }
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = kChunk;
            rc = inflate(&stream, Z_NO_FLUSH);
            const std::size_t produced = kChunk - stream.avail_out;
            // A stream that asks for a preset dictionary cannot be inflated here and is reported
            // as damaged data.
            if (rc == Z_NEED_DICT)
                throw Poco::IOException(zError(Z_DATA_ERROR));
            // Z_BUF_ERROR is let through here and judged by the truncation test below.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                throw Poco::IOException(zError(rc));
            // Checked before appending, so the result never grows past limit. With limit 100, 90
            // bytes held and 20 produced, this throws and the 90 bytes are dropped.
            if (result.size() + produced > limit)
                throw Poco::IOException("zlib stream inflates to more than " + std::to_string(limit) + " bytes");
            result.append(chunk, produced);
            // No progress with all input used: the stream was cut short.
            if (rc == Z_BUF_ERROR || (rc == Z_OK && produced == 0 && stream.avail_in == 0 && remaining == 0))
                throw Poco::IOException("truncated zlib stream");
        }
        return result;
    }

private:
    z_stream stream{};
};

}

std::string CompressString(const std::string& bytes)
{
    std::ostringstream out;
    Poco::DeflatingOutputStream deflater(out, Poco::DeflatingStreamBuf::STREAM_ZLIB, Z_DEFAULT_COMPRESSION);
    deflater.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // close() flushes the deflater and writes the zlib trailer into out; reading out before that
    // would give an unfinished stream.
    deflater.close();
    return out.str();
}

std::string DecompressString(const std::string& stream, std::size_t limit)
{
    return DecompressData(stream.data(), stream.size(), limit);
}

std::string DecompressData(const char* bytes, std::size_t length, std::size_t limit)
{
    // Needed because with no input at all, inflate reports Z_BUF_ERROR and Run would throw
    // "truncated zlib stream".
    if (length == 0)
        return std::string();
    Inflater inflater;
    return inflater.Run(bytes, length, limit);
}

std::string Base64Encode(const std::string& bytes)
{
    return Base64Encode(bytes.data(), bytes.size());
}

std::string Base64Encode(const char* bytes, std::size_t length)
{
    std::ostringstream out;
    Poco::Base64Encoder encoder(out);
    encoder.write(bytes, static_cast<std::streamsize>(length));
    // close() writes the last partial group with its padding.
    encoder.close();
    return out.str();
}

std::string Base64Decode(const std::string& text)
{
    std::istringstream in(text);
    Poco::Base64Decoder decoder(in);
    return DrainDecoder(decoder);
}

std::string Base32Encode(const std::string& bytes)
{
    std::ostringstream out;
    // The second argument asks the encoder for "=" padding.
    Poco::Base32Encoder encoder(out, true);
    encoder.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    encoder.close();
    return out.str();
}

std::string Base32Decode(const std::string& text)
{
    std::istringstream in(text);
    Poco::Base32Decoder decoder(in);
    return DrainDecoder(decoder);
}

std::string MD5Hex(const std::string& bytes)
{
    Poco::MD5Engine engine;
    Poco::DigestOutputStream out(engine);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes the stream's buffered bytes into the engine before the digest is read.
    out.flush();
    return Poco::DigestEngine::digestToHex(engine.digest());
}

}
