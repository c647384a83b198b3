#pragma once
#include "BVLegacyMIDIMapping.h"
#include "BVLegacyType.h"
#include "BVMessagePartial.h"
#include "BVTriggerCondition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class BVControl;
class BVLegacyTables;
class BVOSCMessageDesc;
struct BVLegacyImportOptions;

namespace Poco::XML
{
class Element;
}

namespace Poco
{
class Logger;
}

// Turns a legacy control's OSC address and "midi" elements into the message descriptions of a
// converted control: the OSC and MIDI messages of each control type, single MIDI mappings, the
// colour mapping, the test whether a multi-control's mappings fit one message, and the extra
// messages that the import options ask for.
class BVLegacyMessages
{
public:
    using Partials = std::vector<BVMessagePartial>;

    // How the OSC and MIDI messages of one control are made.
    struct TypeParameters
    {
        BVLegacyType::Type type = BVLegacyType::LABELH;
        // The layout's own address, empty for the default one.
        std::string customAddress;
        float scaleFrom = 0.0f;
        float scaleTo = 1.0f;
        bool vertical = false;
        // Push buttons: the condition that sends "x"; empty when neither press nor release does.
        std::optional<BVTriggerCondition::Type> pushTrigger = BVTriggerCondition::ANY;
        // XY: the arguments in the order y, x.
        bool reverseXY = false;
        // The number of a multi-XY child (1 to 5), 0 otherwise.
        int childNumber = 0;
    };

    // --- addresses
    // "/" page name "/" control name.
    static Partials DefaultAddress();
    // One level deeper, for a cell or a multi-XY child: "/" page name "/" control name.
    static Partials CellDefaultAddress();
    // The custom address when there is one, else the default.
    static Partials AddressList(const std::string& customAddress);
    static BVMessagePartial Constant(const std::string& text);

    // --- MIDI mappings
    // The one range rule for the MIDI messages of controls and of pages: whether a message of
    // the status can carry the channel (counted from 0) and data. Channels 0-15 and data bytes
    // 0-127, except that a pitch bend's data1 has 14 bits and a pitch bend, a program change
    // and a channel pressure carry no data2.
    static bool FitsMIDIMessage(std::uint32_t status, std::uint32_t channel, std::uint32_t data1,
                                std::uint32_t data2);
    // The "midi" children of a control element; mappings with channels or data a MIDI message
    // cannot carry are skipped with a warning.
    static BVLegacyMIDIMap ReadMIDIMap(const Poco::XML::Element* control, Poco::Logger& logger);
    // Adds the message of the variable's mapping for the value key; false when the variable is
    // not mapped or its type has no status.
    static bool AddLegacyMIDIMessage(BVControl& control, const BVLegacyMIDIMap& map, const std::string& valueKey,
                                     const std::string& var, bool send, bool receive, const BVLegacyTables& tables);
    // A receive-only message and a colour script for a colour mapping.
    static void AddLegacyMIDIColor(BVControl& control, const BVLegacyMIDIMap& map, const std::string& var,
                                   const BVLegacyTables& tables);
    // True when the cell mappings of a multi-control do not fit one message.
    static bool IsIrregularLegacyMIDIMap(const BVLegacyMIDIMap& map);

    // --- the messages of a control type, OSC first
    static void AddTypeOSCMessage(BVControl& control, const TypeParameters& parameters);
    static void AddTypeMIDIMessages(BVControl& control, const TypeParameters& parameters, const BVLegacyMIDIMap& map,
                                    const BVLegacyTables& tables);
    // A multi-XY child stops being interactive while it is touched.
    static void AddMultiXYLocalMessage(BVControl& child);
    // The messages that the import options ask for, on the control's address list.
    static void AddImportMessages(BVControl& control, const Partials& address, const BVLegacyImportOptions& options);
};
