#pragma once
#include <string>

// Argument of a control's value event: which value changed and where the change came from
// (a BVValueSource). The control that changed is the event's sender.
struct BVValueEventData
{
    std::string key;
    int source = 0;
};
