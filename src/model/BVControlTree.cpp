// Tree structure, searches, paths, placement and value queries of a control.
#include "BVControl.h"

#include "BVAppServices.h"
#include "BVDocumentHooks.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"

#include "z_EventHandler.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{

// Each leading occurrence moves property resolution up one parent, so "parent.parent.color" is
// read on the grandparent.
const std::string kParentPrefix = "parent.";

// An empty child pointer is treated as a broken tree and throws NullPointerException.
void CheckChild(const Poco::AutoPtr<BVControl>& child)
{
    if (!child)
        throw Poco::NullPointerException("null child in a control");
}

// Removes, under every key, each entry whose control pointer is one of the given controls. Keys
// left without entries are erased, and erase hands back the next iterator so the loop stays valid.
// The cost is entries times controls, because each entry is found by a linear search.
template <class D>
void EraseEntriesOf(BVControl::MessageRegistry<D>& registry, const std::vector<const BVControl*>& controls)
{
    for (auto it = registry.begin(); it != registry.end();)
    {
        auto& entries = it->second;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&controls](const auto& entry)
                                     { return std::find(controls.begin(), controls.end(), entry.first) != controls.end(); }),
                      entries.end());
        it = entries.empty() ? registry.erase(it) : std::next(it);
    }
}

}

// --- structure

bool BVControl::Accepts(const BVControl& child) const
{
    // GROUP and GRID accept any child, a PAGER accepts only GROUP children as its pages, and every
    // other type accepts none.
    switch (type)
    {
    case BVControlType::GROUP:
    case BVControlType::GRID:
        return true;
    case BVControlType::PAGER:
        return child.type == BVControlType::GROUP;
    default:
        return false;
    }
}

// The page range becomes 0..children-1, or 0..0 when there are no children; a pager with 3 pages
// gets 0..2. Controls without a "page" value are left alone.
void BVControl::SetPageRange()
{
    const int pages = static_cast<int>(children.size());
    auto it = values.find("page");
    if (it == values.end())
        return;
    it->second.SetIntRange(0, std::max(0, pages - 1));
    // Ranges act on writes only; a page that went away must not stay the shown one.
    int shown = 0;
    if (it->second.current.GetInt(shown))
        it->second.current.Set(shown);
    Revise();
}

// Checks run in order: null throws, a refused type returns silently, an index past the end throws
// (an index equal to the size appends), an existing child throws, and a cycle throws. The local
// copy keeps a reference to the child for the whole insertion.
void BVControl::InsertChild(const Poco::AutoPtr<BVControl>& newChild, size_t index)
{
    Poco::AutoPtr<BVControl> child = newChild;
    if (!child)
        throw Poco::InvalidArgumentException("cannot insert a null control");
    if (!Accepts(*child))
        return;
    if (index > children.size())
        throw Poco::InvalidArgumentException("child index out of range", std::to_string(index));
    if (std::find(children.begin(), children.end(), child) != children.end())
        throw Poco::InvalidArgumentException("control is already a child", child->ID);
    // Walks from this control to the root; if the child is any of them, inserting it would make
    // the tree loop into itself.
    for (const BVControl* ancestor = this; ancestor; ancestor = ancestor->GetParent())
    {
        if (ancestor == child.get())
            throw Poco::InvalidArgumentException("cannot insert a control into its own subtree", child->ID);
    }

    // The parent is set before the child joins the list.
    child->parent.Set(this);
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), child);
    // Pages get their outline turned off and the page range is widened. Grid cells report value
    // changes to OnGridCellValueChanged, and RemoveChild detaches the same handler.
    if (type == BVControlType::PAGER)
    {
        child->SetProperty("outline", false);
        SetPageRange();
    }
    else if (type == BVControlType::GRID)
    {
        child->valueEvent.AddHandler(
            z::EventHandler<BVControl, BVValueEventData>(this, &BVControl::OnGridCellValueChanged));
    }
    MarkChanged();
}

// Appends at the end, with all of InsertChild's checks.
void BVControl::AddChild(const Poco::AutoPtr<BVControl>& child)
{
    InsertChild(child, children.size());
}

// Collects in pre-order, parents first, skipping null children; this matches the free
// CollectSubtree function.
void BVControl::CollectSubtree(std::vector<const BVControl*>& out) const
{
    out.push_back(this);
    for (const Poco::AutoPtr<BVControl>& child : children)
    {
        if (child)
            child->CollectSubtree(out);
    }
}

