/*
 * Builds the editor's toolbar: one row of fixed-width buttons, spacers and a zoom stepper, plus a
 * popup view menu. Button releases go to `OnButton`, and stepper or menu choices to `OnChange`.
 * These act on the editor's document view, the bound document or the shell's notification queue.
 * The toolbar binds to the shell's current document and listens to its undo manager, selection and
 * zoom, keeping the enabled state of its buttons and the stepper in step. Configuration
 * notifications keep the view menu's check marks matching their settings, and the destructor
 * removes every handler it added.
 */
#include "BVEditorToolbarView.h"

#include "BVConnectionsDialogNotification.h"
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorControlSurfaceView.h"
#include "BVEditorDocumentView.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkDialogNotification.h"
#include "BVEditorShell.h"
#include "BVEditorView.h"
#include "BVEnumTexts.h"
#include "BVSelection.h"
#include "BVToggleEditorNotification.h"

#include "z_Config.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUIStepper.h"
#include "z_GUITheme.h"
#include "z_NotificationHandler.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <cmath>

namespace
{

using EditorToolbarViewVoidHandler = z::EventHandler<BVEditorToolbarView, z::VoidEventArg>;
using StateHandler = z::EventHandler<BVEditorToolbarView, BVEditorNetworkState::Type>;
using EditorToolbarViewButtonHandler = z::EventHandler<BVEditorToolbarView, bool>;
using UndoHandler = z::EventHandler<BVEditorToolbarView, BVUndoAction::Type>;
using EditorToolbarViewConfigHandler = z::NotificationHandler<BVEditorToolbarView, z::ConfigNotification>;

// Icon font code points in UTF-8.
const char* const kUndo = "\xEE\xA5\xA5";        // U+E965
const char* const kRedo = "\xEE\xA5\xA6";        // U+E966
const char* const kCopy = "\xEE\xA4\xAC";        // U+E92C
const char* const kPaste = "\xEE\xA4\xAD";       // U+E92D
const char* const kDelete = "\xEE\xA6\xAD";      // U+E9AD
const char* const kEnter = "\xEE\xA8\x93";       // U+EA13
const char* const kExit = "\xEE\xA8\x94";        // U+EA14
const char* const kView = "\xEE\xA9\xB1";        // U+EA71
const char* const kPlay = "\xE2\x96\xB6";        // U+25B6, from a fallback font where the icon font lacks it
const char* const kConnections = "\xEE\xA7\x8B"; // U+E9CB
const char* const kNetwork = "\xEE\xA4\x9B";     // U+E91B

// One view-menu entry: the menu item name, its shown text, and the configuration key holding its
// on/off setting. `kViewItems` ties the menu, `OnChange` and `OnConfig` together.
struct ViewItem
{
    const char* name;
    const char* text;
    const char* key;
};
const ViewItem kViewItems[] = {{"grid_show", "Show Grid", "editor.grid"},
                               {"grid_snap", "Snap to Grid", "editor.grid.snap"},
                               {"rulers_show", "Show Rulers", "editor.rulers"}};

// Prefers the toolbar's parent when it is an editor view; otherwise, including a null parent, it
// uses the shell's editor view.
BVEditorView& Editor(const z::GUIView* toolbar)
{
    if (auto* editor = dynamic_cast<BVEditorView*>(toolbar->parent))
        return *editor;
    return BVEditorShell::Get().GetEditorView();
}

}

