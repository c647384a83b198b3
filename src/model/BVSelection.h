#pragma once
#include "BVControlType.h"

#include "z_Color.h"
#include "z_Event.h"
#include "z_Rectangle.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <vector>

class BVControl;
class BVLocalMessageDesc;
class BVMIDIMessageDesc;
class BVOSCMessageDesc;

// The controls selected in the editor, in selection order, and the event fired once per change
// of the list. A member of its document; the control clipboard and temporary lists are
// selections too. Enforces nothing about what it holds. Main thread only.
class BVSelection : public z::Event<z::VoidEventArg>
{
public:
    using ControlList = std::vector<Poco::AutoPtr<BVControl>>;

    BVSelection() = default;
    // A fresh event without handlers and a copy of the list.
    BVSelection(const BVSelection& other);
    // Replaces the list; this selection's handlers stay.
    BVSelection& operator=(const BVSelection& other);
    // Deep copies of the other's controls, in order, under a new event.
    static BVSelection Clone(const BVSelection& other);

    // --- changes of the list
    // Appends, also a control already in the list; fires.
    void Add(const Poco::AutoPtr<BVControl>& control);
    // Appends in order and fires once, also for an empty list.
    void AddAll(const ControlList& added);
    void InsertFront(const Poco::AutoPtr<BVControl>& control);
    // An index past the count does nothing and fires nothing.
    void Insert(const Poco::AutoPtr<BVControl>& control, size_t index);
    // The first entry that is the control; fires only when found.
    void Remove(const Poco::AutoPtr<BVControl>& control);
    // Fires also when the list was already empty.
    void Clear();

    // --- queries
    const ControlList& GetControls() const { return controls; }
    // The list itself, for operations that reorder it without an event.
    ControlList& GetControlList() { return controls; }
    size_t GetCount() const { return controls.size(); }
    bool IsEmpty() const { return controls.empty(); }
    bool Contains(const BVControl* control) const;
    int IndexOf(const BVControl* control) const;
    bool IsSameType() const;
    // Older name of IsSameType.
    bool AllSameType() const { return IsSameType(); }
    // Every control's own map holds the name; false when empty.
    bool HasProperty(const std::string& name) const;
    z::Rectangle<float> GetBounds() const;
    std::vector<z::Rectangle<float>> GetFrames() const;

    // Descriptions equal in every control's list, in the first control's order.
    std::vector<Poco::AutoPtr<BVMIDIMessageDesc>> GetCommonMIDIMessages() const;
    std::vector<Poco::AutoPtr<BVOSCMessageDesc>> GetCommonOSCMessages() const;
    std::vector<Poco::AutoPtr<BVLocalMessageDesc>> GetCommonLocalMessages() const;

    // --- shared property values: the value every control has, else the default
    bool GetPropertyBool(const std::string& name, bool defaultValue) const;
    int GetPropertyInt(const std::string& name, int defaultValue) const;
    float GetPropertyFloat(const std::string& name, float defaultValue) const;
    std::string GetPropertyString(const std::string& name, const std::string& defaultValue) const;
    z::ColorRGBA GetPropertyColor(const std::string& name, const z::ColorRGBA& defaultValue) const;
    int GetPropertyShape(const std::string& name, int defaultValue) const;
    int GetPropertyAlignH(const std::string& name, int defaultValue) const;
    int GetPropertyAlignV(const std::string& name, int defaultValue) const;
    // Every control's colour, in selection order; (0, 0, 0, 0) for one that has none.
    std::vector<z::ColorRGBA> GetPropertyColors(const std::string& name) const;

    // --- geometry of the selected controls (no event, nothing recorded)
    // One control goes to the exact point; several move by whole units.
    void SetPosition(float x, float y);
    void SetBounds(const z::Rectangle<float>& bounds);
    void SetSize(float width, float height);
    // Writes each frame as the "frame" property, without the frame setter's rules.
    void ApplyFrames(const std::vector<z::Rectangle<float>>& frames);

private:
    ControlList controls;
};
