#include "BVMessagePartial.h"

#include "BVEnumTexts.h"

#include <cfloat>
#include <cmath>

namespace
{

// A double result back in single precision, never inf or NaN.
float Finite(double value, float fallback)
{
    if (std::isnan(value))
        return std::isfinite(fallback) ? fallback : 0.0f;
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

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
        return z::ColorRGBA(75.0f, 75.0f, 75.0f, 1.0f);
    }
    // The palette is dark; the bubbles use it at double brightness.
    z::ColorRGBA color = z::ColorRGBA::FromHexString(palette);
    return z::ColorRGBA(color.r * 2.0f, color.g * 2.0f, color.b * 2.0f, color.a);
}

std::string BVMessagePartial::TypeToString(Type type)
{
    return type >= CONSTANT && type <= PROPERTY ? PartialTypeToString(type) : std::string();
}

bool BVMessagePartial::TypeFromString(const std::string& text, Type& out)
{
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
    if (scaleMin == scaleMax || std::isnan(x))
        return Finite(scaleMin, 0.0f);
    const float span = scaleMax - scaleMin;
    const float product = x * span;
    const float result = product + scaleMin;
    if (std::isfinite(span) && std::isfinite(result))
        return result;
    // Ends far apart overflow the single-precision span; the double one does not.
    return Finite(static_cast<double>(x) * (static_cast<double>(scaleMax) - scaleMin) + scaleMin, scaleMin);
}

float BVUnscale(float v, float scaleMin, float scaleMax)
{
    if (scaleMin == scaleMax || std::isnan(v))
        return Finite(scaleMin, 0.0f);
    const float span = scaleMax - scaleMin;
    const float result = (v - scaleMin) / span;
    if (std::isfinite(span) && std::isfinite(result))
        return result;
    // A tiny span or ends far apart; in double precision the quotient of finite floats is finite.
    return Finite((static_cast<double>(v) - scaleMin) / (static_cast<double>(scaleMax) - scaleMin), scaleMin);
}
