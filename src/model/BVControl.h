#pragma once
#include "BVChildrenProxy.h"
#include "BVControlType.h"
#include "BVMessagePartial.h"
#include "BVMessagesProxy.h"
#include "BVPropertiesProxy.h"
#include "BVProperty.h"
#include "BVValue.h"
#include "BVValueEventData.h"
#include "BVValueSource.h"
#include "BVValuesProxy.h"

#include "z_Color.h"
#include "z_Event.h"
#include "z_Link.h"
#include "z_RefCounted.h"

#include <Poco/AutoPtr.h>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class BVGamePadMessageDesc;
class BVLocalMessageDesc;
class BVMIDIMessageDesc;
class BVOSCMessageDesc;
class BVScript;
struct BVLuaAny;
struct BVLuaResults;
struct lua_State;

namespace osc
{
class OutboundPacketStream;
}

namespace z
{
class MIDIMessage;
class OSCOutboundPacket;
}

// Orders value keys byte-wise, except that "touch" comes after every other key.
struct BVValueKeyLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};

using BVValueMap = std::map<std::string, BVValue, BVValueKeyLess>;

// A node of a document's control tree; one class for every control type, which differ only
// in the properties and values the constructor gives them. Shared through Poco::AutoPtr: the
// parent owns its children, views and undo steps hold z::Link<BVControl>. Each control owns
// its script and its message descriptions. Main thread only.
class BVControl : public z::RefCounted, public z::LinkTarget<BVControl>
{
public:
    template <class D>
    using MessageList = std::vector<Poco::AutoPtr<D>>;
    // Key to the (control, description) pairs whose receive pattern uses that key.
    template <class D>
    using MessageRegistry = std::unordered_map<std::string, std::vector<std::pair<BVControl*, Poco::AutoPtr<D>>>>;

    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    // Pointer that drives the control (-1 none) and its last position; kept by the player.
    struct TouchState
    {
        int pointerID = -1;
        float x = 0.0f;
        float y = 0.0f;
    };

    // --- construction, copy, destruction
    // An empty ID gets a new time-based UUID.
    BVControl(BVControlType::Type type, const z::Rectangle<float>& frame, const z::ColorRGBA& color,
              const std::string& ID = std::string());
    // A deep copy with new IDs throughout; handlers, registries and script state stay behind.
    BVControl(const BVControl& other);
    BVControl& operator=(const BVControl&) = delete;
    ~BVControl() override;

    // --- identity and state
    const std::string& GetID() const;
    BVControlType::Type GetType() const;
    bool IsContainer() const;
    bool IsGroupOrPager() const;
    bool IsPage() const;
    bool IsSquare() const;
    float GetMinimumWidth() const;
    float GetMinimumHeight() const;
    void SetMinimumSize(float width, float height);
    int GetPointerCount() const;
    void SetPointerCount(int count);
    TouchState& GetTouchState();
    const TouchState& GetTouchState() const;
    // Set by every property change, SetFrame, InsertChild and RemoveChild: the control needs
    // a layout.
    bool IsChanged() const;
    void SetChanged(bool changed);
    // Moves on every change that can show on screen: properties, values, pointer count,
    // children, a grid's layout. Unique across controls: a new control never repeats a number.
    std::uint64_t GetRevision() const { return revision; }
    // Moves with the revision on every change but a value's or the pointer count's: while it
    // stays, whatever a control draws independently of its values stays too.
    std::uint64_t GetPropertyRevision() const { return propertyRevision; }
    BVScript& GetScriptObject();

    // --- tree structure
    BVControl* GetParent() const;
    const std::vector<Poco::AutoPtr<BVControl>>& GetChildren() const;
    // Refuses (Poco::InvalidArgumentException) a null child, an index past the end, a child
    // already in the list and a child that is this control or one of its ancestors. A child
    // this control does not accept is ignored.
    void InsertChild(const Poco::AutoPtr<BVControl>& child, size_t index);
    void AddChild(const Poco::AutoPtr<BVControl>& child);
    void RemoveChild(const Poco::AutoPtr<BVControl>& child);

