#include "BVStockLayouts.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVDocumentLoader.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVScript.h"
#include "BVScriptTimeout.h"
#include "DocumentTestSupport.h"
#include "ScriptOutput.h"

#include "z_Codec.h"

#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace
{

struct StockTimeoutGuard
{
    int saved = BVScriptTimeout::Get();
    ~StockTimeoutGuard() { BVScriptTimeout::Set(saved); }
};

std::string Inflate(const std::string& fileName)
{
    const BVStockLayouts::Entry entry = BVStockLayouts::Find(fileName);
    if (entry.data == nullptr || entry.size <= 0)
        return std::string();
    return z::DecompressData(reinterpret_cast<const char*>(entry.data), static_cast<std::size_t>(entry.size));
}

void ForEachControl(Poco::AutoPtr<BVControl> control, const std::function<void(BVControl&)>& visit)
{
    visit(*control);
    const std::vector<Poco::AutoPtr<BVControl>> children = control->GetChildren();
    for (const Poco::AutoPtr<BVControl>& child : children)
        ForEachControl(child, visit);
}

} // namespace

TEST(BVStockLayouts, FindMatchesWholeNamesExactly)
{
    for (const std::string& name : BVStockLayouts::GetFileNames())
    {
        SCOPED_TRACE(name);
        const BVStockLayouts::Entry entry = BVStockLayouts::Find(name);
        EXPECT_NE(entry.data, nullptr);
        EXPECT_GT(entry.size, 0);
    }
    for (const char* name : {"mixer8.qrbl", "MIXER8.QRBL", "Mixer8", "Mixer8.qrbl ", "", "Mixer8.quorbel"})
    {
        SCOPED_TRACE(name);
        const BVStockLayouts::Entry entry = BVStockLayouts::Find(name);
        EXPECT_EQ(entry.data, nullptr);
        EXPECT_EQ(entry.size, 0);
    }
}

TEST(BVStockLayouts, ListOffersNineteenStoredLayoutsInFixedOrder)
{
    const auto list = BVStockLayouts::GetList();
    ASSERT_EQ(list.size(), 19u);
    std::set<std::string> listed;
    for (const auto& [display, file] : list)
    {
        SCOPED_TRACE(file);
        EXPECT_FALSE(display.empty());
        EXPECT_NE(BVStockLayouts::Find(file).data, nullptr);
        listed.insert(file);
    }
    EXPECT_EQ(listed.size(), 19u);
    const std::vector<std::string> stored = BVStockLayouts::GetFileNames();
    ASSERT_EQ(stored.size(), 20u);
    int unlisted = 0;
    for (const std::string& name : stored)
        unlisted += listed.count(name) == 0 ? 1 : 0;
    EXPECT_EQ(unlisted, 1);
    // Not alphabetical, and the same on every call.
    EXPECT_FALSE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(BVStockLayouts::GetList(), list);
}

TEST(BVStockLayouts, StreamsAreSingleZlibStreamsOfVersionTwoOrThreeDocuments)
{
    int version2 = 0, version3 = 0;
    std::size_t largest = 0;
    std::set<std::string> kinds, messageKinds;
    bool scripts = false, meta = false;
    for (const std::string& name : BVStockLayouts::GetFileNames())
    {
        SCOPED_TRACE(name);
        const BVStockLayouts::Entry entry = BVStockLayouts::Find(name);
        // RFC 1950 header: deflate, and the check bits make the first two bytes a multiple of 31.
        ASSERT_GE(entry.size, 6);
        EXPECT_EQ(entry.data[0] & 0x0F, 8);
        EXPECT_EQ(((entry.data[0] << 8) | entry.data[1]) % 31, 0);
        // Inflating succeeds only when the stream ends exactly at the stored count (trailer included).
        const std::string text = Inflate(name);
        ASSERT_FALSE(text.empty());
        largest = std::max(largest, text.size());

        Poco::XML::DOMParser parser;
        Poco::AutoPtr<Poco::XML::Document> dom = parser.parseString(text);
        Poco::XML::Element* root = dom->documentElement();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->tagName(), "brevml");
        const std::string version = root->getAttribute("version");
        version2 += version == "2";
        version3 += version == "3";
        // A scan, not the DOM's element lists: those are quadratic on the largest layout.
        for (std::size_t at = text.find("<node "); at != std::string::npos; at = text.find("<node ", at + 1))
        {
            const std::size_t type = text.find(" type='", at);
            const std::size_t end = type == std::string::npos ? type : text.find('\'', type + 7);
            if (end != std::string::npos)
                kinds.insert(text.substr(type + 7, end - type - 7));
        }
        for (const char* kind : {"midi", "osc", "local", "gamepad"})
            if (text.find(std::string("<") + kind + ">") != std::string::npos)
                messageKinds.insert(kind);
        scripts = scripts || text.find("<![CDATA[script]]>") != std::string::npos;
        meta = meta || (text.find("metaCreator") != std::string::npos && text.find("metaComments") != std::string::npos);
    }
    EXPECT_EQ(version2, 17);
    EXPECT_EQ(version3, 3);
    EXPECT_GT(largest, 8u * 1024 * 1024);
    EXPECT_LT(largest, 10u * 1024 * 1024);
    EXPECT_EQ(kinds, (std::set<std::string>{"BOX", "BUTTON", "LABEL", "TEXT", "FADER", "XY", "RADIAL", "ENCODER", "RADAR",
                                            "RADIO", "GROUP", "PAGER", "GRID"}));
    EXPECT_EQ(messageKinds, (std::set<std::string>{"midi", "osc", "local", "gamepad"}));
    EXPECT_TRUE(scripts);
    EXPECT_TRUE(meta);
}