// A null pointer, or a control that is not a direct child, is ignored.
void BVControl::RemoveChild(const Poco::AutoPtr<BVControl>& child)
{
    auto it = std::find(children.begin(), children.end(), child);
    if (!child || it == children.end())
        return;
    // Entries of the leaving subtree in the registries above would outlive their controls.
    std::vector<const BVControl*> leaving;
    // The whole subtree is collected, because registry entries may belong to any descendant of the
    // leaving child.
    child->CollectSubtree(leaving);
    ForgetRegistryEntriesOf(leaving);

    // The argument may be a reference to the list element itself; this copy keeps the child alive
    // and valid after the erase.
    Poco::AutoPtr<BVControl> keep = child;
    // A child moved elsewhere before it was removed here keeps its new parent.
    if (keep->GetParent() == this)
        keep->parent.Set(nullptr);
    children.erase(it);
    if (type == BVControlType::PAGER)
        SetPageRange();
    else if (type == BVControlType::GRID)
        keep->valueEvent.RemoveHandler(
            z::EventHandler<BVControl, BVValueEventData>(this, &BVControl::OnGridCellValueChanged));
    MarkChanged();
}

// Clears the four message registries of this control and of every ancestor up to the root.
void BVControl::ForgetRegistryEntriesOf(const std::vector<const BVControl*>& controls)
{
    for (BVControl* control = this; control; control = control->GetParent())
    {
        EraseEntriesOf(control->oscPropertyRegistry, controls);
        EraseEntriesOf(control->oscValueRegistry, controls);
        EraseEntriesOf(control->midiPropertyRegistry, controls);
        EraseEntriesOf(control->midiValueRegistry, controls);
    }
}

// --- searches

void BVControl::Find(const std::function<bool(const BVControl&)>& match, bool recursive, bool firstOnly,
                     std::vector<Poco::AutoPtr<BVControl>>& found) const
{
    // Depth-first and pre-order: a child is tested before its descendants, and the control itself
    // is never tested. With firstOnly, the search stops at the first match anywhere in the tree.
    for (const Poco::AutoPtr<BVControl>& child : children)
    {
        // A null child throws instead of being skipped.
        CheckChild(child);
        if (match(*child))
        {
            found.push_back(child);
            if (firstOnly)
                return;
        }
        if (recursive)
        {
            child->Find(match, true, firstOnly, found);
            if (firstOnly && !found.empty())
                return;
        }
    }
}

// Returns an empty pointer when nothing matches.
Poco::AutoPtr<BVControl> BVControl::FindByType(BVControlType::Type wanted, bool recursive) const
{
    std::vector<Poco::AutoPtr<BVControl>> found;
    Find([wanted](const BVControl& c) { return c.type == wanted; }, recursive, true, found);
    return found.empty() ? Poco::AutoPtr<BVControl>() : found.front();
}

Poco::AutoPtr<BVControl> BVControl::FindByID(const std::string& wanted, bool recursive) const
{
    std::vector<Poco::AutoPtr<BVControl>> found;
    Find([&wanted](const BVControl& c) { return c.ID == wanted; }, recursive, true, found);
    return found.empty() ? Poco::AutoPtr<BVControl>() : found.front();
}

// GetProperty resolves the key, so a path such as "parent.name" or a component key is compared as
// well.
Poco::AutoPtr<BVControl> BVControl::FindByProperty(const std::string& key, const BVProperty& value, bool recursive) const
{
    std::vector<Poco::AutoPtr<BVControl>> found;
    Find([&key, &value](const BVControl& c) { return c.GetProperty(key) == value; }, recursive, true, found);
    return found.empty() ? Poco::AutoPtr<BVControl>() : found.front();
}

// The name is wrapped in a BVProperty, so it is compared with operator== like any other property.
Poco::AutoPtr<BVControl> BVControl::FindByName(const std::string& name, bool recursive) const
{
    return FindByProperty("name", BVProperty(name), recursive);
}

std::vector<Poco::AutoPtr<BVControl>> BVControl::FindAllByType(BVControlType::Type wanted, bool recursive) const
{
    std::vector<Poco::AutoPtr<BVControl>> found;
    Find([wanted](const BVControl& c) { return c.type == wanted; }, recursive, false, found);
    return found;
}

std::vector<Poco::AutoPtr<BVControl>> BVControl::FindAllByProperty(const std::string& key, const BVProperty& value,
                                                                   bool recursive) const
{
    std::vector<Poco::AutoPtr<BVControl>> found;
    Find([&key, &value](const BVControl& c) { return c.GetProperty(key) == value; }, recursive, false, found);
    return found;
}