    // --- searches, depth-first pre-order below this control
    Poco::AutoPtr<BVControl> FindByType(BVControlType::Type type, bool recursive) const;
    Poco::AutoPtr<BVControl> FindByID(const std::string& ID, bool recursive) const;
    Poco::AutoPtr<BVControl> FindByProperty(const std::string& key, const BVProperty& value, bool recursive) const;
    Poco::AutoPtr<BVControl> FindByName(const std::string& name, bool recursive) const;
    std::vector<Poco::AutoPtr<BVControl>> FindAllByType(BVControlType::Type type, bool recursive) const;
    std::vector<Poco::AutoPtr<BVControl>> FindAllByProperty(const std::string& key, const BVProperty& value,
                                                            bool recursive) const;
    std::vector<Poco::AutoPtr<BVControl>> FindAllByName(const std::string& name, bool recursive) const;

    // --- indexes and paths
    int GetChildIndex(const BVControl* child) const;
    int GetIndexInParent() const;
    Poco::AutoPtr<BVControl> GetDescendantByIndexPath(const std::vector<size_t>& path) const;
    std::vector<size_t> GetIndexPath(const Poco::AutoPtr<BVControl>& root) const;
    std::string GetPath(const std::string& separator) const;

    // --- properties
    // "parent." prefixes move up, a "." and a component letter select a component.
    bool ResolvePropertyPath(const std::string& key, BVControl*& outControl, std::string& outKey,
                             int& outComponent) const;
    // A copy; FLOAT 0.0 when the key does not resolve to a property.
    BVProperty GetProperty(const std::string& key) const;
    std::map<std::string, BVProperty>& GetProperties();
    const std::map<std::string, BVProperty>& GetProperties() const;
    int GetPropertyInt(const std::string& key, const int& fallback) const;
    bool GetPropertyBool(const std::string& key, const bool& fallback) const;
    float GetPropertyFloat(const std::string& key, float defaultValue) const;
    // A number x reads as (x, x, x, 1); the fallback when the key does not resolve or convert.
    z::ColorRGBA GetPropertyColor(const std::string& key, const z::ColorRGBA& fallback) const;
    // "color"; transparent when it cannot be read.
    z::ColorRGBA GetColor() const;
    // The text of the property by its type; the fallback when the key does not resolve.
    std::string GetPropertyString(const std::string& key, const std::string& fallback) const;
    std::string GetScript() const;
    int GetOrientation() const;
    // "name" as text; empty when there is none.
    std::string GetName() const;
    void SetName(const std::string& name);

    // Creates the property when absent (no reaction), else writes it and reacts to a change.
    void SetProperty(const std::string& key, bool value, int component = -1);
    void SetProperty(const std::string& key, int value, int component = -1);
    void SetProperty(const std::string& key, float value, int component = -1);
    void SetProperty(const std::string& key, const std::string& value, int component = -1);
    void SetProperty(const std::string& key, const char* value, int component = -1);
    void SetProperty(const std::string& key, const z::ColorRGBA& value, int component = -1);
    void SetProperty(const std::string& key, const z::Rectangle<float>& value, int component = -1);
    void SetProperty(const std::string& key, z::AlignH::Type value, int component = -1);
    void SetProperty(const std::string& key, z::AlignV::Type value, int component = -1);
    void SetProperty(const std::string& key, z::Orientation::Type value, int component = -1);
    void SetProperty(const std::string& key, BVControlShape::Type value, int component = -1);
    void SetProperty(const std::string& key, BVOutlineStyle::Type value, int component = -1);
    void SetProperty(const std::string& key, BVControlType::Type value, int component = -1);
    // The reaction to a changed property; also called by code that writes a property in place.
    void OnPropertyChanged(const std::string& key);

    // --- placement
    z::Rectangle<float> GetFrame() const;
    // Rounds, keeps the minimum size and, for square controls, equal sides.
    void SetFrame(const z::Rectangle<float>& frame);
    Point LocalToGlobal(const Point& point) const;
    Point GlobalToLocal(const Point& point) const;
    int GetCurrentPage() const;
    void SetPage(int page, int source);

