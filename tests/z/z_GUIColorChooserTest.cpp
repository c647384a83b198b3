/*
 * Tests the colour swatch, which opens a colour chooser dialog as a popup below itself and mirrors
 * that dialog's colour. ChooserJournal records the swatch's changed and closed notifications in
 * one ordered list. The tests show that the swatch forwards a change only when the colour really
 * differs, catches up on a change the dialog made silently before it reports the close, and takes
 * the dialog's events for itself. They also show that destroying the swatch while the dialog is
 * open closes the popup and detaches the dialog first. The fixture nests the swatch in a holder,
 * so root coordinates differ from frame coordinates.
 */
#include "z_GUIColorChooser.h"

#include "z_Factory.h"
#include "z_GUIColorChooserDialog.h"
#include "z_GUISlider.h"
#include "z_GUITextField.h"

#include "GUIWidgetRootTestSupport.h"
#include "GUIWidgetTestSupport.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <vector>

namespace
{

using z::ColorRGBA;

// Writes the swatch's notifications into one journal, in order.
class ChooserJournal
{
public:
    // The handlers are registered with this object's address, so the destructor removes exactly
    // those two. Copying is deleted because a copy would remove handlers it never added.
    explicit ChooserJournal(z::GUIColorChooser& swatch) : swatch(swatch)
    {
        swatch.changed.AddHandler(z::EventHandler<ChooserJournal, z::VoidEventArg>(this, &ChooserJournal::OnChanged));
        swatch.closed.AddHandler(z::EventHandler<ChooserJournal, z::VoidEventArg>(this, &ChooserJournal::OnClosed));
    }
    ~ChooserJournal()
    {
        swatch.changed.RemoveHandler(
            z::EventHandler<ChooserJournal, z::VoidEventArg>(this, &ChooserJournal::OnChanged));
        swatch.closed.RemoveHandler(z::EventHandler<ChooserJournal, z::VoidEventArg>(this, &ChooserJournal::OnClosed));
    }
    ChooserJournal(const ChooserJournal&) = delete;
    ChooserJournal& operator=(const ChooserJournal&) = delete;

    bool OnChanged(const void* sender, const z::VoidEventArg&)
    {
        // Both notifications must name the swatch itself as their sender, not the dialog.
        EXPECT_EQ(&swatch, sender);
        entries.push_back("changed");
        return false;
    }
    bool OnClosed(const void* sender, const z::VoidEventArg&)
    {
        EXPECT_EQ(&swatch, sender);
        entries.push_back("closed");
        return false;
    }

    std::vector<std::string> entries;

private:
    z::GUIColorChooser& swatch;
};

// A 30 x 20 swatch at (10, 20) inside a holder at (40, 30) on the root: root (50, 50) to (80, 70).
class GUIColorChooser : public quorbel::test::GUIWidgetRoot
{
protected:
    GUIColorChooser()
    {
        // Room for the dialog below the swatch.
        gui->SetSize(400, 400);
        // A transparent holder, so the swatch sits at root (50, 50) rather than at its own frame
        // origin.
        holder = new z::GUIView({40, 30, 200, 100}, {0, 0, 0, 0});
        gui->AddView(holder);
        holder->release();
        swatch = new z::GUIColorChooser();
        swatch->SetFrame({10, 20, 30, 20});
        holder->AddView(swatch);
        swatch->release();
    }

