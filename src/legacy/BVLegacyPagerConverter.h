#pragma once

class BVDocument;
struct BVLegacyConversion;

namespace Poco::XML
{
class Document;
}

// Turns the tab pages of a legacy layout into one PAGER "pager1" under the document's root, one
// GROUP per page with its controls, and the messages and scripts that switch pages by OSC and
// MIDI as the legacy pages did.
class BVLegacyPagerConverter
{
public:
    static void ConvertLegacyPager(const Poco::XML::Document& xml, BVDocument& document,
                                   BVLegacyConversion& conversion);
};
