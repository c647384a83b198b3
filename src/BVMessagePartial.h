#pragma once
#include "BVProperty.h"

#include <string>

// One part of an OSC address, of an OSC argument list or of a local message's source: a
// constant text, a value, a property (path) of the control or the control's index, converted
// to a type and scaled. A plain value.
// Holds only the fields the control tree reads so far; building messages from it comes later.
struct BVMessagePartial
{
    enum Type : std::int32_t
    {
        CONSTANT = 0,
        VALUE = 1,
        INDEX = 2,
        PROPERTY = 3
    };

    Type type = CONSTANT;
    std::string value;
    BVProperty::Type conversion = BVProperty::FLOAT;
    float scaleMin = 0.0f;
    float scaleMax = 1.0f;
};
