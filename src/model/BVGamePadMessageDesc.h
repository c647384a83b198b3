#pragma once
#include "BVConnectionBits.h"
#include "BVMessagePartial.h"

#include "z_GamePadInput.h"
#include "z_RefCounted.h"

#include <string>

// What a gamepad message description stores and compares.
struct BVGamePadMessageFields
{
    bool operator==(const BVGamePadMessageFields&) const = default;

    bool enabled = true;
    BVConnectionBits<4> connections = BVConnectionBits<4>::GetDefault();
    z::GamePadInput::Type input = z::GamePadInput::BUTTON_A;
    BVProperty::Type conversion = BVProperty::FLOAT;
    float scaleMin = 0.0f;
    float scaleMax = 1.0f;
    // VALUE: targetVar is a value key of the owning control; PROPERTY: a property key.
    BVMessagePartial::Type targetType = BVMessagePartial::VALUE;
    std::string targetVar;
};

// A mapping from one gamepad input, on the selected gamepad connections, to a value or
// property of the owning control, converted and scaled. Owned by its control through
// Poco::AutoPtr; main thread only.
class BVGamePadMessageDesc : public z::RefCounted, public BVGamePadMessageFields
{
public:
    BVGamePadMessageDesc() = default;
    BVGamePadMessageDesc(const BVGamePadMessageDesc& other) = default;
    BVGamePadMessageDesc& operator=(const BVGamePadMessageDesc& other) = default;

    bool operator==(const BVGamePadMessageDesc& other) const
    {
        return static_cast<const BVGamePadMessageFields&>(*this) == static_cast<const BVGamePadMessageFields&>(other);
    }

    // "input → target" for the editor's message list.
    std::string GetText() const;
};