BVEditorToolbarView::BVEditorToolbarView()
    : z::GUIView(z::Rectangle<float>(0.0f, 0.0f, 100.0f, 30.0f), z::ColorRGBA(0.28f, 0.28f, 0.28f, 1.0f))
{
    name = "toolbar";
    SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    SetHeight(30.0f);
    auto* stack = new z::GUILayoutStack();
    stack->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    SetLayout(stack);

    // `row` must exist before any `AddButton` or `AddSpacer` call, since both add their views to
    // it.
    row = new z::GUIView(z::Rectangle<float>(0.0f, 0.0f, 100.0f, 30.0f), z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    row->name = "row";
    row->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIT, z::GUISizeMode::FILL, 1.0f, 1.0f});
    auto* horizontal = new z::GUILayoutHorizontal();
    horizontal->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::DEFAULT, z::GUISizeMode::FILL, 1.0f, 1.0f});
    horizontal->SetSpacing(4.0f, 0.0f);
    horizontal->SetPadding(z::GUIMargins{3.0f, 3.0f, 5.0f, 5.0f});
    row->SetLayout(horizontal);
    AddView(row);
    row->release();

    // Icon buttons use the shell's icon font. Text buttons pass -1 to keep the label's font, and
    // size 0 keeps the label's font size.
    const int icons = BVEditorShell::Get().GetIconFontId();
    undoButton = AddButton("undo", 25.0f, kUndo, icons, 0);
    redoButton = AddButton("redo", 25.0f, kRedo, icons, 0);
    copyButton = AddButton("copy", 25.0f, kCopy, icons, 0);
    pasteButton = AddButton("paste", 25.0f, kPaste, icons, 0);
    deleteButton = AddButton("delete", 25.0f, kDelete, icons, 0);
    AddSpacer();
    createButton = AddButton("create", 25.0f, "+", -1, 15);
    enterButton = AddButton("descend", 25.0f, kEnter, icons, 15);
    exitButton = AddButton("ascend", 25.0f, kExit, icons, 15);
    AddSpacer();

    zoomStepper = new z::GUIStepper<int>();
    zoomStepper->name = "zoom";
    zoomStepper->SetWidth(100.0f);
    zoomStepper->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    // Zoom shows as a whole percent in 10..1000, stepping by 5; `OnChange` scales it by 0.01, so
    // 150 becomes zoom 1.5.
    zoomStepper->min = 10;
    zoomStepper->max = 1000;
    zoomStepper->step = 5;
    zoomStepper->suffix = "%";
    zoomStepper->SetValue(100);
    row->AddView(zoomStepper);
    zoomStepper->release();

    actualSizeButton = AddButton("actual_size", 40.0f, "1:1", -1, 0);
    fitButton = AddButton("fit", 40.0f, "Fit", -1, 0);
    AddSpacer();
    viewButton = AddButton("view", 40.0f, kView, icons, 0);
    AddSpacer();
    playButton = AddButton("play", 40.0f, kPlay, icons, 0);
    connectionsButton = AddButton("connections", 40.0f, kConnections, icons, 0);
    networkButton = AddButton("editor_network", 40.0f, kNetwork, icons, 0);

    zoomStepper->valueChangedEvent.AddHandler(EditorToolbarViewVoidHandler(this, &BVEditorToolbarView::OnChange));
    viewMenu = new z::GUIMenu();
    viewMenu->name = "view";
    viewMenu->itemChosenEvent.AddHandler(EditorToolbarViewVoidHandler(this, &BVEditorToolbarView::OnChange));
    z::Config& config = BVEditorShell::Get().GetConfig();
    // Each item's check mark starts from its configuration key, with `true` as the fallback passed
    // to `Get`.
    for (const ViewItem& item : kViewItems)
    {
        viewMenu->AddItemWithShortcut(item.text, "", item.name);
        viewMenu->SetItemChecked(viewMenu->GetItemCount() - 1, config.Get<bool>(item.key, true), 8);
    }

    // These run before the subscriptions and need the buttons above: they bind the current
    // document and set the initial enabled states.
    OnDocumentChanged(nullptr, z::VoidEventArg());
    OnClipboardChanged(nullptr, z::VoidEventArg());
    BVEditorShell::Get().GetDocumentChangedEvent().AddHandler(
        EditorToolbarViewVoidHandler(this, &BVEditorToolbarView::OnDocumentChanged));
    BVEditorShell::Get().GetClipboardChangedEvent().AddHandler(
        EditorToolbarViewVoidHandler(this, &BVEditorToolbarView::OnClipboardChanged));
    BVEditorShell::Get().GetEditorNetwork().stateEvent.AddHandler(
        StateHandler(this, &BVEditorToolbarView::OnEditorNetworkState));
    // The network button's colour is set from the current mode before any state event arrives.
    OnEditorNetworkState(nullptr, BVEditorShell::Get().GetEditorNetwork().GetMode());
    // The queue is kept so the destructor removes the config handler from the same queue.
    queue = &BVEditorShell::Get().GetNotificationQueue();
    queue->AddHandler(EditorToolbarViewConfigHandler(this, &BVEditorToolbarView::OnConfig));
}