std::vector<Poco::AutoPtr<BVControl>> BVControl::FindAllByName(const std::string& name, bool recursive) const
{
    return FindAllByProperty("name", BVProperty(name), recursive);
}

// --- indexes and paths

int BVControl::GetChildIndex(const BVControl* child) const
{
    // Matches by pointer identity in linear time; -1 means the control is not a direct child.
    for (size_t i = 0; i < children.size(); ++i)
    {
        if (children[i].get() == child)
            return static_cast<int>(i);
    }
    return -1;
}

// The root, or a control whose parent doesn't list it, gives -1.
int BVControl::GetIndexInParent() const
{
    const BVControl* p = GetParent();
    return p ? p->GetChildIndex(this) : -1;
}

// Each element indexes the children of the level above; {1, 0} is the first child of the second
// child. An empty path or an out-of-range index gives an empty pointer, and a null child throws.
Poco::AutoPtr<BVControl> BVControl::GetDescendantByIndexPath(const std::vector<size_t>& path) const
{
    if (path.empty())
        return Poco::AutoPtr<BVControl>();
    const BVControl* level = this;
    for (size_t depth = 0; depth < path.size(); ++depth)
    {
        const size_t index = path[depth];
        if (index >= level->children.size())
            return Poco::AutoPtr<BVControl>();
        const Poco::AutoPtr<BVControl>& child = level->children[index];
        CheckChild(child);
        if (depth + 1 == path.size())
            return child;
        level = child.get();
    }
    return Poco::AutoPtr<BVControl>();
}

