/*
 * Tests conversion of a legacy layout's tab pages into a pager control. The checks cover its frame
 * and tab properties, one group per page, and OSC messages announcing numbered pages. They also
 * cover page MIDI messages with the Lua lookup tables in the pager script, MIDI range checks
 * shared with child controls, and tab labels and colours from format version 16. Each test builds
 * layout XML through PagerOf, which keeps the loaded document in a static member so later checks
 * can search it with Find. SetUp applies empty import options and TearDown removes them, so every
 * test starts from the same option state.
 */
#include "BVLegacyPagerConverter.h"

#include "BVLegacyScripts.h"
#include "BVLegacyTestSupport.h"
#include "BVMIDIMessageDesc.h"

#include <gtest/gtest.h>

namespace
{

using namespace legacy_test;

class BVLegacyPagerConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Import options are applied globally, so each test begins with none set and TearDown
        // clears them again.
        Options::None().Apply();
    }

    void TearDown() override
    {
        RemoveOptions();
    }

    static Control PagerOf(const std::string& pages, int version = 4)
    {
        // Mode 0 selects the screen size. A failed load leaves the document null and returns an
        // empty control.
        document = LoadXML("<layout version=\"" + std::to_string(version) +
                           "\" mode=\"0\" orientation=\"horizontal\">" + pages + "</layout>");
        return document ? Pager(document) : Control();
    }

    // A single shared document that each call to PagerOf replaces.
    static inline Document document;
};

TEST_F(BVLegacyPagerConverterTest, PagerHoldsOnePageGroupPerTabPage)
{
    const Control empty = PagerOf("");
    ASSERT_TRUE(empty);
    // The pager is the root's only child even when there are no pages.
    EXPECT_EQ(document->root->GetChildren().size(), 1u);
    EXPECT_EQ(empty->GetType(), BVControlType::PAGER);
    std::string name;
    empty->GetProperty("name").GetString(name);
    EXPECT_EQ(name, "pager1");
    EXPECT_TRUE(empty->GetChildren().empty());

    const Control pager = PagerOf("<tabpage name=\"only\"><control name=\"a\" type=\"push\"/>"
                                  "<group><control name=\"nested\"/></group><control name=\"b\"/></tabpage>");
    const z::Rectangle<float> frame = pager->GetFrame();
    // Mode 0 is 480 x 320, turned for a horizontal layout.
    EXPECT_EQ(frame.w, 320.0f);
    EXPECT_EQ(frame.h, 480.0f);
    EXPECT_FALSE(pager->GetPropertyBool("grabFocus", true));
    EXPECT_TRUE(pager->GetPropertyBool("tabbar", false));
    EXPECT_FALSE(pager->GetPropertyBool("tabLabels", true));
    ASSERT_EQ(pager->GetChildren().size(), 1u);
    const Control page = pager->GetChildren()[0];
    EXPECT_EQ(page->GetType(), BVControlType::GROUP);
    EXPECT_FALSE(page->GetPropertyBool("interactive", true));
    z::ColorRGBA tabOff;
    page->GetProperty("tabColorOff").GetColor(tabOff);
    // Without version 16 colour attributes, the inactive tab colour has red 0.25.
    EXPECT_FLOAT_EQ(tabOff.r, 0.25f);
    // Only direct "control" children count.
    ASSERT_EQ(page->GetChildren().size(), 2u);
    // A control nested inside a group is not converted at all.
    EXPECT_FALSE(Find(document, "nested"));
    EXPECT_TRUE(pager->GetOSCMessages().empty());
    EXPECT_TRUE(pager->GetMIDIMessages().empty());
    EXPECT_EQ(pager->GetScript(), "");
}

TEST_F(BVLegacyPagerConverterTest, NumberedPagesAreAnnouncedByNumber)
{
    Control pager = PagerOf("<tabpage name=\"1\"/><tabpage name=\"2\"/>");
    ASSERT_EQ(pager->GetChildren().size(), 2u);
    const auto& messages = pager->GetOSCMessages();
    // Two receive-only messages, one per page, plus one message that sends the current page.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(AddressOf(*pager, *messages[0]), "/1");
    EXPECT_EQ(AddressOf(*pager, *messages[1]), "/2");
    EXPECT_FALSE(messages[0]->send);
    // Receive messages carry no triggers; the sending message below triggers on "page".
    EXPECT_TRUE(messages[0]->triggers.empty());
    // Page 1 (the second) is sent as "/2".
    pager->SetPage(1, -1);
    EXPECT_EQ(AddressOf(*pager, *messages[2]), "/2");
    EXPECT_FALSE(messages[2]->receive);
    EXPECT_EQ(messages[2]->triggers.at("page"), BVTriggerCondition::ANY);
    // Numbered pages add no extra lines to the receive script.
    EXPECT_EQ(pager->GetScript(), BVLegacyScripts::PagerReceiveOSCScript(""));
}

