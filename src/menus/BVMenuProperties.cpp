/*
 * Builds the property-path popup from static tables and turns a chosen row into a path on
 * propertyChosenEvent. Each table row becomes a menu item whose label is shown, whose type text
 * sits in the shortcut column and whose path is the item's name; OnItemChosen reads that name back
 * from whichever menu raised itemChosenEvent. The constructor fills the fixed rows once and, while
 * depth is above zero, builds one nested menu per level whose choices are relayed upward with a
 * "parent." prefix. SetControl swaps the PARENT and type rows, so those rows always reflect the
 * last control passed to it.
 */
#include "BVMenuProperties.h"

#include "BVControl.h"
#include "BVEnumTexts.h"
#include "z_EventHandler.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

namespace
{

// label, type name shown as the shortcut, reported path
struct Entry
{
    // Shown as the row's text.
    const char* label;
    // Only displayed in the shortcut column; nothing parses it.
    const char* type;
    // Becomes the item name, and so the exact text that propertyChosenEvent carries.
    const char* path;
};

using Entries = std::initializer_list<Entry>;

// The first row sends the whole compound path; each row after it sends one component of it.
const Entries FrameEntries = {
    {"Frame", "RECT", "frame"}, {"X", "INT", "frame.x"}, {"Y", "INT", "frame.y"},
    {"W", "INT", "frame.w"},    {"H", "INT", "frame.h"},
};

// Same shape as FrameEntries: the compound path first, then its four float components.
const Entries ColorEntries = {
    {"Color", "COLOR", "color"}, {"R", "FLOAT", "color.r"}, {"G", "FLOAT", "color.g"},
    {"B", "FLOAT", "color.b"},   {"A", "FLOAT", "color.a"},
};

// Added straight onto the main menu, after its Color and Frame submenu rows, in this order.
const Entries CommonEntries = {
    {"Name", "STRING", "name"},
    {"Tag", "STRING", "tag"},
    {"Background", "BOOL", "background"},
    {"Corner", "INT", "cornerRadius"},
    {"Grab Focus", "BOOL", "grabFocus"},
    {"Pointer", "INT", "pointerPriority"},
    {"Interactive", "BOOL", "interactive"},
    {"Orientation", "INT", "orientation"},
    {"Outline", "BOOL", "outline"},
    {"Outline Style", "INT", "outlineStyle"},
    {"Visible", "BOOL", "visible"},
};

// Shared tails of several type tables. Each expands to five brace entries spliced into an
// initializer list, and both macros are undefined once TypeMenus is built.
#define GRID_COLOR_ENTRIES                                                                                             \
    {"Grid Color", "COLOR", "gridColor"}, {"Grid R", "FLOAT", "gridColor.r"}, {"Grid G", "FLOAT", "gridColor.g"},      \
        {"Grid B", "FLOAT", "gridColor.b"}, {"Grid A", "FLOAT", "gridColor.a"}

// Reuses the plain labels of ColorEntries but sends textColor paths.
#define TEXT_COLOR_ENTRIES                                                                                             \
    {"Color", "COLOR", "textColor"}, {"R", "FLOAT", "textColor.r"}, {"G", "FLOAT", "textColor.g"},                     \
        {"B", "FLOAT", "textColor.b"}, {"A", "FLOAT", "textColor.a"}

// One type submenu: the control type it is stored under, the width given to SetWidth, and its
// rows.
struct TypeMenu
{
    BVControlType::Type type;
    float width;
    Entries entries;
};

// In the order the submenus are built.
const TypeMenu TypeMenus[] = {
    {BVControlType::BOX, 100.0f, {{"Shape", "INT", "shape"}}},
    {BVControlType::BUTTON,
     120.0f,
     {{"Shape", "INT", "shape"},
      {"Type", "INT", "buttonType"},
      {"Press", "BOOL", "press"},
      {"Release", "BOOL", "release"},
      {"Value Pos.", "BOOL", "valuePosition"}}},
    {BVControlType::LABEL,
     120.0f,
     {{"Font", "INT", "font"},
      {"Size", "INT", "textSize"},
      {"Length", "INT", "textLength"},
      {"Align H", "INT", "textAlignH"},
      {"Align V", "INT", "textAlignV"},
      {"Clip", "BOOL", "textClip"},
      TEXT_COLOR_ENTRIES}},
    {BVControlType::TEXT,
     120.0f,
     {{"Font", "INT", "font"},
      {"Size", "INT", "textSize"},
      {"Align H", "INT", "textAlignH"},
      {"Align V", "INT", "textAlignV"},
      {"Clip", "BOOL", "textClip"},
      {"Wrap", "BOOL", "textWrap"},
      TEXT_COLOR_ENTRIES}},
    {BVControlType::FADER,
     120.0f,
     {{"Cursor", "BOOL", "cursor"},
      {"Cursor Disp.", "INT", "cursorDisplay"},
      {"Bar", "BOOL", "bar"},
      {"Bar Disp.", "INT", "barDisplay"},
      {"Centered", "BOOL", "centered"},
      {"Response", "INT", "response"},
      {"Resp.Factor", "INT", "responseFactor"},
      {"Grid", "BOOL", "grid"},
      {"Grid Steps", "INT", "gridSteps"},
      GRID_COLOR_ENTRIES}},
    {BVControlType::XY,
     120.0f,
     {{"Cursor", "BOOL", "cursor"},
      {"Cursor Disp.", "INT", "cursorDisplay"},
      {"Lines", "BOOL", "lines"},
      {"Lines Disp.", "INT", "linesDisplay"},
      {"Lock X", "BOOL", "lockX"},
      {"Lock Y", "BOOL", "lockY"},
      {"Response", "INT", "response"},
      {"Resp.Factor", "INT", "responseFactor"},
      {"Grid X", "BOOL", "gridX"},
      {"Grid Steps X", "INT", "gridStepsX"},
      {"Grid Y", "BOOL", "gridY"},
      {"Grid Steps Y", "INT", "gridStepsY"},
      GRID_COLOR_ENTRIES}},
    {BVControlType::RADIAL,
     120.0f,
     {{"Inverted", "BOOL", "inverted"},
      {"Centered", "BOOL", "centered"},
      {"Response", "INT", "response"},
      {"Resp.Factor", "INT", "responseFactor"},
      {"Grid", "BOOL", "grid"},
      {"Grid Steps", "INT", "gridSteps"},
      GRID_COLOR_ENTRIES}},
    {BVControlType::ENCODER,
     120.0f,
     {{"Cursor", "BOOL", "cursor"},
      {"Cursor Disp.", "INT", "cursorDisplay"},
      {"Response", "INT", "response"},
      {"Resp.Factor", "INT", "responseFactor"},
      {"Grid", "BOOL", "grid"},
      {"Grid Steps", "INT", "gridSteps"},
      GRID_COLOR_ENTRIES}},
    {BVControlType::RADAR,
     120.0f,
     {{"Cursor", "BOOL", "cursor"},
      {"Cursor Disp.", "INT", "cursorDisplay"},
      {"Lines", "BOOL", "lines"},
      {"Lines Disp.", "INT", "linesDisplay"},
      {"Lock X", "BOOL", "lockX"},
      {"Lock Y", "BOOL", "lockY"},
      {"Grid X", "BOOL", "gridX"},
      {"Grid Steps X", "INT", "gridStepsX"},
      {"Grid Y", "BOOL", "gridY"},
      {"Grid Steps Y", "INT", "gridStepsY"},
      GRID_COLOR_ENTRIES}},
    {BVControlType::RADIO, 120.0f, {{"Steps", "INT", "steps"}, {"Type", "INT", "radioType"}}},
    {BVControlType::PAGER,
     130.0f,
     {{"Bar", "BOOL", "tabbar"},
      {"Bar Size", "INT", "tabbarSize"},
      {"Double Tap", "BOOL", "tabbarDoubleTap"},
      {"Labels", "BOOL", "tabLabels"},
      {"Text Size Off", "INT", "textSizeOff"},
      {"Text Size On", "INT", "textSizeOn"}}},
};

#undef GRID_COLOR_ENTRIES
#undef TEXT_COLOR_ENTRIES

// Appends the rows in table order; an empty table adds nothing.
void AddEntries(z::GUIMenu& menu, const Entries& entries)
{
    for (const Entry& entry : entries)
        menu.AddItemWithShortcut(entry.label, entry.type, entry.path);
}

// Item names that mark the two rows SetControl adds, so it can find and remove them again. No
// table path equals either name.
const char* ParentItem = "parent";
const char* TypeItem = "type";

}