    // --- values
    // Each writes CURRENT; on a change: onValueChanged, the value event, then (in play mode)
    // the descriptions that depend on the value are filed again.
    void SetValue(const std::string& key, bool value, int source);
    void SetValue(const std::string& key, int value, int source);
    void SetValue(const std::string& key, float value, int source);
    void SetValue(const std::string& key, const std::string& value, int source);
    void SetValue(const std::string& key, const char* value, int source);
    void SetValue(const std::string& key, const BVValue& value, int source);
    bool GetValueBool(const std::string& key) const;
    int GetValueInt(const std::string& key) const;
    float GetValueFloat(const std::string& key) const;
    std::string GetValueText(const std::string& key) const;
    // A GRID answers for its first cell.
    std::vector<std::string> GetValueKeys() const;
    std::string GetFirstValueKey() const;
    BVValueMap& GetValueMap();
    const BVValueMap& GetValueMap() const;
    // This control's own values, also for a GRID.
    const BVValueMap& GetOwnValueMap() const;
    // All values back to their defaults and scripts reloaded, recursively; nothing is sent.
    void Reset();

    // --- scripts
    void SetScriptFromProperty(bool run);
    // One frame of play: default pulls, value events, update callbacks; this control, then
    // its subtree.
    void Update();
    // Compiles every changed script of the subtree (chunks run), then runs every init, parents
    // before children.
    void InitScripts();
    void RecompileFlaggedScripts();
    void InitChildScripts();
    // Pushes the table of the pointers on this control (the script property "pointers").
    BVLuaResults GetScriptPointers(lua_State* state) const;

    // --- script access (BVControlScriptAccess.cpp); each pushes one script object, nil after
    // a reported invalid access
    BVLuaResults GetScriptValue(lua_State* state, const std::string& key) const;
    BVLuaResults GetScriptValue(lua_State* state, int index) const;
    void SetScriptValue(lua_State* state, const std::string& key, const BVLuaAny& value);
    void SetScriptValue(lua_State* state, int index, const BVLuaAny& value);
    BVLuaResults GetScriptProperty(lua_State* state, const std::string& key) const;
    BVLuaResults GetScriptProperty(lua_State* state, int index) const;
    void SetScriptProperty(lua_State* state, const std::string& key, bool value);
    void SetScriptProperty(lua_State* state, const std::string& key, int value);
    void SetScriptProperty(lua_State* state, const std::string& key, float value);
    void SetScriptProperty(lua_State* state, const std::string& key, const std::string& value);
    void SetScriptProperty(lua_State* state, const std::string& key, const z::ColorRGBA& value);
    void SetScriptProperty(lua_State* state, const std::string& key, const z::Rectangle<float>& value);

    // --- messages
    MessageList<BVMIDIMessageDesc>& GetMIDIMessages();
    MessageList<BVOSCMessageDesc>& GetOSCMessages();
    MessageList<BVLocalMessageDesc>& GetLocalMessages();
    MessageList<BVGamePadMessageDesc>& GetGamePadMessages();
    const MessageList<BVMIDIMessageDesc>& GetMIDIMessages() const;
    const MessageList<BVOSCMessageDesc>& GetOSCMessages() const;
    const MessageList<BVLocalMessageDesc>& GetLocalMessages() const;
    const MessageList<BVGamePadMessageDesc>& GetGamePadMessages() const;
    void ClearMessages();
    void RebuildMessageRegistries();
    void UpdateValueDependentMessages(const std::string& key);
    const MessageRegistry<BVMIDIMessageDesc>& GetMIDIValueRegistry() const;
    const MessageRegistry<BVMIDIMessageDesc>& GetMIDIPropertyRegistry() const;
    const MessageRegistry<BVOSCMessageDesc>& GetOSCValueRegistry() const;
    const MessageRegistry<BVOSCMessageDesc>& GetOSCPropertyRegistry() const;

    // --- outgoing messages (BVControlOSC.cpp, BVControlMIDI.cpp)
    // One message part evaluated on this control; never fails, never changes the control.
    BVProperty EvaluatePartial(BVMessagePartial::Type type, const std::string& value, BVProperty::Type conversion,
                               float scaleMin, float scaleMax) const;
    // Clears the packet's stream, then writes the message; an empty address writes nothing.
    void BuildOSCMessage(const BVOSCMessageDesc& description, z::OSCOutboundPacket& packet) const;
    void WriteOSCArgument(const BVMessagePartial& part, osc::OutboundPacketStream& stream) const;
    // The text of one address part as this control would send it.
    void WritePartialText(const BVMessagePartial& part, std::ostream& stream) const;
    void AppendPartialText(const BVMessagePartial& part, std::string& text) const;
    // The message this control sends for the description now; nothing is clamped.
    z::MIDIMessage BuildMIDIMessage(const BVMIDIMessageDesc& description) const;

