/*
 * Sends a control's value change out through its message descriptions. OnValueChanged chooses
 * MIDI, OSC and local sending by the change's source and the routing matrix. Each Send*Messages
 * loop then keeps only enabled, triggered descriptions and hands MIDI and OSC to the message
 * sender with the description's connections. Local messages are written straight into a target
 * control's value or property. A file-wide depth counter caps how deeply those writes nest, and a
 * file-wide log function, when set, receives one line per write.
 */
#include "BVRouter.h"

#include "BVAppServices.h"
#include "BVControl.h"
#include "BVEnumTexts.h"
#include "BVLocalMessageDesc.h"
#include "BVMessageSender.h"

#include "z_GUILogView.h"
#include "z_Log.h"
#include "z_OSCOutboundPacket.h"
#include "z_SmallSnapshot.h"

#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <sstream>
#include <type_traits>

// Sending on value change: MIDI and OSC through the connections, local messages straight into
// their target controls.

namespace
{

// A control's descriptions are copied without allocating up to this many.
constexpr std::size_t kInlineDescriptions = 8;

// Count of SendLocalMessage calls now on the stack, shared by every router.
int localDepth = 0;
// Shared by every router; while it is empty, SendLocalMessage builds no log line.
BVRouter::LocalLog localLog;

class DepthScope
{
public:
    DepthScope()
    {
        ++localDepth;
    }

