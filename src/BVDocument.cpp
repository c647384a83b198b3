/*
 * Holds one open document: a root control tree plus its router, undo manager, selection, zoom,
 * edit container and a pending target pick. The tree is serialized with msgpack into an image of
 * nested arrays. StoreSavedState keeps the image at save time, and IsModified repacks and compares
 * bytes, so a change to any packed field counts as a modification. RebuildRoutes walks the tree,
 * resolves local message targets by ID, prepares each control and files it into the router, then
 * applies the routing matrix stored in the root's properties. The setters notify their events only
 * when the value really changes.
 */
#include "BVDocument.h"

#include "BVControl.h"
#include "BVControlDefaults.h"
#include "BVEditorDocumentView.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "Brev.h"

#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>
#include <Poco/NumberParser.h>
#include <Poco/Path.h>
#include <Poco/String.h>
#include <msgpack.hpp>

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{

using Packer = msgpack::packer<msgpack::sbuffer>;

// Config keys for a new document's root size; the constructor reads them with 640 and 860 as
// defaults and a floor of 10.
const char* const kWidthKey = "editor.document.new.width";
const char* const kHeightKey = "editor.document.new.height";
// Starting capacity of the pack buffer; msgpack's sbuffer grows past it when an image is larger.
constexpr std::size_t kImageCapacity = 8192;
// The constructor seeds the name counters of control types 0 through this number with zero.
constexpr int kLastCountedType = 102;

// Every tree walk and root access goes through this, so a null control throws
// Poco::NullPointerException instead of being dereferenced.
void CheckControl(const Poco::AutoPtr<BVControl>& control)
{
    if (!control)
        throw Poco::NullPointerException("null control in a document");
}

// Children may be changed by what runs for each of them; walk a copy.
std::vector<Poco::AutoPtr<BVControl>> ChildrenOf(const BVControl& control)
{
    // Returns the children by value, so the caller's loop keeps its own list even if the work for
    // a child adds or removes children.
    return control.GetChildren();
}

// --- the packed image

// Keys in order, so that equal trigger maps pack to equal bytes.
template <class Map>
void PackTriggers(Packer& pk, const Map& triggers)
{
    // Copying into a std::map orders the entries by key; each one packs as a [name, int16] pair.
    const std::map<std::string, int> sorted(triggers.begin(), triggers.end());
    pk.pack_array(static_cast<std::uint32_t>(sorted.size()));
    for (const auto& entry : sorted)
    {
        pk.pack_array(2);
        pk.pack(entry.first);
        pk.pack_int16(static_cast<std::int16_t>(entry.second));
    }
}

// A partial packs as [type, conversion, value text, scaleMin, scaleMax], with both enums narrowed
// to int16.
void PackPartial(Packer& pk, const BVMessagePartial& part)
{
    pk.pack_array(5);
    pk.pack_int16(static_cast<std::int16_t>(part.type));
    pk.pack_int16(static_cast<std::int16_t>(part.conversion));
    pk.pack(part.value);
    pk.pack_float(part.scaleMin);
    pk.pack_float(part.scaleMax);
}

// Each property becomes [tag, key, value], and the one-letter tag tells how the value is encoded;
// types without a case of their own, strings included, pack as the text from GetString.
void PackProperty(Packer& pk, const std::string& key, const BVProperty& property)
{
    pk.pack_array(3);
    switch (property.GetType())
    {
    case BVProperty::BOOLEAN:
    {
        bool b = false;
        property.GetBool(b);
        pk.pack(std::string("b"));
        pk.pack(key);
        pk.pack(b);
        break;
    }
    case BVProperty::INTEGER:
    {
        int i = 0;
        property.GetInt(i);
        pk.pack(std::string("i"));
        pk.pack(key);
        pk.pack_int32(i);
        break;
    }
    case BVProperty::FLOAT:
    {
        float f = 0.0f;
        property.GetFloat(f);
        pk.pack(std::string("f"));
        pk.pack(key);
        pk.pack_float(f);
        break;
    }
    case BVProperty::COLOR:
    {
        z::ColorRGBA c;
        property.GetColor(c);
        pk.pack(std::string("c"));
        pk.pack(key);
        // Colors pack as a nested array of r, g, b, a floats; rectangles below pack as x, y, w, h.
        pk.pack_array(4);
        for (float f : {c.r, c.g, c.b, c.a})
            pk.pack_float(f);
        break;
    }
    case BVProperty::RECTANGLE:
    {
        z::Rectangle<float> r;
        property.GetRectangle(r);
        pk.pack(std::string("r"));
        pk.pack(key);
        pk.pack_array(4);
        for (float f : {r.x, r.y, r.w, r.h})
            pk.pack_float(f);
        break;
    }
    default:
    {
        std::string s;
        property.GetString(s);
        pk.pack(std::string("s"));
        pk.pack(key);
        pk.pack(s);
        break;
    }
    }
}

// Packs the four message lists in a fixed order (MIDI, OSC, local, gamepad), each as a counted
// array; a null description throws Poco::NullPointerException.
void PackMessages(Packer& pk, const BVControl& control)
{
    pk.pack_array(4);

    pk.pack_array(static_cast<std::uint32_t>(control.GetMIDIMessages().size()));
    for (const Poco::AutoPtr<BVMIDIMessageDesc>& d : control.GetMIDIMessages())
    {
        if (!d)
            throw Poco::NullPointerException("null MIDI message description");
        // Nine fields: four flags, the connections text, the triggers, the status, the data array
        // and the three value rules.
        pk.pack_array(9);
        pk.pack(d->enabled);
        pk.pack(d->send);
        pk.pack(d->receive);
        pk.pack(d->feedback);
        pk.pack(d->connections.ToString());
        PackTriggers(pk, d->triggers);
        pk.pack_int16(static_cast<std::int16_t>(d->message.type));
        // A system exclusive status keeps its bytes as one msgpack bin item; other statuses pack
        // channel, data 1 and data 2 instead.
        if (d->message.type == 0xF0)
        {
            pk.pack_array(1);
            pk.pack_bin(static_cast<std::uint32_t>(d->message.sysex.size()));
            pk.pack_bin_body(d->message.sysex.data(), static_cast<std::uint32_t>(d->message.sysex.size()));
        }
        else
        {
            pk.pack_array(3);
            pk.pack_uint32(static_cast<std::uint32_t>(d->message.channel));
            pk.pack_uint32(static_cast<std::uint32_t>(d->message.data1));
            pk.pack_uint32(static_cast<std::uint32_t>(d->message.data2));
        }
        // Always three entries, one for each element of values: channel, data 1, data 2.
        pk.pack_array(3);
        for (const BVMIDIValue& v : d->values)
        {
            pk.pack_array(4);
            pk.pack_int16(static_cast<std::int16_t>(v.type));
            pk.pack(v.key);
            pk.pack_uint32(v.scaleMin);
            pk.pack_uint32(v.scaleMax);
        }
    }

    pk.pack_array(static_cast<std::uint32_t>(control.GetOSCMessages().size()));
    for (const Poco::AutoPtr<BVOSCMessageDesc>& d : control.GetOSCMessages())
    {
        if (!d)
            throw Poco::NullPointerException("null OSC message description");
        pk.pack_array(8);
        pk.pack(d->enabled);
        pk.pack(d->send);
        pk.pack(d->receive);
        pk.pack(d->feedback);
        pk.pack(d->connections.ToString());
        PackTriggers(pk, d->triggers);
        pk.pack_array(static_cast<std::uint32_t>(d->path.size()));
        for (const BVMessagePartial& part : d->path)
            PackPartial(pk, part);
        pk.pack_array(static_cast<std::uint32_t>(d->arguments.size()));
        for (const BVMessagePartial& part : d->arguments)
            PackPartial(pk, part);
    }

    pk.pack_array(static_cast<std::uint32_t>(control.GetLocalMessages().size()));
    for (const Poco::AutoPtr<BVLocalMessageDesc>& d : control.GetLocalMessages())
    {
        if (!d)
            throw Poco::NullPointerException("null local message description");
        // The target is packed by its ID, or as an empty string when unset, so images compare by
        // which control is targeted, not by pointer.
        const Poco::AutoPtr<BVControl> target = d->GetTarget();
        pk.pack_array(10);
        pk.pack(d->enabled);
        pk.pack_int16(static_cast<std::int16_t>(d->source.type));
        pk.pack(d->source.value);
        pk.pack_int16(static_cast<std::int16_t>(d->source.conversion));
        pk.pack_float(d->source.scaleMin);
        pk.pack_float(d->source.scaleMax);
        pk.pack_int16(static_cast<std::int16_t>(d->dstType));
        pk.pack(d->dstVar);
        pk.pack(target ? target->GetID() : std::string());
        PackTriggers(pk, d->triggers);
    }

    pk.pack_array(static_cast<std::uint32_t>(control.GetGamePadMessages().size()));
    for (const Poco::AutoPtr<BVGamePadMessageDesc>& d : control.GetGamePadMessages())
    {
        if (!d)
            throw Poco::NullPointerException("null gamepad message description");
        pk.pack_array(8);
        pk.pack(d->enabled);
        pk.pack(d->connections.ToString());
        pk.pack_int16(static_cast<std::int16_t>(d->input));
        pk.pack_int16(static_cast<std::int16_t>(d->conversion));
        pk.pack_float(d->scaleMin);
        pk.pack_float(d->scaleMax);
        pk.pack_int16(static_cast<std::int16_t>(d->targetType));
        pk.pack(d->targetVar);
    }
}

// A control packs as [id, type, properties, values, messages, children]; the children array is
// empty when recurse is false or there are none, so the shape stays six items.
void PackControl(Packer& pk, const BVControl& control, bool recurse, bool includeCurrentValues)
{
    pk.pack_array(6);
    pk.pack(control.GetID());
    pk.pack_int32(control.GetType());

    pk.pack_array(static_cast<std::uint32_t>(control.GetProperties().size()));
    for (const auto& entry : control.GetProperties())
        PackProperty(pk, entry.first, entry.second);

    // Each own value packs as [key, locked, lockedDefaultCurrent, default text, current text,
    // defaultPull]; when includeCurrentValues is false the current text is the fixed "0", so a
    // change of current value leaves the image unchanged.
    const BVValueMap& values = control.GetOwnValueMap();
    pk.pack_array(static_cast<std::uint32_t>(values.size()));
    for (const auto& entry : values)
    {
        const BVValue& value = entry.second;
        pk.pack_array(6);
        pk.pack(entry.first);
        pk.pack(value.locked);
        pk.pack(value.lockedDefaultCurrent);
        pk.pack(value.GetText(BVValue::DEFAULT));
        pk.pack(includeCurrentValues ? value.GetText(BVValue::CURRENT) : std::string("0"));
        pk.pack_int32(value.defaultPull);
    }

    PackMessages(pk, control);

    const auto& children = control.GetChildren();
    if (!recurse || children.empty())
    {
        pk.pack_array(0);
        return;
    }
    pk.pack_array(static_cast<std::uint32_t>(children.size()));
    for (const Poco::AutoPtr<BVControl>& child : children)
    {
        // A null child throws before recursion; the recursion passes includeCurrentValues on and
        // always recurses further.
        CheckControl(child);
        PackControl(pk, *child, true, includeCurrentValues);
    }
}

}

