/*
 * Gives a message part its value behaviour: equality over all five fields, a label and bubble
 * color chosen by type, conversion between types and their names, and BVScale, the linear map from
 * 0..1 onto a range.
 */
#include "BVMessagePartial.h"

BVMessagePartial::BVMessagePartial(Type type, const std::string& value, BVProperty::Type conversion, float scaleMin,
                                   float scaleMax)
    : type(type), value(value), conversion(conversion), scaleMin(scaleMin), scaleMax(scaleMax)
{
}

bool BVMessagePartial::operator==(const BVMessagePartial& other) const
{
    return type == other.type && value == other.value && conversion == other.conversion &&
           scaleMin == other.scaleMin && scaleMax == other.scaleMax;
}

bool BVMessagePartial::operator!=(const BVMessagePartial& other) const
{
    return !(*this == other);
}

std::string BVMessagePartial::GetLabel() const
{
    // INDEX parts show as "i"; all other parts show their value text.
    return type == INDEX ? std::string("i") : value;
}

z::ColorRGBA BVMessagePartial::GetColor() const
{
    const char* palette = nullptr;
    switch (type)
    {
    case VALUE:
        palette = "37485A";
        break;
    case PROPERTY:
        palette = "5A4737";
        break;
    case INDEX:
        palette = "4c4c39";
        break;
    default:
        // CONSTANT and any other type get a flat grey that skips the doubling below.
        return z::ColorRGBA(75.0f, 75.0f, 75.0f, 1.0f);
    }
    // The palette is dark; the bubbles use it at double brightness.
    z::ColorRGBA color = z::ColorRGBA::FromHexString(palette);
    return z::ColorRGBA(color.r * 2.0f, color.g * 2.0f, color.b * 2.0f, color.a);
}

std::string BVMessagePartial::TypeToString(Type type)
{
    switch (type)
    {
    case CONSTANT:
        return "CONSTANT";
    case VALUE:
        return "VALUE";
    case INDEX:
        return "INDEX";
    case PROPERTY:
        return "PROPERTY";
    }
    return "";
}

bool BVMessagePartial::TypeFromString(const std::string& text, Type& out)
{
    // Matching is exact and case-sensitive; when nothing matches, out is left unchanged and false
    // is returned.
    for (Type type : {CONSTANT, VALUE, INDEX, PROPERTY})
    {
        if (text == TypeToString(type))
        {
            out = type;
            return true;
        }
    }
    return false;
}

float BVScale(float x, float scaleMin, float scaleMax)
{
    // Without this an infinite or NaN input would turn the zero span into NaN.
    if (scaleMin == scaleMax)
        return scaleMin;
    const float span = scaleMax - scaleMin;
    // Example: x = 0.25 onto the range 10 to 20 gives 0.25 * 10 + 10 = 12.5; an x outside 0..1 is
    // not clamped.
    const float product = x * span;
    return product + scaleMin;
}
