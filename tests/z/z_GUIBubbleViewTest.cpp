/*
 * Tests the bubble view, a row of labelled bubbles that can be selected, dragged into a new order,
 * and deleted through a context menu or keys. The fixture builds a three-bubble view under a GUI
 * root harness and drives it with clicks, pointer sequences and key events given in root
 * coordinates. A journal subscribes to the selection, delete and move events and lets each test
 * take the lines in the order they fired, so tests check both state and the order of
 * notifications. Popups are checked through the root's list, including when the view sits inside a
 * modal or is destroyed while its menu is open.
 */
#include "z_GUIBubbleView.h"

#include "z_Factory.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUITheme.h"

#include "GUIWidgetRootTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using z::GUIViewFlag;
using Texts = std::vector<std::string>;

// Writes the view's three events into one journal, in order.
class BubbleJournal
{
public:
    // Subscribes all three handlers; the destructor removes equal handlers, so the journal must be
    // destroyed before the view it listens to.
    explicit BubbleJournal(z::GUIBubbleView& view) : view(view)
    {
        view.selectionEvent.AddHandler(
            z::EventHandler<BubbleJournal, z::VoidEventArg>(this, &BubbleJournal::OnSelection));
        view.deleteEvent.AddHandler(z::EventHandler<BubbleJournal, int>(this, &BubbleJournal::OnDelete));
        view.movedEvent.AddHandler(z::EventHandler<BubbleJournal, std::pair<int, int>>(this, &BubbleJournal::OnMoved));
    }
    ~BubbleJournal()
    {
        view.selectionEvent.RemoveHandler(
            z::EventHandler<BubbleJournal, z::VoidEventArg>(this, &BubbleJournal::OnSelection));
        view.deleteEvent.RemoveHandler(z::EventHandler<BubbleJournal, int>(this, &BubbleJournal::OnDelete));
        view.movedEvent.RemoveHandler(
            z::EventHandler<BubbleJournal, std::pair<int, int>>(this, &BubbleJournal::OnMoved));
    }
    // Copying is deleted because the handlers are bound to this object's address.
    BubbleJournal(const BubbleJournal&) = delete;
    BubbleJournal& operator=(const BubbleJournal&) = delete;

    // Reads selectedIndex when the event fires, so the line shows the index after the change.
    bool OnSelection(const void*, const z::VoidEventArg&)
    {
        lines.push_back("selected " + std::to_string(view.selectedIndex));
        return false;
    }
    bool OnDelete(const void*, const int& index)
    {
        lines.push_back("delete " + std::to_string(index));
        return false;
    }
    bool OnMoved(const void*, const std::pair<int, int>& move)
    {
        lines.push_back("moved " + std::to_string(move.first) + " " + std::to_string(move.second));
        return false;
    }
    // Swapping hands back the lines written so far and leaves the journal empty for the next
    // check.
    Texts Take()
    {
        Texts taken;
        taken.swap(lines);
        return taken;
    }

    z::GUIBubbleView& view;
    Texts lines;
};

}

// A 300-wide bubble view at (20, 10) under the root with bubbles "A", "B", "C", each given a
// width of 40 as its first draw would: after layout they sit at x 3, 47 and 91 of the view.
class GUIBubbleView : public ::testing::Test
{
protected:
    GUIBubbleView()
    {
        root.gui->SetSize(600, 400);
        view = root.Add(new z::GUIBubbleView());
        view->SetFrame({20, 10, 300, 50});
        view->SetBubbles({"A", "B", "C"});
        // Widths are set by hand because a bubble is measured only when drawn; the layout then
        // places the bubbles 4 apart after the 3 of padding: 3, 3 + 40 + 4 = 47, and 47 + 40 + 4 =
        // 91.
        for (z::GUIView* bubble : view->children)
            bubble->SetWidth(40);
        root.gui->UpdateLayout();
    }

    // A point inside bubble i, in root coordinates, at the given fraction of its width.
    glm::vec2 At(int i, float fraction = 0.5f) const
    {
        // The bubble's frame is in the view's space, and the point is converted with the bubble's
        // ConvertToRoot; y + 10 is mid-height of a 20-high bubble.
        const z::GUIView* bubble = view->children[std::size_t(i)];
        return bubble->ConvertToRoot({bubble->frame.x + fraction * bubble->frame.w, bubble->frame.y + 10});
    }
    void Click(glm::vec2 p, int button = 0) { root.Click(p.x, p.y, button); }

    quorbel::test::GUIRootHarness root;
    Poco::AutoPtr<z::GUIBubbleView> view;
};

