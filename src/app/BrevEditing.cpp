// The application's editing requests from the menu bar and the canvas's context menus: they act
// on the current document tab, and only in editor mode.
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorView.h"
#include "BVGroupNotification.h"
#include "BVMessageClipboardNotification.h"
#include "BVSelectNoneNotification.h"
#include "BVUngroupNotification.h"
#include "Brev.h"

namespace
{

// Null when the editor is not active, and also when the editor view has no current document view,
// so callers need only the one check.
BVEditorDocumentView* EditedDocumentView()
{
    if (!Brev::IsEditorActive())
        return nullptr;
    return Brev::GetEditorView().GetDocumentView();
}

}

void Brev::OnSelectNoneNotification(BVSelectNoneNotification*)
{
    if (BVEditorDocumentView* view = EditedDocumentView())
        view->SelectNone();
}

void Brev::OnGroupNotification(BVGroupNotification*)
{
    if (BVEditorDocumentView* view = EditedDocumentView())
        view->GroupSelection();
}

void Brev::OnUngroupNotification(BVUngroupNotification*)
{
    if (BVEditorDocumentView* view = EditedDocumentView())
        view->UngroupSelection();
}

// The message kind is passed through unchanged. Operation 0 copies, 1 pastes, 2 cuts and 3
// deletes; any other value is ignored.
void Brev::OnMessageClipboardNotification(BVMessageClipboardNotification* notification)
{
    if (!IsEditorActive())
        return;
    BVEditorView& editor = GetEditorView();
    const int kind = notification->GetMessageKind();
    switch (notification->GetOperation())
    {
    case 0: editor.CopyMessages(kind); break;
    case 1: editor.PasteMessages(kind); break;
    case 2: editor.CutMessages(kind); break;
    case 3: editor.DeleteMessages(kind); break;
    default: break;
    }
}