    // --- grids
    // Lays out a GRID or PAGER; clears the changed flag of any control.
    void UpdateGrid();
    // The grid's handler on each cell's value event.
    bool OnGridCellValueChanged(const void* sender, const BVValueEventData& data);

    // Raised with {key, source} when a value changes; handlers run at once, inside the setter.
    z::Event<BVValueEventData> valueEvent;

    // The script views "properties", "values", "children" and "messages"; each points back at
    // this control, copies get their own.
    BVPropertiesProxy propertiesProxy{this};
    BVValuesProxy valuesProxy{this};
    BVChildrenProxy childrenProxy{this};
    BVMessagesProxy messagesProxy{this};

private:
    template <class T>
    void SetPropertyValue(const std::string& key, const T& value, int component);
    template <class T>
    void SetValueOf(const std::string& key, const T& value, int source);
    template <class Read>
    void ReadProperty(const std::string& key, Read read) const;
    void AddCommonProperties(const z::Rectangle<float>& frame, const z::ColorRGBA& color);
    void AddTypeProperties();
    void SetRangedProperty(const std::string& key, int value, int min, int max);
    void Revise();
    // A change of values or the pointer count only.
    void ReviseValues();
    // Needs a layout and shows differently.
    void MarkChanged();
    bool Accepts(const BVControl& child) const;
    void SetPageRange();
    void Find(const std::function<bool(const BVControl&)>& match, bool recursive, bool firstOnly,
              std::vector<Poco::AutoPtr<BVControl>>& found) const;
    // This control and all below it, parents before their children; null children are skipped.
    void CollectSubtree(std::vector<const BVControl*>& out) const;
    void ForgetRegistryEntriesOf(const std::vector<const BVControl*>& controls);
    template <class D>
    void FileAgain(MessageRegistry<D>& registry, const std::string& key);
    void LayOutGridCells();
    void LayOutPages();
    template <class T>
    void SetScriptPropertyOf(lua_State* state, const std::string& key, const T& value);

    std::string ID;
    BVControlType::Type type;
    float minimumWidth = 10.0f;
    float minimumHeight = 10.0f;
    int pointerCount = 0;
    bool square = false;
    z::Link<BVControl> parent;
    std::vector<Poco::AutoPtr<BVControl>> children;
    bool changed = true;
    std::uint64_t revision = 0;
    std::uint64_t propertyRevision = 0;
    TouchState touch;
    MessageList<BVMIDIMessageDesc> midiMessages;
    MessageList<BVOSCMessageDesc> oscMessages;
    MessageList<BVLocalMessageDesc> localMessages;
    MessageList<BVGamePadMessageDesc> gamepadMessages;
    MessageRegistry<BVOSCMessageDesc> oscPropertyRegistry;
    MessageRegistry<BVOSCMessageDesc> oscValueRegistry;
    MessageRegistry<BVMIDIMessageDesc> midiPropertyRegistry;
    MessageRegistry<BVMIDIMessageDesc> midiValueRegistry;
    std::map<std::string, BVProperty> properties;
    BVValueMap values;
    std::unique_ptr<BVScript> script;
};

// A new control as the editor makes it (BVControlCreate.cpp): the editor's frame size and colour
// for the type, a pager's three pages, a grid's cells, and a name from the current document.
Poco::AutoPtr<BVControl> CreateControl(BVControlType::Type type);

// A property of a control read as T: ints and enumerations through GetPropertyInt, the others
// through the typed getters; a name that does not resolve reads as T's zero.
template <class T>
T ReadPropertyAs(const BVControl& control, const std::string& name)
{
    if constexpr (std::is_same_v<T, bool>)
        return control.GetPropertyBool(name, false);
    else if constexpr (std::is_same_v<T, float>)
        return control.GetPropertyFloat(name, 0.0f);
    else if constexpr (std::is_same_v<T, std::string>)
        return control.GetPropertyString(name, std::string());
    else if constexpr (std::is_same_v<T, z::ColorRGBA>)
        return control.GetPropertyColor(name, z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    else
        return static_cast<T>(control.GetPropertyInt(name, 0));
}

// Exact comparison; colours component by component, so a NaN never matches.
template <class T>
bool SamePropertyValue(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, z::ColorRGBA>)
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    else
        return a == b;
}