TEST(BVStockLayouts, EveryLayoutLoadsAndRunsItsScriptsCleanlyInPlayMode)
{
    quorbel::test::RecordingDialogs dialogs;
    StockTimeoutGuard timeout;
    BVScriptTimeout::Set(BVScriptTimeout::kShort);
    for (const std::string& name : BVStockLayouts::GetFileNames())
    {
        SCOPED_TRACE(name);
        ScriptOutput output;
        const std::vector<Poco::AutoPtr<BVDocument>> documents =
            BVDocumentLoader::Instance()->LoadFromXMLText(Inflate(name));
        ASSERT_EQ(documents.size(), 1u);
        Poco::AutoPtr<BVDocument> document = documents.front();
        document->Initialize();
        Poco::AutoPtr<BVControl> root = document->root;
        ASSERT_FALSE(root.isNull());
        root->InitScripts();
        for (int frame = 0; frame < 120; ++frame)
            document->Update();
        // Moving every value runs the value handlers too.
        ForEachControl(root, [](BVControl& control) {
            if (control.GetValueMap().count("x") != 0)
                control.SetValue("x", 1.0f, BVValueSource::TOUCH);
        });
        document->Update();
        int checked = 0;
        ForEachControl(root, [&](BVControl& control) {
            ++checked;
            // -1: no error since the last compile; Lua's error codes are positive.
            EXPECT_LE(control.GetScriptObject().GetErrorStatus(), 0)
                << control.GetPropertyString("name", "") << ": " << control.GetScriptObject().GetErrorMessage();
        });
        EXPECT_GT(checked, 0);
        EXPECT_TRUE(dialogs.warnings.empty());
        for (const std::string& line : output.lines)
            EXPECT_EQ(line.find("rror"), std::string::npos) << line;
    }
}

// A layout is playable as it opens: what a user plays sends its values out, and a pager's tabs
// can be seen and read.
TEST(BVStockLayouts, PlayedControlsSendTheirValuesAndPagersShowLabelledTabs)
{
    quorbel::test::RecordingDialogs dialogs;
    for (const std::string& name : BVStockLayouts::GetFileNames())
    {
        SCOPED_TRACE(name);
        const std::vector<Poco::AutoPtr<BVDocument>> documents =
            BVDocumentLoader::Instance()->LoadFromXMLText(Inflate(name));
        ASSERT_EQ(documents.size(), 1u);
        ForEachControl(documents.front()->root, [](BVControl& control) {
            const BVControlType::Type type = control.GetType();
            SCOPED_TRACE(control.GetName());
            if (type == BVControlType::PAGER)
            {
                EXPECT_TRUE(control.GetPropertyBool("tabbar", false));
                EXPECT_GE(control.GetChildren().size(), 2u);
                for (const Poco::AutoPtr<BVControl>& page : control.GetChildren())
                {
                    EXPECT_FALSE(page->GetPropertyString("tabLabel", "").empty());
                    for (const char* key : {"tabColorOff", "tabColorOn", "textColorOff", "textColorOn"})
                        EXPECT_GT(page->GetPropertyColor(key, z::ColorRGBA(0, 0, 0, 0)).a, 0.0f) << key;
                }
            }
            const bool played = type == BVControlType::BUTTON || type == BVControlType::FADER ||
                                type == BVControlType::XY || type == BVControlType::RADIAL ||
                                type == BVControlType::ENCODER || type == BVControlType::RADAR ||
                                type == BVControlType::RADIO || type == BVControlType::GRID;
            if (!played || !control.GetPropertyString("script", "").empty())
                return;
            std::vector<std::string> keys = {"x"};
            if (type == BVControlType::XY || type == BVControlType::RADAR)
                keys.push_back("y");
            for (const std::string& key : keys)
            {
                bool sent = false;
                for (const auto& osc : control.GetOSCMessages())
                    sent = sent || (osc->send && osc->triggers.count(key) != 0);
                for (const auto& midi : control.GetMIDIMessages())
                    sent = sent || (midi->send && midi->triggers.count(key) != 0);
                EXPECT_TRUE(sent) << "nothing is sent when " << key << " changes";
            }
        });
    }
}
