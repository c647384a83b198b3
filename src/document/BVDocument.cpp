/*
 * Holds one document's control tree and the editor state around it, and answers the hooks that
 * controls and scripts call on the current document. The constructor builds an empty root GROUP
 * sized from the configuration. After a tree is built or read, Initialize raises the name counters
 * from the names already present and resets every value, and RebuildRoutes files each control in
 * the router and reads the routing matrix back from the root's "routing" property. The editor
 * setters notify their event only when the value really changed. A target pick spans
 * BeginTargetPick and CompleteTargetPick, with the pending control and message kept in public
 * fields between them.
 */
#include "BVDocument.h"

#include "BVScript.h"

#include "BVAppServices.h"
#include "BVControl.h"
#include "BVEnumTexts.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "z_Config.h"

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

// Closes the Lua state of every script in the subtree that is not running now.
void CloseScripts(BVControl& control)
{
    // Running scripts keep their state and only idle ones are reset; the walk goes on through the
    // children either way.
    BVScript& script = control.GetScriptObject();
    if (!script.IsRunning())
        script.Reset();
    for (Poco::AutoPtr<BVControl> child : control.GetChildren())
    {
        if (child)
            CloseScripts(*child);
    }
}


const char* const kWidthKey = "editor.document.new.width";
const char* const kHeightKey = "editor.document.new.height";
// Types 0 through this value get a zero counter in the constructor; any other type gets one from
// std::map on its first lookup.
constexpr int kLastCountedType = 102;

// Throws rather than let the walks below dereference a null control.
void CheckDocumentControl(const Poco::AutoPtr<BVControl>& control)
{
    if (!control)
        throw Poco::NullPointerException("null control in a document");
}

// Children may be changed by what runs for each of them; walk a copy.
std::vector<Poco::AutoPtr<BVControl>> ChildrenOf(const BVControl& control)
{
    return control.GetChildren();
}



}

BVDocument::BVDocument() : savedImage(0), logger(z::GetLogger("bv.Document"))
{
    z::LogDebug(logger, "CONSTRUCTOR");
    for (int type = 0; type <= kLastCountedType; ++type)
        nameCounters[type] = 0;
    z::Config& config = BVAppServices::Get().GetConfig();
    // A configured size under 10 is raised to 10: a width of 3 gives 10, and a missing key gives
    // 640 by 860.
    const int width = std::max(10, config.Get<int>(kWidthKey, 640));
    const int height = std::max(10, config.Get<int>(kHeightKey, 860));
    root = new BVControl(BVControlType::GROUP,
                         z::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)),
                         z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    // The editor starts inside the root itself.
    editContainer = root;
}

BVDocument::~BVDocument()
{
    // Logging may throw and a destructor must not, so any exception here is swallowed.
    try
    {
        z::LogDebug(logger, "DESTRUCTOR");
    }
    catch (...)
    {
    }
    // The document's own references into the tree go first, then the scripts are closed, then the
    // root is dropped.
    pickMessage = nullptr;
    pickControl = nullptr;
    nameCounters.clear();
    editContainer = nullptr;
    // Scripts may keep counted references to controls of this tree (their parents, themselves)
    // in their Lua states; closing the states breaks those cycles so the tree is freed.
    if (root)
        CloseScripts(*root);
    root = nullptr;
}

std::string BVDocument::GetTitle() const
{
    if (path.empty())
        return "Untitled";
    return Poco::Path(path).getBaseName();
}

void BVDocument::Initialize()
{
    // Counters come first, so names made after loading continue past the loaded ones; then every
    // value goes back to its initial state.
    UpdateNameCounters(root);
    CheckDocumentControl(root);
    root->Reset();
}

// --- names

std::string BVDocument::NextControlName(BVControlType::Type type)
{
    // operator[] creates a zero counter for a type seen first here, so that type's first name ends
    // in 1.
    int& counter = nameCounters[type];
    // A loaded name can hold the largest number; repeat it rather than overflow.
    if (counter < INT_MAX)
        ++counter;
    return Poco::toLower(ControlTypeToString(type)) + std::to_string(counter);
}

