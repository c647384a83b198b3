/*
 * Creates and drives the completion popup of a text area. CreateCompletionMenu builds it once, as
 * a child view stored in completionMenu, and its item-chosen event feeds back into
 * ChooseCompletion. Every other method here dereferences completionMenu without a check, so they
 * need that call first; only CompletionShown tolerates a null menu. FillCompletionMenu replaces
 * the items, shows the menu and highlights the first word.
 */
#include "z_GUITextArea.h"

#include "z_EventHandler.h"
#include "z_GUIMenu.h"

#include <algorithm>

namespace z
{

// The completion menu is a child of the area that never takes the focus, so keys keep coming
// to the area while it is shown.
void GUITextArea::CreateCompletionMenu()
{
    auto* menu = new GUIMenu();
    menu->name = "completionMenu";
    menu->SetFlag(GUIViewFlag::FOCUSABLE, false);
    menu->SetSize(200.0f, 100.0f);
    menu->SetVisible(false);
    menu->SetFont(fontId);
    menu->itemChosenEvent.AddHandler(EventHandler<GUITextArea, VoidEventArg>(this, &GUITextArea::OnCompletionChosen));
    completionMenu = menu;
    AddView(menu);
    // The creating reference is released once the menu has been handed to the view tree as a
    // child.
    menu->release();
}

bool GUITextArea::CompletionShown() const
{
    return completionMenu && completionMenu->GetFlag(GUIViewFlag::VISIBLE);
}

void GUITextArea::MoveCompletionHighlight(int delta)
{
    // Clamped below at 0 so moving up from the first item stays on the first item.
    const int index = std::max(completionMenu->GetHighlightedItem() + delta, 0);
    completionMenu->SetHighlightedItem(index);
}

void GUITextArea::SetCompletionFont(int font)
{
    completionMenu->SetFont(font);
}

void GUITextArea::SetCompletionFontSize(int points)
{
    completionMenu->SetFontSize(points);
    // Width follows the font size from a base of 200 at 14 points: 21 points gives 21 / 14 × 200 =
    // 300, times scale.
    completionMenu->SetWidth(static_cast<float>(points) / 14.0f * 200.0f * scale);
}

void GUITextArea::FillCompletionMenu(const std::vector<std::string>& words)
{
    completionMenu->RemoveAllItems();
    completionMenu->SetVisible(true);
    for (const std::string& word : words)
        completionMenu->AddItemWithShortcut(word, "", "");
    completionMenu->SetHighlightedItem(0);
    // Up to four words the menu keeps its current height unscrolled; from five on it scrolls at a
    // height of 100 per 12 points, so 18 points gives 150 × scale.
    if (words.size() < 5)
        completionMenu->SetScrollable(false);
    else
    {
        completionMenu->SetScrollable(true);
        completionMenu->SetHeight(static_cast<float>(completionMenu->GetFontSize()) / 12.0f * 100.0f * scale);
    }
}

}
