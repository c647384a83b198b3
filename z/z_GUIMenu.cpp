/*
 * Builds and drives pop-up menus. The constructor gives the scroll panel a vertical column view as
 * its document. Each added item becomes a row view holding a mark icon, a label, a shortcut label
 * and an arrow icon, mirrored by an Item record in items. The items vector keeps the same order as
 * the rows in the column, and ItemIndexAt relies on that to turn a y coordinate back into an
 * index. Pointer down and move go through HighlightAt, which recolours a row, scrolls it into view
 * and opens submenus on the current display's GUI. Pointer up fires itemChosenEvent and closes the
 * popups.
 */
#include "z_GUIMenu.h"

#include "z_Factory.h"
#include "z_GUI.h"
#include "z_GUIDefaultFont.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIScrollbar.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITheme.h"

#include <Poco/AutoPtr.h>

#include <cmath>

namespace z
{

namespace
{

// A factory keyed by the name "menu" and GUIMenu's type; each Create returns a new, empty menu.
class menuViewFactory : public FactoryBase<GUIView>
{
public:
    menuViewFactory() : FactoryBase<GUIView>("menu", typeid(GUIMenu)) {}

    GUIView* Create() override { return new GUIMenu(); }
};

// Fully transparent, so the row's hover or highlight colour shows through its children.
const ColorRGBA kClear(0.0f, 0.0f, 0.0f, 0.0f);

// Shortcut text is drawn at half the alpha of the item text: an alpha of 1.0 becomes 0.5. The
// colour is taken by value, so the caller's copy is unchanged.
ColorRGBA HalfAlpha(ColorRGBA color)
{
    color.a *= 0.5f;
    return color;
}

// Menus open and close popups on the display that routes the pointer: an open menu sits in the
// root's overlay, outside the root's own tree.
GUI* CurrentGUI()
{
    Display* display = Display::GetCurrent();
    return display != nullptr ? display->GetGUI() : nullptr;
}

}

static menuViewFactory menuFactory;

// Theme colours are read once here, so a later theme change reaches an existing menu only through
// the colour setters.
GUIMenu::GUIMenu() : font(GUIDefaultFont), fontSize(GUIDefaultFontSize)
{
    GUITheme* theme = GUITheme::GetInstance();
    itemBackgroundOnColor = theme->GetColor("menu.item.background.on");
    itemTextOnColor = theme->GetColor("menu.item.text.on");
    itemTextOffColor = theme->GetColor("menu.item.text.off");
    itemTextDisabledColor = theme->GetColor("menu.item.text.disabled");
    separatorColor = theme->GetColor("menu.item.separator");

    SetFlag(GUIViewFlag::POINTER, true);
    backgroundColor = theme->GetColor("menu.background");
    SetFlag(GUIViewFlag::OUTLINE, true);
    SetFlag(GUIViewFlag::ROUNDED, true);
    SetFlag(GUIViewFlag::GLOSS, true);
    outlineColor = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);

    SetScrollbarPolicy(kPolicyAutomatic, kPolicyNever);
    // Height fits the rows until SetScrollable switches it to a fixed height; the container fills
    // the width so the rows span the menu.
    SetSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FIT, 1.0f, 1.0f});
    GetContainer()->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIT, 1.0f, 1.0f});
    SetWidth(150.0f);

    itemsView = new GUIView();
    itemsView->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIT, 1.0f, 1.0f});
    auto* column = new GUILayoutVertical();
    column->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    itemsView->SetLayout(column);
    SetDocumentView(itemsView);
    // The creation reference is released once the column is handed to the panel, the same pattern
    // used for every view the menu builds.
    itemsView->release();
}

GUIMenu::~GUIMenu() = default;

// ---- Lookup ----

GUIMenu::Item* GUIMenu::Find(std::size_t index)
{
    // Out of range gives null, and every per-index getter and setter relies on that to ignore bad
    // indices.
    return index < items.size() ? &items[index] : nullptr;
}

