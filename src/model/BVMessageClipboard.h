#pragma once
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

#include <Poco/AutoPtr.h>

#include <vector>

// The message descriptions the editor last copied or cut, one list per kind in the order of a
// control's lists. Each list holds copies made for the clipboard alone, the one copied last
// first (the paste inserts them all at one index, which restores the order of copying).
// Member of the application object; main thread only.
struct BVMessageClipboard
{
    std::vector<Poco::AutoPtr<BVMIDIMessageDesc>> midi;
    std::vector<Poco::AutoPtr<BVOSCMessageDesc>> osc;
    std::vector<Poco::AutoPtr<BVLocalMessageDesc>> local;
    std::vector<Poco::AutoPtr<BVGamePadMessageDesc>> gamePad;

    // Releases every description, MIDI first; the lists keep their storage.
    void Clear();
    // True when no list holds anything, whatever kind is about to be pasted.
    bool IsEmpty() const;
};
