/*
 * Routes each typed read through Cached with a loader that calls the control's own getter, so a
 * first read answers exactly as the getter would. ReadsOf finds the control's list of kept reads,
 * reusing the one found for the control before, and empties that list when the control's property
 * revision has moved.
 */
#include "BVPropertyReads.h"

#include "BVControl.h"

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
    // A static pointer gives Frame one fixed key address, since Cached tells keys apart by address
    // and not by content.
    static const char* const kFrame = "frame";
    return Cached(control, kFrame, z::Rectangle<float>(), [&] { return control.GetFrame(); });
}

std::vector<BVPropertyReads::Read>& BVPropertyReads::ReadsOf(const BVControl& control)
{
    if (last != &control || lastReads == nullptr)
    {
        bool made = false;
        lastReads = &controls.For(control, made);
        last = &control;
    }
    // A new revision drops every kept read, so each key is loaded again on its next read.
    if (lastReads->revision != control.GetPropertyRevision())
    {
        lastReads->reads.clear();
        lastReads->revision = control.GetPropertyRevision();
    }
    return lastReads->reads;
}