const GUIMenu::Item* GUIMenu::Find(std::size_t index) const
{
    return index < items.size() ? &items[index] : nullptr;
}

// A linear scan that returns the first match, because row names need not be unique.
int GUIMenu::IndexOfItem(const std::string& itemName) const
{
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].row->name == itemName)
            return int(i);
    }
    return -1;
}

int GUIMenu::IndexOfItemText(const std::string& text) const
{
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        // Separators have no label, so they are skipped before it is dereferenced.
        if (!items[i].separator && items[i].label->GetText() == text)
            return int(i);
    }
    return -1;
}

bool GUIMenu::HasItemText(const std::string& text) const
{
    return IndexOfItemText(text) >= 0;
}

// ---- Adding and removing ----

void GUIMenu::AddItem(const std::string& text, GUIMenu* submenu, const std::string& itemName)
{
    // The row lays out mark, label, shortcut and arrow left to right at full row height; the label
    // fills the width the others leave.
    auto* row = new GUIView();
    auto* line = new GUILayoutHorizontal();
    line->SetDefaultSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FILL, 1.0f, 1.0f});
    row->SetLayout(line);
    row->SetHeight(rowHeight);
    row->backgroundColor = kClear;
    row->name = itemName;
    // The hover flag gives pointer feedback on its own, separate from the highlight that Highlight
    // paints.
    row->SetFlag(GUIViewFlag::HOVER, true);
    row->hoverColor = itemBackgroundOnColor;

    auto* mark = new GUIStandardIcon(GUIStandardIcon::NONE);
    mark->foregroundColor = itemTextOffColor;
    mark->backgroundColor = kClear;
    mark->SetWidth(5.0f);
    mark->SetMargins(GUIMargins{10.0f, 10.0f, 7.0f, 5.0f});
    mark->name = "dot";

    auto* label = new GUILabel();
    label->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    label->backgroundColor = kClear;
    label->foregroundColor = itemTextOffColor;
    label->SetFontSize(fontSize);
    label->SetFontId(font);
    label->SetText(text);
    label->name = "label";

    auto* shortcut = new GUILabel();
    shortcut->SetSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    shortcut->backgroundColor = kClear;
    shortcut->fitWidth = true;
    shortcut->foregroundColor = HalfAlpha(itemTextOffColor);
    shortcut->SetFontSize(fontSize - 2);
    shortcut->SetFontId(font);
    shortcut->SetWidth(5.0f);
    shortcut->insets = GUIMargins{0.0f, 0.0f, 2.0f, 4.0f};
    shortcut->textAlignment = GUIAlignment{3, 2};
    shortcut->name = "shortcut";

    // Every row gets an arrow, hidden when there is no submenu, so every non-separator row has the
    // same four children.
    auto* arrow = new GUIStandardIcon(submenu != nullptr ? GUIStandardIcon::TRIANGLE_RIGHT : GUIStandardIcon::NONE);
    arrow->foregroundColor = itemTextOffColor;
    arrow->backgroundColor = kClear;
    arrow->SetWidth(4.0f);
    arrow->SetMargins(GUIMargins{10.0f, 10.0f, 7.0f, 7.0f});
    arrow->name = "arrow";
    arrow->SetVisible(submenu != nullptr);

    for (GUIView* child : {static_cast<GUIView*>(mark), static_cast<GUIView*>(label), static_cast<GUIView*>(shortcut),
                           static_cast<GUIView*>(arrow)})
    {
        row->AddView(child);
        // Each child is released after the row takes it, so the Item's pointers to it are
        // borrowed, not owned.
        child->release();
    }

    Item item;
    item.hasSubmenu = submenu != nullptr;
    item.row = row;
    item.mark = mark;
    item.label = label;
    item.shortcut = shortcut;
    item.arrow = arrow;
    item.submenu = submenu;
    // The record is appended in step with the row, which keeps items and the column's rows in the
    // same order.
    items.push_back(item);
    itemsView->AddView(row);
    row->release();
}

