#include "BVPropertyReads.h"

#include "BVControl.h"

#include <algorithm>

int BVPropertyReads::Int(const BVControl& control, const char* key, int fallback)
{
    return Cached(control, key, fallback, [&] { return control.GetPropertyInt(key, fallback); });
}

bool BVPropertyReads::Bool(const BVControl& control, const char* key, bool fallback)
{
    return Cached(control, key, fallback, [&] { return control.GetPropertyBool(key, fallback); });
}

float BVPropertyReads::Float(const BVControl& control, const char* key, float fallback)
{
    return Cached(control, key, fallback, [&] { return control.GetPropertyFloat(key, fallback); });
}

z::ColorRGBA BVPropertyReads::Color(const BVControl& control, const char* key, const z::ColorRGBA& fallback)
{
    return Cached(control, key, fallback, [&] { return control.GetPropertyColor(key, fallback); });
}

z::Rectangle<float> BVPropertyReads::Frame(const BVControl& control)
{
    static const char* const kFrame = "frame";
    return Cached(control, kFrame, z::Rectangle<float>(), [&] { return control.GetFrame(); });
}

std::vector<BVPropertyReads::Read>& BVPropertyReads::ReadsOf(const BVControl& control)
{
    if (last != &control || lastReads == nullptr)
    {
        auto it = controls.find(&control);
        // Reads of a control that died belong to no one, even if a new one took its address.
        if (it != controls.end() && it->second.control.Get() != &control)
        {
            controls.erase(it);
            it = controls.end();
        }
        if (it == controls.end())
        {
            if (controls.size() >= sweepSize)
            {
                std::erase_if(controls, [](const auto& entry) { return entry.second.control.Get() == nullptr; });
                sweepSize = std::max<std::size_t>(256, 2 * controls.size());
            }
            it = controls.try_emplace(&control).first;
            // The link only watches the control's lifetime.
            it->second.control.Set(const_cast<BVControl*>(&control));
        }
        last = &control;
        lastReads = &it->second;
    }
    if (lastReads->revision != control.GetPropertyRevision())
    {
        lastReads->reads.clear();
        lastReads->revision = control.GetPropertyRevision();
    }
    return lastReads->reads;
}
