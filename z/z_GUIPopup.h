#pragma once
#include "z_GUIView.h"

#include <cstdint>
#include <string>

namespace z
{

class GUILabel;
class GUIMenu;
class GUIStandardIcon;

// A drop-down selector: shows the chosen entry's text (child "label") beside a downward arrow
// (child "arrow"); a press opens a menu of the entries directly below it with the chosen entry
// checked, and picking another entry changes the selection and fires selectionChangedEvent.
// The selector owns its menu, which is in the view tree only while open; destroying the
// selector closes that menu first. Main thread only.
class GUIPopup : public GUIView
{
public:
    GUIPopup();
    ~GUIPopup() override;

    // ---- View operations ----

    // Opens the menu below the selector, as wide as it; an empty selector does not open.
    void OnPointerDown(int id, float x, float y, int button) override;
    // Gives the menu the selector's width.
    void OnLayout() override;
    // The closed menu is outside the view tree, so it is scaled here too.
    void SetScale(float newScale) override;

    // ---- Entries and selection (setters fire no event) ----

    void AddItem(const std::string& text);
    // Clears the selection and the shown text.
    void RemoveAllItems();
    std::size_t GetItemCount() const;
    // -1 for none.
    int GetSelectedIndex() const { return selectedIndex; }
    // Empty when nothing is selected.
    std::string GetSelectedText() const;
    // An index outside the entries clears the selection.
    void SetSelectedIndex(int index);
    // The first entry with exactly that text; no match leaves the selection as it was.
    void SetSelectedText(const std::string& text);

    // ---- Look ----

    // The GUIStandardIcon type that marks the selected entry in the menu (8, the check mark,
    // at first).
    void SetCheckIcon(std::int32_t iconType);
    std::int32_t GetCheckIcon() const { return checkIconType; }
    // The text's and the arrow's colour.
    void SetTextColor(const ColorRGBA& color);
    const ColorRGBA& GetTextColor() const;
    // The shown text's and the menu's font size.
    void SetFontSize(int size);

    GUILabel* GetLabel() const { return label; }
    GUIStandardIcon* GetArrow() const { return arrow; }
    GUIMenu* GetMenu() const { return menu; }

    // The handler of the menu's chosen-item event.
    bool OnMenuItemChosen(const void* sender, const VoidEventArg& arg);

    // Sender: the selector; fired once the new entry shows, only when the user picks an entry
    // other than the selected one.
    Event<VoidEventArg> selectionChangedEvent;
    // Sender: the selector; fired when the user picks the entry already selected, which changes
    // nothing here but lets an owner rewrite a stored value that merely reads as that entry.
    Event<VoidEventArg> reselectedEvent;

private:
    void Select(int index);

    int selectedIndex = -1;
    GUILabel* label = nullptr;
    GUIStandardIcon* arrow = nullptr;
    std::int32_t checkIconType = 8;
    // Owned reference.
    GUIMenu* menu = nullptr;
};

}
