// Menus, the menu bar, the popup selector and a few stock widgets in a real window, driven by
// xdotool through the window system where the path from the X server matters.
#include "GUIWindowTestSupport.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIMenu.h"
#include "z_GUIMenubar.h"
#include "z_GUIPopup.h"
#include "z_GUIScrollPanel.h"
#include "z_GUIScrollbar.h"
#include "z_GUIStandardIcon.h"

#include <Poco/AutoPtr.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using quorbel::test::Picture;
using z::ColorRGBA;

// Unlike every stock colour the probes look for.
const ColorRGBA kMenuRoot(0.6f, 0.3f, 0.3f, 1.0f);

// Formats only the red, green and blue channels, each with six decimals from std::to_string, as
// the message for a failed colour check.
std::string ColorText(const ColorRGBA& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Counts a void event's notifications and what a probe read at each.
class Seen
{
public:
    // The probe can be any callable returning something convertible to std::string, so each test
    // can record the state it cares about at the moment the event fires.
    template <class Probe>
    Seen(z::Event<z::VoidEventArg>& event, Probe read) : read(read)
    {
        // The handler is bound to this object's address, so the Seen object collects notifications
        // from where it was constructed.
        event.AddHandler(z::EventHandler<Seen, z::VoidEventArg>(this, &Seen::On));
    }
    bool On(const void*, const z::VoidEventArg&)
    {
        // The probe runs during the notification, so a value such as "Open 1" records the
        // highlighted item and popup count as they were while the event fired, not after the menu
        // closed.
        values.push_back(read());
        return false;
    }
    std::function<std::string()> read;
    std::vector<std::string> values;
};

// The real window system end to end: the cursor position comes from the X server.
class GUIMenuWindowBase : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        // With no window calls set, the cursor position comes from the real window system, where
        // xdotool puts it.
        z::PdrDisplay::SetWindowCalls(nullptr);
        gui->backgroundColor = kMenuRoot;
        window = WindowID(display->title);
        ASSERT_FALSE(window.empty());
        // The --sync option waits until the window has focus, so the button and key events sent
        // afterwards reach this window.
        ASSERT_TRUE(XDoTool({"windowfocus", "--sync", window}));
    }

    // One step at a time: the window reads the pointer's position when it takes each event.
    ::testing::AssertionResult MouseTo(float x, float y)
    {
        // Coordinates are truncated to whole pixels, and --window makes them relative to the
        // window, which matches the root coordinates the tests compute; a centre at 37.5 moves the
        // pointer to 37.
        return XDoTool({"mousemove", "--window", window, std::to_string(int(x)), std::to_string(int(y))});
    }
    ::testing::AssertionResult Button(const char* action) { return XDoTool({action, "1"}); }

    // The centre of a view in root coordinates.
    static glm::vec2 Centre(const z::GUIView* view)
    {
        // The frame's centre is converted with ConvertToRoot, so nested views such as menubar
        // titles give window coordinates for xdotool.
        return view->ConvertToRoot({view->frame.x + view->frame.w / 2, view->frame.y + view->frame.h / 2});
    }

    std::string window;
};

// ---- Menu bar ----

class GUIMenubarWindow : public GUIMenuWindowBase
{
protected:
    void SetUp() override
    {
        GUIMenuWindowBase::SetUp();
        // Each item's text also serves as its name, which the chosen probe reads back through
        // GetItemName.
        for (const char* text : {"New", "Open", "Quit"})
            file->AddItem(text, nullptr, text);
        for (const char* text : {"Cut", "Copy"})
            edit->AddItem(text, nullptr, text);
        bar = new z::GUIMenubar();
        bar->SetFrame({0, 0, 320, 25});
        bar->AddMenu("File", file);
        bar->AddMenu("Edit", edit);
        gui->AddView(bar);
        bar->release();
        Frame(2); // titles measure their text when drawn
    }

    void TearDown() override
    {
        gui->CloseAllPopups();
        GUIMenuWindowBase::TearDown();
    }

    // Returns nullptr when zero or several popups are open, so comparing it with a single menu
    // also checks that only one menu is open.
    z::GUIView* Open() const { return gui->GetPopups().size() == 1 ? gui->GetPopups().back() : nullptr; }

    // The fixture keeps its own references, so tests can compare open popups against file.get()
    // and edit.get().
    Poco::AutoPtr<z::GUIMenu> file{new z::GUIMenu()};
    Poco::AutoPtr<z::GUIMenu> edit{new z::GUIMenu()};
    z::GUIMenubar* bar = nullptr;
};

