/*
 * Implements the control node of the document model. A control has an ID, a type, a property map
 * filled with type-specific defaults, a value map, four lists of message descriptions with OSC and
 * MIDI registries, a script, and child controls linked back to their parent. The copy constructor
 * deep-copies messages and children under new IDs. Each change takes a revision from one
 * process-wide counter, and propertyRevision is kept apart so that value-only changes can be told
 * from property changes. The destructor detaches the control from the script, the registries, the
 * children and the links, in that order.
 */
#include "BVControl.h"

#include "BVEnumTexts.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVScript.h"

#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>
#include <Poco/String.h>
#include <Poco/UUIDGenerator.h>

#include <atomic>

namespace
{

// The value key that BVValueKeyLess sorts last; every control gets a boolean value under it.
const std::string kTouch = "touch";

// Returns fresh UUID text, used for every copy and for any control built with an empty ID.
std::string NewID()
{
    return Poco::UUIDGenerator::defaultGenerator().createOne().toString();
}

// A new control's name: its type's word in lower case.
std::string DefaultName(BVControlType::Type type)
{
    return Poco::toLower(ControlTypeToString(type));
}

// Deep-copies each description, so the copy shares no message objects with the source; a null
// entry throws and aborts the copy.
template <class D>
void CopyMessages(const std::vector<Poco::AutoPtr<D>>& from, std::vector<Poco::AutoPtr<D>>& to)
{
    to.reserve(from.size());
    for (const Poco::AutoPtr<D>& description : from)
    {
        if (!description)
            throw Poco::NullPointerException("null message description in a control");
        to.emplace_back(new D(*description));
    }
}

}

// Sorts value keys alphabetically, except that "touch" comes after every other key; for example, x
// < y < touch. Two "touch" keys compare equal because the first test returns false both ways.
bool BVValueKeyLess::operator()(const std::string& a, const std::string& b) const
{
    if (a == kTouch)
        return false;
    if (b == kTouch)
        return true;
    return a < b;
}

// An empty ID gets a new UUID; a non-empty ID, such as one read from a file, is kept as given.
BVControl::BVControl(BVControlType::Type type, const z::Rectangle<float>& frame, const z::ColorRGBA& color,
                     const std::string& ID)
    : ID(ID.empty() ? NewID() : ID), type(type), script(new BVScript(this))
{
    Revise();
    AddCommonProperties(frame, color);
    // Every control type gets the boolean touch value, before its type-specific values are added.
    values.insert_or_assign(kTouch, BVValue(BVProperty::BOOLEAN));
    AddTypeProperties();
}

// Copies the type, the minimum sizes, the square flag and the property and value maps. The copy
// gets a new ID, its own script and a fresh revision.
BVControl::BVControl(const BVControl& other)
    : z::RefCounted(), z::LinkTarget<BVControl>(), ID(NewID()), type(other.type), minimumWidth(other.minimumWidth),
      minimumHeight(other.minimumHeight), square(other.square), properties(other.properties), values(other.values),
      script(new BVScript(this))
{
    Revise();
    CopyMessages(other.oscMessages, oscMessages);
    CopyMessages(other.midiMessages, midiMessages);
    CopyMessages(other.localMessages, localMessages);
    CopyMessages(other.gamepadMessages, gamepadMessages);
    for (const Poco::AutoPtr<BVControl>& child : other.children)
    {
        if (!child)
            throw Poco::NullPointerException("null child in a control");
        // Each child is copied recursively and added through AddChild, so the copied child's
        // parent is this control.
        AddChild(Poco::AutoPtr<BVControl>(new BVControl(*child)));
    }
    // Runs last, once the properties and children are in place.
    SetScriptFromProperty(false);
}

BVControl::~BVControl()
{
    // Logging may throw, and nothing may escape a destructor, so any failure is swallowed.
    try
    {
        Poco::Logger& logger = z::GetLogger("z");
        z::LogDebug(logger, "BVControl[%s]: DESTROY", ID);
    }
    catch (...)
    {
    }
    // The script is released first, while the rest of the control is still intact.
    script.reset();
    // A control still in a tree (a grid drops its cells without RemoveChild) leaves no entry
    // with a dangling control pointer in its ancestors' registries.
    if (GetParent())
        GetParent()->ForgetRegistryEntriesOf({this});
    oscPropertyRegistry.clear();
    oscValueRegistry.clear();
    midiPropertyRegistry.clear();
    midiValueRegistry.clear();
    // Children that survive elsewhere read an empty parent from now on; dying ones find no
    // parent whose registries they would have to clean.
    for (Poco::AutoPtr<BVControl>& child : children)
    {
        // Only children whose parent is still this control are detached; a child already moved to
        // another parent keeps that parent.
        if (child && child->GetParent() == this)
            child->parent.Set(nullptr);
    }
    children.clear();
    // Remove every link to this control before its members go.
    DetachLinks();
}

