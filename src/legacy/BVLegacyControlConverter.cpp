/*
 * Converts one XML element of a legacy layout into a control added to a page. ConvertLegacyControl
 * reads the element once into a LayoutElement, turning the frame for vertical layouts. A Builder
 * then picks the control kind from the legacy type and sets its properties, messages and scripts.
 * The shared BVLegacyConversion carries the version, orientation, tables, options, logger and
 * running control count from one call to the next, so the control cap holds only across calls that
 * share it. Multi-controls become grids, groups of stacked pads, or groups of cells when their
 * MIDI map is irregular.
 */
#include "BVLegacyControlConverter.h"

#include "BVControl.h"
#include "BVLegacyConversion.h"
#include "BVLegacyMessages.h"
#include "BVLegacyScripts.h"
#include "BVLegacyTables.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

#include "z_Codec.h"
#include "z_Log.h"
#include "z_XML.h"

#include <Poco/DOM/Element.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Control = Poco::AutoPtr<BVControl>;

// Larger coordinates are no layout anybody drew; they only break the arithmetic of layouts.
constexpr float kMaxCoordinate = 100000.0f;

// Base64 decoding applies only when the caller's version test passes: from version 9 for names, 5
// for label text and 13 for custom addresses.
std::string ReadLegacyText(const Poco::XML::Element* element, const std::string& name, bool base64)
{
    std::string text;
    z::XMLGetAttribute(element, name, text);
    return base64 ? z::Base64Decode(text) : text;
}

// Here and in the two readers below, value is the fallback: it is passed to the reader by
// reference and returned as it stands unless the reader overwrites it.
float ReadLegacyFloat(const Poco::XML::Element* element, const std::string& name, float value)
{
    z::XMLGetAttributeFloat(element, name, value);
    return value;
}

bool ReadLegacyBool(const Poco::XML::Element* element, const std::string& name, bool value)
{
    z::XMLGetAttributeBool(element, name, value);
    return value;
}

// The value goes through a std::int32_t because that is the type the integer reader fills.
int ReadInt(const Poco::XML::Element* element, const std::string& name, int value)
{
    std::int32_t number = value;
    z::XMLGetAttributeInt(element, name, number);
    return number;
}

// Rejects NaN and infinities. x and y must lie within -100000 to 100000 and width and height
// within 0 to 100000, so a width of -5 or an x of 1e9 is refused.
bool IsSaneFrame(const z::Rectangle<float>& frame)
{
    auto inRange = [](float v, float min) { return std::isfinite(v) && v >= min && v <= kMaxCoordinate; };
    return inRange(frame.x, -kMaxCoordinate) && inRange(frame.y, -kMaxCoordinate) && inRange(frame.w, 0.0f) &&
           inRange(frame.h, 0.0f);
}

// The first orientation applies to horizontal layouts, the second to vertical ones.
z::Orientation::Type Pick(bool vertical, z::Orientation::Type horizontalLayout, z::Orientation::Type verticalLayout)
{
    return vertical ? verticalLayout : horizontalLayout;
}

// Each vertical result is the horizontal one turned a quarter (EAST to NORTH, SOUTH to EAST, NORTH
// to WEST, WEST to SOUTH). For example, inverted X alone gives SOUTH in a horizontal layout and
// EAST in a vertical one.
z::Orientation::Type XYOrientation(bool vertical, bool invertedX, bool invertedY)
{
    using O = z::Orientation;
    if (invertedX && invertedY)
        return Pick(vertical, O::WEST, O::SOUTH);
    if (invertedX)
        return Pick(vertical, O::SOUTH, O::EAST);
    if (invertedY)
        return Pick(vertical, O::NORTH, O::WEST);
    return Pick(vertical, O::EAST, O::NORTH);
}

// The orientation of every type but the XY pads.
z::Orientation::Type TypeOrientation(BVLegacyType::Type type, bool vertical, bool inverted)
{
    using O = z::Orientation;
    using T = BVLegacyType;
    // Inversion changes only the faders here; rotaries ignore it and carry it in their own
    // 'inverted' property instead. A FADERV that is not inverted gives SOUTH in a horizontal
    // layout.
    switch (type)
    {
    case T::ROTARYH:
        return Pick(vertical, O::EAST, O::NORTH);
    case T::ROTARYV:
        return Pick(vertical, O::NORTH, O::WEST);
    case T::FADERH:
    case T::MULTIFADERH:
        return inverted ? Pick(vertical, O::WEST, O::SOUTH) : Pick(vertical, O::EAST, O::NORTH);
    case T::FADERV:
    case T::MULTIFADERV:
        return inverted ? Pick(vertical, O::NORTH, O::WEST) : Pick(vertical, O::SOUTH, O::EAST);
    case T::LABELV:
    case T::TIMEV:
    case T::BATTERYV:
        return Pick(vertical, O::EAST, O::NORTH);
    default:
        return Pick(vertical, O::NORTH, O::WEST);
    }
}

