#pragma once

class BVControl;
struct BVLegacyConversion;

namespace Poco::XML
{
class Element;
}

// Turns one legacy "control" element into controls of the document model: the control of the
// matching type with its frame, colour, properties, messages and scripts; multi-controls become
// a GRID (or, when their MIDI mappings do not fit one message, a GROUP of cells) or a GROUP of
// XY pads. A control that cannot be built sensibly is skipped with a log line.
class BVLegacyControlConverter
{
public:
    // Appends the control to the page; a push button with local feedback off adds a second,
    // non-interactive copy behind it.
    static void ConvertLegacyControl(const Poco::XML::Element* element, BVControl& page,
                                     BVLegacyConversion& conversion);
};