const std::string& BVControl::GetID() const
{
    return ID;
}

BVControlType::Type BVControl::GetType() const
{
    return type;
}

// GROUP, PAGER and GRID hold children; IsGroupOrPager leaves GRID out.
bool BVControl::IsContainer() const
{
    return type == BVControlType::GROUP || type == BVControlType::PAGER || type == BVControlType::GRID;
}

bool BVControl::IsGroupOrPager() const
{
    return type == BVControlType::GROUP || type == BVControlType::PAGER;
}

// A page is a group whose parent is a pager; a group without a parent is never a page.
bool BVControl::IsPage() const
{
    const BVControl* p = GetParent();
    return type == BVControlType::GROUP && p && p->type == BVControlType::PAGER;
}

bool BVControl::IsSquare() const
{
    return square;
}

float BVControl::GetMinimumWidth() const
{
    return minimumWidth;
}

float BVControl::GetMinimumHeight() const
{
    return minimumHeight;
}

void BVControl::SetMinimumSize(float width, float height)
{
    minimumWidth = width;
    minimumHeight = height;
}

// Each call takes the next value of a shared atomic counter, so revisions keep growing across all
// controls.
void BVControl::Revise()
{
    // Controls may be built on a loader thread.
    static std::atomic<std::uint64_t> next{0};
    // If the last stamp anywhere was 41, both revision and propertyRevision become 42.
    revision = ++next;
    propertyRevision = revision;
}

// Advances revision but restores propertyRevision, so a reader can tell a value change from a
// property change; for example, 10 and 10 become 11 and 10.
void BVControl::ReviseValues()
{
    const std::uint64_t properties = propertyRevision;
    Revise();
    propertyRevision = properties;
}

void BVControl::MarkChanged()
{
    changed = true;
    Revise();
}

int BVControl::GetPointerCount() const
{
    return pointerCount;
}

void BVControl::SetPointerCount(int count)
{
    // The revision moves only when the count actually changes.
    if (pointerCount != count)
        ReviseValues();
    pointerCount = count;
}

BVControl::TouchState& BVControl::GetTouchState()
{
    return touch;
}

const BVControl::TouchState& BVControl::GetTouchState() const
{
    return touch;
}

bool BVControl::IsChanged() const
{
    return changed;
}

void BVControl::SetChanged(bool value)
{
    // Setting the flag revises the control; clearing it keeps the current revision.
    if (value)
        Revise();
    changed = value;
}

BVScript& BVControl::GetScriptObject()
{
    return *script;
}

BVControl* BVControl::GetParent() const
{
    return parent.Get();
}

const std::vector<Poco::AutoPtr<BVControl>>& BVControl::GetChildren() const
{
    return children;
}

void BVControl::SetRangedProperty(const std::string& key, int value, int min, int max)
{
    // SetProperty creates or updates the entry first, so at() finds it and the range is stamped on
    // it; a second call replaces both the value and the range.
    SetProperty(key, value);
    BVProperty& property = properties.at(key);
    property.intMin = min;
    property.intMax = max;
}

void BVControl::AddCommonProperties(const z::Rectangle<float>& frame, const z::ColorRGBA& color)
{
    // BOX, LABEL, TEXT and GROUP start non-interactive; every other type starts interactive.
    const bool passive = type == BVControlType::BOX || type == BVControlType::LABEL || type == BVControlType::TEXT ||
                         type == BVControlType::GROUP;
    SetProperty("name", DefaultName(type));
    SetProperty("tag", std::string());
    SetProperty("frame", frame);
    SetProperty("color", color);
    SetRangedProperty("shape", BVControlShape::RECTANGLE, 1, 6);
    SetProperty("interactive", !passive);
    SetProperty("locked", false);
    SetProperty("visible", true);
    SetProperty("background", true);
    SetRangedProperty("orientation", z::Orientation::NORTH, 0, 3);
    SetProperty("cornerRadius", 1.0f);
    // cornerRadius gets a float range of 0 to 10, set directly because SetRangedProperty takes
    // ints.
    properties.at("cornerRadius").floatMin = 0.0f;
    properties.at("cornerRadius").floatMax = 10.0f;
    SetProperty("grabFocus", true);
    SetRangedProperty("pointerPriority", 0, 0, 1);
    SetProperty("script", std::string());
    SetProperty("outline", true);
    SetRangedProperty("outlineStyle", BVOutlineStyle::CORNERS, 0, 2);
}