// savedImage starts empty, so a fresh document reports modified until StoreSavedState runs.
BVDocument::BVDocument() : savedImage(0), logger(z::GetLogger("bv.Document"))
{
    if (logger.debug())
        logger.debug("CONSTRUCTOR");
    for (int type = 0; type <= kLastCountedType; ++type)
        nameCounters[type] = 0;
    z::Config& config = Brev::GetConfig();
    // Example: a configured width of 4 becomes 10, and a missing key gives 640.
    const int width = std::max(10, config.Get<int>(kWidthKey, 640));
    const int height = std::max(10, config.Get<int>(kHeightKey, 860));
    root = new BVControl(BVControlType::GROUP,
                         z::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)),
                         z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    root->SetProperty("name", std::string());
    editContainer = root;
}

BVDocument::~BVDocument()
{
    // Logging is wrapped so that no exception leaves the destructor.
    try
    {
        if (logger.debug())
            logger.debug("DESTRUCTOR");
    }
    catch (...)
    {
    }
    // References are dropped with the root last, after the pick and the edit container that may
    // point into its tree.
    pickMessage = nullptr;
    pickControl = nullptr;
    nameCounters.clear();
    editContainer = nullptr;
    root = nullptr;
}

std::string BVDocument::GetTitle() const
{
    // Example: the path "/shows/live.bv" gives "live", since Poco::Path::getBaseName drops both
    // the directory and the extension.
    if (path.empty())
        return "Untitled";
    return Poco::Path(path).getBaseName();
}