void GUIMenu::AddItemWithShortcut(const std::string& text, const std::string& shortcut, const std::string& itemName)
{
    AddItem(text, nullptr, itemName);
    // AddItem has just appended, so back() is this item.
    items.back().shortcut->SetText(shortcut);
}

// A separator is a bare coloured row of separatorHeight; its Item's child pointers stay null,
// which is why every accessor checks separator first.
void GUIMenu::AddSeparator(const std::string& itemName)
{
    auto* row = new GUIView();
    row->name = itemName;
    row->SetHeight(separatorHeight);
    row->backgroundColor = separatorColor;
    Item item;
    item.separator = true;
    item.row = row;
    items.push_back(item);
    itemsView->AddView(row);
    row->release();
}

// No Item is recorded, so the indices of later items do not shift; a null view is ignored.
void GUIMenu::AddItemView(GUIView* view)
{
    if (view != nullptr)
        itemsView->AddView(view);
}

void GUIMenu::RemoveItem(std::size_t index)
{
    if (index >= items.size())
        return;
    // The highlight is cleared while the index still names the row that carries the highlight
    // colours.
    if (highlightedItem == int(index))
        ClearHighlight();
    // The row pointer is taken before the erase, which destroys the Item that holds it.
    GUIView* row = items[index].row;
    items.erase(items.begin() + std::ptrdiff_t(index));
    itemsView->RemoveView(row);
}

// Views added with AddItemView are not items and stay in the column.
void GUIMenu::RemoveAllItems()
{
    ClearHighlight();
    // Works from the back, so each erase removes the last element.
    while (!items.empty())
    {
        GUIView* row = items.back().row;
        items.pop_back();
        itemsView->RemoveView(row);
    }
}

// ---- Item properties ----

std::string GUIMenu::GetItemText(std::size_t index) const
{
    const Item* item = Find(index);
    return item != nullptr && !item->separator ? item->label->GetText() : std::string();
}

void GUIMenu::SetItemText(std::size_t index, const std::string& text)
{
    Item* item = Find(index);
    if (item != nullptr && !item->separator)
        item->label->SetText(text);
}

std::string GUIMenu::GetItemName(std::size_t index) const
{
    const Item* item = Find(index);
    return item != nullptr ? item->row->name : std::string();
}

void GUIMenu::SetItemName(std::size_t index, const std::string& itemName)
{
    if (Item* item = Find(index))
        item->row->name = itemName;
}

std::string GUIMenu::GetItemShortcut(std::size_t index) const
{
    const Item* item = Find(index);
    return item != nullptr && !item->separator ? item->shortcut->GetText() : std::string();
}

void GUIMenu::SetItemShortcut(std::size_t index, const std::string& text)
{
    Item* item = Find(index);
    if (item != nullptr && !item->separator)
        item->shortcut->SetText(text);
}

GUIMenu::UserData* GUIMenu::GetItemUserData(std::size_t index)
{
    Item* item = Find(index);
    // The map lives on the row view, so it survives text and name changes and goes away with the
    // row.
    return item != nullptr ? &item->row->properties : nullptr;
}

GUIMenu* GUIMenu::GetItemSubmenu(std::size_t index) const
{
    const Item* item = Find(index);
    return item != nullptr ? item->submenu : nullptr;
}

void GUIMenu::SetItemEnabled(const std::string& itemName, bool enabled)
{
    // Only the first item carrying that name is changed.
    const int index = IndexOfItem(itemName);
    if (index >= 0)
        SetItemEnabled(std::size_t(index), enabled);
}