TEST_F(GUIMenubarWindow, PressFileDragIntoItsMenuAndReleaseOnAnItem)
{
    Seen chosen(file->itemChosenEvent, [this] {
        return file->GetItemName(std::size_t(file->GetHighlightedItem())) + " " +
               std::to_string(gui->GetPopups().size());
    });
    const glm::vec2 fileTitle = Centre(bar->GetTitle(0));
    const glm::vec2 editTitle = Centre(bar->GetTitle(1));
    EXPECT_GT(bar->GetTitle(0)->frame.w, 40.0f) << "as wide as the text plus 40";
    EXPECT_EQ(bar->GetTitle(0)->frame.h, 25.0f);

    ASSERT_TRUE(MouseTo(fileTitle.x, fileTitle.y));
    ASSERT_TRUE(Button("mousedown"));
    EXPECT_EQ(Open(), file.get());
    // The menu opens directly below the bar, whose height is 25.
    EXPECT_EQ(file->frame.y, 25.0f);
    // Dragging across the titles switches menus, one open at a time.
    ASSERT_TRUE(MouseTo(editTitle.x, editTitle.y));
    EXPECT_EQ(Open(), edit.get());
    ASSERT_TRUE(MouseTo(fileTitle.x, fileTitle.y));
    EXPECT_EQ(Open(), file.get());
    // Down into the menu, onto "Open", and release there.
    ASSERT_TRUE(MouseTo(fileTitle.x, 25 + 25 + 12));
    EXPECT_EQ(file->GetHighlightedItem(), 1);
    ASSERT_TRUE(Button("mouseup"));
    EXPECT_EQ(chosen.values, std::vector<std::string>{"Open 1"});
    EXPECT_TRUE(gui->GetPopups().empty());
}

TEST_F(GUIMenubarWindow, ReleaseOnTheBarKeepsTheMenuAndAPressOnEmptyBarSpaceClosesIt)
{
    const glm::vec2 fileTitle = Centre(bar->GetTitle(0));
    ASSERT_TRUE(MouseTo(fileTitle.x, fileTitle.y));
    ASSERT_TRUE(XDoTool({"click", "1"}));
    EXPECT_EQ(Open(), file.get());
    const Picture picture = Capture();
    // The open menu is drawn below its title, over the root.
    EXPECT_FALSE(Near(picture.At(int(fileTitle.x), 60), kMenuRoot, 0.02f));

    // The point (300, 12) is on the bar to the right of both titles, on no title.
    ASSERT_TRUE(MouseTo(300, 12));
    ASSERT_TRUE(XDoTool({"click", "1"}));
    EXPECT_TRUE(gui->GetPopups().empty());
    EXPECT_TRUE(Near(Capture().At(int(fileTitle.x), 60), kMenuRoot, 0.02f));
}

// ---- Menus placed and fitted in the window ----

class GUIMenuWindow : public GUIMenuWindowBase
{
protected:
    void TearDown() override
    {
        gui->CloseAllPopups();
        GUIMenuWindowBase::TearDown();
    }
};