// Sets the default only of a value the control already has; an unknown key is ignored, so this
// never adds values.
void SetDefault(BVControl& control, const std::string& key, float value)
{
    auto it = control.GetValueMap().find(key);
    if (it != control.GetValueMap().end())
        it->second.Set(value, BVValue::DEFAULT);
}

void SetDefault(BVControl& control, const std::string& key, const std::string& value)
{
    auto it = control.GetValueMap().find(key);
    if (it != control.GetValueMap().end())
        it->second.Set(value, BVValue::DEFAULT);
}

// Counts the control and every descendant, so a MULTIXY group with its five pads counts six toward
// the cap.
std::size_t CountControls(const BVControl& control)
{
    std::size_t count = 1;
    for (Control child : control.GetChildren())
        count += CountControls(*child);
    return count;
}

// The model has no type change, so a GROUP with the grid's identity, properties and cells
// takes its place. It keeps a GROUP's own values: the grid's mirror its cells, and a GROUP
// read back from a document file would not have them.
Control ReplaceGridByGroup(Control grid)
{
    z::ColorRGBA color;
    grid->GetProperty("color").GetColor(color);
    // The group keeps the grid's ID as well as its frame and color.
    Control group = new BVControl(BVControlType::GROUP, grid->GetFrame(), color, grid->GetID());
    group->GetProperties() = grid->GetProperties();
    // The children are copied first because RemoveChild changes the grid's own list while the loop
    // walks it.
    const std::vector<Control> cells = grid->GetChildren();
    for (Control cell : cells)
    {
        grid->RemoveChild(cell);
        group->AddChild(cell);
    }
    return group;
}

// Everything one element of the layout holds, read once.
struct LayoutElement
{
    const Poco::XML::Element* xml = nullptr;
    std::string name;
    z::Rectangle<float> frame;
    z::ColorRGBA color;
    BVLegacyType::Type legacyType = BVLegacyType::LABELH;
    BVControlType::Type controlType = BVControlType::LABEL;
    BVLegacyMIDIMap map;
    BVLegacyMessages::TypeParameters parameters;
};

// Builds the control for one LayoutElement. It holds references to the element and the conversion,
// so it must not outlive either of them.
class Builder
{
public:
    Builder(const LayoutElement& element, BVLegacyConversion& conversion) : e(element), c(conversion)
    {
    }

    Control Build()
    {
        using T = BVLegacyType;
        // Every type without a case here, including labels, times, batteries and unknown names, is
        // built by Label.
        switch (e.legacyType)
        {
        case T::PUSH:
        case T::TOGGLE:
        case T::LED:
            return Button();
        case T::ENCODER:
            return Encoder();
        case T::ROTARYH:
        case T::ROTARYV:
            return Rotary();
        case T::FADERH:
        case T::FADERV:
            return Fader();
        case T::XY:
            return XY();
        case T::MULTIXY:
            return MultiXY();
        case T::MULTIFADERH:
        case T::MULTIFADERV:
            return MultiFader();
        case T::MULTITOGGLE:
        case T::MULTIPUSH:
            return MultiButton();
        default:
            return Label();
        }
    }

private:
    // Gives a control the element's frame and color as read; the pads of a multi-XY are made
    // separately.
    Control Make(BVControlType::Type type) const
    {
        return new BVControl(type, e.frame, e.color);
    }

    // The type's OSC message is added before its MIDI messages; the MIDI messages come from the
    // element's map and the format's tables.
    void AddMessages(BVControl& control, const BVLegacyMessages::TypeParameters& parameters) const
    {
        BVLegacyMessages::AddTypeOSCMessage(control, parameters);
        BVLegacyMessages::AddTypeMIDIMessages(control, parameters, e.map, c.tables);
    }

