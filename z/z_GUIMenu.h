#pragma once
#include "z_GUIScrollPanel.h"

#include <Poco/Dynamic/Var.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace z
{

class GUILabel;
class GUIStandardIcon;

// A pop-up menu: rows of items (text, shortcut text, check mark, submenu arrow) and separators
// in a scroll panel, shown through the GUI root's popup stack. A release on an enabled item
// fires itemChosenEvent and closes every popup; handlers ask GetHighlightedItem which item it
// was. The item rows belong to the menu's view tree; submenus are not owned, so whoever builds a
// menu keeps its submenus alive at least as long as the menu. Main thread only.
class GUIMenu : public GUIScrollPanel
{
public:
    // One row. The row view is held by the items view; the other pointers are its children
    // (null for separators).
    struct Item
    {
        bool enabled = true;
        bool hasSubmenu = false;
        bool separator = false;
        GUIView* row = nullptr;
        GUIStandardIcon* mark = nullptr;
        GUILabel* label = nullptr;
        GUILabel* shortcut = nullptr;
        GUIStandardIcon* arrow = nullptr;
        GUIMenu* submenu = nullptr;
    };
    using UserData = std::unordered_map<std::string, Poco::Dynamic::Var>;

    // Empty, 150 wide, height fitted to the rows; colours from the theme's "menu." keys.
    GUIMenu();
    ~GUIMenu() override;

    // ---- View operations ----

    // Pointers over an open menu reach it without capture and close the popups above it.
    bool IsPopupRoot() override;
    // Down and move highlight the item under the pointer and open its submenu.
    void OnPointerDown(int id, float x, float y, int button) override;
    void OnPointerMove(int id, float x, float y, int button) override;
    // Chooses the highlighted item (or opens its submenu).
    void OnPointerUp(int id, float x, float y, int button) override;
    // Clears the highlight.
    void OnPointerCancel(int id, float x, float y, int button) override;

    // ---- Items (indices at or past the item count are ignored; getters then answer empty) ----

    void AddItem(const std::string& text, GUIMenu* submenu, const std::string& name);
    void AddItemWithShortcut(const std::string& text, const std::string& shortcut, const std::string& name);
    void AddSeparator(const std::string& name);
    // Any view laid out with the rows; never highlighted, counted by no index. Takes a reference.
    void AddItemView(GUIView* view);
    void RemoveItem(std::size_t index);
    void RemoveAllItems();
    std::size_t GetItemCount() const { return items.size(); }
    const std::vector<Item>& GetItems() const { return items; }
    GUIView* GetItemsView() const { return itemsView; }

    // The first item with that row name (separators included), or -1.
    int IndexOfItem(const std::string& name) const;
    // The first non-separator item with exactly that text, or -1.
    int IndexOfItemText(const std::string& text) const;
    bool HasItemText(const std::string& text) const;
    std::string GetItemText(std::size_t index) const;
    void SetItemText(std::size_t index, const std::string& text);
    std::string GetItemName(std::size_t index) const;
    void SetItemName(std::size_t index, const std::string& name);
    std::string GetItemShortcut(std::size_t index) const;
    void SetItemShortcut(std::size_t index, const std::string& text);
    // The row's property map, where callers keep their own data per item; null out of range.
    UserData* GetItemUserData(std::size_t index);
    GUIMenu* GetItemSubmenu(std::size_t index) const;

    void SetItemEnabled(const std::string& name, bool enabled);
    void SetItemEnabled(std::size_t index, bool enabled);
    bool IsItemEnabled(std::size_t index) const;
    void SetItemVisible(const std::string& name, bool visible);
    void SetItemVisible(std::size_t index, bool visible);
    bool IsItemVisible(std::size_t index) const;
    // The mark shows iconType (a GUIStandardIcon type) while checked, nothing otherwise.
    void SetItemChecked(std::size_t index, bool checked, std::int32_t iconType);
    bool IsItemChecked(std::size_t index) const;

    // ---- Highlight ----

    // -1 for none. After a choice it still names the chosen item until the next opening.
    int GetHighlightedItem() const { return highlightedItem; }
    // Any negative index clears; an index at or past the count does nothing. Opens no submenu
    // and does not check whether the item can be chosen (for keyboard-driven lists).
    void SetHighlightedItem(int index);
    // The item a pointer at y (the menu's own coordinates) would highlight, or -1.
    int ItemIndexAt(float y) const;

    // ---- Size, font and colours ----

    // Fixed height with a vertical bar (true) or height fitted to the rows (false); lays out.
    void SetScrollable(bool value);
    bool IsScrollable() const { return scrollable; }
    void SetFont(int fontId);
    int GetFont() const { return font; }
    // Shortcut texts are 2 smaller; rows scale with the size against the default font size.
    // A size below 1 is refused.
    void SetFontSize(int size);
    int GetFontSize() const { return fontSize; }
    // A height that is negative or not finite is refused.
    void SetRowHeight(float height);
    float GetRowHeight() const { return rowHeight; }
    float GetSeparatorHeight() const { return separatorHeight; }
    void SetItemTextColor(const ColorRGBA& color);
    void SetDisabledItemTextColor(const ColorRGBA& color);
    void SetSeparatorColor(const ColorRGBA& color);
    const ColorRGBA& GetItemBackgroundOnColor() const { return itemBackgroundOnColor; }
    const ColorRGBA& GetItemTextOnColor() const { return itemTextOnColor; }
    const ColorRGBA& GetItemTextColor() const { return itemTextOffColor; }
    const ColorRGBA& GetDisabledItemTextColor() const { return itemTextDisabledColor; }
    const ColorRGBA& GetSeparatorColor() const { return separatorColor; }

    // Sender: the menu. Handlers run before the popups close.
    Event<VoidEventArg> itemChosenEvent;

private:
    Item* Find(std::size_t index);
    const Item* Find(std::size_t index) const;
    void ClearHighlight();
    void Highlight(int index);
    void ScrollRowIntoView(const Item& item);
    void OpenSubmenu(const Item& item);
    void HighlightAt(float x, float y);

    GUIView* itemsView = nullptr;
    bool scrollable = false;
    int highlightedItem = -1;
    float rowHeight = 25.0f;
    float separatorHeight = 1.0f;
    int font;
    int fontSize;
    std::vector<Item> items;
    ColorRGBA itemBackgroundOnColor;
    ColorRGBA itemTextOnColor;
    ColorRGBA itemTextOffColor;
    ColorRGBA itemTextDisabledColor;
    ColorRGBA separatorColor;
};

}
