/*
 * Keeps an ordered list of shared control references that doubles as an event. Add, AddAll,
 * InsertFront, Insert, Remove and Clear notify listeners after changing the list, but the frame
 * setters change the controls without notifying. The queries derive one answer for the whole list:
 * a property value only when every control agrees, the messages every control carries, and the
 * union of frames. A copy shares the same controls but starts with no listeners, while Clone
 * copies the controls themselves. A null entry makes any method that reads it throw
 * NullPointerException.
 */
#include "BVSelection.h"

#include "BVControl.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

#include <Poco/Exception.h>

#include <cmath>
#include <limits>

namespace
{

// Every dereference of a list entry goes through here, so a null entry throws instead of crashing.
const BVControl& Checked(const Poco::AutoPtr<BVControl>& control)
{
    if (!control)
        throw Poco::NullPointerException("null control in a selection");
    return *control;
}

// The value every control shares, else the default.
template <class T>
T SharedValue(const BVSelection::ControlList& controls, const std::string& name, const T& defaultValue)
{
    // An empty list gives the default. Otherwise one disagreeing control is enough to return the
    // default.
    if (controls.empty())
        return defaultValue;
    const T first = ReadPropertyAs<T>(Checked(controls.front()), name);
    for (const Poco::AutoPtr<BVControl>& control : controls)
    {
        if (!SamePropertyValue(ReadPropertyAs<T>(Checked(control), name), first))
            return defaultValue;
    }
    return first;
}

// Intersects by value, through the descriptions' operator==, not by identity. The first control's
// order and duplicates are kept, and the returned references point at its descriptions. For
// example, [A,B,C] against [C,A] gives [A,C]. Entries are tested for null only when a second
// control exists.
template <class D, class List>
std::vector<Poco::AutoPtr<D>> CommonMessages(const BVSelection::ControlList& controls, List list)
{
    std::vector<Poco::AutoPtr<D>> result;
    if (controls.empty())
        return result;
    // The list accessors take a non-const control, hence the const_cast.
    result = list(const_cast<BVControl&>(Checked(controls.front())));
    for (size_t c = 1; c < controls.size(); ++c)
    {
        const std::vector<Poco::AutoPtr<D>>& other = list(const_cast<BVControl&>(Checked(controls[c])));
        for (size_t i = 0; i < result.size();)
        {
            if (!result[i])
                throw Poco::NullPointerException("null message description");
            bool found = false;
            for (const Poco::AutoPtr<D>& candidate : other)
            {
                if (!candidate)
                    throw Poco::NullPointerException("null message description");
                if (*candidate == *result[i])
                {
                    found = true;
                    break;
                }
            }
            if (found)
                ++i;
            else
                result.erase(result.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return result;
}

}

// The base event is default-constructed, so the copy has no listeners while sharing the same
// control objects.
BVSelection::BVSelection(const BVSelection& other) : z::Event<z::VoidEventArg>(), controls(other.controls)
{
}

// Assignment replaces only the list: the target keeps its listeners and nobody is notified.
BVSelection& BVSelection::operator=(const BVSelection& other)
{
    if (this != &other)
        controls = other.controls;
    return *this;
}

// Each control is copy-constructed, so editing the clone's controls leaves the source's untouched.
BVSelection BVSelection::Clone(const BVSelection& other)
{
    BVSelection copy;
    copy.controls.reserve(other.controls.size());
    for (const Poco::AutoPtr<BVControl>& control : other.controls)
        copy.controls.push_back(new BVControl(Checked(control)));
    return copy;
}

// --- changes of the list

void BVSelection::Add(const Poco::AutoPtr<BVControl>& control)
{
    // Duplicates are not checked for; the same control can be added twice.
    controls.push_back(control);
    Notify(this, z::VoidEventArg());
}

void BVSelection::AddAll(const ControlList& added)
{
    // A copy first: the argument may be this very list.
    const ControlList copy = added;
    controls.insert(controls.end(), copy.begin(), copy.end());
    Notify(this, z::VoidEventArg());
}

void BVSelection::InsertFront(const Poco::AutoPtr<BVControl>& control)
{
    controls.insert(controls.begin(), control);
    Notify(this, z::VoidEventArg());
}

void BVSelection::Insert(const Poco::AutoPtr<BVControl>& control, size_t index)
{
    // An index past the end is ignored without notifying; an index equal to the size appends.
    if (index > controls.size())
        return;
    controls.insert(controls.begin() + static_cast<std::ptrdiff_t>(index), control);
    Notify(this, z::VoidEventArg());
}

void BVSelection::Remove(const Poco::AutoPtr<BVControl>& control)
{
    // Only the first matching reference is removed, and listeners are notified only when something
    // was removed.
    for (auto it = controls.begin(); it != controls.end(); ++it)
    {
        if (*it == control)
        {
            controls.erase(it);
            Notify(this, z::VoidEventArg());
            return;
        }
    }
}

void BVSelection::Clear()
{
    // Notifies even when the list was already empty.
    controls.clear();
    Notify(this, z::VoidEventArg());
}

// --- queries

bool BVSelection::Contains(const BVControl* control) const
{
    return IndexOf(control) >= 0;
}

int BVSelection::IndexOf(const BVControl* control) const
{
    // Matches by pointer identity, not by value.
    for (size_t i = 0; i < controls.size(); ++i)
    {
        if (controls[i].get() == control)
            return static_cast<int>(i);
    }
    return -1;
}

bool BVSelection::IsSameType() const
{
    // An empty selection counts as one type, yet HasProperty below reports false for it.
    if (controls.empty())
        return true;
    const BVControlType::Type type = Checked(controls.front()).GetType();
    for (const Poco::AutoPtr<BVControl>& control : controls)
    {
        if (Checked(control).GetType() != type)
            return false;
    }
    return true;
}

bool BVSelection::HasProperty(const std::string& name) const
{
    if (controls.empty())
        return false;
    for (const Poco::AutoPtr<BVControl>& control : controls)
    {
        if (Checked(control).GetProperties().count(name) == 0)
            return false;
    }
    return true;
}

z::Rectangle<float> BVSelection::GetBounds() const
{
    if (controls.empty())
        return z::Rectangle<float>(0.0f, 0.0f, 0.0f, 0.0f);
    // A single control returns its own frame unchanged, with no arithmetic.
    if (controls.size() == 1)
        return Checked(controls.front()).GetFrame();
    const float big = std::numeric_limits<float>::max();
    float left = big;
    float top = big;
    float right = -big;
    float bottom = -big;
    // Frames (0,0,10,10) and (20,5,10,10) give the bounds (0,0,30,15).
    for (const Poco::AutoPtr<BVControl>& control : controls)
    {
        const z::Rectangle<float> f = Checked(control).GetFrame();
        left = std::min(left, f.x);
        top = std::min(top, f.y);
        right = std::max(right, f.x + f.w);
        bottom = std::max(bottom, f.y + f.h);
    }
    return z::Rectangle<float>(left, top, right - left, bottom - top);
}

std::vector<z::Rectangle<float>> BVSelection::GetFrames() const
{
    // The order matches the list, so ApplyFrames can restore these frames by index.
    std::vector<z::Rectangle<float>> frames;
    frames.reserve(controls.size());
    for (const Poco::AutoPtr<BVControl>& control : controls)
        frames.push_back(Checked(control).GetFrame());
    return frames;
}

std::vector<Poco::AutoPtr<BVMIDIMessageDesc>> BVSelection::GetCommonMIDIMessages() const
{
    return CommonMessages<BVMIDIMessageDesc>(
        controls, [](BVControl & c) -> auto& { return c.GetMIDIMessages(); });
}

std::vector<Poco::AutoPtr<BVOSCMessageDesc>> BVSelection::GetCommonOSCMessages() const
{
    return CommonMessages<BVOSCMessageDesc>(
        controls, [](BVControl & c) -> auto& { return c.GetOSCMessages(); });
}

std::vector<Poco::AutoPtr<BVLocalMessageDesc>> BVSelection::GetCommonLocalMessages() const
{
    return CommonMessages<BVLocalMessageDesc>(
        controls, [](BVControl & c) -> auto& { return c.GetLocalMessages(); });
}

// --- shared property values

bool BVSelection::GetPropertyBool(const std::string& name, bool defaultValue) const
{
    return SharedValue<bool>(controls, name, defaultValue);
}

int BVSelection::GetPropertyInt(const std::string& name, int defaultValue) const
{
    return SharedValue<int>(controls, name, defaultValue);
}

float BVSelection::GetPropertyFloat(const std::string& name, float defaultValue) const
{
    return SharedValue<float>(controls, name, defaultValue);
}

std::string BVSelection::GetPropertyString(const std::string& name, const std::string& defaultValue) const
{
    return SharedValue<std::string>(controls, name, defaultValue);
}

z::ColorRGBA BVSelection::GetPropertyColor(const std::string& name, const z::ColorRGBA& defaultValue) const
{
    return SharedValue<z::ColorRGBA>(controls, name, defaultValue);
}

int BVSelection::GetPropertyShape(const std::string& name, int defaultValue) const
{
    return SharedValue<int>(controls, name, defaultValue);
}

int BVSelection::GetPropertyAlignH(const std::string& name, int defaultValue) const
{
    return SharedValue<int>(controls, name, defaultValue);
}

int BVSelection::GetPropertyAlignV(const std::string& name, int defaultValue) const
{
    return SharedValue<int>(controls, name, defaultValue);
}

std::vector<z::ColorRGBA> BVSelection::GetPropertyColors(const std::string& name) const
{
    std::vector<z::ColorRGBA> colors;
    colors.reserve(controls.size());
    for (const Poco::AutoPtr<BVControl>& control : controls)
        colors.push_back(ReadPropertyAs<z::ColorRGBA>(Checked(control), name));
    return colors;
}

// --- geometry

void BVSelection::SetPosition(float x, float y)
{
    if (controls.empty())
        return;
    // A single control lands exactly at (x, y), fraction included.
    if (controls.size() == 1)
    {
        const z::Rectangle<float> f = Checked(controls.front()).GetFrame();
        controls.front()->SetFrame(z::Rectangle<float>(x, y, f.w, f.h));
        return;
    }
    // The offset is truncated toward zero: with bounds at x 10 and a target of 15.7, the group
    // moves by 5 and its left edge ends up at 15.
    const z::Rectangle<float> b = GetBounds();
    // Several controls move by whole units so that their spacing stays exact.
    const float dx = std::trunc(x - b.x);
    const float dy = std::trunc(y - b.y);
    for (Poco::AutoPtr<BVControl>& control : controls)
    {
        const z::Rectangle<float> f = Checked(control).GetFrame();
        control->SetFrame(z::Rectangle<float>(f.x + dx, f.y + dy, f.w, f.h));
    }
}

void BVSelection::SetBounds(const z::Rectangle<float>& r)
{
    if (controls.empty())
        return;
    if (controls.size() == 1)
    {
        Checked(controls.front());
        controls.front()->SetFrame(r);
        return;
    }
    const z::Rectangle<float> b = GetBounds();
    // An unchanged size becomes a pure move, with SetPosition's truncation.
    if (r.w == b.w && r.h == b.h)
    {
        SetPosition(r.x, r.y);
        return;
    }
    // Negative target sizes scale to zero. For bounds (0,0,100,50) and r (10,10,200,50), sx is 2
    // and sy is 1, so a frame (50,0,50,50) becomes (110,10,100,50).
    const float sx = std::max(0.0f, r.w) / b.w;
    const float sy = std::max(0.0f, r.h) / b.h;
    for (Poco::AutoPtr<BVControl>& control : controls)
    {
        const z::Rectangle<float> f = Checked(control).GetFrame();
        control->SetFrame(z::Rectangle<float>((f.x - b.x) * sx + r.x, (f.y - b.y) * sy + r.y, f.w * sx, f.h * sy));
    }
}

void BVSelection::SetSize(float width, float height)
{
    // Keeps the bounds' origin; an empty selection yields zero bounds, and SetBounds then does
    // nothing.
    const z::Rectangle<float> b = GetBounds();
    SetBounds(z::Rectangle<float>(b.x, b.y, width, height));
}

void BVSelection::ApplyFrames(const std::vector<z::Rectangle<float>>& frames)
{
    // Frames pair with controls by index; extra frames or extra controls are left out.
    const size_t count = std::min(controls.size(), frames.size());
    for (size_t i = 0; i < count; ++i)
    {
        Checked(controls[i]);
        // Goes through the "frame" property rather than SetFrame, unlike the other geometry
        // setters.
        controls[i]->SetProperty("frame", frames[i]);
    }
}
