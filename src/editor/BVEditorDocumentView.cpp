/*
 * Keeps the editor's view of one document, reached through documentLink, and runs the editing
 * commands on it: history, selection, zoom and logging. Construct builds a horizontal fill layout,
 * adds the canvas unless the view is headless, and subscribes to config notifications so that
 * copyName follows "editor.auto.copy.name"; the destructor drops that subscription when listening
 * is set. MakeGroup captures the edit container, its current page and the selected controls in a
 * BVUAControlGroup. Undo and Redo read the same three fields back out of such a group and restore
 * them before the step runs, so each step replays in the context it was recorded in.
 */
#include "BVEditorDocumentView.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVDocumentLoader.h"
#include "BVEditorShell.h"
#include "BVSelection.h"
#include "BVUAControlGroup.h"

#include "z_Config.h"
#include "z_GUILayout.h"
#include "z_Log.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

#include <algorithm>
#include <sstream>
#include <unordered_map>

namespace
{

// Links and the plain pointer need the object itself.
BVDocument* Raw(const Poco::AutoPtr<BVDocument>& document)
{
    return const_cast<BVDocument*>(document.get());
}

Poco::Logger& Log()
{
    return Poco::Logger::get("bv.BVEditorDocumentView");
}

}

// --- life

BVEditorDocumentView::BVEditorDocumentView(const Poco::AutoPtr<BVDocument>& document)
    : documentLink(Raw(document)), document(Raw(document))
{
    Construct(true);
}

// Same as the main constructor, except no canvas is created.
BVEditorDocumentView::BVEditorDocumentView(const Poco::AutoPtr<BVDocument>& document, Headless)
    : documentLink(Raw(document)), document(Raw(document))
{
    Construct(false);
}

void BVEditorDocumentView::Construct(bool withCanvas)
{
    backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    z::GUILayout* layout = new z::GUILayoutHorizontal();
    layout->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(layout);
    if (withCanvas)
        CreateCanvas();
    // The flag is read once here; afterwards OnConfigNotification refreshes it only when that key
    // changes.
    copyName = BVEditorShell::Get().GetConfig().Get<bool>("editor.auto.copy.name", false);
    BVEditorShell::Get().GetNotificationQueue().AddHandler(
        z::NotificationHandler<BVEditorDocumentView, z::ConfigNotification>(
            this, &BVEditorDocumentView::OnConfigNotification));
    // listening tells the destructor that a handler was added and must be removed.
    listening = true;
}

BVEditorDocumentView::~BVEditorDocumentView()
{
    if (listening)
        BVEditorShell::Get().GetNotificationQueue().RemoveHandler(
            z::NotificationHandler<BVEditorDocumentView, z::ConfigNotification>(
                this, &BVEditorDocumentView::OnConfigNotification));
    documentLink.Set(nullptr);
}

void BVEditorDocumentView::OnConfigNotification(z::ConfigNotification* notification)
{
    if (notification && notification->GetKey() == "editor.auto.copy.name")
        copyName = BVEditorShell::Get().GetConfig().Get<bool>("editor.auto.copy.name", false);
}

// --- document and canvas

void BVEditorDocumentView::SetDocument(BVDocument* newDocument)
{
    // A new document is linked only when it differs from the current one, but the canvas is told
    // about the document every time.
    if (newDocument != documentLink.Get())
    {
        documentLink.Set(newDocument);
        document = newDocument;
    }
    SetCanvasDocument();
}

BVDocument* BVEditorDocumentView::GetDocument() const
{
    return documentLink.Get();
}

BVEditorControlSurfaceView* BVEditorDocumentView::GetCanvas() const
{
    return canvas;
}

float BVEditorDocumentView::GetCopiedContainerWidth() const
{
    return copiedWidth;
}

float BVEditorDocumentView::GetCopiedContainerHeight() const
{
    return copiedHeight;
}

bool BVEditorDocumentView::GetCopyName() const
{
    return copyName;
}

BVDocument* BVEditorDocumentView::Document() const
{
    return documentLink.Get();
}

// --- recording

