#include "BVDocument.h"
#include "BVDocumentLoader.h"
#include "BVStockLayouts.h"
#include "DocumentTestSupport.h"
#include "LogCapture.h"

#include "z_Codec.h"
#include "z_File.h"

#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>
#include <Poco/Path.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace
{

using namespace quorbel::test;

const std::string kDigestFile = std::string(QUORBEL_TEST_DATA_DIR) + "/storage/read-digests.txt";
const std::string kSeedDir = std::string(QUORBEL_TEST_DATA_DIR) + "/../../fuzz/corpus/DocumentLoaderFuzz";

bool IsUUIDAt(const std::string& text, std::size_t at)
{
    if (at + 36 > text.size())
        return false;
    for (std::size_t i = 0; i < 36; ++i)
    {
        const char c = text[at + i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// Controls read without an ID get a random one: each becomes its number of first appearance.
std::string WithNumberedUUIDs(const std::string& text)
{
    std::map<std::string, std::size_t> numbers;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        if (IsUUIDAt(text, i))
        {
            const auto added = numbers.emplace(text.substr(i, 36), numbers.size());
            out += "uuid" + std::to_string(added.first->second);
            i += 36;
        }
        else
        {
            out += text[i++];
        }
    }
    return out;
}

// What a load gives, as one digest: the documents saved again and everything the loader logged.
std::string ReadDigest(const std::string& content, bool compressedOrPlain)
{
    LogCapture log{"bv.DocumentLoader", Poco::Message::PRIO_DEBUG};
    BVDocumentLoader& loader = *BVDocumentLoader::Instance();
    const std::vector<Poco::AutoPtr<BVDocument>> documents =
        compressedOrPlain ? loader.LoadFromXMLBytes(content) : loader.LoadFromXMLText(content);
    Poco::MD5Engine md5;
    md5.update(std::to_string(documents.size()) + "\n");
    for (const Poco::AutoPtr<BVDocument>& document : documents)
        md5.update(WithNumberedUUIDs(loader.WriteDocumentNode(*document, false)));
    for (const std::string& line : log.Lines())
        md5.update(line + "\n");
    return Poco::DigestEngine::digestToHex(md5.digest());
}

std::map<std::string, std::string> ExpectedDigests()
{
    std::map<std::string, std::string> digests;
    std::ifstream file(kDigestFile);
    std::string name;
    std::string digest;
    while (file >> name >> digest)
        digests[name] = digest;
    return digests;
}

}

// The saved form and log of every stock layout and the seeds of the loader's fuzz target, taken
// before the loader read through its own tree instead of Poco's DOM: a read gives the same
// documents and the same messages as it always has.
TEST(BVDocumentReading, StockLayoutsAndFuzzSeedsReadAsTheyAlwaysHave)
{
    RecordingDialogs dialogs;
    std::map<std::string, std::string> actual;
    for (const std::string& name : BVStockLayouts::GetFileNames())
    {
        const BVStockLayouts::Entry entry = BVStockLayouts::Find(name);
        actual["stock/" + name] = ReadDigest(
            z::DecompressData(reinterpret_cast<const char*>(entry.data), static_cast<std::size_t>(entry.size)), false);
    }
    // The seeds the digests were taken from; later seeds only replay in the fuzz target's test.
    const std::map<std::string, std::string> expected = ExpectedDigests();
    for (const auto& [name, digest] : expected)
    {
        if (name.rfind("seed/", 0) == 0)
            actual[name] = ReadDigest(z::ReadFile(kSeedDir + "/" + name.substr(5)), true);
    }
    ASSERT_GT(actual.size(), 500u);
    std::ostringstream missing;
    for (const auto& [name, digest] : actual)
    {
        auto found = expected.find(name);
        if (found == expected.end())
            missing << name << ' ' << digest << '\n';
        else
            EXPECT_EQ(digest, found->second) << name;
    }
    EXPECT_TRUE(missing.str().empty()) << "not in " << kDigestFile << ":\n" << missing.str();
}