void BVDocument::UpdateNameCounters(const Poco::AutoPtr<BVControl>& control)
{
    CheckDocumentControl(control);
    // Every occurrence of the lowercased type name is cut out and the rest must parse as a whole
    // number: "fader12" leaves "12" and raises the counter to 12, while "fader12b" or an empty
    // rest leaves it alone. The ',' lets "1,000" count as 1000.
    std::string rest = control->GetPropertyString("name", std::string());
    const std::string stem = Poco::toLower(ControlTypeToString(control->GetType()));
    for (std::size_t at = rest.find(stem); at != std::string::npos; at = rest.find(stem, at))
        rest.erase(at, stem.size());
    int number = 0;
    if (Poco::NumberParser::tryParse(rest, number, ','))
    {
        int& counter = nameCounters[control->GetType()];
        // Only raises: a lower number never lowers a counter.
        counter = std::max(counter, number);
    }
    for (Poco::AutoPtr<BVControl>& child : ChildrenOf(*control))
        UpdateNameCounters(child);
}

// --- routing

void BVDocument::SetRouting(const BVRoutingMatrix& matrix)
{
    // An equal matrix means no router change, no property write and no event.
    if (matrix == router.GetRoutingMatrix())
        return;
    router.SetRoutingMatrix(matrix);
    CheckDocumentControl(root);
    // The matrix is also written as the root's "routing" text, which RebuildRoutes reads back.
    root->SetProperty("routing", matrix.ToString());
    routingEvent.Notify(this, z::VoidEventArg());
}

void BVDocument::RebuildRoutes()
{
    z::LogDebug(logger, "RebuildRoutes");
    // The router is emptied before the whole tree is refiled, so no control is filed twice.
    router.Clear();
    AddControlRoutes(root);
    CheckDocumentControl(root);
    SetRouting(BVRoutingMatrix::Read(*root));
}

void BVDocument::AddControlRoutes(const Poco::AutoPtr<BVControl>& target)
{
    CheckDocumentControl(target);
    Poco::AutoPtr<BVControl> control = target;
    for (Poco::AutoPtr<BVLocalMessageDesc>& message : control->GetLocalMessages())
    {
        if (!message)
            throw Poco::NullPointerException("null local message description");
        // Messages already resolved, or with nothing to resolve, are skipped. Otherwise the ID is
        // looked up from the root through the whole tree and then cleared whatever the lookup
        // found, so each ID is looked up once.
        if (message->GetTarget() || message->dstID.empty())
            continue;
        CheckDocumentControl(root);
        message->SetTarget(root->FindByID(message->dstID, true).get());
        message->dstID.clear();
    }
    // The control's grid and message registries are rebuilt before the router files it.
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
    router.Clear();
    undoManager.Clear();
    selection.Clear();
    CheckDocumentControl(root);
    // Children are removed from the last, so each removal leaves the earlier ones where they are.
    while (!root->GetChildren().empty())
        root->RemoveChild(root->GetChildren().back());
}

void BVDocument::Update()
{
    CheckDocumentControl(root);
    root->Update();
}

// --- editor state

void BVDocument::SetRoot(const Poco::AutoPtr<BVControl>& control)
{
    // A new root also becomes the entered container through SetEditContainer.
    if (control == root)
        return;
    root = control;
    SetEditContainer(control);
}

void BVDocument::SetEditContainer(const Poco::AutoPtr<BVControl>& container)
{
    if (container == editContainer)
        return;
    // A null container means the root; the selection is cleared because its controls belong to the
    // container being left.
    editContainer = container ? container : root;
    selection.Clear();
    containerEvent.Notify(this, z::VoidEventArg());
}

void BVDocument::SetZoom(float factor)
{
    // A NaN compares false everywhere; it keeps the zoom.
    if (!(factor == factor))
        return;
    // Example: 12 becomes 10 and 0.05 becomes 0.1; a factor that clamps to the current zoom sends
    // no event.
    const float clamped = std::clamp(factor, 0.1f, 10.0f);
    if (clamped == zoom)
        return;
    zoom = clamped;
    zoomEvent.Notify(this, z::VoidEventArg());
}