TEST_F(BVLegacyPagerConverterTest, CustomAddressesNeedTheValueScript)
{
    // osc_cs gives the second page its own address and scalet its scale; the message argument "1"
    // is that page's index.
    const Control pager = PagerOf("<tabpage name=\"1\"/><tabpage name=\"2\" osc_cs=\"/two\" scalet=\"0.5\"/>");
    const auto& messages = pager->GetOSCMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(AddressOf(*pager, *messages[2]), "/two");
    ASSERT_EQ(messages[2]->arguments.size(), 1u);
    EXPECT_EQ(messages[2]->arguments[0].value, "1");
    EXPECT_FALSE(messages[2]->send);
    // With a custom address, the receive script gets a line mapping /two with scale 0.5 to page 1,
    // and a valueChanged script sends it.
    EXPECT_EQ(pager->GetScript(),
              BVLegacyScripts::PagerReceiveOSCScript(BVLegacyScripts::PagerReceiveOSCLine("/two", 0.5f, 1)) +
                  BVLegacyScripts::PagerValueChangedScript("", BVLegacyScripts::PagerSendOSCLine(1, "/two", 0.5f)));

    // Pages not named by their position send their names.
    const Control named = PagerOf("<tabpage name=\"a\"/><tabpage name=\"b\"/>");
    // Named pages yield two messages rather than three, and both script parts stay empty.
    EXPECT_EQ(named->GetOSCMessages().size(), 2u);
    EXPECT_EQ(named->GetScript(),
              BVLegacyScripts::PagerReceiveOSCScript("") + BVLegacyScripts::PagerValueChangedScript("", ""));
}

TEST_F(BVLegacyPagerConverterTest, PageMIDIMessagesAndTables)
{
    const Control pager =
        PagerOf("<tabpage name=\"1\" midi_type=\"0\" midi_channel=\"1\" midi_data1=\"12\" midi_data2t=\"127\"/>"
                "<tabpage name=\"2\" midi_type=\"9\"/><tabpage name=\"3\" midi_type=\"2\" midi_channel=\"16\" "
                "midi_data1=\"5\"/><tabpage name=\"4\" midi_type=\"4\"/><tabpage name=\"5\" midi_type=\"x\"/>");
    const auto& midi = pager->GetMIDIMessages();
    // Only the type 0 and type 2 pages produce messages; types 9, 4 and "x" are skipped.
    ASSERT_EQ(midi.size(), 2u);
    // Channel 1 becomes 0, and type 0 is control change 0xB0 with data1 12 and data2 127.
    EXPECT_EQ(midi[0]->message, z::MIDIMessage(0, 0xB0, 12, 127));
    EXPECT_FALSE(midi[0]->send);
    EXPECT_TRUE(midi[0]->receive);
    // Channel 16 becomes 15, and type 2 is program change 0xC0 with data1 5.
    EXPECT_EQ(midi[1]->message, z::MIDIMessage(15, 0xC0, 5, 0));
    // Table keys join the status, data1 and data2 with dashes: 0xB0 = 176 and 0xC0 + 15 = 207.
    // Program change adds no data2.
    EXPECT_EQ(pager->GetScript(),
              BVLegacyScripts::PagerReceiveOSCScript("") +
                  BVLegacyScripts::PagerReceiveMIDIScript("midi_lut[\"176-12-127\"] = 0\nmidi_lut[\"207-5\"] = 2\n") +
                  BVLegacyScripts::PagerValueChangedScript("midi_lut[0] = {176,12,127}\nmidi_lut[2] = {207,5}\n",
                                                           ""));
    // The pager switches on the received bytes.
    EXPECT_EQ(RunLua("self = {values = {}}\n" + BVLegacyScripts::PagerReceiveMIDIScript(
                                                      "midi_lut[\"176-12-127\"] = 0\nmidi_lut[\"207-5\"] = 2\n") +
                     "onReceiveMIDI({207, 5})\nio.write(self.values.page)"),
              "2");
}

