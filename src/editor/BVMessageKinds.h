#pragma once
#include "BVControl.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

// The message list of a control for each description class, so that the message steps and
// edits are written once for the four kinds.
template <class D>
BVControl::MessageList<D>& MessageListOf(BVControl& control);

template <>
inline BVControl::MessageList<BVMIDIMessageDesc>& MessageListOf<BVMIDIMessageDesc>(BVControl& control)
{
    return control.GetMIDIMessages();
}

template <>
inline BVControl::MessageList<BVOSCMessageDesc>& MessageListOf<BVOSCMessageDesc>(BVControl& control)
{
    return control.GetOSCMessages();
}

template <>
inline BVControl::MessageList<BVLocalMessageDesc>& MessageListOf<BVLocalMessageDesc>(BVControl& control)
{
    return control.GetLocalMessages();
}

template <>
inline BVControl::MessageList<BVGamePadMessageDesc>& MessageListOf<BVGamePadMessageDesc>(BVControl& control)
{
    return control.GetGamePadMessages();
}

// The list of a control held through a constant reference (Poco::AutoPtr hands out constant
// objects from a constant pointer).
template <class D>
BVControl::MessageList<D>& MessageListOf(const Poco::AutoPtr<BVControl>& control)
{
    return MessageListOf<D>(*const_cast<BVControl*>(control.get()));
}
