#pragma once
#include "BVEditorNetworkState.h"

// The editor network: shares documents between an editor and the devices that play them.
// Owned by the application; main thread only.
// So far only its mode, which tells document code whether this program is a client.
class BVEditorNetwork
{
public:
    BVEditorNetworkState::Type GetMode() const { return mode; }

    void SetMode(BVEditorNetworkState::Type newMode) { mode = newMode; }

private:
    BVEditorNetworkState::Type mode = BVEditorNetworkState::OFF;
};
