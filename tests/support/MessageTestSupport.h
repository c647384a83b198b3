/*
 * Builds controls with a fixed 50 by 200 rectangle and an opaque red colour, writes a value's
 * current entry in place, and makes message partials that default to a string conversion with a 0
 * to 1 scale.
 */
#pragma once
#include "BVControl.h"
#include "BVMessagePartial.h"

#include <Poco/AutoPtr.h>

#include <string>

// Small builders shared by the message description tests.
namespace quorbel::test
{

inline Poco::AutoPtr<BVControl> MakeControl(BVControlType::Type type, const std::string& name = std::string())
{
    Poco::AutoPtr<BVControl> control(
        new BVControl(type, z::Rectangle<float>(0.0f, 0.0f, 50.0f, 200.0f), z::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f)));
    // An empty name leaves the property unset rather than setting it to the empty text.
    if (!name.empty())
        control->SetProperty("name", name);
    return control;
}

// Writes CURRENT directly: no event, no script, no refiling.
template <class T>
void SetCurrent(BVControl& control, const std::string& key, const T& value)
{
    // at throws std::out_of_range when the key is missing, so the key must already be in the
    // control's value map.
    control.GetValueMap().at(key).current.Set(value);
}

inline BVMessagePartial Part(BVMessagePartial::Type type, const std::string& value,
                             BVProperty::Type conversion = BVProperty::STRING, float scaleMin = 0.0f,
                             float scaleMax = 1.0f)
{
    return BVMessagePartial(type, value, conversion, scaleMin, scaleMax);
}

}
