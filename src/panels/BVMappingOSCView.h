#pragma once
#include "BVMappingRows.h"

#include "z_Event.h"
#include "z_GUIView.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <utility>

class BVControl;
class BVOSCMessageDesc;
class BVPanelHost;

namespace z
{
class GUIBubbleView;
class GUIButton;
class GUIMenu;
class GUITextField;
} // namespace z

// The editor of one OSC message description of one control: switches, connections, triggers and
// the address and argument parts as bubbles, with the selected part's own fields below. Every
// edit is made on a copy that the editor's document view records as one undo step; only the
// selected bubble is kept on the live description. The message list keeps one per position and
// hands it its control and description. Main thread only.
class BVMappingOSCView : public z::GUIView, public BVMessageRows
{
public:
    BVMappingOSCView(BVPanelHost& host, const Poco::AutoPtr<BVControl>& control,
                     const Poco::AutoPtr<BVOSCMessageDesc>& message);
    ~BVMappingOSCView() override;

    // Either may be empty, which makes the editor inert.
    void SetMessage(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVOSCMessageDesc>& message);
    // The flags say whether the bubbles of the path and of the arguments are rebuilt.
    void Refresh(bool rebuildPath, bool rebuildArguments);
    void FillBubbles(z::GUIBubbleView* view, const std::vector<BVMessagePartial>& parts);

    // ---- Handlers (all consume but OnKeyChosen) ----

    bool OnButton(const void* sender, const bool& pressed);
    bool OnChange(const void* sender, const z::VoidEventArg& arg);
    bool OnPartDeleted(const void* sender, const int& index);
    bool OnPartMoved(const void* sender, const std::pair<int, int>& move);
    bool OnAddMenu(const void* sender, const z::VoidEventArg& arg);
    bool OnKeyChosen(const void* sender, const std::string& key);

    // The add-part menu all OSC editors share; made by the first editor.
    static z::GUIMenu* GetAddMenu();

    // ---- Widgets (owned by the view tree) ----

    // The shared rows are BVMessageRows' members.
    z::GUIBubbleView* addressView = nullptr;
    z::GUIButton* addressAdd = nullptr;
    z::GUIBubbleView* argumentView = nullptr;
    z::GUIButton* argumentAdd = nullptr;
    z::GUITextField* constantField = nullptr;

private:
    // The selected part of the copy; null when the selection names no part.
    static BVMessagePartial* Selected(BVOSCMessageDesc& copy);
    void AppendPart(const BVMessagePartial& part);
    z::GUIView* AddBubbleRow(const std::string& label, z::GUIBubbleView*& view, z::GUIButton*& add);

    Poco::AutoPtr<BVControl> control;
    Poco::AutoPtr<BVOSCMessageDesc> message;
    // The editor showing this view: its selected tab's document view records the edits.
    BVPanelHost& host;
};