    ~DepthScope()
    {
        --localDepth;
    }

    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

std::string NameOf(const BVControl& control)
{
    std::string name;
    control.GetProperty("name").GetString(name);
    return name;
}

}

void BVRouter::SetLocalLog(LocalLog log)
{
    localLog = std::move(log);
}

// The shared flag gives kept its own reference, so the view lives as long as the returned
// function; for a null view every line is dropped.
BVRouter::LocalLog BVRouter::LogTo(z::GUILogView* log)
{
    Poco::AutoPtr<z::GUILogView> kept(log, true);
    return [kept](const std::string& line) mutable {
        if (kept)
            kept->AppendLine(line, Poco::Timestamp());
    };
}

// Always returns true. Nothing is sent while the editor is active or when there is no sender. A
// negative source sends all three kinds regardless of the matrix, and a source of kRows or more
// sends none. Otherwise the source's row decides: row bits 1010 (10) send local and MIDI but not
// OSC.
bool BVRouter::OnValueChanged(const void* sender, const BVValueEventData& data)
{
    if (BVAppServices::Get().IsEditorActive() || !sender)
        return true;
    BVControl& control = *const_cast<BVControl*>(static_cast<const BVControl*>(sender));
    if (data.source < 0)
    {
        SendMIDIMessages(control, data);
        SendOSCMessages(control, data);
        SendLocalMessages(control, data);
        return true;
    }
    if (data.source >= BVRoutingMatrix::kRows)
        return true;
    if (matrix.Sends(data.source, BVRoutingMatrix::kMIDI))
        SendMIDIMessages(control, data);
    if (matrix.Sends(data.source, BVRoutingMatrix::kOSC))
        SendOSCMessages(control, data);
    if (matrix.Sends(data.source, BVRoutingMatrix::kLocal))
        SendLocalMessages(control, data);
    return true;
}

// A key absent from triggers never fires; ANY fires on every change, and any other condition must
// equal the direction of the control's value under that key.
bool BVRouter::IsTriggered(const BVControl& control, const std::string& key,
                           const BVOSCMessageDesc::TriggerMap& triggers)
{
    const auto it = triggers.find(key);
    if (it == triggers.end())
        return false;
    const BVValue& value = control.GetValueMap().at(key);
    return it->second == BVTriggerCondition::ANY || it->second == value.GetDirection();
}

void BVRouter::SendMIDIMessages(BVControl& control, const BVValueEventData& data)
{
    // A copy: sending may run scripts that change the list.
    const z::SmallSnapshot<Poco::AutoPtr<BVMIDIMessageDesc>, kInlineDescriptions> descriptions(
        control.GetMIDIMessages());
    for (const Poco::AutoPtr<BVMIDIMessageDesc>& description : descriptions)
    {
        // A null entry throws, leaving later descriptions unsent.
        if (!description)
            throw Poco::NullPointerException("BVRouter::SendMIDIMessages");
        if (!description->enabled || !description->send || !IsTriggered(control, data.key, description->triggers))
            continue;
        // The description GetReceivingMIDI reports is skipped unless its feedback flag is set.
        if (description.get() == GetReceivingMIDI() && !description->feedback)
            continue;
        BVAppServices::Get().GetMessageSender().SendMIDI(control.BuildMIDIMessage(*description),
                                                         description->connections);
    }
}

void BVRouter::SendOSCMessages(BVControl& control, const BVValueEventData& data)
{
    const z::SmallSnapshot<Poco::AutoPtr<BVOSCMessageDesc>, kInlineDescriptions> descriptions(control.GetOSCMessages());
    for (const Poco::AutoPtr<BVOSCMessageDesc>& description : descriptions)
    {
        if (!description)
            throw Poco::NullPointerException("BVRouter::SendOSCMessages");
        if (!description->enabled || !description->send || !IsTriggered(control, data.key, description->triggers))
            continue;
        if (description.get() == GetReceivingOSC() && !description->feedback)
            continue;
        // packet is the router's one shared packet; each build overwrites it just before its send.
        control.BuildOSCMessage(*description, *packet);
        BVAppServices::Get().GetMessageSender().SendOSC(*packet, description->connections);
    }
}

void BVRouter::SendLocalMessages(BVControl& control, const BVValueEventData& data)
{
    const z::SmallSnapshot<Poco::AutoPtr<BVLocalMessageDesc>, kInlineDescriptions> descriptions(
        control.GetLocalMessages());
    for (const Poco::AutoPtr<BVLocalMessageDesc>& description : descriptions)
    {
        if (!description)
            throw Poco::NullPointerException("BVRouter::SendLocalMessages");
        // Local messages have no send flag: only enabled and the trigger count.
        if (!description->enabled || !IsTriggered(control, data.key, description->triggers))
            continue;
        // If a local write leads back into this loop, the depth grows with each level; at
        // kMaxLocalDepth the description is dropped with a warning and the loop goes on.
        if (localDepth >= kMaxLocalDepth)
        {
            z::LogWarning(logger, "Local messages nested too deep at '%s'; message dropped", control.GetPath("/"));
            continue;
        }
        DepthScope depth;
        SendLocalMessage(control, *description);
    }
}

// Sends without the enabled, send, trigger or feedback checks of SendOSCMessages.
void BVRouter::SendOSCMessage(BVControl& control, const BVOSCMessageDesc& description)
{
    control.BuildOSCMessage(description, *packet);
    BVAppServices::Get().GetMessageSender().SendOSC(*packet, description.connections);
}

void BVRouter::SendMIDIMessage(BVControl& control, const BVMIDIMessageDesc& description)
{
    // An invalid message is discarded and logged by the connections.
    BVAppServices::Get().GetMessageSender().SendMIDI(control.BuildMIDIMessage(description), description.connections);
}

std::string BVRouter::DescribeControl(const BVControl& control) const
{
    return logControlPath ? control.GetPath("/") : NameOf(control);
}

// A missing target, a dstType other than VALUE or PROPERTY, or a property path that does not
// resolve ends the call before anything is written or logged.
void BVRouter::SendLocalMessage(BVControl& control, const BVLocalMessageDesc& description)
{
    const Poco::AutoPtr<BVControl> targetHandle = description.GetTarget();
    BVControl* target = Raw(targetHandle);
    if (!target)
        return;
    const BVMessagePartial& source = description.source;
    const BVProperty v =
        control.EvaluatePartial(source.type, source.value, source.conversion, source.scaleMin, source.scaleMax);

    std::ostringstream line;
    // Built only when a log is set: the source control and partial, with its value unless INDEX;
    // the target control and partial, with dstVar for VALUE and PROPERTY; then the conversion and
    // an open bracket that log closes.
    if (localLog)
    {
        line << "CONTROL(" << DescribeControl(control) << ") " << PartialTypeToString(source.type);
        if (source.type != BVMessagePartial::INDEX)
            line << "(" << source.value << ")";
        line << " \xE2\x86\x92 CONTROL(" << DescribeControl(*target) << ") "
             << PartialTypeToString(description.dstType);
        if (description.dstType == BVMessagePartial::VALUE || description.dstType == BVMessagePartial::PROPERTY)
            line << "(" << description.dstVar << ") ";
        line << PropertyTypeToString(source.conversion) << "(";
    }
    // Appends the converted value and hands the line to the log just before the write.
    auto log = [&line](const auto& value) {
        if (!localLog)
            return;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>)
            line << (value ? "true" : "false");
        else
            line << value;
        line << ")";
        localLog(line.str());
    };

    // For PROPERTY, ResolvePropertyPath may swap in another receiver, key and component.
    BVControl* receiver = target;
    std::string key = description.dstVar;
    int component = -1;
    if (description.dstType == BVMessagePartial::PROPERTY)
    {
        if (!target->ResolvePropertyPath(description.dstVar, receiver, key, component))
            return;
    }
    else if (description.dstType != BVMessagePartial::VALUE)
        return;
    const bool toValue = description.dstType == BVMessagePartial::VALUE;

    // Only scalar payloads are logged and written; for any other payload nothing happens.
    BVVisitProperty(v, source.conversion, -1, [&](const auto& x) {
        if constexpr (BVScalarPayload<std::decay_t<decltype(x)>>)
        {
            log(x);
            // Value writes carry the LOCAL source; property writes pass the component from path
            // resolution, or -1 when it set none.
            toValue ? receiver->SetValue(key, x, BVValueSource::LOCAL) : receiver->SetProperty(key, x, component);
        }
    });
}