void BVDocument::SetSize(float width, float height)
{
    CheckDocumentControl(root);
    const z::Rectangle<float> frame = root->GetFrame();
    // The same size changes nothing and sends no event; a new size keeps the frame's position.
    if (frame.w == width && frame.h == height)
        return;
    root->SetFrame(z::Rectangle<float>(frame.x, frame.y, width, height));
    sizeEvent.Notify(this, z::VoidEventArg());
}

void BVDocument::SetColor(const z::ColorRGBA& color)
{
    CheckDocumentControl(root);
    const BVProperty current = root->GetProperty("color");
    // old starts as transparent black before the current color is read into it; the event fires
    // only when some channel differs.
    z::ColorRGBA old(0.0f, 0.0f, 0.0f, 0.0f);
    current.GetColor(old);
    if (old.r == color.r && old.g == color.g && old.b == color.b && old.a == color.a)
        return;
    root->SetProperty("color", color);
    colorEvent.Notify(this, z::VoidEventArg());
}

// --- target pick

void BVDocument::EndTargetPick()
{
    pickPending = false;
    pickControl = nullptr;
    pickMessage = nullptr;
}

void BVDocument::BeginTargetPick(const Poco::AutoPtr<BVControl>& control,
                                 const Poco::AutoPtr<BVLocalMessageDesc>& message)
{
    // A pick still pending is ended first, so only one message waits for a target at a time.
    if (pickPending)
        EndTargetPick();
    BVAppServices& services = BVAppServices::Get();
    // The panel is refreshed once after the old pick has ended and again once the new one is in
    // place.
    services.UpdateEditorPanel();
    pickPending = true;
    pickControl = control;
    pickMessage = message;
    services.UpdateEditorPanel();
}

void BVDocument::CompleteTargetPick(const Poco::AutoPtr<BVControl>& picked)
{
    BVAppServices& services = BVAppServices::Get();
    // Without a pending pick only the panel is refreshed.
    if (!pickPending)
    {
        services.UpdateEditorPanel();
        return;
    }
    if (picked)
    {
        if (!pickMessage)
            throw Poco::NullPointerException("no local message is being picked for");
        // A copy of the message gets the picked control as target and its first value key as
        // destination variable; the application services apply the change, then the control owning
        // the message is selected again.
        BVLocalMessageDesc fields(*pickMessage);
        Poco::AutoPtr<BVControl> target = picked;
        fields.SetTarget(target.get());
        fields.dstVar = picked->GetFirstValueKey();
        services.ChangeLocalMessage(pickControl, pickMessage, fields);
        if (pickControl)
            services.SelectControlByID(pickControl->GetID());
    }
    // A completed pick and a cancelled one both end here, dropping the held references.
    EndTargetPick();
    services.UpdateEditorPanel();
}

BVDocumentHooks* BVDocumentHooks::Of(BVDocument* document)
{
    // The document is itself its hooks, so this is only the upcast.
    return document;
}

const Poco::AutoPtr<BVControl>& BVDocument::GetRootControl()
{
    return root;
}

void BVDocument::RouteControl(const Poco::AutoPtr<BVControl>& control)
{
    router.AddControl(control);
}

void BVDocument::UnrouteControl(const Poco::AutoPtr<BVControl>& control)
{
    router.RemoveControl(control);
}

void BVDocument::RefileMessage(const Poco::AutoPtr<BVMIDIMessageDesc>& message, BVControl* control)
{
    // The message is removed and inserted again so its place in the MIDI tree matches its fields
    // as they are now.
    router.GetMIDITree().Remove(message, control);
    router.GetMIDITree().Insert(message, control);
}

void BVDocument::RefileMessage(const Poco::AutoPtr<BVOSCMessageDesc>& message, BVControl* control)
{
    router.GetOSCTree().Remove(message, control);
    router.GetOSCTree().Insert(message, control);
}

BVSelection& BVDocument::GetSelection()
{
    return selection;
}