// Every menu built here, the main one included, reports through the same chosen handler, so
// OnItemChosen tells them apart only by the sender it receives.
BVMenuProperties::BVMenuProperties(int depth)
{
    using Handler = z::EventHandler<BVMenuProperties, z::VoidEventArg>;
    const Handler chosen(this, &BVMenuProperties::OnItemChosen);

    frameMenu = new z::GUIMenu();
    frameMenu->itemChosenEvent.AddHandler(chosen);
    frameMenu->SetWidth(100.0f);
    AddEntries(*frameMenu, FrameEntries);

    colorMenu = new z::GUIMenu();
    colorMenu->itemChosenEvent.AddHandler(chosen);
    colorMenu->SetWidth(100.0f);
    AddEntries(*colorMenu, ColorEntries);

    SetWidth(140.0f);
    itemChosenEvent.AddHandler(chosen);
    // These rows carry submenus, so OnItemChosen never reports them even though they have empty
    // names.
    AddItem("Color", colorMenu.get(), "");
    AddItem("Frame", frameMenu.get(), "");
    AddEntries(*this, CommonEntries);

    // Recursion stops at depth 0. A menu built with depth 2 therefore owns a chain of two nested
    // menus, and a path chosen at the bottom reaches this menu's listeners as
    // "parent.parent.<path>".
    if (depth > 0)
    {
        parentMenu = new BVMenuProperties(depth - 1);
        // The nested menu's rows reach this menu only through this relay, never through the chosen
        // handler.
        parentMenu->propertyChosenEvent.AddHandler(
            z::EventHandler<BVMenuProperties, std::string>(this, &BVMenuProperties::OnParentPropertyChosen));
    }

    // One submenu per TypeMenus row, stored by control type; a type listed twice would keep only
    // its last submenu.
    for (const TypeMenu& typeMenu : TypeMenus)
    {
        Poco::AutoPtr<z::GUIMenu> menu(new z::GUIMenu());
        menu->itemChosenEvent.AddHandler(chosen);
        menu->SetWidth(typeMenu.width);
        AddEntries(*menu, typeMenu.entries);
        typeMenus[typeMenu.type] = menu;
    }
}

