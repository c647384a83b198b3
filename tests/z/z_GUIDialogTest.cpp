/*
 * Exercises z::GUIDialog through a fixture that creates a fresh dialog for each test and records
 * every buttonEvent value in a collector. Tests drive the dialog with simulated pointer and key
 * input from GUIDialogFixture. They then check both the values delivered and which dialog the gui
 * reports as modal. Show either makes the dialog modal or queues it behind the current modal, and
 * Close acts only while it is the current modal, so several tests depend on the order of those
 * calls. One drawing test runs outside the fixture with its own drawing resources.
 */
#include "z_GUIDialog.h"

#include "z_Factory.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIStandardIcon.h"

#include "GUIDialogTestSupport.h"
#include "GUIWidgetTestSupport.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace
{

using z::GUIDialogButton;
using z::PointerState;
using Types = std::vector<GUIDialogButton::Type>;

// Key codes handed to the fixture's Key and KeyPress helpers.
constexpr int kEscape = 256;
constexpr int kEnter = 257;
constexpr int kKeypadEnter = 335;

class GUIDialogTest : public quorbel::test::GUIDialogFixture
{
protected:
    void SetUp() override
    {
        GUIDialogFixture::SetUp();
        dialog = new z::GUIDialog();
        // The collector subscribes to the dialog's buttonEvent, so it is made after the dialog
        // exists and is reset in TearDown ahead of the dialog's release.
        collector = std::make_unique<quorbel::test::Collector<GUIDialogButton::Type>>(dialog->buttonEvent);
    }
    void TearDown() override { collector.reset(); }

    Poco::AutoPtr<z::GUIDialog> dialog;
    std::unique_ptr<quorbel::test::Collector<GUIDialogButton::Type>> collector;
};

TEST_F(GUIDialogTest, BuildsHeaderContentAndButtonBarThatFitsItsHeight)
{
    Centre(dialog->content);
    EXPECT_EQ(dialog->frame.w, 400.0f);
    EXPECT_EQ(dialog->frame.h, 210.0f); // header 30, 20, content 100, 20, bar 25 + 15
    EXPECT_TRUE(dialog->GetFlag(z::GUIViewFlag::OUTLINE));
    EXPECT_TRUE(dialog->dropShadow);
    EXPECT_EQ(dialog->header->frame, z::Rectangle<float>(0, 0, 400, 30));
    EXPECT_TRUE(dialog->header->GetFlag(z::GUIViewFlag::GLOSS));
    EXPECT_EQ(dialog->title->GetText(), "Title");
    EXPECT_EQ(dialog->title->name, "title");
    EXPECT_EQ(dialog->title->GetFontSize(), 13);
    EXPECT_FALSE(dialog->icon->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ(dialog->FindView("content"), dialog->content);
    // The content sits below the 30-unit header plus 20 of padding, so y = 50, and it is inset 20
    // on each side, so its width is 400 − 2 × 20 = 360.
    EXPECT_EQ(dialog->content->frame, z::Rectangle<float>(20, 50, 360, 100));
    EXPECT_EQ(dialog->FindView("buttons"), dialog->buttons);
    // The bar starts 20 below the content's bottom edge: 50 + 100 + 20 = 170.
    EXPECT_EQ(dialog->buttons->frame, z::Rectangle<float>(0, 170, 400, 25));

    // Each entry pairs a button member with its view name, caption and expected x. With a width of
    // 65 and a gap of 10, OK sits at 400 − 20 − 65 = 315, Other at 315 − 75 = 240 and Cancel at
    // 240 − 75 = 165.
    struct Expected
    {
        z::GUIButton* button;
        const char* name;
        const char* caption;
        float x;
    };
    // End alignment: OK rightmost at the bar's right padding.
    for (const Expected& e :
         {Expected{dialog->cancelButton, "cancel", "Cancel", 165}, Expected{dialog->otherButton, "other", "Other", 240},
          Expected{dialog->okButton, "ok", "OK", 315}})
    {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(dialog->buttons->FindView(e.name), e.button);
        EXPECT_EQ(e.button->label->GetText(), e.caption);
        EXPECT_EQ(e.button->frame, z::Rectangle<float>(e.x, 0, 65, 25));
        EXPECT_TRUE(e.button->GetFlag(z::GUIViewFlag::ROUNDED));
    }
    // Dialogs are built in code, never by name.
    EXPECT_EQ(z::FactoryBase<z::GUIView>::FindName(std::type_index(typeid(z::GUIDialog))), "");
}

TEST_F(GUIDialogTest, EachButtonFiresItsTypeOnceOnTheReleaseAndCloses)
{
    struct Case
    {
        const char* button;
        GUIDialogButton::Type type;
    };
    for (const Case& c : {Case{"ok", GUIDialogButton::OK}, Case{"other", GUIDialogButton::OTHER},
                          Case{"cancel", GUIDialogButton::CANCEL}})
    {
        SCOPED_TRACE(c.button);
        // The same dialog and collector serve all three buttons, so the items are cleared on each
        // pass, and Show reopens the dialog that the previous release closed.
        collector->items.clear();
        dialog->Show();
        ASSERT_EQ(gui->GetModal(), dialog.get());
        const glm::vec2 at = Centre(dialog->buttons->FindView(c.button));
        // Press and release are sent separately so the test can check between them that nothing
        // has fired and the dialog is still modal.
        Pointer(PointerState::DOWN, at);
        EXPECT_TRUE(collector->items.empty()) << "the press half fires nothing";
        EXPECT_EQ(gui->GetModal(), dialog.get());
        Pointer(PointerState::UP, at);
        EXPECT_EQ(collector->items, Types{c.type});
        EXPECT_EQ(gui->GetModal(), nullptr);
    }
}

TEST_F(GUIDialogTest, ReleaseOutsideTheButtonOutsideClicksAndEnterDoNothing)
{
    dialog->Show();
    const glm::vec2 ok = Centre(dialog->okButton);
    Pointer(PointerState::DOWN, ok);
    // The pointer moves 60 units below the button before the release, so the press and the release
    // do not both land on OK.
    Pointer(PointerState::MOVE, ok + glm::vec2(0, 60));
    Pointer(PointerState::UP, ok + glm::vec2(0, 60));
    // After the dialog moves to (50, 50), the point (10, 10) lies outside its frame.
    dialog->SetPosition(50, 50);
    Click({10, 10}); // outside the dialog
    // Neither Enter code maps to any button, so the dialog stays modal and nothing is collected.
    KeyPress(kEnter);
    KeyPress(kKeypadEnter);
    EXPECT_TRUE(collector->items.empty());
    EXPECT_EQ(gui->GetModal(), dialog.get());
}

TEST_F(GUIDialogTest, EscapeGivesCancelOnceOnItsPressAndClosesEvenWithAnIdleHandler)
{
    // A second dialog queued behind the first shows whether the Escape release leaks into
    // whichever dialog becomes modal next.
    Poco::AutoPtr<z::GUIDialog> next(new z::GUIDialog());
    quorbel::test::Collector<GUIDialogButton::Type> nextCollector(next->buttonEvent);
    dialog->Show();
    next->Show();
    // This call delivers the Escape press. CANCEL is recorded once and the dialog closes,
    // promoting next to modal before the release arrives.
    Key(kEscape, 2);
    EXPECT_EQ(collector->items, Types{GUIDialogButton::CANCEL});
    EXPECT_EQ(gui->GetModal(), next.get());
    Key(kEscape, 0); // the release leaves the dialog that came next
    EXPECT_EQ(gui->GetModal(), next.get());
    EXPECT_TRUE(nextCollector.items.empty());
}

TEST_F(GUIDialogTest, AHandlerThatClosesItsDialogLeavesTheNextQueuedOneShown)
{
    // The owner closes the dialog from its handler, as owners that chain dialogs do.
    struct Closer
    {
        z::GUIDialog* dialog;
        // Close runs here inside the dialog's own buttonEvent dispatch. The test expects this
        // close, together with the dialog's own close after the handler, to remove only this
        // dialog and leave next modal.
        bool On(const void*, const GUIDialogButton::Type&)
        {
            dialog->Close();
            return false;
        }
    } closer{dialog.get()};
    // The handler lives on this test's stack, so it is removed again before the test returns.
    dialog->buttonEvent.AddHandler(z::EventHandler<Closer, GUIDialogButton::Type>(&closer, &Closer::On));
    Poco::AutoPtr<z::GUIDialog> next(new z::GUIDialog());

    for (const char* how : {"escape", "ok"})
    {
        SCOPED_TRACE(how);
        dialog->Show();
        next->Show();
        if (std::string(how) == "escape")
            KeyPress(kEscape);
        else
            Click(Centre(dialog->okButton));
        EXPECT_EQ(gui->GetModal(), next.get());
        // Closing next on each pass empties the queue before the dialog is shown again.
        next->Close();
        EXPECT_EQ(gui->GetModal(), nullptr);
    }
    // The fixture's collector still sees both values, one per pass, alongside the closing handler.
    EXPECT_EQ(collector->items, (Types{GUIDialogButton::CANCEL, GUIDialogButton::OK}));
    dialog->buttonEvent.RemoveHandler(z::EventHandler<Closer, GUIDialogButton::Type>(&closer, &Closer::On));
}

TEST_F(GUIDialogTest, DisabledEventStillCloses)
{
    // With the event disabled, no handler receives a value, yet both the OK click and Escape still
    // close the dialog.
    dialog->buttonEvent.SetEnabled(false);
    dialog->Show();
    Click(Centre(dialog->okButton));
    EXPECT_EQ(gui->GetModal(), nullptr);
    dialog->Show();
    KeyPress(kEscape);
    EXPECT_EQ(gui->GetModal(), nullptr);
    EXPECT_TRUE(collector->items.empty());
}

TEST_F(GUIDialogTest, CloseActsOnlyWhileTheDialogIsTheCurrentModal)
{
    Poco::AutoPtr<z::GUIDialog> first(new z::GUIDialog());
    // A Close before any Show must not disturb the Show calls that follow.
    dialog->Close(); // not shown at all
    first->Show();
    dialog->Show();
    EXPECT_FALSE(dialog->IsCurrentModal());
    dialog->Close(); // still queued: the first stays and the queue keeps it
    EXPECT_EQ(gui->GetModal(), first.get());
    // A queue size of 1 counts only the waiting dialog, so the current modal, first, is not part
    // of the queue.
    EXPECT_EQ(gui->GetModalQueueSize(), 1u);
    first->Close();
    EXPECT_TRUE(dialog->IsCurrentModal());
    dialog->Close();
    EXPECT_EQ(gui->GetModal(), nullptr);
    // Closed dialogs show again with their tree and handlers.
    dialog->Show();
    // A Cancel click after a full close and a fresh Show shows the button handlers are still
    // attached.
    Click(Centre(dialog->cancelButton));
    EXPECT_EQ(collector->items, Types{GUIDialogButton::CANCEL});
}

TEST_F(GUIDialogTest, WithoutACurrentDisplayShowAndCloseDoNothing)
{
    // With no current display, Show and Close have no gui to act on, and the fixture's gui reports
    // no modal.
    z::Display::SetCurrent(nullptr);
    dialog->Show();
    dialog->Close();
    EXPECT_EQ(gui->GetModal(), nullptr);
    EXPECT_FALSE(dialog->IsCurrentModal());
}

TEST_F(GUIDialogTest, IconContentAndButtonSetters)
{
    // Each icon type is stored as given, and only 0 hides the icon.
    for (const std::int32_t type : {20, 0, 8})
    {
        dialog->SetIcon(type);
        EXPECT_EQ(dialog->icon->type, type);
        EXPECT_EQ(dialog->icon->GetFlag(z::GUIViewFlag::VISIBLE), type != 0) << type;
    }
    dialog->SetTitle("Error");
    EXPECT_EQ(dialog->title->GetText(), "Error");

    Poco::AutoPtr<z::GUIView> first(new z::GUIView());
    Poco::AutoPtr<z::GUIView> second(new z::GUIView());
    dialog->SetContentView(first);
    // Replacing the content view detaches the previous one, so content holds exactly one child and
    // first is left without a parent.
    dialog->SetContentView(second);
    ASSERT_EQ(dialog->content->children.size(), 1u);
    EXPECT_EQ(dialog->content->children[0], second.get());
    EXPECT_EQ(first->parent, nullptr);

    // Hidden Cancel and Other leave OK alone at the right edge.
    dialog->cancelButton->SetVisible(false);
    dialog->otherButton->SetVisible(false);
    Centre(dialog->okButton);
    // OK keeps the same x, 400 − 20 − 65 = 315, that it has with all three buttons visible,
    // because it is the rightmost button in the end-aligned bar.
    EXPECT_EQ(dialog->okButton->frame.x, 315.0f);
}

// Outside the fixture: the drawing brings its own device and font resources.
TEST(GUIDialogDrawing, ShadowFollowsTheFlag)
{
    quorbel::test::GUIDrawing drawing;
    Poco::AutoPtr<z::GUIDialog> dialog(new z::GUIDialog());
    dialog->SetPosition(100, 100);
    // This point lies 1.5 units left of the frame's left edge, halfway down, outside the dialog's
    // own area.
    const glm::vec2 outside(dialog->frame.x - 1.5f, dialog->frame.y + dialog->frame.h * 0.5f);
    EXPECT_GT(drawing.Record([&] { dialog->DrawContent(*drawing.g); }).AlphaAt(outside), 0.0f);
    dialog->dropShadow = false;
    EXPECT_EQ(drawing.Record([&] { dialog->DrawContent(*drawing.g); }).AlphaAt(outside), 0.0f);
}

TEST_F(GUIDialogTest, AButtonThatOutlivesItsDialogNoLongerCallsIt)
{
    // The second argument makes the AutoPtr share ownership, so the button stays alive after the
    // dialog's last reference goes.
    Poco::AutoPtr<z::GUIButton> ok(dialog->okButton, true);
    collector.reset();
    dialog = nullptr;
    // The dialog's end removed its handler from the button, so this notification reaches nothing
    // and the handler count is zero.
    ok->pressedEvent.Notify(ok.get(), false);
    EXPECT_EQ(ok->pressedEvent.GetHandlerCount(), 0u);
}

}