TEST_F(GUIMenuWindow, SubmenuOpensBesideItsRowOrLeftWithoutRoomOnTheRight)
{
    Poco::AutoPtr<z::GUIMenu> submenu(new z::GUIMenu());
    submenu->AddItem("Inner", nullptr, "inner");
    Poco::AutoPtr<z::GUIMenu> menu(new z::GUIMenu());
    menu->AddItem("First", nullptr, "first");
    menu->AddItem("More", submenu, "more");
    struct Case
    {
        const char* what;
        float x;
        float submenuX;
    };
    // Menus are 150 wide: opened at x 10, the menu spans 10 to 160 and the submenu fits at 160;
    // opened at x 160, 310 + 150 would pass the 320-wide window, so the submenu goes to the left
    // at 160 - 150 = 10.
    const Case cases[] = {{"room on the right", 10, 160}, {"none on the right", 160, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gui->ShowPopup(menu, nullptr, {c.x, 40, 0, 0}, 1, false);
        Frame();
        // y 77 = 40 + 25 + 12 is on row 1, "More", whose top at 65 is where the submenu's top is
        // expected.
        ASSERT_TRUE(MouseTo(c.x + 20, 40 + 25 + 12));
        ASSERT_TRUE(XDoTool({"click", "1"}));
        ASSERT_EQ(gui->GetPopups().size(), 2u);
        EXPECT_EQ(submenu->frame.x, c.submenuX);
        EXPECT_EQ(submenu->frame.y, 65.0f);
        const Picture picture = Capture();
        // Probes the middle of the submenu's single row, 75 across its 150 width and inside 65 to
        // 90.
        EXPECT_FALSE(Near(picture.At(int(c.submenuX + 75), 77), kMenuRoot, 0.02f));
        gui->CloseAllPopups();
    }
}

TEST_F(GUIMenuWindow, MenuTallerThanTheWindowScrollsAndFitsOnceRefilled)
{
    Poco::AutoPtr<z::GUIMenu> menu(new z::GUIMenu());
    // Fifteen 25-high rows make 375, more than the window is tall, so the menu is expected moved
    // to y 0 and cut to the window's height with its scroll bar shown.
    for (int i = 0; i < 15; ++i)
        menu->AddItem("Item " + std::to_string(i), nullptr, "item" + std::to_string(i));
    gui->ShowPopup(menu, nullptr, {10, 10, 0, 0}, 1, false);
    Frame(2);
    EXPECT_TRUE(menu->IsScrollable());
    EXPECT_EQ(menu->frame, z::Rectangle<float>(10, 0, 150, float(kHeight)));
    EXPECT_TRUE(menu->GetScrollbarV()->GetFlag(z::GUIViewFlag::VISIBLE));

    // A wheel notch down over the menu scrolls it.
    ASSERT_TRUE(MouseTo(60, 100));
    // In X, button 5 is a wheel notch down and button 4 a notch up.
    ASSERT_TRUE(XDoTool({"click", "5"}));
    EXPECT_GT(menu->GetScrollbarV()->GetPosition(), 0.0f);
    gui->CloseAllPopups();

    // Refilling the same menu object checks that its scrolling state is reset when it fits again.
    menu->RemoveAllItems();
    for (const char* text : {"One", "Two", "Three"})
        menu->AddItem(text, nullptr, text);
    gui->ShowPopup(menu, nullptr, {10, 10, 0, 0}, 1, false);
    Frame(2);
    EXPECT_FALSE(menu->IsScrollable());
    // Three rows make 75, which fits, so the menu stays at the requested y 10.
    EXPECT_EQ(menu->frame, z::Rectangle<float>(10, 10, 150, 75));
    EXPECT_FALSE(menu->GetScrollbarV()->GetFlag(z::GUIViewFlag::VISIBLE));
    // (80, 120) lies below the fitted menu's bottom at 85.
    EXPECT_TRUE(Near(Capture().At(80, 120), kMenuRoot, 0.02f)) << "nothing drawn below the fitted menu";
}

// ---- Popup selector ----

class GUIPopupWindow : public GUIMenuWindowBase
{
protected:
    void TearDown() override
    {
        gui->CloseAllPopups();
        GUIMenuWindowBase::TearDown();
    }
};

TEST_F(GUIPopupWindow, PickingTheThirdEntryFiresOnceAfterTheLabelShowsIt)
{
    // The selector's frame puts its menu at y 52 = 30 + 22, with the selector's width of 120 and
    // three 25-high rows.
    auto* selector = new z::GUIPopup();
    selector->SetFrame({20, 30, 120, 22});
    gui->AddView(selector);
    selector->release();
    for (const char* text : {"Red", "Green", "Blue"})
        selector->AddItem(text);
    // Reading the label during the event shows whether it already displays the new entry when the
    // selection change is announced.
    Seen changed(selector->selectionChangedEvent, [selector] {
        return selector->GetLabel()->GetText() + " " + std::to_string(selector->GetSelectedIndex());
    });
    Frame();

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(MouseTo(60, 40));
        ASSERT_TRUE(XDoTool({"click", "1"}));
        ASSERT_EQ(gui->GetPopups().size(), 1u);
        EXPECT_EQ(selector->GetMenu()->frame, z::Rectangle<float>(20, 52, 120, 75));
        // Row 2 spans 102 to 127 below the menu's top at 52, so y 114 picks "Blue".
        ASSERT_TRUE(MouseTo(60, 52 + 50 + 12));
        ASSERT_TRUE(XDoTool({"click", "1"}));
        EXPECT_TRUE(gui->GetPopups().empty());
        // The same entry again fires nothing.
        EXPECT_EQ(changed.values, std::vector<std::string>{"Blue 2"});
    }

    // A selector with no items opens no popup when clicked.
    auto* empty = new z::GUIPopup();
    empty->SetFrame({180, 30, 120, 22});
    gui->AddView(empty);
    empty->release();
    Frame();
    ASSERT_TRUE(MouseTo(220, 40));
    ASSERT_TRUE(XDoTool({"click", "1"}));
    EXPECT_TRUE(gui->GetPopups().empty());
}

// ---- Scroll panel, label, button and icons ----

class GUIScrollPanelWindow : public GUIMenuWindowBase
{
};