// Runs after AddCommonProperties, so its SetProperty calls on shared keys such as shape, outline,
// outlineStyle, grabFocus and orientation override the common defaults. For example, a radial ends
// with a circle shape and a FULL outline style.
void BVControl::AddTypeProperties()
{
    const z::ColorRGBA gridColor(0.0f, 0.0f, 0.0f, 0.25f);
    const z::ColorRGBA white(1.0f, 1.0f, 1.0f, 1.0f);
    auto addValue = [this](const char* key, BVProperty::Type valueType) { values.insert_or_assign(key, BVValue(valueType)); };
    // Builds the whole text value with its default set, then stores it under "text", replacing any
    // earlier text value.
    auto addText = [this](const char* text)
    {
        BVValue value(BVProperty::STRING);
        value.lockedDefaultCurrent = true;
        value.Set(std::string(text), BVValue::DEFAULT);
        values.insert_or_assign("text", value);
    };
    auto response = [this]
    {
        SetRangedProperty("response", 0, 0, 1);
        SetRangedProperty("responseFactor", 100, 1, 100);
    };
    auto cursor = [this]
    {
        SetProperty("cursor", true);
        SetRangedProperty("cursorDisplay", 0, 0, 2);
    };
    auto lines = [this]
    {
        SetProperty("lines", true);
        SetRangedProperty("linesDisplay", 0, 0, 2);
        SetProperty("lockX", false);
        SetProperty("lockY", false);
    };
    // gridColor and white are captured by reference; these lambdas are called only within this
    // function, while both locals still exist.
    auto gridXY = [this, &gridColor]
    {
        SetProperty("gridX", true);
        SetRangedProperty("gridStepsX", 10, 2, 100);
        SetProperty("gridY", true);
        SetRangedProperty("gridStepsY", 10, 2, 100);
        SetProperty("gridColor", gridColor);
    };
    auto grid = [this, &gridColor](int steps)
    {
        SetProperty("grid", true);
        SetRangedProperty("gridSteps", steps, 2, 100);
        SetProperty("gridColor", gridColor);
    };
    // Marks the control square and replaces the common RECTANGLE shape and CORNERS outline style.
    auto round = [this]
    {
        square = true;
        SetProperty("shape", BVControlShape::CIRCLE);
        SetProperty("outlineStyle", BVOutlineStyle::FULL);
    };
    auto textLook = [this, &white](int alignH, int alignV)
    {
        SetRangedProperty("textSize", 14, 8, 100);
        SetProperty("textColor", white);
        SetRangedProperty("textAlignH", alignH, 1, 3);
        SetRangedProperty("textAlignV", alignV, 1, 3);
        SetRangedProperty("font", 0, 0, 1);
    };
    // Groups and pagers do not grab focus and get a full outline.
    auto container = [this]
    {
        SetProperty("grabFocus", false);
        SetProperty("outline", true);
        SetProperty("outlineStyle", BVOutlineStyle::FULL);
    };

    switch (type)
    {
    case BVControlType::BOX:
        SetProperty("outline", false);
        break;
    case BVControlType::BUTTON:
        addValue("x", BVProperty::FLOAT);
        SetRangedProperty("buttonType", 0, 0, 2);
        SetProperty("valuePosition", false);
        SetProperty("press", true);
        SetProperty("release", true);
        break;
    // Label sets the same text keys as textLook, but inline, with CENTER and MIDDLE alignment, and
    // adds textClip and textLength.
    case BVControlType::LABEL:
        addText("Label");
        SetProperty("textClip", true);
        SetRangedProperty("textSize", 14, 8, 100);
        SetProperty("textLength", 0);
        SetProperty("textColor", white);
        SetRangedProperty("textAlignH", z::AlignH::CENTER, 1, 3);
        SetRangedProperty("textAlignV", z::AlignV::MIDDLE, 1, 3);
        SetRangedProperty("font", 0, 0, 1);
        break;
    case BVControlType::TEXT:
        addText("Text");
        SetProperty("textClip", true);
        SetProperty("textWrap", true);
        textLook(z::AlignH::LEFT, z::AlignV::TOP);
        break;
    case BVControlType::FADER:
        addValue("x", BVProperty::FLOAT);
        cursor();
        SetProperty("bar", true);
        SetRangedProperty("barDisplay", 0, 0, 2);
        response();
        grid(13);
        break;
    case BVControlType::XY:
        addValue("x", BVProperty::FLOAT);
        addValue("y", BVProperty::FLOAT);
        cursor();
        lines();
        response();
        gridXY();
        break;
    case BVControlType::RADIAL:
        addValue("x", BVProperty::FLOAT);
        round();
        SetProperty("inverted", false);
        SetProperty("centered", false);
        response();
        grid(20);
        break;
    case BVControlType::ENCODER:
        addValue("x", BVProperty::FLOAT);
        addValue("y", BVProperty::FLOAT);
        round();
        cursor();
        response();
        grid(20);
        break;
    case BVControlType::RADAR:
        addValue("x", BVProperty::FLOAT);
        addValue("y", BVProperty::FLOAT);
        round();
        cursor();
        lines();
        gridXY();
        break;
    case BVControlType::RADIO:
        addValue("x", BVProperty::INTEGER);
        // Radio replaces the common NORTH orientation with EAST and holds an integer value.
        SetProperty("orientation", z::Orientation::EAST);
        SetRangedProperty("steps", 5, 2, 20);
        SetRangedProperty("radioType", 0, 0, 1);
        break;
    case BVControlType::GROUP:
        container();
        break;
    case BVControlType::PAGER:
    {
        // The page value is an integer that starts with a range of 0 to 1.
        BVValue page(BVProperty::INTEGER);
        page.SetIntRange(0, 1);
        values.insert_or_assign("page", page);
        container();
        SetProperty("tabbar", true);
        SetRangedProperty("tabbarSize", 40, 10, 300);
        SetProperty("tabbarDoubleTap", false);
        SetProperty("tabLabels", true);
        SetRangedProperty("textSizeOff", 14, 8, 100);
        SetRangedProperty("textSizeOn", 14, 8, 100);
        break;
    }
    case BVControlType::GRID:
        // Here gridX and gridY are integer counts from 1 to 20, whereas for XY and radar, gridXY
        // stores the same keys as booleans.
        SetProperty("gridType", BVControlType::FADER);
        SetRangedProperty("gridX", 2, 1, 20);
        SetRangedProperty("gridY", 2, 1, 20);
        SetRangedProperty("gridStart", 0, 0, 3);
        SetRangedProperty("gridOrder", 0, 0, 1);
        SetRangedProperty("gridNaming", 0, 0, 2);
        SetProperty("grabFocus", true);
        SetProperty("background", true);
        SetProperty("exclusive", false);
        break;
    // Other types keep only the common properties and the touch value.
    default:
        break;
    }
}

