#pragma once
#include "BVLogTab.h"

#include <string>

// The log view's LOCAL tab: the router's line for every local message sent, stamped with the
// time. Main thread only.
class BVLocalLogView : public BVLogTab
{
public:
    BVLocalLogView();

    // Appends the line stamped now, unless disabled.
    void Log(const std::string& line) { Append(line); }
};
