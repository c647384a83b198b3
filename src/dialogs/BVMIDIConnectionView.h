#pragma once
#include "BVMIDIConnection.h"

#include "z_Event.h"
#include "z_GUIView.h"

namespace z
{
class GUIButton;
class GUICheckbox;
class GUILabel;
class GUISection;
class GUIStandardIcon;
class GUITextField;
}

// One row of the MIDI connections page: its own copy of one connection record, its send and
// receive port names typed or picked through the page's menus, collapsed to a summary or
// expanded to the two port lines. Owned by the page; main thread only.
class BVMIDIConnectionView : public z::GUIView
{
public:
    explicit BVMIDIConnectionView(unsigned long index);
    ~BVMIDIConnectionView() override;

    void Refresh();

    bool OnValueChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnButton(const void* sender, const bool& pressed);

    unsigned long index;
    BVMIDIConnection connection;
    bool expanded = false;

    // Non-owning pointers into the row's tree.
    z::GUISection* section = nullptr;
    z::GUICheckbox* checkbox = nullptr;
    z::GUIButton* expandButton = nullptr;
    z::GUIView* summaryLine = nullptr;
    z::GUILabel* receiveGlyph = nullptr;
    z::GUILabel* receiveLabel = nullptr;
    z::GUILabel* sendLabel = nullptr;
    z::GUILabel* sendGlyph = nullptr;
    z::GUIView* sendLine = nullptr;
    z::GUITextField* sendField = nullptr;
    z::GUIButton* sendBrowse = nullptr;
    z::GUIView* receiveLine = nullptr;
    z::GUITextField* receiveField = nullptr;
    z::GUIButton* receiveBrowse = nullptr;
};
