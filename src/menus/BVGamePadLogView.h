#pragma once
#include "BVLogTab.h"

#include <string>

// The log view's GAMEPAD tab: one timed line per gamepad event the connection manager reports,
// coloured by the gamepad log rules. Main thread only.
class BVGamePadLogView : public BVLogTab
{
public:
    BVGamePadLogView();

    // Appends the text as one line stamped now, unless disabled.
    void Log(const std::string& text) { Append(text); }
};
