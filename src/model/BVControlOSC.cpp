// BVControl: evaluating message parts and building outgoing OSC messages.
#include "BVControl.h"
#include "BVOSCMessageDesc.h"

#include "z_Numeric.h"
#include "z_OSCOutboundPacket.h"

#include <Poco/NumberFormatter.h>
#include <Poco/NumberParser.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <ostream>

namespace
{

// Evaluation never clamps: the copies it works on take the widest ranges.
void UnboundOSC(BVProperty& property)
{
    property.floatMin = -FLT_MAX;
    property.floatMax = FLT_MAX;
    property.intMin = INT_MIN;
    property.intMax = INT_MAX;
}

// A float property whose ranges are set wide, so no later step clamps it.
BVProperty UnboundedFloat(float value)
{
    BVProperty result(value);
    UnboundOSC(result);
    return result;
}

// Rounds half away from zero before the conversion to int: 2.5 gives 3 and −2.5 gives −3.
int RoundFloatToInt(float value)
{
    return z::SaturatingCast<int>(std::round(value));
}

// Text that does not parse gives false, 0 or 0.0. Integers accept ',' as a thousands separator, so
// "1,000" is 1000, and floats use '.' for decimals. A conversion not listed gives false.
BVProperty EvaluateConstant(const std::string& text, BVProperty::Type conversion)
{
    switch (conversion)
    {
    case BVProperty::BOOLEAN:
    {
        bool b = false;
        if (!Poco::NumberParser::tryParseBool(text, b))
            b = false;
        return BVProperty(b);
    }
    case BVProperty::INTEGER:
    {
        int n = 0;
        if (!Poco::NumberParser::tryParse(text, n, ','))
            n = 0;
        return BVProperty(n);
    }
    case BVProperty::FLOAT:
    {
        double d = 0.0;
        if (!Poco::NumberParser::tryParseFloat(text, d, '.', ','))
            d = 0.0;
        return UnboundedFloat(z::NarrowToFloat(d));
    }
    case BVProperty::STRING:
        return BVProperty(text);
    default:
        return BVProperty(false);
    }
}

// A value's CURRENT field or a property (one component of it), copied with unbounded ranges
// and converted, scaling numbers on the way.
BVProperty EvaluateField(BVProperty field, int component, BVProperty::Type conversion, float scaleMin,
                         float scaleMax)
{
    // The field is a copy taken by value, so unbounding it and writing a scaled number back leave
    // the control's own data unchanged.
    UnboundOSC(field);
    const BVProperty::Type fieldType = field.GetComponentType(component);
    switch (conversion)
    {
    // Any field type is read as a float and scaled, and the result keeps unbounded ranges.
    case BVProperty::FLOAT:
    {
        float x = 0.0f;
        field.GetFloat(x, component);
        return UnboundedFloat(BVScale(x, scaleMin, scaleMax));
    }
    // A float field is scaled and then rounded, so a scaled 0.5 becomes 1; any other field is read
    // as an integer first.
    case BVProperty::INTEGER:
    {
        if (fieldType == BVProperty::FLOAT)
        {
            float x = 0.0f;
            field.GetFloat(x, component);
            return BVProperty(RoundFloatToInt(BVScale(x, scaleMin, scaleMax)));
        }
        int n = 0;
        field.GetInt(n, component);
        return BVProperty(RoundFloatToInt(BVScale(static_cast<float>(n), scaleMin, scaleMax)));
    }
    case BVProperty::BOOLEAN:
    case BVProperty::STRING:
    {
        // Non-numeric fields go to text or a boolean unscaled.
        if (field.IsNumeric(component))
        {
            // The scaled number goes back into the field in its own type (an integer field
            // rounds it), and the field is read from there.
            float x = 0.0f;
            field.GetFloat(x, component);
            const float scaled = BVScale(x, scaleMin, scaleMax);
            if (fieldType == BVProperty::INTEGER)
                field.Set(RoundFloatToInt(scaled), component);
            else
                field.Set(scaled, component);
        }
        if (conversion == BVProperty::BOOLEAN)
        {
            bool b = false;
            field.GetBool(b, component);
            return BVProperty(b);
        }
        std::string text;
        field.GetString(text, component);
        return BVProperty(text);
    }
    default:
        return BVProperty(false);
    }
}

// Only the float conversion keeps the scaled index unrounded. The others round it first, so a
// boolean is true for any nonzero result and text is the rounded number in decimal.
BVProperty EvaluateIndex(int index, BVProperty::Type conversion, float scaleMin, float scaleMax)
{
    const float scaled = BVScale(static_cast<float>(index), scaleMin, scaleMax);
    if (conversion == BVProperty::FLOAT)
        return UnboundedFloat(scaled);
    const int m = RoundFloatToInt(scaled);
    switch (conversion)
    {
    case BVProperty::INTEGER:
        return BVProperty(m);
    case BVProperty::BOOLEAN:
        return BVProperty(m != 0);
    case BVProperty::STRING:
        return BVProperty(Poco::NumberFormatter::format(m));
    default:
        return BVProperty(false);
    }
}

// Address parts are text: a constant is taken as written, the others in their own conversion.
BVProperty::Type AddressConversion(const BVMessagePartial& part)
{
    return part.type == BVMessagePartial::CONSTANT ? BVProperty::STRING : part.conversion;
}

}