void GUIMenu::SetItemEnabled(std::size_t index, bool enabled)
{
    Item* item = Find(index);
    if (item == nullptr)
        return;
    // The highlight is cleared before the separator check, so disabling a highlighted separator
    // still clears it.
    if (!enabled && highlightedItem == int(index))
        ClearHighlight();
    if (item->separator)
        return;
    item->enabled = enabled;
    // Disabled rows never show the hover colour.
    item->row->SetFlag(GUIViewFlag::HOVER, enabled);
    // Mark, label and arrow take the colour in full; the shortcut takes it at half alpha, as in
    // AddItem.
    const ColorRGBA& color = enabled ? itemTextOffColor : itemTextDisabledColor;
    item->label->foregroundColor = color;
    item->mark->foregroundColor = color;
    item->arrow->foregroundColor = color;
    item->shortcut->foregroundColor = HalfAlpha(color);
}

bool GUIMenu::IsItemEnabled(std::size_t index) const
{
    const Item* item = Find(index);
    return item != nullptr && !item->separator && item->enabled;
}

void GUIMenu::SetItemVisible(const std::string& itemName, bool visible)
{
    const int index = IndexOfItem(itemName);
    if (index >= 0)
        SetItemVisible(std::size_t(index), visible);
}

void GUIMenu::SetItemVisible(std::size_t index, bool visible)
{
    Item* item = Find(index);
    if (item == nullptr)
        return;
    // A hidden row must not keep the highlight, because ItemIndexAt never finds it again to clear
    // it.
    if (!visible && highlightedItem == int(index))
        ClearHighlight();
    item->row->SetVisible(visible);
}

bool GUIMenu::IsItemVisible(std::size_t index) const
{
    const Item* item = Find(index);
    return item != nullptr && item->row->GetFlag(GUIViewFlag::VISIBLE);
}

void GUIMenu::SetItemChecked(std::size_t index, bool checked, std::int32_t iconType)
{
    Item* item = Find(index);
    if (item != nullptr && !item->separator)
        item->mark->type = checked ? iconType : std::int32_t(GUIStandardIcon::NONE);
}

bool GUIMenu::IsItemChecked(std::size_t index) const
{
    const Item* item = Find(index);
    return item != nullptr && !item->separator && item->mark->type != GUIStandardIcon::NONE;
}

// ---- Highlight ----

void GUIMenu::ClearHighlight()
{
    // A highlight left past the end by removals coloured a row that is gone.
    if (Item* old = highlightedItem >= 0 ? Find(std::size_t(highlightedItem)) : nullptr)
    {
        // A separator gets its own colour back and a row goes transparent; the label returns to
        // the colour that matches its enabled state.
        old->row->backgroundColor = old->separator ? separatorColor : kClear;
        if (!old->separator)
            old->label->foregroundColor = old->enabled ? itemTextOffColor : itemTextDisabledColor;
    }
    highlightedItem = -1;
}

void GUIMenu::Highlight(int index)
{
    // Clearing first keeps at most one row painted with highlight colours.
    ClearHighlight();
    // The index is stored before the lookup, so a failed lookup leaves it recorded but paints
    // nothing; SetHighlightedItem filters out indices past the count, and HighlightAt passes only
    // a found index or -1, so -1 clears.
    highlightedItem = index;
    Item* item = index >= 0 ? Find(std::size_t(index)) : nullptr;
    if (item == nullptr)
        return;
    item->row->backgroundColor = itemBackgroundOnColor;
    if (!item->separator)
        item->label->foregroundColor = itemTextOnColor;
    ScrollRowIntoView(*item);
}

// g is the row's top in the menu's coordinates, since the column's y goes negative as it scrolls.
// The bar moves by the overhang divided by span. For example, with a column 500 high, a container
// 200 high (span 300), a frame 200 high, a column y of -100 and a row at y 350 and 25 high: g is
// 250, the bottom is at 275, and the position moves by 75 / 300 = 0.25.
void GUIMenu::ScrollRowIntoView(const Item& item)
{
    GUIScrollbar* bar = GetScrollbarV();
    if (!scrollable || !bar->GetFlag(GUIViewFlag::VISIBLE))
        return;
    const float span = itemsView->frame.h - GetContainer()->frame.h;
    if (span <= 0.0f)
        return;
    const float g = item.row->frame.y + itemsView->frame.y;
    const float h = item.row->frame.h;
    if (g < 0.0f)
        bar->SetPosition(bar->GetPosition() + g / span);
    else if (g + h > frame.h)
        bar->SetPosition(bar->GetPosition() + (g + h - frame.h) / span);
    UpdateScrollbars();
}

