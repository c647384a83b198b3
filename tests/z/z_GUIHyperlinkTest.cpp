/*
 * Tests z::GUIHyperlink placed on a root view, with PATH pointing at a temporary directory where
 * FakeHelperProgram installs launchers named xdg-open, sensible-browser and zenity. A press and
 * release inside the link's frame opens its url with xdg-open and fires clickEvent. Hover pushes a
 * cursor shape onto the display's stack, and leave or removal pops it. The fixture keeps no
 * reference of its own, because the link is released right after the root adds it.
 */
#include "z_GUIHyperlink.h"

#include "z_Factory.h"

#include "GUIWidgetRootTestSupport.h"
#include "GUIWidgetTestSupport.h"
#include "TemporaryDirectory.h"
#include "z_FakeHelperProgram.h"

#include <Poco/AutoPtr.h>
#include <Poco/File.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

using quorbel::test::Collector;
using quorbel::test::FakeHelperProgram;
using Args = std::vector<std::string>;

// A link at (40, 30, 80, 20) on the root, with a fake browser launcher first on PATH.
class GUIHyperlink : public quorbel::test::GUIWidgetRoot
{
protected:
    GUIHyperlink()
    {
        env.Set("PATH", bin.Path());
        env.Set("DISPLAY", ":97");
        link = new z::GUIHyperlink("https://example.com/", 12, {1, 2});
        link->SetFrame({40, 30, 80, 20});
        gui->AddView(link);
        // After this release the root holds the only reference, so RemoveView ends the link.
        link->release();
    }

    quorbel::test::TemporaryDirectory bin;
    quorbel::test::ScopedEnvironment env;
    z::GUIHyperlink* link = nullptr;
};

TEST_F(GUIHyperlink, ConstructionTakesTheTextAsUrlAndFitsItsWidth)
{
    EXPECT_EQ("https://example.com/", link->url);
    EXPECT_EQ("https://example.com/", link->GetText());
    EXPECT_TRUE(link->fitWidth);
    EXPECT_TRUE(link->GetFlag(z::GUIViewFlag::POINTER));
    EXPECT_TRUE(link->GetFlag(z::GUIViewFlag::HOVER));
    EXPECT_FALSE(link->GetFlag(z::GUIViewFlag::HOVER_COLOR));

    link->SetText("Home");
    EXPECT_EQ("https://example.com/", link->url) << "independent after construction";
    link->Draw(*drawing.g);
    // fitWidth sets the frame's width during Draw to the left inset plus the text width plus the
    // right inset.
    EXPECT_FLOAT_EQ(link->insets.left + link->GetTextWidth() + link->insets.right, link->frame.w);

    Poco::AutoPtr<z::GUIView> made(z::FactoryBase<z::GUIView>::FindFactory("hyperlink")->Create());
    auto* fromFactory = dynamic_cast<z::GUIHyperlink*>(made.get());
    ASSERT_NE(nullptr, fromFactory);
    // A link made by the factory has no url, unlike one constructed from text.
    EXPECT_EQ("", fromFactory->url);
}

TEST_F(GUIHyperlink, HoverShowsThePointingHandUntilLeaveOrDestruction)
{
    link->OnPointerEnter();
    EXPECT_EQ(6, display.GetCursorShape());
    link->OnPointerEnter(); // paired by the root; a repeat pushes nothing more
    link->OnPointerLeave();
    // One enter and one leave empty the stack even after the repeated enter.
    EXPECT_TRUE(display.GetCursorStack().empty());

    link->OnPointerEnter();
    gui->RemoveView(link); // the last reference goes while hovered
    EXPECT_TRUE(display.GetCursorStack().empty());
}

// The address reaches the launcher as one argument, without any shell between them.
TEST_F(GUIHyperlink, ReleaseInsideOpensTheUrlOnceAndFires)
{
    FakeHelperProgram xdgOpen(bin.Path(), "xdg-open");
    FakeHelperProgram browser(bin.Path(), "sensible-browser");
    quorbel::test::TemporaryDirectory scratch;
    const std::string marker = scratch.Path() + "/pwned";
    // The url holds spaces, quotes and shell substitution syntax, and each substitution would
    // create the marker file if a shell interpreted the url.
    link->url = "https://example.com/a b?q='x' $(touch " + marker + ")&r=`touch " + marker + "`";
    Collector<z::VoidEventArg> clicks(link->clickEvent);

    Down(50, 40);
    // (60, 49) is still inside the frame, which spans x 40 to 120 and y 30 to 50.
    Up(60, 49);
    ASSERT_TRUE(xdgOpen.WaitUntilRun());
    EXPECT_EQ(Args{link->url}, xdgOpen.Args());
    EXPECT_EQ(1u, clicks.items.size());
    // Once xdg-open has run, sensible-browser is never run.
    EXPECT_FALSE(browser.WasRun());
    EXPECT_FALSE(Poco::File(marker).exists());

    // A press inside and a release outside (captured) opens nothing and fires nothing.
    Poco::File(xdgOpen.Path() + ".args").remove();
    Down(50, 40);
    // x = 121 is one unit past the right edge at 40 + 80.
    Up(121, 40);
    EXPECT_EQ(1u, clicks.items.size());
    // The sleep gives any launched process time to appear before the test checks that none ran.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(xdgOpen.WasRun());
}

TEST_F(GUIHyperlink, EmptyUrlOnlyFires)
{
    FakeHelperProgram xdgOpen(bin.Path(), "xdg-open");
    FakeHelperProgram browser(bin.Path(), "sensible-browser");
    FakeHelperProgram zenity(bin.Path(), "zenity");
    link->url.clear();
    Collector<z::VoidEventArg> clicks(link->clickEvent);
    Click(120, 50); // the bottom-right corner counts as inside
    EXPECT_EQ(1u, clicks.items.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(xdgOpen.WasRun());
    EXPECT_FALSE(browser.WasRun());
    EXPECT_FALSE(zenity.WasRun());
}

}
