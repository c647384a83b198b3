/*
 * Keeps a document's routes. For each filed control it registers OnValueChanged on the control's
 * valueEvent, remembers the control through a z::Link in listened, and files the control's OSC,
 * MIDI and gamepad descriptions into the two trees and the gamepad list. Grid controls are never
 * filed. RemoveControl undoes AddControl, and the destructor detaches the handler from each
 * listened control that can still be reached.
 */
#include "BVRouter.h"

#include "BVControl.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "Brev.h"

#include "z_EventHandler.h"

#include <Poco/Exception.h>

#include <algorithm>

namespace
{

z::EventHandler<BVRouter, BVValueEventData> HandlerOf(BVRouter* router)
{
    // AddHandler and RemoveHandler both receive a handler built here from the same router and
    // method.
    return z::EventHandler<BVRouter, BVValueEventData>(router, &BVRouter::OnValueChanged);
}

}

bool BVRoutingMatrix::operator==(const BVRoutingMatrix& other) const
{
    // Two matrices are equal when every row equals the row at the same position.
    return std::equal(std::begin(rows), std::end(rows), std::begin(other.rows));
}

bool BVRoutingMatrix::operator!=(const BVRoutingMatrix& other) const
{
    return !(*this == other);
}

BVRouter::~BVRouter()
{
    // Links whose Get returns null are skipped.
    for (const z::Link<BVControl>& link : listened)
    {
        if (BVControl* control = link.Get())
            control->valueEvent.RemoveHandler(HandlerOf(this));
    }
}

void BVRouter::AddControl(const Poco::AutoPtr<BVControl>& target)
{
    Poco::AutoPtr<BVControl> control = target;
    if (!control)
        throw Poco::NullPointerException("cannot route a null control");
    // Grid controls are neither listened to nor filed; RemoveControl skips them in the same way.
    if (control->GetType() == BVControlType::GRID)
        return;
    control->valueEvent.AddHandler(HandlerOf(this));
    // listened holds at most one link per control; the descriptions below are filed on every call.
    if (std::none_of(listened.begin(), listened.end(),
                     [&control](const z::Link<BVControl>& link) { return link.Get() == control.get(); }))
        listened.emplace_back(control.get());
    for (const Poco::AutoPtr<BVOSCMessageDesc>& description : control->GetOSCMessages())
        oscTree.Insert(description, control.get());
    for (const Poco::AutoPtr<BVMIDIMessageDesc>& description : control->GetMIDIMessages())
        midiTree.Insert(description, control.get());
    // Gamepad descriptions go into a flat list of (control, description) pairs; a null one throws,
    // and the entries filed before it stay in place.
    for (const Poco::AutoPtr<BVGamePadMessageDesc>& description : control->GetGamePadMessages())
    {
        if (!description)
            throw Poco::NullPointerException("null gamepad message description");
        gamepadEntries.emplace_back(control.get(), description);
    }
}

void BVRouter::RemoveControl(const Poco::AutoPtr<BVControl>& target)
{
    Poco::AutoPtr<BVControl> control = target;
    if (!control)
        throw Poco::NullPointerException("cannot route a null control");
    if (control->GetType() == BVControlType::GRID)
        return;
    control->valueEvent.RemoveHandler(HandlerOf(this));
    // This also drops links whose control is gone.
    listened.erase(std::remove_if(listened.begin(), listened.end(),
                                  [&control](const z::Link<BVControl>& link)
                                  { return !link.Get() || link.Get() == control.get(); }),
                   listened.end());
    for (const Poco::AutoPtr<BVOSCMessageDesc>& description : control->GetOSCMessages())
        oscTree.Remove(description, control.get());
    for (const Poco::AutoPtr<BVMIDIMessageDesc>& description : control->GetMIDIMessages())
        midiTree.Remove(description, control.get());
    // A null gamepad description throws before any gamepad entry is erased.
    for (const Poco::AutoPtr<BVGamePadMessageDesc>& description : control->GetGamePadMessages())
    {
        if (!description)
            throw Poco::NullPointerException("null gamepad message description");
    }
    // Removes every gamepad pair of the control in one pass, whatever its current descriptions
    // are.
    gamepadEntries.erase(std::remove_if(gamepadEntries.begin(), gamepadEntries.end(),
                                        [&control](const GamePadEntry& entry) { return entry.first == control.get(); }),
                         gamepadEntries.end());
}

void BVRouter::Clear()
{
    // Empties only the trees and the gamepad list; the handlers stay on the controls and listened
    // keeps its links.
    midiTree.Clear();
    oscTree.Clear();
    gamepadEntries.clear();
}

bool BVRouter::OnValueChanged(const void*, const BVValueEventData&)
{
    // Returns false, so a value change is never reported as consumed here.
    return false;
}
