/*
 * Builds the editor's text for an OSC message: the path's parts joined without separators, then
 * the argument labels joined by spaces.
 */
#include "BVOSCMessageDesc.h"

#include "BVControl.h"

#include <sstream>

std::string BVOSCMessageDesc::GetPathText(const BVControl* control) const
{
    std::ostringstream text;
    // Without a control, each part shows its label, so keys appear as written and INDEX as "i".
    if (!control)
    {
        for (const BVMessagePartial& part : path)
            text << part.GetLabel();
        return text.str();
    }
    const bool grid = control->GetType() == BVControlType::GRID;
    // A grid sends nothing itself; its cells do, so show what the first one would send.
    const BVControl* source = control;
    // A grid with no children, or with a null first child, writes its own parts.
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
    // Trims the trailing separator; an empty argument list leaves the empty text, and the path is
    // still followed by a space.
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

std::string BVOSCMessageDesc::GetText(const BVControl* control) const
{
    return GetPathText(control) + " " + GetArgumentsText();
}