TEST_F(GUIBubbleView, BuildsBubblesTheLayoutAndTheContextMenu)
{
    EXPECT_EQ(z::GUITheme::GetInstance()->GetColor("textArea.background"), view->backgroundColor);
    EXPECT_TRUE(view->GetFlag(GUIViewFlag::POINTER));
    EXPECT_EQ((z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIT, 1, 1}), view->sizeMode);
    ASSERT_NE(nullptr, dynamic_cast<z::GUILayoutRows*>(view->layout));
    EXPECT_EQ((z::GUIMargins{3, 3, 3, 3}), view->layout->padding);

    auto* bubble = static_cast<z::GUILabel*>(view->children[1]);
    EXPECT_EQ("B", bubble->GetText());
    EXPECT_TRUE(bubble->fitWidth);
    EXPECT_EQ((z::GUIMargins{0, 0, 7, 7}), bubble->insets);
    EXPECT_EQ(20.0f, bubble->frame.h);
    EXPECT_EQ(z::ColorRGBA(75, 75, 75, 1), bubble->backgroundColor);
    EXPECT_EQ(z::ColorRGBA(75, 75, 75, 1), bubble->properties.at("bg").extract<z::ColorRGBA>());
    EXPECT_EQ(z::ColorRGBA(0, 0, 0, 1), bubble->foregroundColor);
    EXPECT_TRUE(bubble->GetFlag(GUIViewFlag::ROUNDED));
    EXPECT_TRUE(bubble->GetFlag(GUIViewFlag::GLOSS));
    // The second bubble sits at x 47, at y 3 below the padding, 40 wide and 20 high.
    EXPECT_EQ((z::Rectangle<float>(47, 3, 40, 20)), bubble->frame);
    view->AddBubble("D");
    EXPECT_EQ(5.0f, view->children[3]->frame.w); // until its first draw measures it

    z::GUIMenu* menu = view->GetContextMenu();
    EXPECT_EQ(125.0f, menu->frame.w);
    ASSERT_EQ(3u, menu->GetItemCount());
    EXPECT_EQ("Delete...", menu->GetItemText(0));
    EXPECT_FALSE(menu->IsItemEnabled(0));
    EXPECT_TRUE(menu->GetItems()[1].separator);
    EXPECT_EQ("OK", menu->GetItemText(2));

    // The view can also be built by name through the factory registry.
    z::FactoryBase<z::GUIView>* factory = z::FactoryBase<z::GUIView>::FindFactory("bubbleView");
    ASSERT_NE(nullptr, factory);
    Poco::AutoPtr<z::GUIView> made(factory->Create());
    EXPECT_NE(nullptr, dynamic_cast<z::GUIBubbleView*>(made.get()));
}

TEST_F(GUIBubbleView, PressesSelectAndFireOnlyOnAChange)
{
    BubbleJournal journal(*view);
    // Selecting repaints the bubble in the selection colour.
    Click(At(1));
    EXPECT_EQ(1, view->selectedIndex);
    EXPECT_EQ(z::ColorRGBA(1, 1, 0, 1), view->children[1]->backgroundColor);
    // Clicking the bubble that is already selected fires nothing new.
    Click(At(1));
    // x 45 in the view lies in the gap between the first bubble, which ends at 43, and the second,
    // which starts at 47.
    const glm::vec2 gap = view->ConvertToRoot({view->frame.x + 45, view->frame.y + 10});
    Click(gap);
    EXPECT_EQ(-1, view->selectedIndex);
    EXPECT_EQ(z::ColorRGBA(75, 75, 75, 1), view->children[1]->backgroundColor);
    // A second click in the gap, with nothing selected, fires nothing, so the journal holds
    // exactly one line per change.
    Click(gap);
    EXPECT_EQ((Texts{"selected 1", "selected -1"}), journal.Take());
}

