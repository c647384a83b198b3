#pragma once
#include <cstddef>
#include <string>

// Byte-string codecs: zlib streams, Base64, Base32 and the MD5 digest. Free functions, safe on
// any thread. zlib errors are Poco::IOException; text decoders never throw and return a
// shortened result for bad text.
namespace z
{

// ---- zlib (RFC 1950) ----

// One zlib stream at the default level; an empty input gives an empty result.
std::string CompressString(const std::string& bytes);

// Bounds what a hostile file can make us allocate.
constexpr std::size_t kMaxInflatedSize = 256u * 1024u * 1024u;

// The content of one zlib stream; bytes after its end are ignored and an empty input gives an
// empty result. A damaged or truncated stream raises Poco::IOException, and so does one that
// would inflate to more than limit bytes: inflating stops there, so a bomb costs no more memory
// than the limit.
std::string DecompressString(const std::string& stream, std::size_t limit = kMaxInflatedSize);
std::string DecompressData(const char* bytes, std::size_t length, std::size_t limit = kMaxInflatedSize);

// ---- Base64, Base32 ----

// Lines of 72 characters ending in CR LF, as Poco::Base64Encoder writes them.
std::string Base64Encode(const std::string& bytes);
std::string Base64Encode(const char* bytes, std::size_t length);
// Blanks and line breaks are skipped; a fault ends the result early.
std::string Base64Decode(const std::string& text);

// RFC 4648 alphabet with "=" padding, no line breaks.
std::string Base32Encode(const std::string& bytes);
std::string Base32Decode(const std::string& text);

// ---- Digest ----

// 32 lower-case hexadecimal digits.
std::string MD5Hex(const std::string& bytes);

}