Poco::AutoPtr<BVUAControlGroup> BVEditorDocumentView::MakeGroup(bool skipSelectionOnRedo) const
{
    // Throws without a document. The group records the edit container, its current page (0 when
    // there is no container) and the selected controls.
    BVDocument* target = Document();
    if (!target)
        throw Poco::NullPointerException("editor view without a document");
    const Poco::AutoPtr<BVControl>& container = target->editContainer;
    const int page = container ? container->GetCurrentPage() : 0;
    return new BVUAControlGroup(container, page, target->selection.GetControls(), skipSelectionOnRedo);
}

void BVEditorDocumentView::Record(const Poco::AutoPtr<z::UndoableAction>& action)
{
    // With no document the action is dropped without notice.
    if (BVDocument* target = Document())
        target->undoManager.Add(action);
}

Poco::AutoPtr<BVControl> BVEditorDocumentView::FirstSelected() const
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty())
        return nullptr;
    return target->selection.GetControls().front();
}

void BVEditorDocumentView::SortSelectionByChildOrder(bool reverse)
{
    BVDocument* target = Document();
    if (!target)
        return;
    const Poco::AutoPtr<BVControl>& container = target->editContainer;
    BVSelection::ControlList& list = target->selection.GetControlList();
    // Child positions looked up once: a search per comparison made sorting a large selection
    // quadratic. A control that is not a child sorts after all others.
    std::unordered_map<const BVControl*, size_t> positions;
    // Example: with children [A, B, C] and selection [C, X, A], where X is not a child, the sort
    // gives [A, C, X] and reverse gives [X, C, A]. stable_sort keeps controls that are not
    // children in their existing order.
    if (container)
    {
        const auto& children = container->GetChildren();
        for (size_t i = 0; i < children.size(); ++i)
            positions.emplace(children[i].get(), i);
    }
    auto position = [&positions](const Poco::AutoPtr<BVControl>& control) -> size_t {
        const auto found = positions.find(control.get());
        return found == positions.end() ? static_cast<size_t>(-1) : found->second;
    };
    std::stable_sort(list.begin(), list.end(),
                     [&position](const auto& a, const auto& b) { return position(a) < position(b); });
    if (reverse)
        std::reverse(list.begin(), list.end());
}

bool BVEditorDocumentView::ContainerTakesChildChanges() const
{
    BVDocument* target = Document();
    // False when there is no document or no edit container.
    if (!target || !target->editContainer)
        return false;
    // A grid lays out its cells from the first one: a cell more or less makes its next layout
    // replace the other cells and their state, beyond undo.
    if (target->editContainer->GetType() == BVControlType::GRID)
    {
        z::LogInformation(Log(), "The cells of a grid are not inserted or deleted one by one.");
        return false;
    }
    return true;
}

// --- history

void BVEditorDocumentView::Undo()
{
    BVDocument* target = Document();
    if (!target || !target->undoManager.CanUndo())
        return;
    try
    {
        // Cleared first, so the selection ends empty when the step is not a control group or when
        // it throws.
        target->selection.Clear();
        Poco::AutoPtr<z::UndoableAction> step = target->undoManager.GetUndoAction();
        auto* group = dynamic_cast<BVUAControlGroup*>(step.get());
        // Container, page and selection are restored before Undo runs, so the step works on the
        // controls and page it was recorded with.
        if (group)
        {
            target->SetEditContainer(group->container);
            if (target->editContainer)
                target->editContainer->SetPage(group->page, -1);
            target->selection.AddAll(group->selection);
        }
        target->undoManager.Undo();
        // The page may live on a page the undo just brought back; before, it was clamped away.
        if (group && target->editContainer)
            target->editContainer->SetPage(group->page, -1);
    }
    catch (const Poco::Exception& e)
    {
        z::LogError(Log(), "Undo: " + e.displayText());
    }
}

