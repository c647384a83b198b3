/*
 * Tests the about dialog, using GUIDialogFixture's root, its pointer and key helpers and its
 * Centre helper. The tests check the named tree of header, columns, separator and content with
 * their laid-out frames. They check that a press on the dialog, a press outside it or Escape
 * closes it. They also check how closing interacts with a queued modal and with the release of the
 * closing press, and that its shadow is drawn.
 */
#include "z_GUIDialogAbout.h"

#include "z_Factory.h"
#include "z_GUILayout.h"

#include "GUIDialogTestSupport.h"
#include "GUIWidgetTestSupport.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

namespace
{

using z::PointerState;

class GUIDialogAboutTest : public quorbel::test::GUIDialogFixture
{
protected:
    // Each test gets a fresh about dialog, owned by this AutoPtr.
    Poco::AutoPtr<z::GUIDialogAbout> about{new z::GUIDialogAbout()};
};

TEST_F(GUIDialogAboutTest, HeaderColumnsAndContentAreFoundByName)
{
    z::GUIView* root = about->FindView("root");
    ASSERT_NE(root, nullptr);
    z::GUIView* header = root->FindView("header");
    ASSERT_NE(header, nullptr);
    z::GUIView* headerContent = header->FindView("headerContent");
    ASSERT_NE(headerContent, nullptr);
    z::GUIView* left = headerContent->FindView("headerContentLeft");
    z::GUIView* right = headerContent->FindView("headerContentRight");
    z::GUIView* content = root->FindView("content");
    ASSERT_TRUE(left && right && content);
    ASSERT_EQ(root->children.size(), 3u);
    // The separator has no name, so it is taken by position: the middle of the root's three
    // children.
    z::GUIView* separator = root->children[1];

    Centre(content);
    EXPECT_EQ(about->frame, z::Rectangle<float>(0, 0, 644, 387));
    EXPECT_TRUE(about->GetFlag(z::GUIViewFlag::OUTLINE));
    EXPECT_EQ(root->frame, z::Rectangle<float>(0, 0, 644, 387));
    EXPECT_EQ(header->frame, z::Rectangle<float>(0, 0, 644, 135));
    // The header content is inset 30 across and 12 down: 644 - 60 = 584 and 135 - 24 = 111. The
    // two columns split that width into 292 each.
    EXPECT_EQ(headerContent->frame, z::Rectangle<float>(30, 12, 584, 111));
    EXPECT_EQ(left->frame, z::Rectangle<float>(0, 0, 292, 111));
    EXPECT_EQ(right->frame, z::Rectangle<float>(292, 0, 292, 111));
    EXPECT_EQ(right->layout->defaultAlignment, (z::GUIAlignment{3, 1}));
    EXPECT_EQ(separator->frame, z::Rectangle<float>(0, 135, 644, 1));
    // The content starts below the header and the one-unit separator, at 135 + 1 = 136, and takes
    // the rest: 387 - 136 = 251.
    EXPECT_EQ(content->frame, z::Rectangle<float>(0, 136, 644, 251));
    // The about dialog has no name with the view factory.
    EXPECT_EQ(z::FactoryBase<z::GUIView>::FindName(std::type_index(typeid(z::GUIDialogAbout))), "");
}

TEST_F(GUIDialogAboutTest, PressOnItOutsideClickAndEscapeEachCloseIt)
{
    about->SetSize(100, 80); // leaves room outside it in the 300 x 200 root
    struct Case
    {
        const char* how;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"press on it",
         [&] {
             Pointer(PointerState::DOWN, {50, 40});
         }},
        {"press outside",
         [&] {
             Pointer(PointerState::DOWN, {250, 150});
         }},
        {"escape", [&] { KeyPress(256); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        about->Show();
        ASSERT_EQ(gui->GetModal(), about.get());
        // Any of the three ways has to end the modal on its own.
        c.act();
        EXPECT_EQ(gui->GetModal(), nullptr);
        // Ends the press, so the next case starts with no pointer held.
        Pointer(PointerState::UP, {50, 40});
    }
}

TEST_F(GUIDialogAboutTest, TheReleaseOfTheClosingPressLeavesTheNextQueuedModal)
{
    Poco::AutoPtr<z::GUIView> next(new z::GUIView(z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(0, 0, 1, 1)));
    about->Show();
    // next waits behind the about dialog. The press closes the about dialog and brings next up.
    gui->ShowModal(next, false, true);
    Pointer(PointerState::DOWN, {20, 20});
    ASSERT_EQ(gui->GetModal(), next.get());
    Pointer(PointerState::MOVE, {21, 20});
    // The release and the move before it still go to the about dialog that captured the press, so
    // they must not close next.
    Pointer(PointerState::UP, {21, 20}); // still captured by the closed about box
    EXPECT_EQ(gui->GetModal(), next.get());
}

TEST_F(GUIDialogAboutTest, CloseClosesWhicheverModalIsShown)
{
    Poco::AutoPtr<z::GUIView> other(new z::GUIView());
    gui->ShowModal(other, false, true);
    // The about dialog waits behind other. The first Close ends the modal on screen, which is
    // other, and only the second one ends the about dialog.
    about->Show(); // queued behind
    about->Close();
    EXPECT_EQ(gui->GetModal(), about.get());
    about->Close();
    EXPECT_EQ(gui->GetModal(), nullptr);
}

TEST(GUIDialogAboutDrawing, AlwaysDrawsItsShadow)
{
    quorbel::test::GUIDrawing drawing;
    Poco::AutoPtr<z::GUIDialogAbout> about(new z::GUIDialogAbout());
    about->SetPosition(50, 50);
    // x 48.5 lies left of the dialog's position at 50, where only the shadow can draw.
    EXPECT_GT(drawing.Record([&] { about->DrawContent(*drawing.g); }).AlphaAt({48.5f, 200.0f}), 0.0f);
}

}