BVMenuProperties::~BVMenuProperties()
{
    // The rows point at the submenus; drop them before the submenus go.
    RemoveAllItems();
}

// Null when no TypeMenus row names the type, which SetControl takes to mean that no type row is
// shown.
z::GUIMenu* BVMenuProperties::GetTypeMenu(BVControlType::Type type)
{
    auto it = typeMenus.find(type);
    return it == typeMenus.end() ? nullptr : it->second.get();
}

// Begins by removing the rows a previous call added, looking each one up by name. Repeated calls
// therefore never stack rows, and a null control leaves only the fixed rows.
void BVMenuProperties::SetControl(BVControl* control)
{
    if (parentMenu)
    {
        const int index = IndexOfItem(ParentItem);
        if (index >= 0)
            RemoveItem(static_cast<std::size_t>(index));
    }
    const int index = IndexOfItem(TypeItem);
    if (index >= 0)
        RemoveItem(static_cast<std::size_t>(index));
    if (!control)
        return;

    BVControl* parent = control->GetParent();
    // PARENT appears only when this menu has a nested menu and the control's parent itself has a
    // parent, so a control whose parent is top-level gets none. The nested menu is then pointed at
    // that parent.
    if (parentMenu && parent && parent->GetParent())
    {
        AddItem("PARENT", parentMenu.get(), ParentItem);
        parentMenu->SetControl(parent);
    }
    // GROUP and GRID have no TypeMenus row and so get no type row. The row's text comes from
    // ControlTypeToString.
    if (z::GUIMenu* typeMenu = GetTypeMenu(control->GetType()))
        AddItem(ControlTypeToString(control->GetType()), typeMenu, TypeItem);
}

// Serves the main menu, Color, Frame and every type submenu alike. The sender is the menu whose
// row was picked, and its highlighted row is taken as the chosen one.
bool BVMenuProperties::OnItemChosen(const void* sender, const z::VoidEventArg&)
{
    const auto* menu = static_cast<const z::GUIMenu*>(sender);
    const int index = menu ? menu->GetHighlightedItem() : -1;
    // A submenu row only opens its submenu.
    if (index < 0 || menu->GetItemSubmenu(static_cast<std::size_t>(index)) != nullptr)
        return false;
    // The row's name is the table path, so picking "X" in the Frame submenu sends "frame.x", with
    // this menu rather than the submenu as sender.
    propertyChosenEvent.Notify(this, menu->GetItemName(static_cast<std::size_t>(index)));
    return false;
}

bool BVMenuProperties::OnParentPropertyChosen(const void*, const std::string& path)
{
    // Adds one prefix per level as the choice climbs the chain of nested menus, and re-sends it
    // with this menu as sender.
    propertyChosenEvent.Notify(this, "parent." + path);
    return false;
}