    Control Button()
    {
        Control control = Make(BVControlType::BUTTON);
        // A copy, so that a PUSH's trigger change affects only this button's messages.
        BVLegacyMessages::TypeParameters parameters = e.parameters;
        switch (e.legacyType)
        {
        case BVLegacyType::TOGGLE:
            control->SetProperty("buttonType", 1);
            control->SetProperty("outline", true);
            break;
        case BVLegacyType::PUSH:
        {
            const bool press = ReadLegacyBool(e.xml, "sp", true);
            const bool release = ReadLegacyBool(e.xml, "sr", true);
            const bool velocity = ReadLegacyBool(e.xml, "velocity", false);
            const bool velocityInvert = ReadLegacyBool(e.xml, "velocity_invert", false);
            control->SetProperty("buttonType", 0);
            control->SetProperty("outline", false);
            control->SetProperty("valuePosition", velocity);
            if (velocityInvert)
                control->SetProperty("orientation", z::Orientation::SOUTH);
            // Press and release both default to true, so a plain push triggers on any change;
            // turning both off leaves no trigger condition at all.
            if (press && release)
                parameters.pushTrigger = BVTriggerCondition::ANY;
            else if (press)
                parameters.pushTrigger = BVTriggerCondition::RISE;
            else if (release)
                parameters.pushTrigger = BVTriggerCondition::FALL;
            else
                parameters.pushTrigger.reset();
            break;
        }
        // LED, the one remaining type routed here, only shows values: a circle that takes no
        // touch.
        default:
            control->SetProperty("outline", false);
            control->SetProperty("shape", BVControlShape::CIRCLE);
            control->SetProperty("interactive", false);
            break;
        }
        AddMessages(*control, parameters);
        return control;
    }

    Control Encoder()
    {
        Control control = Make(BVControlType::ENCODER);
        control->SetProperty("outline", true);
        control->SetProperty("cursor", true);
        control->SetProperty("cursorDisplay", 1);
        AddMessages(*control, e.parameters);
        return control;
    }

    void Response(BVControl& control) const
    {
        std::string response;
        z::XMLGetAttribute(e.xml, "response", response);
        // Only the exact text 'relative' selects 1; a missing or different response gives 0.
        control.SetProperty("response", response == "relative" ? 1 : 0);
    }

    Control Rotary()
    {
        const bool inverted = ReadLegacyBool(e.xml, "inverted", false);
        const bool centered = ReadLegacyBool(e.xml, "centered", false);
        Control control = Make(BVControlType::RADIAL);
        control->SetProperty("outline", true);
        control->SetProperty("inverted", inverted);
        control->SetProperty("centered", centered);
        Response(*control);
        control->SetProperty("orientation", TypeOrientation(e.legacyType, c.vertical, inverted));
        // A centered rotary's value x starts at the middle of its range.
        if (centered)
            SetDefault(*control, "x", 0.5f);
        AddMessages(*control, e.parameters);
        return control;
    }

    Control Fader()
    {
        const bool inverted = ReadLegacyBool(e.xml, "inverted", false);
        const bool centered = ReadLegacyBool(e.xml, "centered", false);
        Control control = Make(BVControlType::FADER);
        control->SetProperty("outline", true);
        control->SetProperty("centered", centered);
        control->SetProperty("grid", true);
        // A centered fader likewise starts its x value at 0.5 below.
        control->SetProperty("gridSteps", 10);
        // The inversion goes into the orientation.
        control->SetProperty("orientation", TypeOrientation(e.legacyType, c.vertical, inverted));
        Response(*control);
        if (centered)
            SetDefault(*control, "x", 0.5f);
        AddMessages(*control, e.parameters);
        return control;
    }

    struct XYAttributes
    {
        bool outline;
        bool background;
        z::Orientation::Type orientation;
        bool reverseXY;
    };

    // Both XY and MULTIXY read the pad settings here, so both kinds turn their pads the same way.
    XYAttributes ReadXY() const
    {
        XYAttributes xy;
        xy.outline = ReadLegacyBool(e.xml, "outline", true);
        xy.background = ReadLegacyBool(e.xml, "background", true);
        const bool invertedX = ReadLegacyBool(e.xml, "inverted_x", false);
        const bool invertedY = ReadLegacyBool(e.xml, "inverted_y", false);
        xy.orientation = XYOrientation(c.vertical, invertedX, invertedY);
        // The rotation of a vertical layout swaps the axes.
        xy.reverseXY = ReadLegacyBool(e.xml, "rev_xy", false) != c.vertical;
        return xy;
    }

    Control XY()
    {
        const XYAttributes xy = ReadXY();
        Control control = Make(BVControlType::XY);
        control->SetProperty("outline", xy.outline);
        control->SetProperty("background", xy.background);
        control->SetProperty("orientation", xy.orientation);
        BVLegacyMessages::TypeParameters parameters = e.parameters;
        parameters.reverseXY = xy.reverseXY;
        AddMessages(*control, parameters);
        return control;
    }