TEST_F(BVLegacyPagerConverterTest, PagesAndControlsShareOneMIDIRange)
{
    // Page 1 and its fader are mapped to the same message; the page's data2 is a data byte, the
    // fader's data2t the top of its range.
    const struct
    {
        const char* type;
        const char* channel;
        const char* data1;
        const char* data2;
        bool page;
        bool control;
    } cases[] = {
        {"8", "3", "200", "127", true, true},     // pitch bend: 14 bits of data1
        {"8", "3", "16383", "300", true, true},   // and no data2 of its own
        {"8", "3", "16384", "0", false, false},
        {"0", "3", "200", "0", false, false},     // control change: data bytes only
        {"0", "17", "5", "0", false, false},      // legacy channels end at 16
        {"0", "3", "5", "300", false, true},
        {"2", "3", "5", "300", true, true},       // program change: no data2
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.channel + " " + c.data1 + " " + c.data2);
        // The same numbers feed both the page attributes and the fader's `<midi>` child, so each
        // case exercises both range checks.
        const std::string page = std::string("midi_type=\"") + c.type + "\" midi_channel=\"" + c.channel +
                                 "\" midi_data1=\"" + c.data1 + "\" midi_data2t=\"" + c.data2 + "\"";
        const std::string midi = std::string("type=\"") + c.type + "\" channel=\"" + c.channel + "\" data1=\"" +
                                 c.data1 + "\" data2f=\"0\" data2t=\"" + c.data2 + "\"";
        const Control pager = PagerOf("<tabpage name=\"1\" " + page + "><control name=\"f\" type=\"faderh\">" +
                                      "<midi var=\"x\" " + midi + "/></control></tabpage><tabpage name=\"2\"/>");
        ASSERT_TRUE(pager);
        // An out-of-range page mapping drops only the message; the pager is still built.
        EXPECT_EQ(pager->GetMIDIMessages().size(), c.page ? 1u : 0u);
        EXPECT_EQ(Find(document, "f")->GetMIDIMessages().size(), c.control ? 1u : 0u);
    }

    // Channel 3, data1 200 on pitch bend: 0xE2, then the 14 bits low seven first.
    const Control pager = PagerOf("<tabpage name=\"1\" midi_type=\"8\" midi_channel=\"3\" midi_data1=\"200\"/>"
                                  "<tabpage name=\"2\"/>");
    ASSERT_EQ(pager->GetMIDIMessages().size(), 1u);
    EXPECT_EQ(pager->GetMIDIMessages()[0]->message, z::MIDIMessage(2, 0xE0, 200, 0));
    // 200 = 72 + 128 × 1, so the low seven bits are 72 and the high bits 1, and the status is 0xE0
    // + 2 = 226.
    EXPECT_NE(pager->GetScript().find("midi_lut[\"226-72-1\"] = 0"), std::string::npos);
    EXPECT_NE(pager->GetScript().find("midi_lut[0] = {226,72,1}"), std::string::npos);
}

TEST_F(BVLegacyPagerConverterTest, TabLabelsAndColoursFromVersion16)
{
    // li_ attributes set the Off tab and text colours, and la_ attributes set the On ones. Where
    // both give text, as on the second page, the la_t label is kept.
    const Control pager = PagerOf("<tabpage name=\"MQ==\" li_t=\"T25l\" li_c=\"red\" li_b=\"true\" li_s=\"11\" "
                                  "la_c=\"green\" la_b=\"1\" la_s=\"17\"/>"
                                  "<tabpage name=\"Mg==\" li_t=\"eA==\" la_t=\"VHdv\" la_c=\"blue\" li_s=\"9\"/>",
                                  16);
    const Control first = pager->GetChildren()[0];
    const Control second = pager->GetChildren()[1];
    std::string text;
    first->GetProperty("name").GetString(text);
    EXPECT_EQ(text, "1");
    first->GetProperty("tabLabel").GetString(text);
    EXPECT_EQ(text, "One");
    second->GetProperty("tabLabel").GetString(text);
    EXPECT_EQ(text, "Two");
    EXPECT_TRUE(pager->GetPropertyBool("tabLabels", false));
    z::ColorRGBA color;
    first->GetProperty("tabColorOff").GetColor(color);
    EXPECT_FLOAT_EQ(color.r, 0.15f);
    EXPECT_FLOAT_EQ(color.g, 0.024f);
    EXPECT_FLOAT_EQ(color.b, 0.0165f);
    EXPECT_FLOAT_EQ(color.a, 1.0f);
    first->GetProperty("textColorOff").GetColor(color);
    EXPECT_FLOAT_EQ(color.g, 0.16f);
    first->GetProperty("tabColorOn").GetColor(color);
    EXPECT_FLOAT_EQ(color.g, 0.2f);
    second->GetProperty("tabColorOn").GetColor(color);
    EXPECT_FLOAT_EQ(color.r, 0.5f);
    second->GetProperty("textColorOn").GetColor(color);
    EXPECT_FLOAT_EQ(color.b, 0.66f);
    // The last page's sizes remain; a missing one is 14.
    EXPECT_EQ(pager->GetPropertyInt("textSizeOff", -1), 9);
    // The last page has li_s 9 but no la_s, so textSizeOn falls back to 14.
    EXPECT_EQ(pager->GetPropertyInt("textSizeOn", -1), 14);

    // Before version 16 there are no tab labels.
    const Control older = PagerOf("<tabpage name=\"MQ==\" li_t=\"T25l\" li_c=\"red\"/>", 15);
    EXPECT_FALSE(older->GetPropertyBool("tabLabels", true));
    // Older versions add no tabLabel property at all.
    EXPECT_EQ(older->GetChildren()[0]->GetProperties().count("tabLabel"), 0u);
}

}
