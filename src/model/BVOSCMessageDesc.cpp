#include "BVOSCMessageDesc.h"

#include "BVControl.h"

#include <sstream>

BVOSCMessageDesc::BVOSCMessageDesc() = default;

BVOSCMessageDesc::BVOSCMessageDesc(const BVOSCMessageDesc& other)
    : z::RefCounted(other), enabled(other.enabled), send(other.send), receive(other.receive),
      feedback(other.feedback), connections(other.connections), triggers(other.triggers), path(other.path),
      arguments(other.arguments), selectionInArguments(other.selectionInArguments),
      selectionIndex(other.selectionIndex)
{
}

BVOSCMessageDesc& BVOSCMessageDesc::operator=(const BVOSCMessageDesc& other)
{
    if (this == &other)
        return *this;
    // The tree still holds this description under insertPath; it stays until removed.
    enabled = other.enabled;
    send = other.send;
    receive = other.receive;
    feedback = other.feedback;
    connections = other.connections;
    triggers = other.triggers;
    path = other.path;
    arguments = other.arguments;
    selectionInArguments = other.selectionInArguments;
    selectionIndex = other.selectionIndex;
    return *this;
}

bool BVOSCMessageDesc::operator==(const BVOSCMessageDesc& other) const
{
    return enabled == other.enabled && send == other.send && receive == other.receive &&
           feedback == other.feedback && connections == other.connections &&
           BVTriggerMapsEqual(triggers, other.triggers) && path == other.path && arguments == other.arguments;
}

bool BVOSCMessageDesc::operator!=(const BVOSCMessageDesc& other) const
{
    return !(*this == other);
}

std::string BVOSCMessageDesc::GetPathText(const BVControl* control) const
{
    std::ostringstream text;
    if (!control)
    {
        for (const BVMessagePartial& part : path)
            text << part.GetLabel();
        return text.str();
    }
    const bool grid = control->GetType() == BVControlType::GRID;
    // A grid sends nothing itself; its cells do, so show what the first one would send.
    const BVControl* source = control;
    if (grid && !control->GetChildren().empty() && control->GetChildren().front())
        source = control->GetChildren().front().get();
    for (const BVMessagePartial& part : path)
    {
        if (part.type == BVMessagePartial::CONSTANT)
            text << part.value;
        else if (part.type == BVMessagePartial::INDEX && grid)
            text << "i";
        else
            source->WritePartialText(part, text);
    }
    return text.str();
}

std::string BVOSCMessageDesc::GetArgumentsText() const
{
    std::string text;
    for (const BVMessagePartial& part : arguments)
    {
        text += part.GetLabel();
        text += ' ';
    }
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

std::string BVOSCMessageDesc::GetText(const BVControl* control) const
{
    return GetPathText(control) + " " + GetArgumentsText();
}

bool BVTriggerMapsEqual(const BVOSCMessageDesc::TriggerMap& left, const BVOSCMessageDesc::TriggerMap& right)
{
    if (left.size() != right.size())
        return false;
    for (const auto& [key, condition] : left)
    {
        auto found = right.find(key);
        if (found == right.end() || found->second != condition)
            return false;
    }
    return true;
}
