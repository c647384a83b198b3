#pragma once
#include "BVMIDITree.h"
#include "BVOSCTree.h"

// The per-document router: sends a control's messages when its values change and matches
// incoming messages to controls through its receive indexes. Main thread only.
// So far it only holds the receive indexes that controls file their descriptions in again.
class BVRouter
{
public:
    BVMIDITree& GetMIDITree()
    {
        return midiTree;
    }

    BVOSCTree& GetOSCTree()
    {
        return oscTree;
    }

private:
    BVMIDITree midiTree;
    BVOSCTree oscTree;
};
