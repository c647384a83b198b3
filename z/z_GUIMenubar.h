#pragma once
#include "z_GUIView.h"

#include <cstddef>
#include <string>
#include <vector>

namespace z
{

class GUILabel;
class GUIMenu;

// A horizontal strip of menu titles: a press on a title opens its menu below it through the GUI
// root's popup stack, and pressing or dragging over another title while a menu is open switches
// to that title's menu. The title labels are children of the bar; the menus are not owned, so
// whoever adds a menu keeps it alive as long as the bar. The bar keeps no record of which menu
// is open: the root's popup stack does. Main thread only.
class GUIMenubar : public GUIView
{
public:
    struct Entry
    {
        GUILabel* title = nullptr;
        GUIMenu* menu = nullptr;
    };

    // Empty, 25 high, filling its parent's width; colours from the theme's "menubar." keys.
    GUIMenubar();
    ~GUIMenubar() override;

    // ---- View operations ----

    // Down and move open the menu of the title under the pointer (closing any other popup).
    void OnPointerDown(int id, float x, float y, int button) override;
    void OnPointerMove(int id, float x, float y, int button) override;

    // ---- Entries (only appended) ----

    // A title as wide as its text plus 20 on each side.
    void AddMenu(const std::string& title, GUIMenu* menu);
    // The first title whose extent (edges inclusive) holds x, in the bar's parent coordinates;
    // -1 when none.
    int TitleIndexAt(float x) const;
    const std::vector<Entry>& GetEntries() const { return entries; }
    std::size_t GetMenuCount() const { return entries.size(); }
    // Null out of range.
    GUIMenu* GetMenu(std::size_t index) const;
    GUILabel* GetTitle(std::size_t index) const;

private:
    void OpenAt(float x, float y);

    std::vector<Entry> entries;
};

}