    Control MultiXY()
    {
        const XYAttributes xy = ReadXY();
        Control group = Make(BVControlType::GROUP);
        group->SetProperty("outline", xy.outline);
        group->SetProperty("background", xy.background);
        // Stacked: the child added last lies on top and takes the first touch.
        for (int k = 5; k >= 1; --k)
        {
            // Every pad gets a frame of the group's size at 0, 0 and the element's color; only the
            // group draws the outline and background.
            Control child = new BVControl(BVControlType::XY, z::Rectangle<float>(0.0f, 0.0f, e.frame.w, e.frame.h),
                                          e.color);
            group->AddChild(child);
            child->SetProperty("outline", false);
            child->SetProperty("background", false);
            child->SetProperty("orientation", xy.orientation);
            child->SetProperty("cursorDisplay", 1);
            child->SetProperty("linesDisplay", 1);
            child->SetName(std::to_string(k));
            BVLegacyMessages::TypeParameters parameters = e.parameters;
            parameters.reverseXY = xy.reverseXY;
            // Each pad gets its own copy of the parameters, with childNumber set to the number it
            // is named after.
            parameters.childNumber = k;
            AddMessages(*child, parameters);
            BVLegacyMessages::AddMultiXYLocalMessage(*child);
        }
        return group;
    }

    Control MultiFader()
    {
        const bool inverted = ReadLegacyBool(e.xml, "inverted", false);
        const bool centered = ReadLegacyBool(e.xml, "centered", false);
        const int number = ReadInt(e.xml, "number", 1);
        Control grid = Make(BVControlType::GRID);
        const z::Orientation::Type orientation = TypeOrientation(e.legacyType, c.vertical, inverted);
        // Faders that run east or west are stacked in rows. A MULTIFADERH that is not inverted in
        // a horizontal layout gives EAST, so a number of 4 makes a grid 1 wide and 4 high.
        const bool across = orientation == z::Orientation::EAST || orientation == z::Orientation::WEST;
        grid->SetProperty("orientation", orientation);
        grid->SetProperty("gridX", across ? 1 : number);
        grid->SetProperty("gridY", across ? number : 1);
        // UpdateGrid runs after the grid's properties are set, and the loop then reaches the cells
        // as they stand after it.
        grid->UpdateGrid();
        for (Control cell : grid->GetChildren())
        {
            cell->SetProperty("centered", centered);
            if (centered)
                SetDefault(*cell, "x", 0.5f);
        }
        // Multi-faders are never exclusive, so their cells get no exclusive scripts.
        return GridMessages(grid, false);
    }

    Control MultiButton()
    {
        int columns = ReadInt(e.xml, "number_x", 1);
        int rows = ReadInt(e.xml, "number_y", 1);
        const bool toggle = e.legacyType == BVLegacyType::MULTITOGGLE;
        const bool exclusiveMode = toggle && ReadLegacyBool(e.xml, "ex_mode", false);
        Control grid = Make(BVControlType::GRID);
        // In a vertical layout the counts swap, so 4 columns by 2 rows become 2 by 4, and the
        // start, order and naming properties change to match the turn.
        if (c.vertical)
        {
            std::swap(columns, rows);
            grid->SetProperty("gridStart", 2);
            grid->SetProperty("gridOrder", 1);
            grid->SetProperty("gridNaming", 2);
        }
        else
        {
            grid->SetProperty("gridNaming", 1);
        }
        grid->SetProperty("gridType", BVControlType::BUTTON);
        grid->SetProperty("gridX", columns);
        grid->SetProperty("gridY", rows);
        // Only toggle grids set 'exclusive'; a push grid keeps whatever the grid already holds.
        if (toggle)
            grid->SetProperty("exclusive", exclusiveMode);
        grid->UpdateGrid();
        for (Control cell : grid->GetChildren())
            cell->SetProperty("buttonType", toggle ? 2 : 0);
        // 'exclusive' is read back from the grid with a fallback of false, so a MULTIPUSH grid is
        // exclusive only if the grid already held it as true.
        return GridMessages(grid, grid->GetPropertyBool("exclusive", false));
    }