void GUIMenu::SetHighlightedItem(int index)
{
    // Every negative index is stored as -1, so "none" has a single value.
    if (index < 0)
        index = -1;
    // Repeating the current index does nothing, so the view does not scroll again.
    if (index == highlightedItem || (index >= 0 && std::size_t(index) >= items.size()))
        return;
    Highlight(index);
}

// Heights are added up child by child from the column's top; hidden children take no room but
// still advance next, so indices stay in step. For example, with rows 25, 1 and 25 high and the
// column at y 0, y 30 passes 25 and 26 and lands in the third child, giving index 2; y 25.5 lands
// on the separator and gives -1.
int GUIMenu::ItemIndexAt(float y) const
{
    // Rows and views added with AddItemView share the column, in order; a view between rows
    // takes its own room and highlights nothing.
    float bottom = itemsView->frame.y;
    std::size_t next = 0;
    for (const GUIView* child : itemsView->children)
    {
        const bool isRow = next < items.size() && items[next].row == child;
        const std::size_t index = isRow ? next++ : 0;
        if (!child->GetFlag(GUIViewFlag::VISIBLE))
            continue;
        bottom += child->frame.h;
        if (bottom <= y)
            continue;
        if (!isRow)
            return -1;
        const Item& item = items[index];
        return item.enabled && !item.separator ? int(index) : -1;
    }
    return -1;
}

// The anchor rectangle is the menu's full width at the row's height, in root coordinates.
void GUIMenu::OpenSubmenu(const Item& item)
{
    GUI* gui = CurrentGUI();
    if (gui == nullptr || item.submenu == nullptr)
        return;
    // The row where it is drawn, so that a scrolled menu opens the submenu beside it.
    const float rowY = item.row->frame.y + itemsView->frame.y + GetContainer()->frame.y;
    const glm::vec2 origin = ConvertToRoot({frame.x, frame.y + rowY});
    gui->ShowPopup(item.submenu, this, Rectangle<float>(origin.x, origin.y, frame.w, rowHeight), 0, false);
}

// The pointer arrives in root coordinates and is turned into the menu's own y before the lookup.
void GUIMenu::HighlightAt(float x, float y)
{
    const float localY = ConvertFromRoot({x, y}).y - frame.y;
    const int found = ItemIndexAt(localY);
    const bool current = highlightedItem >= 0 && std::size_t(highlightedItem) < items.size();
    // A pointer over nothing while no item is lit changes nothing; with an item lit, found is -1
    // and Highlight(-1) clears it.
    if (found < 0 && !current)
        return;
    if (found != highlightedItem)
        Highlight(found);
    // The submenu is requested on every down or move over its row, not only when the highlight
    // changes.
    if (found >= 0 && items[std::size_t(found)].hasSubmenu)
        OpenSubmenu(items[std::size_t(found)]);
}

// ---- Pointer input ----

bool GUIMenu::IsPopupRoot()
{
    return true;
}

void GUIMenu::OnPointerDown(int, float x, float y, int)
{
    HighlightAt(x, y);
}

void GUIMenu::OnPointerMove(int, float x, float y, int)
{
    HighlightAt(x, y);
}

