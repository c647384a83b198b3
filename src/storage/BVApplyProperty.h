#pragma once
#include "BVControl.h"

#include <map>
#include <string>

// Sets a property read from a stored control, adding it when the control lacks it; the control
// is marked changed, and told of the change only when an existing property took a new value.
template <class T>
void ApplyProperty(BVControl& control, const std::string& key, const T& value)
{
    std::map<std::string, BVProperty>& properties = control.GetProperties();
    auto found = properties.find(key);
    if (found == properties.end())
    {
        properties.emplace(key, BVProperty(value));
        control.SetChanged(true);
        return;
    }
    if (found->second.Set(value))
    {
        control.SetChanged(true);
        control.OnPropertyChanged(key);
    }
}
