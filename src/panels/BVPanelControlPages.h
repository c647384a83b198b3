#pragma once
#include "BVEditorPanelBase.h"

#include "z_Color.h"
#include "z_Event.h"

#include <Poco/AutoPtr.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

class BVControl;
class BVPanelHost;

namespace z
{
class GUIColorChooser;
class GUIMenu;
class GUIPanelList;
class GUITextField;
}

// One page of a pager in a "Pages" section: its name, tab label and five colours, each edit one
// undo step. Attached by SetPage, detached with a null page. Owned by the section's row list;
// main thread only.
class BVEditorPanelPage : public z::GUIView
{
public:
    static constexpr std::size_t kColorCount = 5;
    // "color", "tabColorOff", "tabColorOn", "textColorOff", "textColorOn".
    static const std::array<const char*, kColorCount> kColorKeys;

    explicit BVEditorPanelPage(BVPanelHost& host);
    ~BVEditorPanelPage() override = default;

    void SetPage(const Poco::AutoPtr<BVControl>& page);

    bool OnTextChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnColorChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnColorDone(const void* sender, const z::VoidEventArg& arg);

    const Poco::AutoPtr<BVControl>& GetPage() const { return page; }

    z::GUITextField* nameField = nullptr;
    z::GUITextField* labelField = nullptr;
    std::array<z::GUIColorChooser*, kColorCount> choosers{};

private:
    // -1 for a sender that is none of the choosers.
    int ChooserIndex(const void* sender) const;

    Poco::AutoPtr<BVControl> page;
    // The page's colour from before its open dialog changed it; empty between edits.
    std::array<std::vector<z::ColorRGBA>, kColorCount> saved;
    // The editor showing this view: its selected tab's document view records the edits.
    BVPanelHost& host;
};

// A "Pages" section: one collapsible row per page of a pager, with select and delete buttons in
// each header and drag reordering. With followEditContainer it shows the pager whose page the
// editor is inside, otherwise the selected pager. Rows are reused and never destroyed; expanded
// states belong to row positions. Built twice by the editor panel; main thread only.
class BVPanelControlPages : public BVEditorPanelBase
{
public:
    BVPanelControlPages(BVPanelHost& host, bool followEditContainer);
    ~BVPanelControlPages() override;

    void Refresh() override;
    void HideAllRows();

    bool OnEvent(const void* sender, const z::VoidEventArg& arg);
    bool OnButton(const void* sender, const bool& pressed);
    bool OnPanelMoved(const void* sender, const std::pair<int, int>& move);

    const Poco::AutoPtr<BVControl>& GetControl() const { return control; }
    bool FollowsEditContainer() const { return followEditContainer; }
    z::GUIPanelList* GetRowList() const { return rowList; }
    z::GUIMenu* GetConfirmationMenu() const { return confirmationMenu; }
    // Null past the rows made so far.
    BVEditorPanelPage* GetRow(std::size_t index) const;

private:
    void FollowCurrentPage();

    Poco::AutoPtr<BVControl> control;
    const bool followEditContainer;
    z::GUIPanelList* rowList = nullptr;
    std::vector<bool> expanded;
    z::GUIMenu* confirmationMenu = nullptr;
};
