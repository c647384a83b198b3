#pragma once
#include "BVConnectionBits.h"
#include "BVGamePadInputData.h"
#include "BVMIDITree.h"
#include "BVOSCTree.h"
#include "BVRoutingMatrix.h"
#include "BVValue.h"
#include "BVValueEventData.h"

#include "z_Link.h"

#include <Poco/AutoPtr.h>
#include <Poco/SharedPtr.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class BVControl;
class BVGamePadMessageDesc;
class BVLocalMessageDesc;
struct lua_State;

namespace Poco
{
class Logger;
}

namespace osc
{
class ReceivedMessageArgument;
}

namespace z
{
class ConfigNotification;
class GUILogView;
class MIDIMessage;
class OSCOutboundPacket;
class OSCReceivedMessage;
}

// A document's router: sends a control's message descriptions when its values change, through
// the routing matrix, and delivers received OSC, MIDI and gamepad input to the controls whose
// descriptions match it. Owned by its document; main thread only. Does nothing while the
// editor is active. Construction and registration live in BVRouter.cpp, sending in
// BVRouterSend.cpp, receiving in BVRouterReceive.cpp.
class BVRouter
{
public:
    using GamePadEntry = std::pair<Poco::AutoPtr<BVControl>, Poco::AutoPtr<BVGamePadMessageDesc>>;
    using LocalLog = std::function<void(const std::string& line)>;

    // Nested local messages deeper than this are dropped: a cycle of controls ends here.
    static constexpr int kMaxLocalDepth = 64;

    BVRouter();
    ~BVRouter();
    BVRouter(const BVRouter&) = delete;
    BVRouter& operator=(const BVRouter&) = delete;

    // --- registration; a GRID is skipped, its cells are added one by one
    void AddControl(const Poco::AutoPtr<BVControl>& control);
    void RemoveControl(const Poco::AutoPtr<BVControl>& control);
    // New empty receive indexes; the matrix and the value-event subscriptions stay.
    void Clear();
    BVMIDITree& GetMIDITree() { return midiTree; }
    BVOSCTree& GetOSCTree() { return oscTree; }
    // Null when no description listens to the input.
    const std::vector<GamePadEntry>* GetGamePadEntries(int input) const;

    // --- routing matrix
    const BVRoutingMatrix& GetRoutingMatrix() const { return matrix; }
    void SetRoutingMatrix(const BVRoutingMatrix& routing) { matrix = routing; }

    // --- sending on value change (BVRouterSend.cpp)
    // The handler of every registered control's value event; always true.
    bool OnValueChanged(const void* sender, const BVValueEventData& data);
    void SendMIDIMessages(BVControl& control, const BVValueEventData& data);
    void SendOSCMessages(BVControl& control, const BVValueEventData& data);
    void SendLocalMessages(BVControl& control, const BVValueEventData& data);
    // Whether a change of key fires a description with these triggers: ANY on any change, RISE
    // or FALL when CURRENT orders after or before LAST (numbers as numbers, texts by bytes).
    static bool IsTriggered(const BVControl& control, const std::string& key,
                            const BVOSCMessageDesc::TriggerMap& triggers);

    // --- sending one description at once (the editor's TEST): the enabled and send flags, the
    // triggers and the editor mode are not consulted
    void SendOSCMessage(BVControl& control, const BVOSCMessageDesc& description);
    void SendMIDIMessage(BVControl& control, const BVMIDIMessageDesc& description);
    // Sets the target's value or property with the source LOCAL and logs the delivery.
    void SendLocalMessage(BVControl& control, const BVLocalMessageDesc& description);

    // --- receiving (BVRouterReceive.cpp); each message is handled on its own: a failure drops it
    // with a log line
    void OnReceiveOSC(const Poco::SharedPtr<z::OSCReceivedMessage>& message, const BVConnectionBits<5>& mask);
    void OnReceiveMIDI(const Poco::SharedPtr<z::MIDIMessage>& message, const BVConnectionBits<5>& mask);
    void OnReceiveGamepad(const BVGamePadInputData& input, const BVConnectionBits<4>& mask);
    // The descriptions being received at this moment (shared by every router); null between
    // messages. A description being received is sent back only with its feedback flag.
    static const BVOSCMessageDesc* GetReceivingOSC();
    static const BVMIDIMessageDesc* GetReceivingMIDI();

    void OnConfigNotification(z::ConfigNotification* notification);
    // Where local messages are logged while the application's local log view exists.
    static void SetLocalLog(LocalLog log);
    // A local log that appends each line to the log view, which it keeps alive.
    static LocalLog LogTo(z::GUILogView* log);

private:
    // A shared handle held as const still grants a changeable control.
    static BVControl* Raw(const Poco::AutoPtr<BVControl>& control);
    std::string DescribeControl(const BVControl& control) const;
    void ReceiveOSC(const z::OSCReceivedMessage& message, const BVConnectionBits<5>& mask);
    void ReceiveMIDI(const z::MIDIMessage& message, const BVConnectionBits<5>& mask);
    void ReceiveGamepad(const BVGamePadInputData& input, const BVConnectionBits<4>& mask);
    bool CallRootScript(int callback, const std::function<int(lua_State*)>& pushArguments);
    void ApplyOSCValue(BVControl& control, const BVMessagePartial& part, const osc::ReceivedMessageArgument& argument);
    void ApplyOSCProperty(BVControl& control, const BVMessagePartial& part,
                          const osc::ReceivedMessageArgument& argument);
    void ApplyGamepad(BVControl& control, const BVGamePadMessageDesc& description, float value);
    // A new unbounded record of the type, BVValue(type) with SetUnbounded, reused between
    // messages; a type code outside 0..5 gets one made in odd.
    BVValue& FreshReceivedValue(BVProperty::Type type, std::optional<BVValue>& odd);

    BVRoutingMatrix matrix;
    BVMIDITree midiTree;
    BVOSCTree oscTree;
    std::unordered_map<int, std::vector<GamePadEntry>> gamepadIndex;
    std::unique_ptr<z::OSCOutboundPacket> packet;
    // Emptied match lists kept for the next received message.
    std::vector<std::vector<BVOSCTree::Entry>> spareEntryLists;
    // Per type code: an unbounded record as made, and the one handed out.
    std::vector<BVValue> blankReceivedValues;
    std::vector<BVValue> receivedValues;
    bool logControlPath = false;
    // Controls whose value event carries this router's handler, so none keeps it after it dies.
    std::vector<z::Link<BVControl>> subscribed;
    // The registered control without a parent: the document's root, whose script sees every
    // received message first.
    z::Link<BVControl> root;
    Poco::Logger& logger;
};