// Removes each handler the constructor and `BindDocument` added. The create menu is released only
// when the parent is an editor view.
BVEditorToolbarView::~BVEditorToolbarView()
{
    BVEditorShell::Get().GetDocumentChangedEvent().RemoveHandler(
        EditorToolbarViewVoidHandler(this, &BVEditorToolbarView::OnDocumentChanged));
    BVEditorShell::Get().GetClipboardChangedEvent().RemoveHandler(
        EditorToolbarViewVoidHandler(this, &BVEditorToolbarView::OnClipboardChanged));
    BVEditorShell::Get().GetEditorNetwork().stateEvent.RemoveHandler(
        StateHandler(this, &BVEditorToolbarView::OnEditorNetworkState));
    queue->RemoveHandler(EditorToolbarViewConfigHandler(this, &BVEditorToolbarView::OnConfig));
    if (BVEditorView* editor = dynamic_cast<BVEditorView*>(parent))
        editor->ReleaseCreateMenu(EditorToolbarViewVoidHandler(this, &BVEditorToolbarView::OnChange));
    // Binding null takes the handlers off the previously bound document.
    BindDocument(nullptr);
    viewMenu->release();
}

void BVEditorToolbarView::OnLayout()
{
}

// Adds a fixed-width, full-height button to `row`, wired to `OnButton`. A `fontId` below 0 or a
// `fontSize` of 0 or less leaves that label setting alone.
z::GUIButton* BVEditorToolbarView::AddButton(const std::string& itemName, float width, const std::string& text,
                                             int fontId, int fontSize)
{
    auto* button = new z::GUIButton();
    button->name = itemName;
    button->SetWidth(width);
    button->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    button->label->SetText(text);
    if (fontId >= 0)
        button->label->SetFontId(fontId);
    if (fontSize > 0)
        button->label->SetFontSize(fontSize);
    button->pressedEvent.AddHandler(EditorToolbarViewButtonHandler(this, &BVEditorToolbarView::OnButton));
    row->AddView(button);
    button->release();
    return button;
}