    // The grid's OSC message, then one MIDI message for all cells, or the grid broken apart
    // into a GROUP of cells with messages of their own.
    Control GridMessages(Control grid, bool exclusive)
    {
        BVLegacyMessages::AddTypeOSCMessage(*grid, e.parameters);
        // A regular map puts one set of MIDI messages on the grid itself, and the grid is kept.
        if (!BVLegacyMessages::IsIrregularLegacyMIDIMap(e.map))
        {
            BVLegacyMessages::AddTypeMIDIMessages(*grid, e.parameters, e.map, c.tables);
            return grid;
        }

        // Every cell takes a copy of the grid's OSC message.
        grid->UpdateGrid();
        // Cells are numbered from 1 in child order, so the third cell takes its MIDI from map key
        // 'x3' and its color from 'c3'.
        int number = 1;
        for (Control cell : grid->GetChildren())
        {
            const std::string suffix = std::to_string(number++);
            BVLegacyMessages::AddLegacyMIDIMessage(*cell, e.map, "x", "x" + suffix, true, true, c.tables);
            BVLegacyMessages::AddLegacyMIDIColor(*cell, e.map, "c" + suffix, c.tables);
            if (exclusive)
                BVLegacyScripts::AppendScript(*cell, BVLegacyScripts::ExclusiveChildScript());
        }
        // The group itself takes no touch, draws no background and carries no messages, so only
        // the cells send and receive.
        Control group = ReplaceGridByGroup(grid);
        group->SetProperty("interactive", false);
        group->SetProperty("background", false);
        group->GetOSCMessages().clear();
        group->GetMIDIMessages().clear();
        if (exclusive)
            BVLegacyScripts::AppendScript(*group, BVLegacyScripts::ExclusiveParentScript());
        // A 'z' key in the map is dropped with a warning, because the broken-apart cells get no
        // touch message.
        if (e.map.count("z"))
            z::LogWarning(c.logger, "Cannot map MIDI 'Touch' message to broken apart Multi*Control!'");
        return group;
    }

    Control Label()
    {
        const bool background = ReadLegacyBool(e.xml, "background", true);
        const bool outline = ReadLegacyBool(e.xml, "outline", true);
        // Labels default to text size 13 and draw their text in the element's color.
        const int size = ReadInt(e.xml, "size", 13);
        const std::string text = ReadLegacyText(e.xml, "text", c.version >= 5);
        Control control = Make(BVControlType::LABEL);
        control->SetProperty("background", background);
        control->SetProperty("outline", outline);
        SetDefault(*control, "text", text);
        control->SetProperty("textSize", size);
        control->SetProperty("textColor", e.color);
        control->SetProperty("textAlignH", z::AlignH::CENTER);
        control->SetProperty("textAlignV", z::AlignV::MIDDLE);
        control->SetProperty("orientation", TypeOrientation(e.legacyType, c.vertical, false));
        // Time and battery labels show a placeholder as their default text and run a script
        // instead of taking type messages; every other label gets the element's messages.
        switch (e.legacyType)
        {
        case BVLegacyType::TIMEH:
        case BVLegacyType::TIMEV:
        {
            const bool seconds = ReadLegacyBool(e.xml, "seconds", false);
            SetDefault(*control, "text", std::string(seconds ? "00:00:00" : "00:00"));
            BVLegacyScripts::AppendScript(*control, BVLegacyScripts::TimeScript(seconds));
            break;
        }
        case BVLegacyType::BATTERYH:
        case BVLegacyType::BATTERYV:
            SetDefault(*control, "text", std::string("100%"));
            BVLegacyScripts::AppendScript(*control, BVLegacyScripts::BatteryScript());
            break;
        default:
            AddMessages(*control, e.parameters);
            break;
        }
        return control;
    }

    const LayoutElement& e;
    BVLegacyConversion& c;
};

// Local feedback off: the control sends and a non-interactive copy on top shows what arrives.
void AddLocalFeedbackCopy(Control control, const std::string& name, BVControl& page)
{
    // Added after the original, the copy lies above it with the same name. After the loops below,
    // the original only sends and the copy only receives.
    Control copy = new BVControl(*control);
    copy->SetName(name);
    copy->SetProperty("interactive", false);
    page.AddChild(copy);
    for (auto& message : control->GetOSCMessages())
        message->receive = false;
    for (auto& message : control->GetMIDIMessages())
        message->receive = false;
    for (auto& message : copy->GetOSCMessages())
        message->send = false;
    for (auto& message : copy->GetMIDIMessages())
        message->send = false;
}

}