BVControl::MessageList<BVMIDIMessageDesc>& BVControl::GetMIDIMessages()
{
    return midiMessages;
}

BVControl::MessageList<BVOSCMessageDesc>& BVControl::GetOSCMessages()
{
    return oscMessages;
}

BVControl::MessageList<BVLocalMessageDesc>& BVControl::GetLocalMessages()
{
    return localMessages;
}

BVControl::MessageList<BVGamePadMessageDesc>& BVControl::GetGamePadMessages()
{
    return gamepadMessages;
}

const BVControl::MessageList<BVMIDIMessageDesc>& BVControl::GetMIDIMessages() const
{
    return midiMessages;
}

const BVControl::MessageList<BVOSCMessageDesc>& BVControl::GetOSCMessages() const
{
    return oscMessages;
}

const BVControl::MessageList<BVLocalMessageDesc>& BVControl::GetLocalMessages() const
{
    return localMessages;
}

const BVControl::MessageList<BVGamePadMessageDesc>& BVControl::GetGamePadMessages() const
{
    return gamepadMessages;
}

// Empties all four lists together with the OSC and MIDI registries, so no registry entry here
// outlives its description.
void BVControl::ClearMessages()
{
    midiMessages.clear();
    oscMessages.clear();
    localMessages.clear();
    gamepadMessages.clear();
    oscPropertyRegistry.clear();
    oscValueRegistry.clear();
    midiPropertyRegistry.clear();
    midiValueRegistry.clear();
}

const BVControl::MessageRegistry<BVMIDIMessageDesc>& BVControl::GetMIDIValueRegistry() const
{
    return midiValueRegistry;
}

const BVControl::MessageRegistry<BVMIDIMessageDesc>& BVControl::GetMIDIPropertyRegistry() const
{
    return midiPropertyRegistry;
}

const BVControl::MessageRegistry<BVOSCMessageDesc>& BVControl::GetOSCValueRegistry() const
{
    return oscValueRegistry;
}

const BVControl::MessageRegistry<BVOSCMessageDesc>& BVControl::GetOSCPropertyRegistry() const
{
    return oscPropertyRegistry;
}
