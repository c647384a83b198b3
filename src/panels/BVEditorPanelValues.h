#pragma once
#include "BVEditorPanelBase.h"

#include "z_Event.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <vector>

class BVControl;
class BVPanelHost;

namespace z
{
class GUIButton;
class GUICheckbox;
class GUILabel;
class GUIPanelList;
class GUITextArea;
class GUITextField;
}

// One value of a control in the "Values" section: its locks, type, DEFAULT and CURRENT texts and
// default pull. Attached to (control, key) by ShowValue, detached with a null control. Owned by
// the section's row list; main thread only.
class BVEditorPanelValue : public z::GUIView
{
public:
    explicit BVEditorPanelValue(BVPanelHost& host);
    ~BVEditorPanelValue() override = default;

    // Null control or empty key: detaches and leaves the widgets as they are.
    void ShowValue(const Poco::AutoPtr<BVControl>& control, const std::string& key);

    bool OnEdit(const void* sender, const z::VoidEventArg& arg);
    bool OnLockButton(const void* sender, const bool& pressed);

    const Poco::AutoPtr<BVControl>& GetControl() const { return control; }
    const std::string& GetKey() const { return key; }

    z::GUICheckbox* lockedBox = nullptr;
    z::GUILabel* typeLabel = nullptr;
    z::GUITextField* defaultField = nullptr;
    z::GUITextField* currentField = nullptr;
    z::GUIButton* lockButton = nullptr;
    z::GUITextArea* defaultArea = nullptr;
    z::GUITextArea* currentArea = nullptr;
    z::GUIStepper<int>* pullStepper = nullptr;

private:
    Poco::AutoPtr<BVControl> control;
    std::string key;
    z::GUIView* inner = nullptr;
    // The editor showing this view: its selected tab's document view records the edits.
    BVPanelHost& host;
};

// The "Values" section: one collapsible row per value of the first selected control (of the
// first cell for a grid), "touch" last. Rows are reused across refreshes and never destroyed;
// expanded states belong to row positions. Built once by the editor panel; main thread only.
class BVEditorPanelValues : public BVEditorPanelBase
{
public:
    explicit BVEditorPanelValues(BVPanelHost& host);
    ~BVEditorPanelValues() override = default;

    void Refresh() override;
    void HideAllRows();

    bool OnPanelToggled(const void* sender, const z::VoidEventArg& arg);

    z::GUIPanelList* GetRowList() const { return rowList; }
    // Null past the rows made so far.
    BVEditorPanelValue* GetRow(std::size_t index) const;

private:
    z::GUIPanelList* rowList = nullptr;
    std::vector<bool> expanded;
};