void BVLegacyControlConverter::ConvertLegacyControl(const Poco::XML::Element* xml, BVControl& page,
                                                    BVLegacyConversion& conversion)
{
    Poco::Logger& logger = conversion.logger;
    // The cap is checked on entry only, so an element that starts below it is converted with all
    // its children. Later elements are skipped, and controlLimitReported makes the error appear
    // once.
    if (conversion.controlCount >= BVLegacyConversion::kMaxControls)
    {
        if (!conversion.controlLimitReported)
            z::LogError(logger, "Layout holds more than %z controls: skipping the rest",
                        BVLegacyConversion::kMaxControls);
        conversion.controlLimitReported = true;
        return;
    }

    LayoutElement e;
    e.xml = xml;
    e.name = ReadLegacyText(xml, "name", conversion.version >= 9);
    const z::Rectangle<float> read(ReadLegacyFloat(xml, "x", 0.0f), ReadLegacyFloat(xml, "y", 0.0f), ReadLegacyFloat(xml, "w", 0.0f),
                                   ReadLegacyFloat(xml, "h", 0.0f));
    // The frame is checked as read, before any turning, and a control with a bad frame is skipped
    // with a warning. A vertical layout then swaps x with y and w with h and sets y to rootHeight
    // - x - w - 40: x 10 and w 100 in a root 480 high give y 330.
    if (!IsSaneFrame(read))
    {
        z::LogWarning(logger, "Skipping control '%s': frame %hf, %hf, %hf, %hf out of range", e.name, read.x, read.y,
                      read.w, read.h);
        return;
    }
    std::string colorName;
    std::string typeName;
    z::XMLGetAttribute(xml, "color", colorName);
    z::XMLGetAttribute(xml, "type", typeName);

    // Vertical layouts were drawn for a portrait screen turned on its side.
    e.frame = conversion.vertical
                  ? z::Rectangle<float>(read.y, conversion.rootHeight - read.x - read.w - 40.0f, read.h, read.w)
                  : read;

    // When the element gives no scale, it runs from 0 to 1.
    e.parameters.scaleFrom = ReadLegacyFloat(xml, "scalef", 0.0f);
    e.parameters.scaleTo = ReadLegacyFloat(xml, "scalet", 1.0f);
    e.parameters.customAddress = ReadLegacyText(xml, "osc_cs", conversion.version >= 13);
    e.parameters.vertical = conversion.vertical;
    e.map = BVLegacyMessages::ReadMIDIMap(xml, logger);

    e.legacyType = conversion.tables.GetLegacyType(typeName);
    e.parameters.type = e.legacyType;
    e.controlType = conversion.tables.GetControlType(e.legacyType);
    e.color = conversion.tables.GetColor(colorName);
    // LABELH from a non-empty name other than 'labelh' is taken as an unknown type and logged; an
    // element with no type at all is built as a label without a warning.
    if (!typeName.empty() && typeName != "labelh" && e.legacyType == BVLegacyType::LABELH)
        z::LogWarning(logger, "Control '%s' has the unknown type '%s': importing it as a label", e.name, typeName);

    // The Builder is a temporary, so the element and the conversion it refers to outlive it.
    Control control = Builder(e, conversion).Build();

    control->SetName(e.name);
    // Classic style turns off the fader grid, and turns off gridX or gridY only where they are
    // boolean properties, so the integer cell counts of grids stay as they are.
    if (conversion.options.classicStyle)
    {
        control->SetProperty("cornerRadius", 3.0f);
        control->SetProperty("outlineStyle", 0);
        auto& properties = control->GetProperties();
        if (properties.count("grid"))
            control->SetProperty("grid", false);
        for (const char* key : {"gridX", "gridY"})
        {
            const auto it = properties.find(key);
            if (it != properties.end() && it->second.GetType() == BVProperty::BOOLEAN)
                control->SetProperty(key, false);
        }
    }
    // The element's 'c' color mapping and the import messages for its custom address go on the top
    // control, which may be a group made from a grid.
    BVLegacyMessages::AddLegacyMIDIColor(*control, e.map, "c", conversion.tables);
    BVLegacyMessages::AddImportMessages(*control, BVLegacyMessages::AddressList(e.parameters.customAddress),
                                        conversion.options);
    page.AddChild(control);
    // Counts the whole subtree, so a MULTIXY adds six and a grid adds its cells as well.
    conversion.controlCount += CountControls(*control);

    // Only push buttons honour 'local_off', and the extra copy counts as one more control.
    if (e.legacyType == BVLegacyType::PUSH && ReadLegacyBool(xml, "local_off", false))
    {
        AddLocalFeedbackCopy(control, e.name, page);
        ++conversion.controlCount;
    }
}
