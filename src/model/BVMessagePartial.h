#pragma once
#include "BVProperty.h"

#include "z_Color.h"

#include <cstdint>
#include <string>
#include <utility>

// One part of an OSC address, of an OSC argument list or of a local message's source: a
// constant, a value or property of the control, or the control's index, converted to a type
// and scaled. A plain value kept in vectors; the control evaluates it
// (BVControl::EvaluatePartial).
struct BVMessagePartial
{
    enum Type : std::int32_t
    {
        CONSTANT = 0,
        VALUE = 1,
        INDEX = 2,
        PROPERTY = 3
    };

    BVMessagePartial() = default;
    BVMessagePartial(Type type, std::string value, BVProperty::Type conversion = BVProperty::FLOAT,
                     float scaleMin = 0.0f, float scaleMax = 1.0f)
        : type(type), value(std::move(value)), conversion(conversion), scaleMin(scaleMin), scaleMax(scaleMax)
    {
    }

    // The floats compare as floats: a NaN scale is never equal.
    bool operator==(const BVMessagePartial& other) const;
    bool operator!=(const BVMessagePartial& other) const;

    // --- the bubble showing the part in the message editor
    std::string GetLabel() const;
    z::ColorRGBA GetColor() const;

    // "CONSTANT", "VALUE", "INDEX", "PROPERTY"; "" for any other code.
    static std::string TypeToString(Type type);
    // The code of one of those texts; false for any other text.
    static bool TypeFromString(const std::string& text, Type& out);

    Type type = CONSTANT;
    // CONSTANT: the text; VALUE: a value key; PROPERTY: a property path; INDEX: unused.
    std::string value;
    BVProperty::Type conversion = BVProperty::FLOAT;
    float scaleMin = 0.0f;
    float scaleMax = 1.0f;
};

// The linear map of messages: 0 gives scaleMin, 1 gives scaleMax, other inputs extrapolate.
// Single precision, difference first; equal ends give scaleMin whatever the input. The result is
// always finite: what single precision cannot hold saturates, a NaN input gives scaleMin.
float BVScale(float x, float scaleMin, float scaleMax);
// The inverse, from a received number back to the control's range: scaleMin gives 0, scaleMax
// 1. Equal ends give scaleMin; the result is finite as for BVScale.
float BVUnscale(float v, float scaleMin, float scaleMax);
