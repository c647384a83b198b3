#pragma once
#include "BVBridgeConnection.h"

#include "z_Event.h"
#include "z_GUIView.h"

namespace z
{
class GUIButton;
class GUICheckbox;
class GUISection;
class GUITextField;
}

// One row of the bridge connections page: its own copy of one bridge record (fields it does not
// edit pass through), switched on and given a host typed or picked. Owned by the page; main
// thread only.
class BVBridgeConnectionView : public z::GUIView
{
public:
    explicit BVBridgeConnectionView(unsigned long index);
    ~BVBridgeConnectionView() override;

    void Refresh();
    bool OnValueChanged(const void* sender, const z::VoidEventArg& arg);

    unsigned long index;
    BVBridgeConnection connection;

    // Non-owning pointers into the row's tree.
    z::GUISection* section = nullptr;
    z::GUICheckbox* checkbox = nullptr;
    z::GUIView* hostLine = nullptr;
    z::GUITextField* hostField = nullptr;
    z::GUIButton* browseButton = nullptr;
};
