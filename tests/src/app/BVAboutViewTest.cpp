/*
 * Checks the about screen's content and behaviour. Three compressed HTML pages are inflated and
 * scanned for tags outside a small allowed set, for a required privacy phrase and for every
 * acknowledged name, and the raw credits text is searched for its colour-escaped heading. The
 * build line is matched against a pattern of date, word size and build type. Window tests build
 * the view once per language and compare the tab titles with the translation table, then check the
 * header textures' sizes. They also drive the support button's press events against the clipboard.
 */
#include "BVAboutView.h"

#include "BVAboutData.h"
#include "BVTranslationTable.h"
#include "GUIWindowTestSupport.h"

#include "z_Codec.h"
#include "z_GUIButton.h"
#include "z_GUITabBar.h"
#include "z_GUITabPanel.h"
#include "z_Platform.h"
#include "z_Resources.h"
#include "z_TextureResource.h"

#include <Poco/AutoPtr.h>
#include <Poco/RegularExpression.h>

#include <gtest/gtest.h>

namespace
{

// Records the process-wide BVLanguage when it is constructed and writes it back in the destructor.
// A test that switches languages therefore hands later tests the language they started with, even
// when an assertion returns early.
struct LanguageGuard
{
    std::int32_t saved = BVLanguage;
    ~LanguageGuard()
    {
        BVLanguage = saved;
    }
};

// Gets a page's text through z::DecompressData. The Bytes hold a raw pointer and a size, so the
// cast only reinterprets them as chars for the call.
std::string Inflated(const BVAboutData::Bytes& bytes)
{
    return z::DecompressData(reinterpret_cast<const char*>(bytes.data), bytes.size);
}

} // namespace

TEST(BVAboutView, PagesAreHTMLFragmentsOfTheAllowedElements)
{
    // Group 1 captures the element name after an opening or closing bracket, so "<p>" and "</p>"
    // both yield "p". Attributes and the closing bracket fall outside the group.
    const Poco::RegularExpression tag("</?([a-zA-Z0-9]+)");
    for (const auto& bytes : {BVAboutData::Licence(), BVAboutData::Privacy(), BVAboutData::Acknowledgements()})
    {
        const std::string html = Inflated(bytes);
        ASSERT_FALSE(html.empty());
        std::string::size_type offset = 0;
        Poco::RegularExpression::MatchVec match;
        // Each search resumes at the end of the whole previous match. A zero result means no
        // further tag, which ends the scan.
        while (tag.match(html, offset, match) > 0)
        {
            const std::string name = html.substr(match[1].offset, match[1].length);
            // The pattern is anchored, so names such as "pre" or "div2" fail instead of matching
            // on a prefix. The streamed name shows which tag broke the rule.
            EXPECT_TRUE(Poco::RegularExpression("^(div|h5|h6|p|em|strong|u|br|a|code)$").match(name)) << name;
            offset = match[0].offset + match[0].length;
        }
    }
    // The policy says statistics stay off until the user turns them on.
    EXPECT_NE(Inflated(BVAboutData::Privacy()).find("off unless you turn them on"), std::string::npos);
    // Every font and the main libraries shipped are acknowledged.
    const std::string acknowledgements = Inflated(BVAboutData::Acknowledgements());
    for (const char* name : {"POCO", "JUCE", "Lua", "GLFW", "FreeType", "zlib", "GLM", "stb_image", "msgpack", "oscpack",
                             "ZeroMQ", "DejaVu Sans Mono", "Noto Sans CJK JP", "Noto Emoji", "Ubuntu", "IcoMoon"})
        EXPECT_NE(acknowledgements.find(name), std::string::npos) << name;
    // The credits' headings are dimmed through the colour escape, which is closed again.
    const BVAboutData::Bytes credits = BVAboutData::Credits();
    // Unlike the three pages, the credits are used as stored, without inflating.
    const std::string text(reinterpret_cast<const char*>(credits.data), credits.size);
    // The literal is split after each "\x1b" so that the hex-digit letters after it are not
    // absorbed into the escape. The heading must be opened by the colour escape and closed by the
    // bare reset escape.
    EXPECT_NE(text.find("\x1b" "cffffff77\x1b" "\xE2\x80\xA2 Additional content \xE2\x80\xA2\x1b" "c\x1b"), std::string::npos);
    EXPECT_NE(text.find("\xE2\x80\xA2 Thank you \xE2\x80\xA2"), std::string::npos);
}

TEST(BVAboutView, BuildLineHasDateBitsAndBuildType)
{
    // The line must be: a capitalised month abbreviation, a day padded with a space, the year and
    // time, then the pointer width and the build type, with two spaces between the parts. The
    // anchors reject anything else, so only a Release build passes.
    const std::string line = BVAboutView::GetBuildLine();
    EXPECT_TRUE(Poco::RegularExpression("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}  (32|64)-bit  Release$")
                    .match(line))
        << line;
}

class BVAboutViewWindow : public quorbel::test::GUIWindowTest
{
};

TEST_F(BVAboutViewWindow, BuildsHeaderPicturesAndFourTabsStartingAtCredits)
{
    LanguageGuard guard;
    // Languages 0 and 1 select the two entries that BVTranslationTable stores for every string.
    for (int language : {0, 1})
    {
        SCOPED_TRACE(language);
        BVLanguage = language;
        Poco::AutoPtr<BVAboutView> about(new BVAboutView());
        z::GUITabPanel* tabs = about->GetTabPanel();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->GetTabCount(), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tabs->GetTabBar()->GetTabTitle(i), BVTranslationTable[2 * (160 + i) + language]);
        EXPECT_EQ(tabs->GetSelectedTab(), 0);
        z::GUIView* root = about->FindView("root");
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->FindView("header"), nullptr);
        EXPECT_NE(root->FindView("header")->FindView("image"), nullptr);
    }
    // The textures are queried from the process-wide resource store after both views have been
    // built.
    const z::TextureResource* header = z::Resources::GetInstance()->GetTextureResource("about_header");
    const z::TextureResource* icon = z::Resources::GetInstance()->GetTextureResource("about_icon");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(header->width, 1238);
    EXPECT_EQ(header->height, 262);
    EXPECT_EQ(header->channels, 4);
    EXPECT_EQ(icon->width, 25);
    EXPECT_EQ(icon->height, 25);
}

TEST_F(BVAboutViewWindow, SupportButtonCopiesBuildInfoThenTheDeviceIdentifier)
{
    Poco::AutoPtr<BVAboutView> about(new BVAboutView());
    z::GUIButton* button = about->GetSupportButton();
    ASSERT_NE(button, nullptr);
    std::string copied;

    // Seeding the clipboard shows that the press half of the event (true) copies nothing.
    z::SetClipboardText("before");
    button->pressedEvent.Notify(button, true);
    ASSERT_TRUE(z::GetClipboardText(copied));
    EXPECT_EQ(copied, "before");

    // With no device identifier set, the release copies the build info alone, without a trailing
    // newline.
    button->pressedEvent.Notify(button, false);
    ASSERT_TRUE(z::GetClipboardText(copied));
    EXPECT_EQ(copied, z::App::GetInstance()->GetBuildInfo());
    EXPECT_NE(copied.back(), '\n');

    // Once the property is set, the release appends a newline and the identifier to the build
    // info.
    z::App::GetInstance()->SetProperty("countlyDeviceID", std::string("6f1c2a7e-device"));
    button->pressedEvent.Notify(button, false);
    ASSERT_TRUE(z::GetClipboardText(copied));
    EXPECT_EQ(copied, z::App::GetInstance()->GetBuildInfo() + "\n6f1c2a7e-device");
}