void GUIMenu::OnPointerUp(int, float, float, int)
{
    // The choice is the highlighted item, not the item under the release point.
    if (highlightedItem < 0 || std::size_t(highlightedItem) >= items.size())
        return;
    const Item& item = items[std::size_t(highlightedItem)];
    if (item.hasSubmenu)
    {
        OpenSubmenu(item);
        return;
    }
    // The colours are reset but highlightedItem is kept, so handlers can still read which item was
    // chosen.
    item.row->backgroundColor = kClear;
    item.label->foregroundColor = itemTextOffColor;
    // A handler may drop the last other reference to this menu.
    Poco::AutoPtr<GUIMenu> keep(this, true);
    itemChosenEvent.Notify(this, VoidEventArg());
    if (GUI* gui = CurrentGUI())
        gui->CloseAllPopups();
}

void GUIMenu::OnPointerCancel(int, float, float, int)
{
    ClearHighlight();
}

// ---- Size, font and colours ----

void GUIMenu::SetScrollable(bool value)
{
    if (value == scrollable)
        return;
    scrollable = value;
    const std::int32_t height = value ? GUISizeMode::FIXED : GUISizeMode::FIT;
    SetSizeMode(GUISizeMode{GUISizeMode::DEFAULT, height, 1.0f, 1.0f});
    GetContainer()->SetSizeMode(
        GUISizeMode{GUISizeMode::FILL, value ? GUISizeMode::FILL : GUISizeMode::FIT, 1.0f, 1.0f});
    UpdateLayout();
}

void GUIMenu::SetFont(int fontId)
{
    if (fontId == font)
        return;
    font = fontId;
    for (Item& item : items)
    {
        if (item.separator)
            continue;
        item.label->SetFontId(font);
        item.shortcut->SetFontId(font);
    }
}

// Rows scale linearly from 25 at the default size: a size twice the default gives rows 50 high.
// Separators keep their height.
void GUIMenu::SetFontSize(int size)
{
    if (size == fontSize || size < 1)
        return;
    fontSize = size;
    for (Item& item : items)
    {
        if (item.separator)
            continue;
        item.label->SetFontSize(size);
        item.shortcut->SetFontSize(size - 2);
    }
    // Without a usable default size the rows keep their height.
    if (GUIDefaultFontSize > 0)
        SetRowHeight(float(size) / float(GUIDefaultFontSize) * 25.0f);
}

void GUIMenu::SetRowHeight(float height)
{
    // The negated comparison also refuses NaN, which fails every comparison.
    if (height == rowHeight || !(height >= 0.0f) || std::isinf(height))
        return;
    rowHeight = height;
    for (Item& item : items)
    {
        if (!item.separator)
            item.row->SetHeight(rowHeight);
    }
}

void GUIMenu::SetItemTextColor(const ColorRGBA& color)
{
    // Disabled items keep the disabled colour and are skipped.
    if (color == itemTextOffColor)
        return;
    itemTextOffColor = color;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        Item& item = items[i];
        if (item.separator || !item.enabled)
            continue;
        item.mark->foregroundColor = color;
        // The highlighted text keeps its highlight colour until the highlight moves.
        if (int(i) != highlightedItem)
            item.label->foregroundColor = color;
        item.shortcut->foregroundColor = color;
        item.arrow->foregroundColor = color;
    }
}

// Only disabled, non-separator items are repainted; enabled rows keep the normal text colour.
void GUIMenu::SetDisabledItemTextColor(const ColorRGBA& color)
{
    if (color == itemTextDisabledColor)
        return;
    itemTextDisabledColor = color;
    for (Item& item : items)
    {
        if (item.separator || item.enabled)
            continue;
        item.mark->foregroundColor = color;
        item.label->foregroundColor = color;
        item.shortcut->foregroundColor = color;
        item.arrow->foregroundColor = color;
    }
}

// Every separator row is repainted, highlighted or not.
void GUIMenu::SetSeparatorColor(const ColorRGBA& color)
{
    if (color == separatorColor)
        return;
    separatorColor = color;
    for (Item& item : items)
    {
        if (item.separator)
            item.row->backgroundColor = color;
    }
}

}