TEST_F(GUIBubbleView, DraggingReordersAndReportsTheMoveThenTheSelection)
{
    // Presses start a drag only with this flag set.
    view->dragReordering = true;
    BubbleJournal journal(*view);
    // Press and release without a move: no move reported.
    Click(At(0));
    EXPECT_EQ((Texts{"selected 0"}), journal.Take());
    EXPECT_FALSE(view->IsDragging());

    const glm::vec2 start = At(0);
    // A press on a bubble starts the drag and disables the dragged bubble until the drag ends.
    root.Down(start.x, start.y);
    EXPECT_TRUE(view->IsDragging());
    EXPECT_FALSE(view->children[0]->GetFlag(GUIViewFlag::ENABLED));
    // Three quarters across C is in its right half, so A is placed after C, and the selection
    // follows A to index 2 during the move itself.
    const glm::vec2 target = At(2, 0.75f);
    root.Move(target.x, target.y);
    EXPECT_EQ((Texts{"B", "C", "A"}), view->GetBubbles());
    EXPECT_EQ(2, view->selectedIndex);
    // On release the move is reported with the old and new index, before the selection.
    root.Up(target.x, target.y);
    EXPECT_EQ((Texts{"moved 0 2", "selected 2"}), journal.Take());
    EXPECT_TRUE(view->children[2]->GetFlag(GUIViewFlag::ENABLED));
    EXPECT_EQ(z::ColorRGBA(1, 1, 0, 1), view->children[2]->backgroundColor);

    // Onto the left half of a bubble: before it. A cancel reports nothing and leaves it there.
    root.gui->UpdateLayout();
    const glm::vec2 a = At(2);
    root.Down(a.x, a.y);
    const glm::vec2 left = At(0, 0.25f);
    // A quarter across B is in its left half, so A goes before it and the order is back to A, B,
    // C.
    root.Move(left.x, left.y);
    EXPECT_EQ((Texts{"A", "B", "C"}), view->GetBubbles());
    // Cancelling ends the drag and enables the bubble again, now at index 0, without firing a move
    // or a selection, even though A's index changed.
    root.gui->CancelAllPointers();
    EXPECT_FALSE(view->IsDragging());
    EXPECT_TRUE(view->children[0]->GetFlag(GUIViewFlag::ENABLED));
    EXPECT_EQ((Texts{}), journal.Take());

    // A right-button press selects without dragging.
    root.Down(At(1).x, At(1).y, 2);
    EXPECT_FALSE(view->IsDragging());
    root.Up(At(1).x, At(1).y, 2);
}

TEST_F(GUIBubbleView, RightClickOpensTheMenuBelowTheBubbleAndOkAsksToDelete)
{
    BubbleJournal journal(*view);
    // A right click on bubble 1 selects it and opens the menu as the root's only popup.
    Click(At(1), 2);
    const auto& popups = root.gui->GetPopups();
    ASSERT_EQ(1u, popups.size());
    z::GUIMenu* menu = view->GetContextMenu();
    EXPECT_EQ(menu, popups[0]);
    const z::GUIView* bubble = view->children[1];
    // The menu's top-left corner must match the bubble's bottom-left corner, both in root
    // coordinates.
    const glm::vec2 below = bubble->ConvertToRoot({bubble->frame.x, bubble->frame.y + bubble->frame.h});
    EXPECT_EQ(below.x, menu->frame.x);
    EXPECT_EQ(below.y, menu->frame.y);

    // OK is item 2; a click inside its row closes the popup and reports a delete for the selected
    // index.
    const z::GUIView* ok = menu->GetItems()[2].row;
    const glm::vec2 p = ok->ConvertToRoot({ok->frame.x + 20, ok->frame.y + 5});
    Click(p);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ((Texts{"selected 1", "delete 1"}), journal.Take());

    // Right click with nothing selected: no menu.
    const glm::vec2 gap = view->ConvertToRoot({view->frame.x + 45, view->frame.y + 10});
    // With no bubble selected after this click in the gap, no menu opens.
    Click(gap, 2);
    EXPECT_TRUE(popups.empty());
}

TEST_F(GUIBubbleView, DeleteAndBackspaceAskOnTheirReleaseOnly)
{
    BubbleJournal journal(*view);
    EXPECT_FALSE(view->OnKey({261, 0, 0, 0})); // nothing selected
    view->SelectBubble(2);
    // Only a key event whose second field is 0 asks to delete, and both key codes do; the same key
    // with 2 in that field, or another code, returns false and fires nothing.
    EXPECT_FALSE(view->OnKey({261, 2, 0, 0}));
    EXPECT_TRUE(view->OnKey({261, 0, 0, 0}));
    EXPECT_TRUE(view->OnKey({259, 0, 0, 0}));
    EXPECT_FALSE(view->OnKey({65, 0, 0, 0}));
    EXPECT_EQ((Texts{"delete 2", "delete 2"}), journal.Take());

    // Through the root once a press gave the view the focus.
    Click(At(0));
    root.Key(259, 2);
    root.Key(259, 0);
    EXPECT_EQ((Texts{"selected 0", "delete 0"}), journal.Take());
}