void BVEditorDocumentView::Redo()
{
    BVDocument* target = Document();
    if (!target || !target->undoManager.CanRedo())
        return;
    try
    {
        target->selection.Clear();
        Poco::AutoPtr<z::UndoableAction> step = target->undoManager.GetRedoAction();
        if (auto* group = dynamic_cast<BVUAControlGroup*>(step.get()))
        {
            target->SetEditContainer(group->container);
            if (target->editContainer)
                target->editContainer->SetPage(group->page, -1);
            // The redo step still runs in its recorded container and page, but when
            // skipSelectionOnRedo is set its selection is not restored.
            if (!group->skipSelectionOnRedo)
                target->selection.AddAll(group->selection);
        }
        target->undoManager.Redo();
    }
    catch (const Poco::Exception& e)
    {
        z::LogError(Log(), "Redo: " + e.displayText());
    }
}

// --- selection commands

void BVEditorDocumentView::SelectNone()
{
    if (BVDocument* target = Document())
        target->selection.Clear();
}

void BVEditorDocumentView::SelectAll()
{
    BVDocument* target = Document();
    if (!target || !target->editContainer)
        return;
    const BVSelection::ControlList& children = target->editContainer->GetChildren();
    // With no children the current selection is left as it is, because the return comes before
    // Clear.
    if (children.empty())
        return;
    // Locked children are never selected.
    BVSelection::ControlList unlocked;
    for (const Poco::AutoPtr<BVControl>& child : children)
    {
        if (!child->GetPropertyBool("locked", false))
            unlocked.push_back(child);
    }
    target->selection.Clear();
    target->selection.AddAll(unlocked);
}

void BVEditorDocumentView::SelectControlByID(const std::string& ID)
{
    BVDocument* target = Document();
    if (!target)
        return;
    // Cleared first, so an unknown ID leaves nothing selected and the container unchanged.
    target->selection.Clear();
    if (!target->root)
        return;
    if (ID == target->root->GetID())
    {
        target->SetEditContainer(target->root);
        return;
    }
    Poco::AutoPtr<BVControl> control = target->root->FindByID(ID, true);
    if (!control)
        return;
    BVControl* parent = control->GetParent();
    if (!parent)
        target->SetEditContainer(target->root);
    else if (control->IsPage())
    {
        // A page is made current and becomes the container itself; it is never selected.
        control->SetPage(control->GetIndexInParent(), -1);
        target->SetEditContainer(control);
    }
    else
    {
        if (parent->IsPage())
            parent->SetPage(parent->GetIndexInParent(), -1);
        // The root is taken directly; any other parent is looked up by ID from the root.
        Poco::AutoPtr<BVControl> container =
            parent == target->root.get() ? target->root : target->root->FindByID(parent->GetID(), true);
        target->SetEditContainer(container);
    }
    // Only an unlocked control that is not a page ends up selected; otherwise only the container
    // and page change.
    if (!control->GetPropertyBool("locked", false) && !control->IsPage())
        target->selection.Add(control);
}

void BVEditorDocumentView::ZoomToFit()
{
    BVDocument* target = Document();
    if (!target || !target->editContainer)
        return;
    const z::Rectangle<float> viewFrame = CanvasFrame();
    const z::Rectangle<float> frame = target->editContainer->GetFrame();
    // Leaves an 80-unit margin in total and fits the tighter axis. A 1000×600 view and a 400×300
    // container give zx = 2.3 and zy ≈ 1.73, so the zoom is 1.73.
    const float zx = std::max(viewFrame.w - 80.0f, 0.0f) / frame.w;
    const float zy = std::max(viewFrame.h - 80.0f, 0.0f) / frame.h;
    target->SetZoom(std::min(zx, zy));
}

void BVEditorDocumentView::LogSelectionXML()
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty())
        return;
    Poco::Logger& z = Poco::Logger::get("z");
    // Skipped unless logger "z" is at information level, so the XML is never built when it would
    // not be written.
    if (!z.information())
        return;
    std::ostringstream text;
    text << "<?xml version='1.0' encoding='UTF-8'?>\n";
    text << "<brevml version='" << 4 << "'>\n";
    BVDocumentLoader& writer = *BVDocumentLoader::Instance();
    for (const Poco::AutoPtr<BVControl>& control : target->selection.GetControls())
        writer.WriteNode(*control, text, "\n");
    text << "</brevml>\n";
    z::LogInformation(z, text.str());
}