    z::GUIView* holder = nullptr;
    z::GUIColorChooser* swatch = nullptr;
};

TEST_F(GUIColorChooser, StartsRedWithItsDialogInStep)
{
    EXPECT_EQ(ColorRGBA(1, 0, 0, 1), swatch->backgroundColor);
    EXPECT_TRUE(swatch->GetFlag(z::GUIViewFlag::GLOSS));
    EXPECT_TRUE(swatch->GetFlag(z::GUIViewFlag::POINTER));
    // The dialog exists from construction, before any press, and already holds the swatch's red.
    ASSERT_NE(nullptr, swatch->dialog);
    EXPECT_EQ(ColorRGBA(1, 0, 0, 1), swatch->dialog->color);
    EXPECT_EQ("FF0000FF", swatch->dialog->hexField->GetText());
    EXPECT_EQ(180.0f, swatch->dialog->frame.w);
    EXPECT_EQ(225.0f, swatch->dialog->frame.h);
    EXPECT_EQ(0.0f, swatch->dialog->greenSlider->GetValue());

    ChooserJournal journal(*swatch);
    // SetColor on the swatch updates the swatch and its dialog together and notifies no one.
    swatch->SetColor({0, 0, 1, 0.5f});
    EXPECT_EQ(ColorRGBA(0, 0, 1, 0.5f), swatch->backgroundColor);
    EXPECT_EQ(ColorRGBA(0, 0, 1, 0.5f), swatch->dialog->color);
    EXPECT_TRUE(journal.entries.empty());

    Poco::AutoPtr<z::GUIView> made(z::FactoryBase<z::GUIView>::FindFactory("colorChooser")->Create());
    EXPECT_NE(nullptr, dynamic_cast<z::GUIColorChooser*>(made.get()));
}

TEST_F(GUIColorChooser, PressOpensTheDialogBelowAndClosingWithoutAChangeOnlyCloses)
{
    ChooserJournal journal(*swatch);
    // A press opens the dialog as the only popup. Its root top-left (50, 70) is the swatch's
    // bottom-left corner.
    Down(60, 55);
    ASSERT_EQ(1u, gui->GetPopups().size());
    EXPECT_EQ(swatch->dialog, gui->GetPopups()[0]);
    const glm::vec2 at = swatch->dialog->ConvertToRoot({swatch->dialog->frame.x, swatch->dialog->frame.y});
    EXPECT_EQ(glm::vec2(50, 70), at);
    Up(60, 55);
    // With no colour change, closing reports only "closed".
    gui->ClosePopup();
    EXPECT_EQ(std::vector<std::string>{"closed"}, journal.entries);
    EXPECT_EQ(ColorRGBA(1, 0, 0, 1), swatch->backgroundColor);
}

TEST_F(GUIColorChooser, FollowsTheDialogAndReportsChangesThenTheClose)
{
    ChooserJournal journal(*swatch);
    Click(60, 55);
    // A pick at dialog (5, 5) lands on the area's top edge, which is white.
    swatch->dialog->PickAt({5, 5}); // white
    EXPECT_EQ(ColorRGBA(1, 1, 1, 1), swatch->backgroundColor);
    // Picking the same colour again adds no second "changed" on the swatch.
    swatch->dialog->PickAt({5, 5}); // the same colour again: nothing
    gui->ClosePopup();
    EXPECT_EQ((std::vector<std::string>{"changed", "closed"}), journal.entries);

    // A colour the dialog took without notifying is caught up on the close.
    journal.entries.clear();
    Click(60, 55);
    // The dialog's SetColor fires nothing. The swatch still reports the change when the popup
    // closes, and before "closed".
    swatch->dialog->SetColor({0, 1, 0, 1});
    gui->ClosePopup();
    EXPECT_EQ((std::vector<std::string>{"changed", "closed"}), journal.entries);
    EXPECT_EQ(ColorRGBA(0, 1, 0, 1), swatch->backgroundColor);
}

// The swatch's handlers consume the dialog's events: owners listen to the swatch.
TEST_F(GUIColorChooser, LaterDialogHandlersAreNotCalled)
{
    // This collector is added after the swatch's own handler, and picks no longer reach it.
    quorbel::test::Collector<z::VoidEventArg> late(swatch->dialog->changed);
    swatch->dialog->PickAt({5, 5});
    EXPECT_TRUE(late.items.empty());
}

TEST_F(GUIColorChooser, DestroyedWhileItsDialogIsOpenClosesThePopupFirst)
{
    // Opened above another popup, the dialog's owner is not kept alive by the root.
    auto* menu = new z::GUIView({0, 0, 40, 40}, {0, 0, 1, 1});
    // The menu becomes the first popup, so the dialog opened next sits on top of it as the second.
    gui->ShowPopup(menu, nullptr, {0, 0, 0, 0}, 2, false);
    menu->release();
    // Holds the dialog with its own reference, so it can still be inspected after the swatch is
    // gone.
    Poco::AutoPtr<z::GUIColorChooserDialog> dialog(swatch->dialog, true);
    swatch->OnPointerDown(0, 60, 55, 0);
    ASSERT_EQ(2u, gui->GetPopups().size());

    quorbel::test::Collector<z::VoidEventArg> dialogClosed(dialog->closed);
    holder->RemoveView(swatch); // the last reference to the swatch
    // Destroying the swatch closes only its dialog's popup, detaches the dialog and fires closed
    // once. The one handler left is the test's own collector, so the swatch has removed all of its
    // handlers.
    EXPECT_EQ(1u, gui->GetPopups().size());
    EXPECT_EQ(nullptr, dialog->parent);
    EXPECT_EQ(1u, dialogClosed.items.size());
    EXPECT_EQ(1u, dialog->changed.GetHandlerCount() + dialog->closed.GetHandlerCount());
    dialog->PickAt({5, 5}); // reaches no swatch
}

TEST_F(GUIColorChooser, OpaqueColourDrawsNoContentAndARoundedOutlineGrows)
{
    // An opaque swatch draws no content of its own.
    EXPECT_TRUE(drawing.Record([&] { swatch->DrawContent(*drawing.g); }).indices.empty());
    swatch->SetFlag(z::GUIViewFlag::ROUNDED, true);
    swatch->SetFlag(z::GUIViewFlag::OUTLINE, true);
    const quorbel::test::DrawnTriangles outline = drawing.Record([&] { swatch->DrawContent(*drawing.g); });
    // Points are in the holder's coordinates, where the swatch spans x 10..40. The outline reaches
    // 9.8, just outside the left edge, and leaves the interior at x 25 empty.
    EXPECT_GT(outline.AlphaAt({9.8f, 30}), 0.0f) << "outside the frame";
    EXPECT_EQ(0.0f, outline.AlphaAt({25, 30}));
}

}
