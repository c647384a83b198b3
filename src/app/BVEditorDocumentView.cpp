/*
 * Records a local message edit as one undo step and selects a control by its ID. Both go through
 * the document held by a z::Link and do nothing when it yields null.
 */
#include "BVEditorDocumentView.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVLocalMessageDesc.h"

#include "z_UndoableAction.h"

#include <Poco/Exception.h>

namespace
{

// Swaps a local message's fields between two states.
class ChangeLocalMessageAction : public z::UndoableAction
{
public:
    // Before and after are copied into new objects, so later changes to the caller's values do not
    // alter what undo and redo restore.
    ChangeLocalMessageAction(const Poco::AutoPtr<BVLocalMessageDesc>& message, const BVLocalMessageDesc& before,
                             const BVLocalMessageDesc& after)
        : message(message), before(new BVLocalMessageDesc(before)), after(new BVLocalMessageDesc(after))
    {
    }

    bool Undo() override
    {
        *message = *before;
        return true;
    }

    bool Redo() override
    {
        *message = *after;
        return true;
    }

private:
    Poco::AutoPtr<BVLocalMessageDesc> message;
    Poco::AutoPtr<BVLocalMessageDesc> before;
    Poco::AutoPtr<BVLocalMessageDesc> after;
};

}

BVEditorDocumentView::BVEditorDocumentView(BVDocument* document) : document(document)
{
}

void BVEditorDocumentView::ChangeLocalMessage(const Poco::AutoPtr<BVControl>&,
                                              const Poco::AutoPtr<BVLocalMessageDesc>& message,
                                              const BVLocalMessageDesc& newFields)
{
    if (!message)
        throw Poco::NullPointerException("no local message to change");
    BVDocument* target = document.Get();
    // Equal fields add no undo step, so a pick that changes nothing leaves the undo history as it
    // was.
    if (!target || *message == newFields)
        return;
    Poco::AutoPtr<BVLocalMessageDesc> changed = message;
    // The action is built before the assignment, so its before-copy takes the message's current
    // fields.
    Poco::AutoPtr<z::UndoableAction> action(new ChangeLocalMessageAction(changed, *changed, newFields));
    *changed = newFields;
    target->undoManager.Add(action);
}

void BVEditorDocumentView::SelectControlByID(const std::string& ID)
{
    BVDocument* target = document.Get();
    if (!target)
        return;
    // The selection is cleared first, so a missing root or an unknown ID leaves nothing selected.
    target->selection.Clear();
    if (!target->root)
        return;
    Poco::AutoPtr<BVControl> control = target->root->FindByID(ID, true);
    if (!control)
        return;
    BVControl* container = control->GetParent();
    if (container && container->IsPage())
        container->SetPage(container->GetIndexInParent(), -1);
    target->SetEditContainer(Poco::AutoPtr<BVControl>(container, true));
    // A locked control still has its container entered, but it stays unselected.
    if (!control->GetPropertyBool("locked", false))
        target->selection.AddAll({control});
}