// A 5-unit transparent gap between button groups.
void BVEditorToolbarView::AddSpacer()
{
    auto* spacer = new z::GUIView(z::Rectangle<float>(0.0f, 0.0f, 5.0f, 30.0f), z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    spacer->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    row->AddView(spacer);
    spacer->release();
}

// Finds a button by the name given to `AddButton`; null when no view of that name is a
// `GUIButton`.
z::GUIButton* BVEditorToolbarView::GetButton(const std::string& itemName) const
{
    return dynamic_cast<z::GUIButton*>(row->FindView(itemName));
}

// ---- Actions ----

bool BVEditorToolbarView::OnButton(const void* sender, const bool& pressed)
{
    // Acts only on release; the press event (`pressed` true) is ignored, so each click runs one
    // action.
    if (pressed)
        return true;
    BVEditorView& editor = Editor(this);
    BVEditorDocumentView* view = editor.GetDocumentView();
    z::NotificationQueue& notifications = BVEditorShell::Get().GetNotificationQueue();
    // Shows a menu as a popup anchored to the button's frame in root coordinates; without a GUI
    // nothing is shown.
    auto showBelow = [this](z::GUIMenu* menu, z::GUIView* button) {
        z::GUI* gui = GetGUI();
        if (!gui)
            return;
        const glm::vec2 origin = button->ConvertToRoot({button->frame.x, button->frame.y});
        gui->ShowPopup(menu, button, z::Rectangle<float>(origin.x, origin.y, button->frame.w, button->frame.h), 1,
                       false);
    };
    // Undo, redo, copy, paste, delete, descend, ascend and fit need a document view, and do
    // nothing without one.
    if (sender == undoButton || sender == redoButton)
    {
        if (view)
            sender == undoButton ? view->Undo() : view->Redo();
    }
    else if (sender == copyButton || sender == pasteButton)
    {
        if (view)
        {
            sender == copyButton ? view->CopyControls() : view->PasteControls();
            // Copy or paste may change the clipboard, so the event is raised; `OnClipboardChanged`
            // then updates the paste button.
            BVEditorShell::Get().GetClipboardChangedEvent().Notify(this, z::VoidEventArg());
        }
    }
    else if (sender == deleteButton)
    {
        if (view)
            view->DeleteSelection();
    }
    else if (sender == createButton)
    {
        z::GUIMenu* create = editor.GetCreateMenu();
        // The ascend entry and its separator are hidden in this menu. The menu is taken with
        // `OnChange` as its handler, which the destructor hands back.
        create->SetItemVisible("ascend_sep", false);
        create->SetItemVisible("ascend", false);
        editor.TakeCreateMenu(EditorToolbarViewVoidHandler(this, &BVEditorToolbarView::OnChange));
        showBelow(create, createButton);
    }
    else if (sender == enterButton || sender == exitButton)
    {
        if (view)
            sender == enterButton ? view->GetCanvas()->EnterContainer() : view->GetCanvas()->ExitContainer();
    }
    else if (sender == actualSizeButton)
    {
        // 1:1 sets the bound document's zoom to 1.0, that is 100 %.
        if (BVDocument* shown = document.Get())
            shown->SetZoom(1.0f);
    }
    else if (sender == fitButton)
    {
        if (view)
            view->ZoomToFit();
    }
    else if (sender == viewButton)
        showBelow(viewMenu, viewButton);
    else if (sender == playButton)
        notifications.Enqueue(new BVToggleEditorNotification());
    else if (sender == connectionsButton)
        notifications.Enqueue(new BVConnectionsDialogNotification());
    else if (sender == networkButton)
        notifications.Enqueue(new BVEditorNetworkDialogNotification());
    return true;
}

bool BVEditorToolbarView::OnChange(const void* sender, const z::VoidEventArg&)
{
    BVEditorView& editor = Editor(this);
    if (sender == editor.GetCreateMenu())
    {
        const z::GUIMenu* create = editor.GetCreateMenu();
        // The highlighted item is the chosen type; a negative index means none, and nothing is
        // inserted.
        const int index = create->GetHighlightedItem();
        if (BVEditorDocumentView* view = editor.GetDocumentView(); view && index >= 0)
        {
            // The item's text is mapped to a control type, and the new control goes in at (10,
            // 10).
            const int type = ControlTypeFromString(create->GetItemText(std::size_t(index)));
            view->InsertNewControl(BVControlType::Type(type), 10.0f, 10.0f);
        }
    }
    else if (sender == zoomStepper)
    {
        if (BVDocument* shown = document.Get())
            shown->SetZoom(float(zoomStepper->value) * 0.01f);
    }
    else if (sender == viewMenu)
    {
        // The configuration key is flipped, not the mark itself: a checked item sets its key to
        // false.
        const int index = viewMenu->GetHighlightedItem();
        if (index >= 0)
        {
            const std::string item = viewMenu->GetItemName(std::size_t(index));
            for (const ViewItem& entry : kViewItems)
                if (item == entry.name)
                    // The mark follows through the configuration notification.
                    BVEditorShell::Get().GetConfig().Set<bool>(entry.key, !viewMenu->IsItemChecked(std::size_t(index)));
        }
    }
    return true;
}

// ---- State ----

void BVEditorToolbarView::BindDocument(BVDocument* next)
{
    // Handlers come off the previous document before the link moves to `next`, so the old document
    // no longer calls back into this toolbar.
    if (BVDocument* previous = document.Get())
    {
        previous->undoManager.RemoveHandler(UndoHandler(this, &BVEditorToolbarView::OnUndoEvent));
        previous->selection.RemoveHandler(EditorToolbarViewVoidHandler(this, &BVEditorToolbarView::OnSelectionChanged));
        previous->zoomEvent.RemoveHandler(EditorToolbarViewVoidHandler(this, &BVEditorToolbarView::OnZoomChanged));
    }
    document.Set(next);
    if (next)
    {
        next->undoManager.AddHandler(UndoHandler(this, &BVEditorToolbarView::OnUndoEvent));
        next->selection.AddHandler(EditorToolbarViewVoidHandler(this, &BVEditorToolbarView::OnSelectionChanged));
        next->zoomEvent.AddHandler(EditorToolbarViewVoidHandler(this, &BVEditorToolbarView::OnZoomChanged));
    }
}

// Rebinds to the shell's current document and refreshes the selection, zoom and undo-related
// controls. `OnUndoEvent` ignores the type, so CLEAR only triggers a refresh.
bool BVEditorToolbarView::OnDocumentChanged(const void*, const z::VoidEventArg&)
{
    BindDocument(BVEditorShell::Get().GetDocument().get());
    OnSelectionChanged(nullptr, z::VoidEventArg());
    OnZoomChanged(nullptr, z::VoidEventArg());
    OnUndoEvent(nullptr, BVUndoAction::CLEAR);
    return false;
}

// Undo is enabled when the stack index is 0 or more, and redo when an entry lies after it. Index 2
// of 5 entries allows both; index -1 of 0 allows neither. A disabled stack or no document disables
// both.
bool BVEditorToolbarView::OnUndoEvent(const void*, const BVUndoAction::Type&)
{
    BVDocument* shown = document.Get();
    bool canUndo = false, canRedo = false;
    if (shown && shown->undoManager.GetStack().IsEnabled())
    {
        const int index = shown->undoManager.GetStack().GetIndex();
        const std::size_t count = shown->undoManager.GetStack().GetCount();
        canUndo = index >= 0;
        canRedo = index + 1 < int(count);
    }
    undoButton->SetEnabled(canUndo);
    redoButton->SetEnabled(canRedo);
    return false;
}

bool BVEditorToolbarView::OnSelectionChanged(const void*, const z::VoidEventArg&)
{
    BVDocument* shown = document.Get();
    bool any = false, enter = false, leave = false;
    if (shown)
    {
        const auto& selected = shown->selection.GetControls();
        any = !selected.empty();
        // Descend needs exactly one selected control that is a group or pager.
        enter = selected.size() == 1 && selected.front()->IsGroupOrPager();
        BVControl* container = shown->editContainer.get();
        // Ascend needs an edit container that is a group or pager and is not the root.
        leave = container && container != shown->root.get() && container->IsGroupOrPager();
    }
    copyButton->SetEnabled(any);
    deleteButton->SetEnabled(any);
    enterButton->SetEnabled(enter);
    exitButton->SetEnabled(leave);
    return false;
}

bool BVEditorToolbarView::OnZoomChanged(const void*, const z::VoidEventArg&)
{
    // Rounds down, so zoom 1.257 shows 125. With no document bound, the stepper keeps its value.
    if (BVDocument* shown = document.Get())
        zoomStepper->SetValue(int(std::floor(100.0f * shown->zoom)));
    return false;
}

bool BVEditorToolbarView::OnClipboardChanged(const void*, const z::VoidEventArg&)
{
    // Paste is enabled only when the control clipboard holds at least one control.
    pasteButton->SetEnabled(!BVEditorShell::Get().GetControlClipboard().GetControls().empty());
    return false;
}

bool BVEditorToolbarView::OnEditorNetworkState(const void*, const BVEditorNetworkState::Type& state)
{
    // State 2 gets a fixed dark background; any other state gets the theme's
    // "button.background.off" colour. `UpdateColors` applies the choice.
    if (state == BVEditorNetworkState::Type(2))
        networkButton->backgroundOff = z::ColorRGBA(0.1f, 0.17f, 0.1f, 1.0f);
    else
        networkButton->backgroundOff = z::GUITheme::GetInstance()->GetColor("button.background.off");
    networkButton->UpdateColors();
    return false;
}

void BVEditorToolbarView::OnConfig(z::ConfigNotification* notification)
{
    // Re-reads a changed view setting and sets its menu mark, so changes from `OnChange` or
    // elsewhere show up. Keys not in `kViewItems` are ignored.
    const std::string& key = notification->GetKey();
    for (const ViewItem& item : kViewItems)
        if (key == item.key)
        {
            const int index = viewMenu->IndexOfItem(item.name);
            if (index >= 0)
                viewMenu->SetItemChecked(std::size_t(index), BVEditorShell::Get().GetConfig().Get<bool>(key, true), 8);
        }
}
