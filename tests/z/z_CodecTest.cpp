/*
 * Tests the z codec functions against fixed vectors and against Python's zlib, base64 and hashlib
 * run in a child process. It covers zlib round trips and how damaged, truncated, foreign or
 * oversized streams fail. It also covers Base64 line breaking and fault handling, and Base32 and
 * MD5. SampleBytes gives repeatable input that mixes zero runs with pseudo-random bytes, so both
 * compressible and noisy data pass through each codec.
 */
#include "z_Codec.h"

#include "PythonRun.h"

#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace
{

using quorbel::test::RunPython;

std::string SampleBytes(std::size_t length)
{
    std::string bytes;
    // The seed is fixed, so every call with the same length returns the same bytes.
    unsigned state = 12345;
    for (std::size_t i = 0; i < length; ++i)
    {
        state = state * 1103515245u + 12345u;
        // Runs of repeats mixed with noise, zero bytes included.
        bytes.push_back(static_cast<char>((i % 97 < 40) ? 0 : (state >> 16)));
    }
    return bytes;
}

TEST(Codec, CompressStringMakesOneZlibStream)
{
    // Empty input maps to empty output in both directions, not to an empty stream.
    EXPECT_EQ(z::CompressString(""), "");
    EXPECT_EQ(z::DecompressString(""), "");

    const std::string abc = z::CompressString("abc");
    // Even three bytes of input produce a header and a trailing check value, at least six bytes.
    ASSERT_GE(abc.size(), 6u);
    EXPECT_EQ(abc.substr(0, 2), "\x78\x9C");
    EXPECT_EQ(abc.substr(abc.size() - 4), std::string("\x02\x4D\x01\x27", 4));

    for (std::size_t length : {1u, 3u, 1000u, 100000u})
    {
        const std::string input = SampleBytes(length);
        EXPECT_EQ(z::DecompressString(z::CompressString(input)), input) << length;
    }
}

TEST(Codec, ZlibStreamsMatchPython)
{
    const std::string input = SampleBytes(70000);
    // Ours read by Python's zlib.
    EXPECT_EQ(RunPython("import sys, zlib\n"
                        "sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1], 'rb').read()))\n",
                        z::CompressString(input)),
              input);
    // Python's, at the highest level, read by ours.
    const std::string python = RunPython("import sys, zlib\n"
                                         "sys.stdout.buffer.write(zlib.compress(open(sys.argv[1], 'rb').read(), 9))\n",
                                         input);
    EXPECT_EQ(z::DecompressString(python), input);
}

TEST(Codec, DamagedTruncatedAndForeignStreamsRaise)
{
    const std::string input = SampleBytes(50000);
    const std::string stream = z::CompressString(input);

    // Bytes after the end of the stream are ignored, and the pointer-and-size form gives the same
    // result.
    EXPECT_EQ(z::DecompressString(stream + "trailing bytes"), input);
    EXPECT_EQ(z::DecompressData(stream.data(), stream.size()), input);

    // A gzip stream of "abc" and the raw deflate data inside our stream.
    const std::string gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x4b\x4c\x4a\x06\x00\xc2\x41\x24\x35\x03\x00\x00\x00", 23);
    EXPECT_THROW(z::DecompressString(gzip), Poco::IOException);
    EXPECT_THROW(z::DecompressString(stream.substr(2)), Poco::IOException);

    std::string damaged = stream;
    // Flipping one bit near the end changes the stored check value, not the data, and must still
    // be caught.
    damaged[damaged.size() - 2] ^= 0x40;
    try
    {
        z::DecompressString(damaged);
        ADD_FAILURE() << "a wrong check value passed";
    }
    catch (const Poco::IOException& e)
    {
        EXPECT_EQ(e.message(), "data error");
    }

    // Cuts at 1 and 2 end at the header, while half way and one byte short end inside the data or
    // the check value; each must report truncation.
    for (std::size_t cut : {1u, 2u, static_cast<unsigned>(stream.size() / 2), static_cast<unsigned>(stream.size() - 1)})
    {
        try
        {
            z::DecompressString(stream.substr(0, cut));
            ADD_FAILURE() << "a stream cut at " << cut << " passed";
        }
        catch (const Poco::IOException& e)
        {
            EXPECT_EQ(e.message(), "truncated zlib stream") << cut;
        }
    }
}

TEST(Codec, InflatedSizeIsCapped)
{
    // A few hundred kilobytes of zlib that would inflate to 300 MiB.
    const std::string bomb = RunPython("import sys, zlib\n"
                                       "c = zlib.compressobj(9)\n"
                                       "block = bytes(1 << 20)\n"
                                       "out = b''.join(c.compress(block) for _ in range(300)) + c.flush()\n"
                                       "sys.stdout.buffer.write(out)\n",
                                       "");
    // The script joins 300 blocks of 1 MiB of zeros. The cap must stop inflating early and name
    // its limit in the message.
    ASSERT_GT(bomb.size(), 100u);
    try
    {
        z::DecompressString(bomb);
        ADD_FAILURE() << "the cap did not hold";
    }
    catch (const Poco::IOException& e)
    {
        EXPECT_NE(e.message().find("268435456"), std::string::npos) << e.message();
    }
}

TEST(Codec, InflatingStopsAtTheCallersLimit)
{
    const std::string input = SampleBytes(100000);
    const std::string stream = z::CompressString(input);
    // A limit equal to the true size passes, and one byte less fails with that limit in the
    // message.
    EXPECT_EQ(z::DecompressString(stream, input.size()), input);
    try
    {
        z::DecompressData(stream.data(), stream.size(), input.size() - 1);
        ADD_FAILURE() << "the limit did not hold";
    }
    catch (const Poco::IOException& e)
    {
        EXPECT_EQ(e.message(), "zlib stream inflates to more than 99999 bytes");
    }
}

TEST(Codec, Base64)
{
    EXPECT_EQ(z::Base64Encode("abc"), "YWJj");
    EXPECT_EQ(z::Base64Encode(""), "");
    // The explicit length keeps the trailing zero byte, which encodes as the final A.
    EXPECT_EQ(z::Base64Encode("ab\0", 3), "YWIA");

    const std::string bytes54 = SampleBytes(54);
    const std::string text54 = z::Base64Encode(bytes54);
    // 54 bytes encode to 72 characters, and a CRLF follows even that final full line, giving 74.
    ASSERT_EQ(text54.size(), 74u);
    EXPECT_EQ(text54.substr(72), "\r\n");
    const std::string text55 = z::Base64Encode(SampleBytes(55));
    // 55 bytes need 19 groups of 4, which is 76 characters, with a CRLF after the first 72, giving
    // 78. The single byte left over gives the == padding.
    ASSERT_EQ(text55.size(), 78u);
    EXPECT_EQ(text55.substr(72, 2), "\r\n");
    EXPECT_EQ(text55.substr(76), "==");

    // Python joins the lines it is given and must read the same bytes.
    const std::string input = SampleBytes(1000);
    const std::string encoded = z::Base64Encode(input);
    EXPECT_EQ(RunPython("import sys, base64\n"
                        "sys.stdout.buffer.write(base64.b64decode(open(sys.argv[1], 'rb').read().replace(b'\\r\\n', b'')))\n",
                        encoded),
              input);
    EXPECT_EQ(z::Base64Decode(encoded), input);

    // Blanks and line breaks are skipped, but a foreign character in the first block yields
    // nothing at all.
    EXPECT_EQ(z::Base64Decode("YW Jj\r\n"), "abc");
    EXPECT_EQ(z::Base64Decode("YW!j"), "");
    // A fault stops decoding: the whole 8192-byte blocks before it survive, nothing after.
    const std::string big = SampleBytes(9000);
    std::string broken = z::Base64Encode(big);
    broken[broken.size() - 10] = '!';
    // The fault sits in the last characters, past the first 8192 decoded bytes, so exactly that
    // block survives.
    EXPECT_EQ(z::Base64Decode(broken), big.substr(0, 8192));
}

TEST(Codec, Base32AndMD5MatchKnownVectors)
{
    const struct
    {
        const char* input;
        const char* base32;
        const char* md5;
    } cases[] = {
        {"", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "MFRGG===", "900150983cd24fb0d6963f7d28e17f72"},
        {"foobar", "MZXW6YTBOI======", "3858f62230ac3c915f300c664312c63f"},
        {"The quick brown fox jumps over the lazy dog", "KRUGKIDROVUWG2ZAMJZG653OEBTG66BANJ2W24DTEBXXMZLSEB2GQZJANRQXU6JAMRXWO===",
         "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        // Each vector checks encoding, decoding back, and the MD5 digest in lowercase hex.
        EXPECT_EQ(z::Base32Encode(c.input), c.base32);
        EXPECT_EQ(z::Base32Decode(c.base32), c.input);
        EXPECT_EQ(z::MD5Hex(c.input), c.md5);
    }

    const std::string input = SampleBytes(5000);
    // Python prints the Base32 text and the digest separated by one space, which matches the
    // concatenation on the right.
    EXPECT_EQ(RunPython("import sys, base64, hashlib\n"
                        "data = open(sys.argv[1], 'rb').read()\n"
                        "print(base64.b32encode(data).decode(), hashlib.md5(data).hexdigest(), end='')\n",
                        input),
              z::Base32Encode(input) + " " + z::MD5Hex(input));
    EXPECT_EQ(z::Base32Decode(z::Base32Encode(input)), input);
    // A foreign character makes Base32 decoding return empty.
    EXPECT_EQ(z::Base32Decode("MFRG!==="), "");
}

}
