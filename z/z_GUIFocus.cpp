// Focus, keys, text and edit commands of the GUI root.
#include "z_GUI.h"

#include "z_App.h"
#include "z_ExceptionGuard.h"
#include "z_GUIDialog.h"
#include "z_GUITextResponder.h"
#include "z_Key.h"
#include "z_NotificationHelper.h"

#include <algorithm>

namespace z
{

namespace
{

constexpr int kActionPress = 2;

}

void GUI::CommitMarkedText()
{
    // Only a focus that took text input when it gained focus can hold marked text here.
    if (!focusTakesText)
        return;
    auto* responder = dynamic_cast<GUITextResponder*>(focus.get());
    if (responder == nullptr || !responder->editable)
        return;
    const std::string marked = responder->GetMarkedText();
    if (marked.empty())
        return;
    // The marked text is delivered as final input, and then the edit is cleared with an empty
    // string, cursor 0 and length 0. Only after that does the display end its text edit.
    DeliverGuarded(responder, "z::GUI commit", [responder, &marked] {
        responder->OnTextInput(marked);
        responder->OnTextEdit(std::string(), 0, 0);
    });
    display->EndTextEdit();
}

void GUI::CommitFocusedText()
{
    auto* responder = dynamic_cast<GUITextResponder*>(focus.get());
    if (responder == nullptr || !responder->editable)
        return;
    // The owner's handler may move the focus or drop the view.
    ViewRef keep = focus;
    // The marked text is committed first, so CommitText sees the composed characters.
    CommitMarkedText();
    DeliverGuarded(responder, "z::GUI commit", [responder] { responder->CommitText(); });
}

void GUI::SetFocus(GUIView* view)
{
    if (view != nullptr && !view->GetFlag(GUIViewFlag::FOCUSABLE))
        return;
    if (view == focus.get())
        return;
    if (focus)
    {
        CommitMarkedText();
        // The focus is moved out and cleared before OnFocusLost runs, so that handler sees no
        // focus and may set a new one.
        ViewRef old = std::move(focus);
        focus = nullptr;
        focusTakesText = false;
        DeliverGuarded(old.get(), "z::GUI focus", [&old] { old->OnFocusLost(); });
    }
    // The old view's focus-lost handler may have moved the focus itself.
    if (focus)
        return;
    // A null view leaves the focus empty.
    focus = ViewRef(view, true);
    if (view != nullptr)
    {
        DeliverGuarded(view, "z::GUI focus", [view] { view->OnFocusGained(); });
        // focusTakesText is set only if OnFocusGained left the focus on this view and the view
        // carries TEXT_INPUT.
        focusTakesText = focus.get() == view && view->GetFlag(GUIViewFlag::TEXT_INPUT);
    }
}

void GUI::ClearFocus()
{
    // Pointers are cancelled even when nothing is focused.
    CancelAllPointers();
    if (focus)
        SetFocus(nullptr);
}

void GUI::DropHiddenFocus()
{
    // Meant for a focus that is no longer shown. Unlike SetFocus, it commits no marked text and
    // does not check for a replacement focus.
    ViewRef old = std::move(focus);
    focus = nullptr;
    focusTakesText = false;
    DeliverGuarded(old.get(), "z::GUI focus", [&old] { old->OnFocusLost(); });
}

void GUI::DropFocusInside(GUIView* view)
{
    // Walks up from the focus through its parents, so a focus on the view itself or on any
    // descendant is cleared.
    for (GUIView* v = focus.get(); v != nullptr; v = v->parent)
    {
        if (v == view)
        {
            SetFocus(nullptr);
            return;
        }
    }
}

bool GUI::FocusIsHeldBack() const
{
    if (!focus || !HoldsKeyboard())
        return false;
    // The modal and the overlay are never children: each is the top of its own tree.
    const GUIView* top = focus.get();
    while (top->parent != nullptr)
        top = top->parent;
    // Open popups lie above everything, a modal view included.
    return top != (popups.empty() ? modal.get() : overlay);
}

bool GUI::HasMarkedText() const
{
    if (!focus || !focusTakesText)
        return false;
    auto* responder = dynamic_cast<GUITextResponder*>(GetFocus());
    return responder != nullptr && responder->editable && !responder->GetMarkedText().empty();
}

void GUI::CollectTabTargets(GUIView* view, std::vector<GUIView*>& targets)
{
    // A disabled, hidden or non-text view is skipped, but its children are still visited.
    if (view->GetFlag(GUIViewFlag::ENABLED) && view->GetFlag(GUIViewFlag::TEXT_INPUT) && view->IsShown())
        targets.push_back(view);
    for (GUIView* child : view->children)
        CollectTabTargets(child, targets);
}

void GUI::FocusNext(bool forward)
{
    if (!flags.test(GUIViewFlag::VISIBLE) || !focus || !focusTakesText)
        return;
    GUIView* scope = focus.get();
    // Climbs to the nearest TAB_SCOPE ancestor, the root itself, or the top of the tree, whichever
    // comes first.
    while (scope->parent != nullptr && !scope->GetFlag(GUIViewFlag::TAB_SCOPE) && scope != this)
        scope = scope->parent;
    std::vector<GUIView*> targets;
    CollectTabTargets(scope, targets);
    // With fewer than two targets there is nowhere else to move.
    if (targets.size() < 2)
        return;
    if (!forward)
        std::reverse(targets.begin(), targets.end());
    // A focus that lost its text or enabled flag is no longer a target: start from the first.
    const auto it = std::find(targets.begin(), targets.end(), focus.get());
    // Wraps around: with targets A, B, C and the focus on C, next is A. Backward, the list is
    // reversed first: C, B, A, so from A it goes to C.
    GUIView* next = (it == targets.end() || it + 1 == targets.end()) ? targets.front() : *(it + 1);
    SetFocus(next);
}

bool GUI::HandleKeyEvent(const void*, const Display::KeyEventData& key)
{
    if (!flags.test(GUIViewFlag::VISIBLE))
        return false;
    // Escape backs out of the newest popup first (a submenu before its menu), before a modal
    // under the popups.
    if (!popups.empty() && key.key == Key::ESCAPE && key.action == kActionPress)
    {
        ClosePopup();
        return true;
    }
    // On the press only: its release must not close a second, queued modal unseen.
    if (modal && modalClosesOnEscape && key.key == Key::ESCAPE && key.action == kActionPress)
    {
        // Held in a ViewRef so the dialog stays alive while its handlers close or drop it.
        ViewRef escaped = modal;
        // Only a GUIDialog is sent a Cancel buttonEvent; any other modal is simply closed.
        if (auto* dialog = dynamic_cast<GUIDialog*>(escaped.get()))
            DeliverGuarded(dialog, "z::GUI escape",
                           [dialog] { dialog->buttonEvent.Notify(dialog, GUIDialogButton::CANCEL); });
        // A handler that closed the dialog itself has already shown the next queued modal.
        if (modal == escaped)
            CloseModal();
        return true;
    }
    // Keys go to the focus only when it lies in the active tree.
    if (!focus || FocusIsHeldBack())
        return false;
    if (!focus->IsShown())
    {
        DropHiddenFocus();
        return false;
    }
    if (focusTakesText && key.key == Key::TAB && key.action == kActionPress)
    {
        auto* responder = dynamic_cast<GUITextResponder*>(focus.get());
        if (responder != nullptr && !responder->WantsTab())
        {
            // Shift-Tab moves backward and Tab forward. A responder that wants Tab gets it through
            // OnKey instead.
            FocusNext((key.modifiers & Modifier::SHIFT) == 0);
            return true;
        }
    }
    ViewRef view = focus;
    bool handled = false;
    // The ViewRef keeps the view alive through OnKey, and the handler's return value decides
    // whether the key counts as handled.
    DeliverGuarded(view.get(), "z::GUI key", [&] { handled = view->OnKey(key); });
    return handled;
}

bool GUI::HandleTextEvent(const void*, const std::string& text)
{
    return RouteToTextFocus("z::GUI text", [&](GUIView& view) { view.OnTextInput(text); });
}

bool GUI::HandleTextEditEvent(const void*, const Display::TextEditEventData& edit)
{
    return RouteToTextFocus("z::GUI text edit",
                            [&](GUIView& view) { view.OnTextEdit(edit.text, edit.cursor, edit.selectionLength); });
}

bool GUI::RouteToTextFocus(const char* what, const std::function<void(GUIView&)>& call)
{
    // While the root is hidden, text is reported as handled and goes nowhere.
    if (!flags.test(GUIViewFlag::VISIBLE))
        return true;
    if (!focus || !focusTakesText || FocusIsHeldBack())
        return false;
    if (!focus->IsShown())
    {
        DropHiddenFocus();
        return false;
    }
    ViewRef view = focus;
    DeliverGuarded(view.get(), what, [&] { call(*view); });
    // Text is delivered, yet false is still returned, as on every path past the hidden check.
    return false;
}

bool GUI::HandleEditNotification(Notification* notification)
{
    auto* responder = dynamic_cast<GUITextResponder*>(focus.get());
    if (responder == nullptr || notification == nullptr || FocusIsHeldBack())
        return false;
    ViewRef keep = focus;
    // A copy is posted to the app as a new ClipboardNotification with operation 0 and the text.
    // Without an App instance, nothing is posted.
    const auto postCopy = [](const std::string& text) {
        if (App* app = App::GetInstance())
            app->PostNotification(new ClipboardNotification(0, text));
    };
    if (dynamic_cast<UndoNotification*>(notification) != nullptr)
    {
        // Undo or redo that the responder does not take is reported as unhandled.
        if (!responder->TakesUndo())
            return false;
        responder->Undo();
    }
    else if (dynamic_cast<RedoNotification*>(notification) != nullptr)
    {
        if (!responder->TakesRedo())
            return false;
        responder->Redo();
    }
    else if (dynamic_cast<SelectAllNotification*>(notification) != nullptr)
        responder->SelectAll();
    else if (dynamic_cast<SelectNotification*>(notification) != nullptr)
        responder->Select();
    else if (dynamic_cast<DeleteNotification*>(notification) != nullptr)
        responder->Delete();
    else if (auto* clipboard = dynamic_cast<ClipboardNotification*>(notification))
    {
        switch (clipboard->GetOperation())
        {
        // Operation 1 inserts the notification's text as if it were typed.
        case 1:
            responder->OnTextInput(clipboard->GetText());
            break;
        case 0:
        case 2:
        {
            const std::string selected = responder->GetSelectedText();
            if (selected.empty())
                break;
            // Operations 0 and 2 both post the selection, and 2 also deletes it first when the
            // responder is editable. An empty selection does neither.
            if (clipboard->GetOperation() == 2 && responder->editable)
                responder->Delete();
            postCopy(selected);
            break;
        }
        default:
            break;
        }
    }
    else
        return false;
    return true;
}

}