TEST_F(GUIBubbleView, SetBubblesKeepsColoursAndClearsASelectionPastTheEnd)
{
    BubbleJournal journal(*view);
    // Colours set by index carry over when SetBubbles replaces the texts.
    view->SetBubbleColor(0, z::ColorRGBA(0, 0, 1, 1));
    view->SetBubbleTextColor(0, z::ColorRGBA(1, 1, 1, 1));
    view->SetBubbles({"X", "Y"});
    EXPECT_EQ((Texts{"X", "Y"}), view->GetBubbles());
    EXPECT_EQ(z::ColorRGBA(0, 0, 1, 1), view->children[0]->backgroundColor);
    EXPECT_EQ(z::ColorRGBA(1, 1, 1, 1), view->children[0]->foregroundColor);

    view->SelectBubble(1);
    // Index 1 is past the end of a one-bubble list, so the selection is cleared.
    view->SetBubbles({"only"});
    EXPECT_EQ(-1, view->selectedIndex);
    EXPECT_FALSE(view->OnKey({261, 0, 0, 0}));
    view->SelectBubble(0); // nothing stale to put back
    EXPECT_EQ(0, view->selectedIndex);
    // An index past the end is ignored, and a negative one clears the selection; SelectBubble
    // fires no selection event, so the journal stays empty.
    view->SelectBubble(5);
    EXPECT_EQ(0, view->selectedIndex);
    view->SelectBubble(-3);
    EXPECT_EQ(-1, view->selectedIndex);
    EXPECT_EQ((Texts{}), journal.Take());

    // Removing every bubble also leaves nothing selected.
    view->RemoveAllBubbles();
    EXPECT_TRUE(view->children.empty());
    EXPECT_EQ(-1, view->selectedIndex);
}

TEST_F(GUIBubbleView, ColourOfTheSelectedBubbleShowsAtOnceAndStaysAfterward)
{
    view->SelectBubble(1);
    // A colour set on the selected bubble replaces the selection colour at once and stays after
    // the selection moves away.
    view->SetBubbleColor(1, z::ColorRGBA(0, 1, 0, 1));
    EXPECT_EQ(z::ColorRGBA(0, 1, 0, 1), view->children[1]->backgroundColor);
    view->SelectBubble(2);
    EXPECT_EQ(z::ColorRGBA(0, 1, 0, 1), view->children[1]->backgroundColor);

    // The height: the same value changes nothing, another reaches every bubble.
    quorbel::test::Collector<z::VoidEventArg> frames(view->children[0]->frameChangedEvent);
    view->SetBubbleHeight(20);
    EXPECT_TRUE(frames.items.empty());
    view->SetBubbleHeight(30);
    // The new height reaches every bubble, not only the first.
    for (const z::GUIView* bubble : view->children)
        EXPECT_EQ(30.0f, bubble->frame.h);
}

TEST_F(GUIBubbleView, MenuOpensOnTheCurrentDisplaysRootFromInsideAModal)
{
    // Moves the view into a dialog shown as a modal, where the view has no GUI; the right click
    // must still place its menu on the current display's root.
    root.gui->RemoveView(view.get());
    Poco::AutoPtr<z::GUIView> dialog(new z::GUIView());
    dialog->SetFrame({0, 0, 400, 200});
    dialog->AddView(view.get());
    root.gui->ShowModal(dialog.get(), false, true);
    root.gui->UpdateLayout();
    dialog->UpdateLayout();
    ASSERT_EQ(nullptr, view->GetGUI());
    Click(At(0), 2);
    ASSERT_EQ(1u, root.gui->GetPopups().size());
    EXPECT_EQ(view->GetContextMenu(), root.gui->GetPopups()[0]);
    // Closes the menu and the modal so the harness is left as the other tests expect.
    root.gui->CloseAllPopups();
    root.gui->CloseModal();
}

TEST_F(GUIBubbleView, DestroyedWithItsMenuOpenClosesItFirst)
{
    // Another popup first, so the root's popup owner is not the bubble view.
    Poco::AutoPtr<z::GUIView> other(new z::GUIView());
    // The other popup is shown first so that it is not the one the view opened.
    root.gui->ShowPopup(other.get(), root.gui, {0, 0, 10, 10}, 1, false);
    view->SelectBubble(0);
    // Straight to the view: through the root a press outside the open popup would close it.
    z::Display::SetCurrent(&root.display);
    // A button-2 release on bubble 0, sent straight to the view, opens the menu as a second popup.
    view->OnPointerUp(0, At(0).x, At(0).y, 2);
    ASSERT_EQ(2u, root.gui->GetPopups().size());
    // Passing true makes this pointer share the menu, so the menu outlives the view.
    Poco::AutoPtr<z::GUIMenu> menu(view->GetContextMenu(), true);
    root.gui->RemoveView(view.get());
    // Once the root and the fixture let go of the view, its destruction must take its menu out of
    // the popups, detach it and unsubscribe from its choice event, leaving the other popup open.
    view = nullptr;
    EXPECT_EQ((std::vector<z::GUIView*>{other.get()}), root.gui->GetPopups());
    EXPECT_EQ(nullptr, menu->parent);
    EXPECT_EQ(0u, menu->itemChosenEvent.GetHandlerCount());
    root.gui->CloseAllPopups();
}