void BVDocument::Initialize()
{
    // Counters are raised from the loaded names before Reset, so names given afterwards continue
    // above the highest number found.
    UpdateNameCounters(root);
    CheckControl(root);
    root->Reset();
}

// --- names

std::string BVDocument::NextControlName(BVControlType::Type type)
{
    // Each type counts on its own; example: with its counter at 4, the next name is the lowercased
    // type name followed by 5.
    int& counter = nameCounters[type];
    // A loaded name can hold the largest number; repeat it rather than overflow.
    if (counter < INT_MAX)
        ++counter;
    return Poco::toLower(ControlTypeToString(type)) + std::to_string(counter);
}

void BVDocument::UpdateNameCounters(const Poco::AutoPtr<BVControl>& control)
{
    CheckControl(control);
    // Strips every occurrence of the lowercased type name from the control's name and parses what
    // is left. Example: with the stem "fader", the name "fader12" leaves "12" and raises the
    // counter to at least 12. An empty name or leftover text such as "1b" fails the parse and
    // leaves the counter alone.
    std::string rest = control->GetPropertyString("name", std::string());
    const std::string stem = Poco::toLower(ControlTypeToString(control->GetType()));
    for (std::size_t at = rest.find(stem); at != std::string::npos; at = rest.find(stem, at))
        rest.erase(at, stem.size());
    int number = 0;
    // ',' is accepted as the thousands separator, so "1,000" parses as 1000.
    if (Poco::NumberParser::tryParse(rest, number, ','))
    {
        int& counter = nameCounters[control->GetType()];
        counter = std::max(counter, number);
    }
    for (Poco::AutoPtr<BVControl>& child : ChildrenOf(*control))
        UpdateNameCounters(child);
}

