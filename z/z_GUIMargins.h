#pragma once

namespace z
{

// Space kept around a view by its parent's layout, or inside a view by its own layout (padding).
struct GUIMargins
{
    float top = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float right = 0.0f;

    bool operator==(const GUIMargins&) const = default;
};

}
