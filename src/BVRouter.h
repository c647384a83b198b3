#pragma once
#include "BVGamePadMessageDesc.h"
#include "BVMIDITree.h"
#include "BVOSCTree.h"
#include "BVValueEventData.h"

#include "z_Link.h"

#include <Poco/AutoPtr.h>

#include <cstdint>
#include <utility>
#include <vector>

class BVControl;

// Five rows, one per value source (touch, MIDI, OSC, local, gamepad); each a set of targets:
// 8 local messages, 4 OSC, 2 MIDI, 1 kept but unused.
struct BVRoutingMatrix
{
    static constexpr int kRows = 5;
    std::uint64_t rows[kRows] = {0, 0, 0, 0, 0};

    bool operator==(const BVRoutingMatrix& other) const;
    bool operator!=(const BVRoutingMatrix& other) const;
};

// The per-document router: its routing matrix, its receive indexes and the controls whose
// value events it listens to. Owned by the document; main thread only.
// So far it registers controls and keeps the indexes; sending and receiving come with the
// connection manager.
class BVRouter
{
public:
    using GamePadEntry = std::pair<BVControl*, Poco::AutoPtr<BVGamePadMessageDesc>>;

    BVRouter() = default;
    BVRouter(const BVRouter&) = delete;
    BVRouter& operator=(const BVRouter&) = delete;
    // Leaves no handler of this router on a control that outlives it.
    ~BVRouter();

    // --- registration of one control (not recursive); a GRID itself is skipped
    void AddControl(const Poco::AutoPtr<BVControl>& control);
    void RemoveControl(const Poco::AutoPtr<BVControl>& control);
    // Empties the receive indexes and the gamepad index; the matrix stays.
    void Clear();

    // The handler on each registered control's value event; nothing while the editor is active.
    bool OnValueChanged(const void* sender, const BVValueEventData& data);

    BVMIDITree& GetMIDITree()
    {
        return midiTree;
    }

    BVOSCTree& GetOSCTree()
    {
        return oscTree;
    }

    const std::vector<GamePadEntry>& GetGamePadEntries() const
    {
        return gamepadEntries;
    }

    // Written directly by the document.
    BVRoutingMatrix matrix;

private:
    BVMIDITree midiTree;
    BVOSCTree oscTree;
    std::vector<GamePadEntry> gamepadEntries;
    std::vector<z::Link<BVControl>> listened;
};