// --- saved state

void BVDocument::PackImage(msgpack::sbuffer& buffer, bool recurse, bool includeCurrentValues) const
{
    // The image is a three-item array: the "bv" tag, the format number 3 and the packed root.
    CheckControl(root);
    Packer pk(buffer);
    pk.pack_array(3);
    pk.pack(std::string("bv"));
    pk.pack(3);
    PackControl(pk, *root, recurse, includeCurrentValues);
}

void BVDocument::StoreSavedState(bool clear)
{
    // Clearing zeroes the stored bytes but keeps their length. A packed image starts with a
    // nonzero msgpack array header, so IsModified reports a change until the next store.
    if (clear)
    {
        if (savedImage.size() > 0)
            std::memset(savedImage.begin(), 0, savedImage.size());
        return;
    }
    // Packs the whole tree without current values, in the same form IsModified uses, so only
    // changes to structure, properties, defaults or messages mark the document modified.
    msgpack::sbuffer image(kImageCapacity);
    PackImage(image, true, false);
    savedImage.assign(image.data(), image.size());
}

bool BVDocument::IsModified() const
{
    msgpack::sbuffer image(kImageCapacity);
    PackImage(image, true, false);
    // The sizes are compared first, so memcmp only runs over equal lengths.
    return image.size() != savedImage.size() || std::memcmp(image.data(), savedImage.begin(), image.size()) != 0;
}

// --- routing

void BVDocument::SetRouting(const BVRoutingMatrix& matrix)
{
    // An equal matrix changes nothing and sends no event; otherwise the router, the root's
    // "routing" property text and then the listeners are updated, in that order.
    if (matrix == router.GetRoutingMatrix())
        return;
    router.SetRoutingMatrix(matrix);
    CheckControl(root);
    root->SetProperty("routing", matrix.ToString());
    routingEvent.Notify(this, z::VoidEventArg());
}

void BVDocument::RebuildRoutes()
{
    if (logger.debug())
        logger.debug("RebuildRoutes");
    // Empties the router, refiles every control from the root down, then reapplies the matrix
    // stored in the root's "routing" property.
    router.Clear();
    AddControlRoutes(root);
    CheckControl(root);
    SetRouting(BVRoutingMatrix::Read(*root));
}

void BVDocument::AddControlRoutes(const Poco::AutoPtr<BVControl>& target)
{
    CheckControl(target);
    Poco::AutoPtr<BVControl> control = target;
    for (Poco::AutoPtr<BVLocalMessageDesc>& message : control->GetLocalMessages())
    {
        if (!message)
            throw Poco::NullPointerException("null local message description");
        // Only messages still waiting on a stored destination ID are resolved. The ID is searched
        // from the root through the whole tree and then cleared, so each message is resolved once.
        if (message->GetTarget() || message->dstID.empty())
            continue;
        CheckControl(root);
        message->SetTarget(root->FindByID(message->dstID, true).get());
        message->dstID.clear();
    }
    // The control is prepared before filing: its grid is laid out and its message registries are
    // rebuilt, and only then is it handed to the router.
    control->UpdateGrid();
    control->RebuildMessageRegistries();
    router.AddControl(control);
    for (Poco::AutoPtr<BVControl>& child : ChildrenOf(*control))
        AddControlRoutes(child);
}