// Dispatches on the part's type. An unknown type, a missing value key, or a property path that
// does not resolve to an existing property gives BVProperty(false).
BVProperty BVControl::EvaluatePartial(BVMessagePartial::Type type, const std::string& value,
                                      BVProperty::Type conversion, float scaleMin, float scaleMax) const
{
    switch (type)
    {
    case BVMessagePartial::CONSTANT:
        return EvaluateConstant(value, conversion);
    case BVMessagePartial::VALUE:
    {
        // A VALUE part reads the whole current field (component -1).
        auto found = values.find(value);
        if (found == values.end())
            return BVProperty(false);
        return EvaluateField(found->second.current, -1, conversion, scaleMin, scaleMax);
    }
    case BVMessagePartial::INDEX:
        return EvaluateIndex(GetIndexInParent(), conversion, scaleMin, scaleMax);
    case BVMessagePartial::PROPERTY:
    {
        BVControl* owner = nullptr;
        std::string key;
        int component = -1;
        // ResolvePropertyPath fills owner, key and component, so the property may belong to
        // another control and only one component of it may be read.
        if (!ResolvePropertyPath(value, owner, key, component) || !owner)
            return BVProperty(false);
        auto found = owner->properties.find(key);
        if (found == owner->properties.end())
            return BVProperty(false);
        return EvaluateField(found->second, component, conversion, scaleMin, scaleMax);
    }
    default:
        return BVProperty(false);
    }
}

void BVControl::BuildOSCMessage(const BVOSCMessageDesc& description, z::OSCOutboundPacket& packet) const
{
    osc::OutboundPacketStream& stream = packet.stream;
    // The stream and address are cleared first, so a reused packet never carries a previous
    // message.
    stream.Clear();
    std::string& text = packet.address;
    text.clear();
    for (const BVMessagePartial& part : description.path)
        AppendPartialText(part, text);
    // An empty address leaves the packet empty, with no message begun.
    if (text.empty())
        return;
    stream << osc::BeginMessage(text.c_str());
    for (const BVMessagePartial& part : description.arguments)
        WriteOSCArgument(part, stream);
    stream << osc::EndMessage;
}

void BVControl::WriteOSCArgument(const BVMessagePartial& part, osc::OutboundPacketStream& stream) const
{
    // A value sent as a number is read straight from the value: no record is built.
    if (part.type == BVMessagePartial::VALUE &&
        (part.conversion == BVProperty::FLOAT || part.conversion == BVProperty::INTEGER))
    {
        // A missing key skips this shortcut and falls back to EvaluatePartial below.
        auto found = values.find(part.value);
        if (found != values.end())
        {
            const BVProperty& field = found->second.current;
            if (part.conversion == BVProperty::FLOAT)
            {
                float x = 0.0f;
                field.GetFloat(x);
                stream << BVScale(x, part.scaleMin, part.scaleMax);
                return;
            }
            // For an integer argument, a float field is scaled and rounded; any other field is
            // read as an integer, then scaled and rounded, before going out as int32.
            if (field.GetType() == BVProperty::FLOAT)
            {
                float x = 0.0f;
                field.GetFloat(x);
                stream << static_cast<osc::int32>(RoundFloatToInt(BVScale(x, part.scaleMin, part.scaleMax)));
                return;
            }
            int n = 0;
            field.GetInt(n);
            stream << static_cast<osc::int32>(RoundFloatToInt(BVScale(static_cast<float>(n), part.scaleMin, part.scaleMax)));
            return;
        }
    }
    const BVProperty result = EvaluatePartial(part.type, part.value, part.conversion, part.scaleMin, part.scaleMax);
    // Colours and rectangles have no OSC argument of their own.
    BVVisitProperty(result, part.conversion, -1, [&stream](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // Integers go out as int32, text as a C string, and other scalar payloads as they are; any
        // other type writes no argument.
        if constexpr (std::is_same_v<T, int>)
            stream << static_cast<osc::int32>(v);
        else if constexpr (std::is_same_v<T, std::string>)
            stream << v.c_str();
        else if constexpr (BVScalarPayload<T>)
            stream << v;
    });
}

void BVControl::AppendPartialText(const BVMessagePartial& part, std::string& text) const
{
    // A constant is its own text.
    if (part.type == BVMessagePartial::CONSTANT)
    {
        text += part.value;
        return;
    }
    // Other parts go through EvaluatePartial with AddressConversion, and their text form is
    // appended.
    const BVProperty result =
        EvaluatePartial(part.type, part.value, AddressConversion(part), part.scaleMin, part.scaleMax);
    std::string partText;
    result.GetString(partText);
    text += partText;
}

// Unlike AppendPartialText, there is no constant shortcut: a constant goes through
// EvaluateConstant as STRING, which gives back its text unchanged.
void BVControl::WritePartialText(const BVMessagePartial& part, std::ostream& stream) const
{
    const BVProperty result =
        EvaluatePartial(part.type, part.value, AddressConversion(part), part.scaleMin, part.scaleMax);
    std::string text;
    result.GetString(text);
    stream << text;
}
