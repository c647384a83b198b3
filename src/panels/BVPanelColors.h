#pragma once
#include "z_Color.h"

// The editor panels' palette: section background, message kind headers, value and page headers,
// add and remove buttons. Set before main; read-only afterwards.
struct BVPanelColors
{
    static const z::ColorRGBA Background;
    static const z::ColorRGBA MIDI;
    static const z::ColorRGBA OSC;
    static const z::ColorRGBA Local;
    static const z::ColorRGBA GamePad;
    static const z::ColorRGBA Value;
    static const z::ColorRGBA Page;
    static const z::ColorRGBA Add;
    static const z::ColorRGBA Remove;
    // The on-state of owner-managed toggles. Channels above 1 on purpose: the 2D layer keeps the
    // low byte of round(255 * 75), which draws as grey B5B5B5.
    static constexpr float ToggleOnChannel = 75.0f;
    static z::ColorRGBA ToggleOn() { return z::ColorRGBA(ToggleOnChannel, ToggleOnChannel, ToggleOnChannel, 1.0f); }
};