TEST_F(GUIScrollPanelWindow, WheelNotchScrollsDownByATenthOfTheThumb)
{
    auto* panel = new z::GUIScrollPanel();
    panel->SetFrame({20, 20, 200, 100});
    gui->AddView(panel);
    panel->release();
    // A 400-high document in a 100-high panel gives a thumb of 100 / 400 = 0.25.
    auto* document = new z::GUIView({0, 0, 150, 400}, ColorRGBA(0.2f, 0.6f, 0.2f, 1));
    panel->SetDocumentView(document);
    document->release();
    Frame(2);
    const float thumb = panel->GetScrollbarV()->GetThumbSize();
    ASSERT_NEAR(thumb, 0.25f, 1e-6f);

    ASSERT_TRUE(MouseTo(80, 60));
    ASSERT_TRUE(XDoTool({"click", "5"}));
    // One notch moves the position by 0.1 × 0.25 = 0.025 of the 300-unit range: round(-7.5) gives
    // -8, since std::round rounds halves away from zero.
    EXPECT_NEAR(panel->GetScrollbarV()->GetPosition(), 0.1f * thumb, 1e-6f);
    EXPECT_NEAR(document->frame.y, std::round(-300 * 0.1f * thumb), 1e-6f);
    ASSERT_TRUE(XDoTool({"click", "4"}));
    EXPECT_NEAR(panel->GetScrollbarV()->GetPosition(), 0.0f, 1e-6f);
}

// Derives from GUIWindowTest directly: this test only captures pictures and needs neither xdotool
// nor the X server's pointer.
class GUILabelWindow : public quorbel::test::GUIWindowTest
{
protected:
    void SetUp() override
    {
        GUIWindowTest::SetUp();
        gui->backgroundColor = kMenuRoot;
    }
};

TEST_F(GUILabelWindow, LabelButtonAndIconsDrawTheirColoursIntoTheWindow)
{
    const ColorRGBA white(1, 1, 1, 1);
    const ColorRGBA blue(0.1f, 0.2f, 0.8f, 1);

    // Thirty wide letters run far past the label's 60 width, so the clipping shows.
    auto* label = new z::GUILabel("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    label->SetFrame({10, 10, 60, 20});
    label->backgroundColor = blue;
    label->foregroundColor = white;
    gui->AddView(label);
    label->release();

    auto* button = new z::GUIButton();
    button->SetFrame({10, 50, 80, 30});
    button->SetFlag(z::GUIViewFlag::GLOSS, false);
    gui->AddView(button);
    button->release();

    auto* square = new z::GUIStandardIcon(z::GUIStandardIcon::SQUARE_FILLED);
    square->SetFrame({120, 10, 32, 32});
    gui->AddView(square);
    square->release();
    auto* ring = new z::GUIStandardIcon(z::GUIStandardIcon::CIRCLE_OUTLINE);
    ring->SetFrame({160, 10, 32, 32});
    gui->AddView(ring);
    ring->release();
    auto* dim = new z::GUIStandardIcon(z::GUIStandardIcon::SQUARE_FILLED);
    dim->SetFrame({200, 10, 32, 32});
    dim->SetEnabled(false);
    gui->AddView(dim);
    dim->release();

    Picture picture = Capture();
    // The long text is clipped to the label: white strokes inside, the root right of it.
    bool textInside = false;
    // Scans the label's middle row for any stroke close to white; the loose tolerance allows for
    // antialiased edges.
    for (int x = 12; x < 68 && !textInside; ++x)
        textInside = Near(picture.At(x, 20), white, 0.3f);
    EXPECT_TRUE(textInside);
    // x 75 is right of the label's edge at 70, where only the root should show.
    EXPECT_TRUE(Near(picture.At(75, 20), kMenuRoot, 0.02f)) << ColorText(picture.At(75, 20));
    EXPECT_TRUE(Near(picture.At(11, 11), blue, 0.02f)) << ColorText(picture.At(11, 11));

    // Gloss is turned off so the lower part of the button shows its flat off colour.
    EXPECT_TRUE(Near(picture.At(50, 78), button->backgroundOff, 0.02f)) << ColorText(picture.At(50, 78));
    EXPECT_TRUE(Near(picture.At(136, 26), square->foregroundColor, 0.02f));
    EXPECT_TRUE(Near(picture.At(176, 26), kMenuRoot, 0.02f)) << "the ring's middle stays empty";
    bool ringTop = false;
    for (int y = 10; y < 17 && !ringTop; ++y)
        ringTop = Near(picture.At(176, y), square->foregroundColor, 0.1f);
    EXPECT_TRUE(ringTop);
    // A disabled icon is expected as white at half alpha blended over the root, about (0.8, 0.65,
    // 0.65).
    EXPECT_TRUE(Near(picture.At(216, 26), Over(ColorRGBA(1, 1, 1, 0.5f), kMenuRoot), 0.03f)) << "disabled: half alpha";

    // Switching the button on should repaint the same pixel in its on colour.
    button->SetOn(true);
    picture = Capture();
    EXPECT_TRUE(Near(picture.At(50, 78), button->backgroundOn, 0.02f)) << ColorText(picture.At(50, 78));
}

}
