/*
 * Keeps a router's receive indexes in step with the controls registered to it. AddControl files
 * each control's OSC and MIDI descriptions in their trees and lists its gamepad descriptions by
 * input; RemoveControl takes them out again. Registration also subscribes the router to the
 * control's value event and keeps a link to the control in subscribed, so the destructor can
 * unsubscribe from the controls still alive. The constructor and destructor pair the configuration
 * handler that keeps logControlPath current, and the constructor builds the per-type blank records
 * reused for received values.
 */
#include "BVRouter.h"

#include "BVControl.h"
#include "BVGamePadMessageDesc.h"

#include "z_App.h"
#include "z_EventHandler.h"
#include "z_Log.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"
#include "z_OSCOutboundPacket.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

#include <algorithm>

// Construction, registration and configuration; sending lives in BVRouterSend.cpp, receiving in
// BVRouterReceive.cpp.

namespace
{

using ValueHandler = z::EventHandler<BVRouter, BVValueEventData>;
using ConfigHandler = z::NotificationHandler<BVRouter, z::ConfigNotification>;

// False when there is no application instance, so a router built without one never logs control
// paths.
bool ReadLogControlPath()
{
    z::App* app = z::App::GetInstance();
    return app != nullptr && app->GetConfig().Get<bool>("log.control.path", false);
}

}

BVRouter::BVRouter() : packet(std::make_unique<z::OSCOutboundPacket>(51200)), logger(z::GetLogger("bv.Router"))
{
    logControlPath = ReadLogControlPath();
    // Builds one unbounded blank per type code, BOOLEAN through RECTANGLE in order, which
    // FreshReceivedValue indexes by code. receivedValues starts as a copy, so each later reset
    // assigns a record of the same type.
    for (int type = BVProperty::BOOLEAN; type <= BVProperty::RECTANGLE; ++type)
    {
        BVValue blank(static_cast<BVProperty::Type>(type));
        blank.SetUnbounded();
        blankReceivedValues.push_back(blank);
    }
    receivedValues = blankReceivedValues;
    z::App* app = z::App::GetInstance();
    if (app && app->GetQueue())
        app->GetQueue()->AddHandler(ConfigHandler(this, &BVRouter::OnConfigNotification));
}

BVRouter::~BVRouter()
{
    z::App* app = z::App::GetInstance();
    if (app && app->GetQueue())
        app->GetQueue()->RemoveHandler(ConfigHandler(this, &BVRouter::OnConfigNotification));
    // Links to controls that are already gone yield null and are skipped.
    for (const z::Link<BVControl>& link : subscribed)
    {
        if (BVControl* control = link.Get())
            control->valueEvent.RemoveHandler(ValueHandler(this, &BVRouter::OnValueChanged));
    }
}

void BVRouter::AddControl(const Poco::AutoPtr<BVControl>& handle)
{
    BVControl* control = Raw(handle);
    if (!control)
        throw Poco::NullPointerException("BVRouter::AddControl");
    if (control->GetType() == BVControlType::GRID)
        return;
    // A control seen before already has the handler, which is added once: only a new one joins
    // the list, without a search through it, so that registering a tree stays linear.
    const std::size_t handlers = control->valueEvent.GetHandlerCount();
    control->valueEvent.AddHandler(ValueHandler(this, &BVRouter::OnValueChanged));
    if (control->valueEvent.GetHandlerCount() > handlers)
        subscribed.emplace_back(control);
    // The last parentless control added becomes root and replaces any earlier one.
    if (!control->GetParent())
        root.Set(control);
    for (const Poco::AutoPtr<BVOSCMessageDesc>& description : control->GetOSCMessages())
    {
        if (!description)
            throw Poco::NullPointerException("BVRouter::AddControl: OSC message");
        // Insert refuses a description that is already filed, so adding a control again does not
        // file it twice.
        oscTree.Insert(description, control);
    }
    for (const Poco::AutoPtr<BVMIDIMessageDesc>& description : control->GetMIDIMessages())
    {
        if (!description)
            throw Poco::NullPointerException("BVRouter::AddControl: MIDI message");
        midiTree.Insert(description, control);
    }
    for (const Poco::AutoPtr<BVGamePadMessageDesc>& description : control->GetGamePadMessages())
    {
        if (!description)
            throw Poco::NullPointerException("BVRouter::AddControl: gamepad message");
        // operator[] creates an empty list the first time an input is seen.
        std::vector<GamePadEntry>& entries = gamepadIndex[static_cast<int>(description->input)];
        // A control added again keeps one entry per description.
        const bool present = std::any_of(entries.begin(), entries.end(), [&](const GamePadEntry& entry) {
            return entry.first.get() == control && entry.second.get() == description.get();
        });
        if (!present)
            entries.emplace_back(handle, description);
    }
}

void BVRouter::RemoveControl(const Poco::AutoPtr<BVControl>& handle)
{
    BVControl* control = Raw(handle);
    if (!control)
        throw Poco::NullPointerException("BVRouter::RemoveControl");
    if (control->GetType() == BVControlType::GRID)
        return;
    control->valueEvent.RemoveHandler(ValueHandler(this, &BVRouter::OnValueChanged));
    // Links to controls that have died are swept out in the same pass.
    subscribed.erase(std::remove_if(subscribed.begin(), subscribed.end(),
                                    [control](const z::Link<BVControl>& link) {
                                        return !link.Get() || link.Get() == control;
                                    }),
                     subscribed.end());
    // root is dropped only when it is this control; another root stays.
    if (root.Get() == control)
        root.Set(nullptr);
    for (const Poco::AutoPtr<BVOSCMessageDesc>& description : control->GetOSCMessages())
        oscTree.Remove(description, control);
    for (const Poco::AutoPtr<BVMIDIMessageDesc>& description : control->GetMIDIMessages())
        midiTree.Remove(description, control);
    for (const Poco::AutoPtr<BVGamePadMessageDesc>& description : control->GetGamePadMessages())
    {
        auto it = gamepadIndex.find(static_cast<int>(description->input));
        if (it == gamepadIndex.end())
            continue;
        std::vector<GamePadEntry>& entries = it->second;
        // Every entry of this control under the description's input is removed, whichever of its
        // descriptions made it.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const GamePadEntry& entry) { return entry.first.get() == control; }),
                      entries.end());
    }
}

void BVRouter::Clear()
{
    // Clearing the trees lets the node destructors empty each description's insertPath, so the
    // same controls can be added again afterwards.
    midiTree.Clear();
    oscTree.Clear();
    gamepadIndex.clear();
}

const std::vector<BVRouter::GamePadEntry>* BVRouter::GetGamePadEntries(int input) const
{
    const auto it = gamepadIndex.find(input);
    // The pointer stays valid until gamepadIndex or that input's list is next changed.
    return it == gamepadIndex.end() ? nullptr : &it->second;
}

void BVRouter::OnConfigNotification(z::ConfigNotification* notification)
{
    // Only this key is re-read; other configuration changes leave the flag as it is.
    if (notification->GetKey() == "log.control.path")
        logControlPath = ReadLogControlPath();
}

BVControl* BVRouter::Raw(const Poco::AutoPtr<BVControl>& control)
{
    return const_cast<BVControl*>(control.get());
}