// Climbs from this control to root, recording the index at each level, then reverses the list so
// the topmost index comes first. If root is not an ancestor, the climb stops at the top of the
// tree. A control equal to root gives an empty path.
std::vector<size_t> BVControl::GetIndexPath(const Poco::AutoPtr<BVControl>& root) const
{
    std::vector<size_t> path;
    const BVControl* control = this;
    while (control != root.get())
    {
        const BVControl* p = control->GetParent();
        if (!p)
            break;
        const int index = p->GetChildIndex(control);
        if (index < 0)
            break;
        path.push_back(static_cast<size_t>(index));
        control = p;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Joins names from below the top of the tree down to this control; the topmost control's name is
// left out. For root R holding group G holding fader F with "/", the result is "/G/F". A control
// without a name contributes an empty segment.
std::string BVControl::GetPath(const std::string& separator) const
{
    auto name = [](const BVControl& c)
    {
        std::string text;
        c.ReadProperty("name", [&text](const BVProperty& p, int component) { p.GetString(text, component); });
        return text;
    };
    std::string path = separator + name(*this);
    for (const BVControl* ancestor = GetParent(); ancestor && ancestor->GetParent(); ancestor = ancestor->GetParent())
        path = separator + name(*ancestor) + path;
    return path;
}

// --- properties by path

bool BVControl::ResolvePropertyPath(const std::string& key, BVControl*& outControl, std::string& outKey,
                                    int& outComponent) const
{
    // Resolving never changes a control; the result is handed to callers that may.
    outControl = const_cast<BVControl*>(this);
    // Each leading "parent." is stripped and moves one level up; climbing past the top fails.
    outKey = key;
    outComponent = -1;
    while (outKey.compare(0, kParentPrefix.size(), kParentPrefix) == 0)
    {
        BVControl* up = outControl->GetParent();
        if (!up)
            return false;
        outControl = up;
        outKey.erase(0, kParentPrefix.size());
    }
    // A key the control holds whole, even one containing a dot, wins over the component reading.
    if (outControl->properties.count(outKey))
        return true;
    // Otherwise everything after the first dot names a component. For "frame.x", the key becomes
    // "frame" and the component comes from GetComponentIndex("x"). The result is true even if
    // "frame" doesn't exist, so callers still look the key up.
    const size_t dot = outKey.find('.');
    if (dot == std::string::npos)
        return false;
    outComponent = BVProperty::GetComponentIndex(outKey.substr(dot + 1));
    outKey.erase(dot);
    return true;
}

// Calls read at most once, with component -1 for a whole property. When nothing is found, read is
// not called, so the caller's fallback survives.
template <class Read>
void BVControl::ReadProperty(const std::string& key, Read read) const
{
    auto own = properties.find(key);
    if (own != properties.end())
    {
        read(own->second, -1);
        return;
    }
    // Paths and components both need a dot: a plain key the control lacks is read often when
    // drawing, and resolving it would copy it and look it up again.
    if (key.find('.') == std::string::npos)
        return;
    BVControl* control = nullptr;
    std::string base;
    int component = -1;
    if (!ResolvePropertyPath(key, control, base, component))
        return;
    auto it = control->properties.find(base);
    if (it != control->properties.end())
        read(it->second, component);
}

// Returns a copy; anything missing comes back as an empty FLOAT property.
BVProperty BVControl::GetProperty(const std::string& key) const
{
    auto own = properties.find(key);
    if (own != properties.end())
        return own->second;
    const BVProperty missing(BVProperty::FLOAT);
    BVControl* control = nullptr;
    std::string base;
    int component = -1;
    if (!ResolvePropertyPath(key, control, base, component))
        return missing;
    auto it = control->properties.find(base);
    if (it == control->properties.end())
        return missing;
    const BVProperty& found = it->second;
    // Components 0 to 3 of a COLOR become a float property, and those of a RECTANGLE an int
    // property. Other types, or other components, return the whole property.
    const bool part = component >= 0 && component <= 3;
    if (part && found.GetType() == BVProperty::COLOR)
    {
        float f = 0.0f;
        found.GetFloat(f, component);
        return BVProperty(f);
    }
    if (part && found.GetType() == BVProperty::RECTANGLE)
    {
        int n = 0;
        found.GetInt(n, component);
        return BVProperty(n);
    }
    return found;
}

std::map<std::string, BVProperty>& BVControl::GetProperties()
{
    return properties;
}

const std::map<std::string, BVProperty>& BVControl::GetProperties() const
{
    return properties;
}

// The fallback is returned when the key is missing or its property leaves the int untouched.
int BVControl::GetPropertyInt(const std::string& key, const int& fallback) const
{
    int result = fallback;
    ReadProperty(key, [&result](const BVProperty& p, int component) { p.GetInt(result, component); });
    return result;
}

bool BVControl::GetPropertyBool(const std::string& key, const bool& fallback) const
{
    bool result = fallback;
    ReadProperty(key, [&result](const BVProperty& p, int component) { p.GetBool(result, component); });
    return result;
}

float BVControl::GetPropertyFloat(const std::string& key, float defaultValue) const
{
    float result = defaultValue;
    ReadProperty(key, [&result](const BVProperty& p, int component) { p.GetFloat(result, component); });
    return result;
}

z::ColorRGBA BVControl::GetPropertyColor(const std::string& key, const z::ColorRGBA& fallback) const
{
    z::ColorRGBA result = fallback;
    ReadProperty(key, [&result](const BVProperty& p, int component) { p.GetColor(result, component); });
    return result;
}

z::ColorRGBA BVControl::GetColor() const
{
    return GetPropertyColor("color", z::ColorRGBA());
}

std::string BVControl::GetScript() const
{
    std::string result;
    ReadProperty("script", [&result](const BVProperty& p, int component) { p.GetString(result, component); });
    return result;
}

int BVControl::GetOrientation() const
{
    return GetPropertyInt("orientation", 0);
}

// --- placement

z::Rectangle<float> BVControl::GetFrame() const
{
    z::Rectangle<float> frame;
    ReadProperty("frame", [&frame](const BVProperty& p, int component) { p.GetRectangle(frame, component); });
    return frame;
}

// Position and size are rounded, and the size is clamped to the minimum width and height.
void BVControl::SetFrame(const z::Rectangle<float>& frame)
{
    const z::Rectangle<float> current = GetFrame();
    const float x = std::round(frame.x);
    const float y = std::round(frame.y);
    float w = std::max(minimumWidth, std::round(frame.w));
    float h = std::max(minimumHeight, std::round(frame.h));
    // Square controls follow the side that changed. From 100x100, a request of 120x100 gives
    // 120x120. A request of 120x80 changes both sides, so both take the smaller, 80. If neither
    // side changed, the width follows the height.
    if (square)
    {
        if (w != current.w && h != current.h)
            w = h = std::min(w, h);
        else if (w != current.w)
            h = w;
        else
            w = h;
    }
    const z::Rectangle<float> next(x, y, w, h);
    if (next == current)
        return;
    // A control without a frame gets one created and marked changed, but no OnPropertyChanged is
    // raised for it.
    auto it = properties.find("frame");
    if (it == properties.end())
    {
        properties.emplace("frame", BVProperty(next));
        MarkChanged();
        return;
    }
    // Set reports whether anything changed; only then is the change marked and announced.
    if (it->second.Set(next, -1))
    {
        MarkChanged();
        OnPropertyChanged("frame");
    }
}

// Adds the frame origins of the parent and of every ancestor above it, root included; this
// control's own frame is not added. With a parent at (10,5) under a root at (0,0), the point (3,4)
// becomes (13,9).
BVControl::Point BVControl::LocalToGlobal(const Point& point) const
{
    Point result = point;
    for (const BVControl* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent())
    {
        const z::Rectangle<float> frame = ancestor->GetFrame();
        result.x += frame.x;
        result.y += frame.y;
    }
    return result;
}

// Subtracts the same ancestor offset, so it undoes LocalToGlobal exactly.
BVControl::Point BVControl::GlobalToLocal(const Point& point) const
{
    const Point offset = LocalToGlobal(Point());
    return Point{point.x - offset.x, point.y - offset.y};
}

// A pager reports its own page and a page reports its pager's page; any other control gets 0.
int BVControl::GetCurrentPage() const
{
    if (type == BVControlType::PAGER)
        return GetValueInt("page");
    if (IsPage())
        return GetParent()->GetValueInt("page");
    return 0;
}

// --- values

bool BVControl::GetValueBool(const std::string& key) const
{
    // Missing keys read as false, 0, 0.0 or an empty text.
    auto it = values.find(key);
    return it == values.end() ? false : it->second.GetBool(BVValue::CURRENT, -1);
}

int BVControl::GetValueInt(const std::string& key) const
{
    auto it = values.find(key);
    return it == values.end() ? 0 : it->second.GetInt(BVValue::CURRENT, -1);
}

float BVControl::GetValueFloat(const std::string& key) const
{
    auto it = values.find(key);
    return it == values.end() ? 0.0f : it->second.GetFloat(BVValue::CURRENT, -1);
}

std::string BVControl::GetValueText(const std::string& key) const
{
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second.GetText(BVValue::CURRENT, -1);
}

// Keys come from GetValueMap, so a grid lists the keys of its first cell.
std::vector<std::string> BVControl::GetValueKeys() const
{
    std::vector<std::string> keys;
    for (const auto& entry : GetValueMap())
        keys.push_back(entry.first);
    return keys;
}

std::string BVControl::GetFirstValueKey() const
{
    const BVValueMap& map = GetValueMap();
    return map.empty() ? std::string() : map.begin()->first;
}

// Grids hold no values of their own; nested grids are followed through their first child down to a
// cell. A grid without cells throws. This mutable version first brings each changed grid up to
// date; the const version does not.
BVValueMap& BVControl::GetValueMap()
{
    BVControl* control = this;
    while (control->type == BVControlType::GRID)
    {
        if (control->changed)
            control->UpdateGrid();
        if (control->children.empty() || !control->children.front())
            throw Poco::NullPointerException("grid without cells");
        control = control->children.front().get();
    }
    return control->values;
}

const BVValueMap& BVControl::GetValueMap() const
{
    const BVControl* control = this;
    while (control->type == BVControlType::GRID)
    {
        if (control->children.empty() || !control->children.front())
            throw Poco::NullPointerException("grid without cells");
        control = control->children.front().get();
    }
    return control->values;
}

// A key with no registered messages does nothing; without a document it throws. Each entry pairs a
// control (first) with a message (second), and the document refiles them.
template <class D>
void BVControl::FileAgain(MessageRegistry<D>& registry, const std::string& key)
{
    auto it = registry.find(key);
    if (it == registry.end())
        return;
    // Filing may change the registry through nested changes; work on a copy.
    const auto entries = it->second;
    BVDocumentHooks* document = BVAppServices::Get().GetDocumentHooks();
    if (!document)
        throw Poco::NullPointerException("no document to file the messages in");
    for (const auto& entry : entries)
        document->RefileMessage(entry.second, entry.first);
}

// Instantiated here for the two message kinds the registries hold.
template void BVControl::FileAgain<BVMIDIMessageDesc>(MessageRegistry<BVMIDIMessageDesc>&, const std::string&);
template void BVControl::FileAgain<BVOSCMessageDesc>(MessageRegistry<BVOSCMessageDesc>&, const std::string&);

// MIDI messages are refiled before OSC messages.
void BVControl::UpdateValueDependentMessages(const std::string& key)
{
    FileAgain(midiValueRegistry, key);
    FileAgain(oscValueRegistry, key);
}