void BVDocument::ClearRoutes()
{
    router.Clear();
}

// --- lifetime and play

void BVDocument::Clear()
{
    // The router, the undo history and the selection are emptied before any child is removed.
    router.Clear();
    undoManager.Clear();
    selection.Clear();
    CheckControl(root);
    // Each pass removes the last child and reads the list again, since RemoveChild changes it.
    while (!root->GetChildren().empty())
        root->RemoveChild(root->GetChildren().back());
}

void BVDocument::Update()
{
    CheckControl(root);
    root->Update();
}

// --- editor state

void BVDocument::SetRoot(const Poco::AutoPtr<BVControl>& control)
{
    // A new root also becomes the edit container, which clears the selection and notifies
    // containerEvent.
    if (control == root)
        return;
    root = control;
    SetEditContainer(control);
}

void BVDocument::SetEditContainer(const Poco::AutoPtr<BVControl>& container)
{
    if (container == editContainer)
        return;
    // A null container falls back to the root.
    editContainer = container ? container : root;
    selection.Clear();
    containerEvent.Notify(this, z::VoidEventArg());
}

void BVDocument::SetZoom(float factor)
{
    // A NaN compares false everywhere; it keeps the zoom.
    if (!(factor == factor))
        return;
    // Example: 25 clamps to 10 and 0.01 clamps to 0.1; an unchanged result sends no zoomEvent.
    const float clamped = std::clamp(factor, 0.1f, 10.0f);
    if (clamped == zoom)
        return;
    zoom = clamped;
    zoomEvent.Notify(this, z::VoidEventArg());
}

void BVDocument::SetSize(float width, float height)
{
    CheckControl(root);
    const z::Rectangle<float> frame = root->GetFrame();
    // The frame origin is kept; only an exact change of width or height resizes the root and
    // notifies sizeEvent.
    if (frame.w == width && frame.h == height)
        return;
    root->SetFrame(z::Rectangle<float>(frame.x, frame.y, width, height));
    sizeEvent.Notify(this, z::VoidEventArg());
}

void BVDocument::SetColor(const z::ColorRGBA& color)
{
    CheckControl(root);
    const BVProperty current = root->GetProperty("color");
    z::ColorRGBA old(0.0f, 0.0f, 0.0f, 0.0f);
    current.GetColor(old);
    // All four components are compared exactly; an equal color sends no colorEvent.
    if (old.r == color.r && old.g == color.g && old.b == color.b && old.a == color.a)
        return;
    root->SetProperty("color", color);
    colorEvent.Notify(this, z::VoidEventArg());
}

// --- target pick

void BVDocument::EndTargetPick()
{
    // Clearing the flag and both references ends any pick; BeginTargetPick and CompleteTargetPick
    // both finish through here.
    pickPending = false;
    pickControl = nullptr;
    pickMessage = nullptr;
}

void BVDocument::BeginTargetPick(const Poco::AutoPtr<BVControl>& control,
                                 const Poco::AutoPtr<BVLocalMessageDesc>& message)
{
    // A pending pick is ended first, so at most one pick is held at a time.
    if (pickPending)
        EndTargetPick();
    BVEditorView& editor = Brev::GetEditorView();
    editor.UpdatePanel();
    pickPending = true;
    pickControl = control;
    pickMessage = message;
    editor.UpdatePanel();
}

void BVDocument::CompleteTargetPick(const Poco::AutoPtr<BVControl>& picked)
{
    BVEditorView& editor = Brev::GetEditorView();
    // Without a pending pick, this only refreshes the panel.
    if (!pickPending)
    {
        editor.UpdatePanel();
        return;
    }
    // A null pick cancels: the pick ends and the message stays unchanged.
    if (picked)
    {
        if (!pickMessage)
            throw Poco::NullPointerException("no local message is being picked for");
        // The change is built on a copy of the message, with the picked control as target and its
        // first value key as destination variable. It is then applied through the document view
        // together with the original message. Without a document view, nothing is changed.
        BVLocalMessageDesc fields(*pickMessage);
        Poco::AutoPtr<BVControl> target = picked;
        fields.SetTarget(target.get());
        fields.dstVar = picked->GetFirstValueKey();
        if (BVEditorDocumentView* view = editor.GetDocumentView())
        {
            view->ChangeLocalMessage(pickControl, pickMessage, fields);
            // The source control is selected again after the change.
            if (pickControl)
                view->SelectControlByID(pickControl->GetID());
        }
    }
    EndTargetPick();
    editor.UpdatePanel();
}
