// The clipboard edits of the editor document view: copy, cut, paste and delete of controls
// and of message descriptions by kind.
#include "BVControl.h"
#include "BVControlDefaults.h"
#include "BVControlSteps.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVMessageClipboard.h"
#include "BVSelection.h"
#include "BVUAControlGroup.h"
#include "BVUAControlMessageAdd.h"
#include "BVUAControlMessageRemove.h"

#include <Poco/Exception.h>

#include <algorithm>

namespace
{

// Which lists a message kind selects: 0 all, 1 MIDI, 2 OSC, 3 local, 4 gamepad.
bool Selects(int kind, int list)
{
    // Kind 0 selects every list; any other kind selects only the list with the same number.
    return kind == 0 || kind == list;
}

// Appends a deep copy of each of the control's messages of type D, so the clipboard shares no
// description with the document. A null entry throws.
template <class D>
void CopyList(const Poco::AutoPtr<BVControl>& control, std::vector<Poco::AutoPtr<D>>& clipboard)
{
    for (const Poco::AutoPtr<D>& message : MessageListOf<D>(control))
    {
        if (!message)
            throw Poco::NullPointerException("null message description");
        clipboard.push_back(new D(*message));
    }
}

// Every step uses the same index, the list's length before pasting, so the messages land at the
// end. Each paste copies the clipboard entry again, leaving the clipboard reusable.
template <class D, class Step>
void AddPastes(z::UndoableActionGroup& group, const Poco::AutoPtr<BVControl>& control,
               const std::vector<Poco::AutoPtr<D>>& clipboard)
{
    const size_t index = MessageListOf<D>(control).size();
    for (const Poco::AutoPtr<D>& message : clipboard)
    {
        if (!message)
            throw Poco::NullPointerException("null message description in the clipboard");
        group.Add(new Step(control, Poco::AutoPtr<D>(new D(*message)), index));
    }
}

// One remove step per message, from the last index down, so each index is still valid when its
// step runs.
template <class D, class Step>
void AddRemoves(z::UndoableActionGroup& group, const Poco::AutoPtr<BVControl>& control)
{
    for (size_t i = MessageListOf<D>(control).size(); i-- > 0;)
        group.Add(new Step(control, i));
}

}

// --- controls

void BVEditorDocumentView::CopyControls()
{
    // Remembers the edit container's size for PasteControls' scaling. It also sorts the selection
    // into child order before the selection is cloned into the application's clipboard.
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty() || !target->editContainer)
        return;
    const z::Rectangle<float> frame = target->editContainer->GetFrame();
    copiedWidth = frame.w;
    copiedHeight = frame.h;
    SortSelectionByChildOrder(false);
    BVSelection& clipboard = BVEditorShell::Get().GetControlClipboard();
    clipboard = BVSelection::Clone(target->selection);
    const BVSelection::ControlList& sources = target->selection.GetControls();
    const BVSelection::ControlList& copies = clipboard.GetControls();
    // Copies pair with sources by index; afterwards, local messages aiming inside the copied
    // controls aim at the matching copies.
    for (size_t i = 0; i < sources.size() && i < copies.size(); ++i)
        RetargetLocalMessages(sources, sources[i], copies, copies[i]);
}

void BVEditorDocumentView::CutControls()
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty())
        return;
    CopyControls();
    DeleteSelection();
}

// Walks source and copy in parallel. A message aiming at source itself is made to aim at copy. One
// aiming inside sources aims at the copy reached by the same top index and child path. Any other
// target is kept. Children of groups and pagers are paired by index and handled the same way.
void BVEditorDocumentView::RetargetLocalMessages(const std::vector<Poco::AutoPtr<BVControl>>& sources,
                                                 const Poco::AutoPtr<BVControl>& source,
                                                 const std::vector<Poco::AutoPtr<BVControl>>& copies,
                                                 const Poco::AutoPtr<BVControl>& copy)
{
    if (!source || !copy)
        return;
    const BVControl::MessageList<BVLocalMessageDesc>& messages = source->GetLocalMessages();
    BVControl::MessageList<BVLocalMessageDesc>& copied = MessageListOf<BVLocalMessageDesc>(copy);
    for (size_t j = 0; j < messages.size() && j < copied.size(); ++j)
    {
        Poco::AutoPtr<BVControl> aim = messages[j]->GetTarget();
        if (!aim)
            continue;
        if (aim == source)
        {
            copied[j]->SetTarget(const_cast<BVControl*>(copy.get()));
            continue;
        }
        const std::pair<int, std::vector<size_t>> path = FindControlPath(sources, aim);
        // A negative path.first means the target is not among sources.
        if (path.first < 0 || static_cast<size_t>(path.first) >= copies.size())
            continue;
        const Poco::AutoPtr<BVControl>& top = copies[static_cast<size_t>(path.first)];
        Poco::AutoPtr<BVControl> reached = path.second.empty() ? top : top->GetDescendantByIndexPath(path.second);
        if (reached)
            copied[j]->SetTarget(reached.get());
    }
    if (source->IsGroupOrPager())
    {
        const size_t count = std::min(source->GetChildren().size(), copy->GetChildren().size());
        for (size_t m = 0; m < count; ++m)
            RetargetLocalMessages(sources, source->GetChildren()[m], copies, copy->GetChildren()[m]);
    }
}

// Inserts fresh clones of the clipboard after the edit container's last child, as one step, and
// selects them. The clipboard itself is left for later pastes.
void BVEditorDocumentView::PasteControls()
{
    BVDocument* target = Document();
    const BVSelection& clipboard = BVEditorShell::Get().GetControlClipboard();
    if (!target || clipboard.IsEmpty() || !ContainerTakesChildChanges())
        return;
    const Poco::AutoPtr<BVControl> container = target->editContainer;
    BVSelection copies;
    copies.GetControlList() = CloneControls(clipboard.GetControls());
    const z::Rectangle<float> frame = container->GetFrame();
    // The block's origin is scaled down only when the container is smaller than the copied one in
    // both width and height. For example, copied from 400 by 300 into 200 by 150, bounds at (100,
    // 60) move to (50, 30).
    if (frame.w < copiedWidth && frame.h < copiedHeight)
    {
        const z::Rectangle<float> b = copies.GetBounds();
        copies.SetPosition(b.x * frame.w / copiedWidth, b.y * frame.h / copiedHeight);
    }
    BVSelection::ControlList list = copies.GetControls();
    for (size_t i = 0; i < list.size(); ++i)
    {
        // Retargeting runs from the clipboard originals to these new copies, so pasted local
        // messages aim at the pasted controls.
        RetargetLocalMessages(clipboard.GetControls(), clipboard.GetControls()[i], list, list[i]);
        if (copyName)
            AssignNewControlName(target, list[i].get());
    }
    std::reverse(list.begin(), list.end());
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    AddControlInserts(*group, list, container, container->GetChildren().size());
    group->Redo();
    Record(group);
    target->selection.Clear();
    target->selection.AddAll(list);
}

void BVEditorDocumentView::DeleteSelection()
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty() || !ContainerTakesChildChanges())
        return;
    // Highest child index first, so each delete step's position stays valid as the earlier ones
    // run.
    SortSelectionByChildOrder(true);
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(true);
    AddControlDeletes(*group, target->selection.GetControls(), target->editContainer);
    group->Redo();
    Record(group);
    target->selection.Clear();
}

// --- messages

void BVEditorDocumentView::CopyMessages(int kind)
{
    // Replaces the message clipboard with copies of the chosen lists of every selected control,
    // gathered in child order.
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty())
        return;
    SortSelectionByChildOrder(false);
    BVMessageClipboard& clipboard = BVEditorShell::Get().GetMessageClipboard();
    clipboard.Clear();
    for (const Poco::AutoPtr<BVControl>& control : target->selection.GetControls())
    {
        if (Selects(kind, 1))
            CopyList(control, clipboard.midi);
        if (Selects(kind, 2))
            CopyList(control, clipboard.osc);
        if (Selects(kind, 3))
            CopyList(control, clipboard.local);
        if (Selects(kind, 4))
            CopyList(control, clipboard.gamePad);
    }
    // The lists are stored reversed, so that AddPastes, which inserts every entry at one index,
    // brings them out in the copied order.
    std::reverse(clipboard.midi.begin(), clipboard.midi.end());
    std::reverse(clipboard.osc.begin(), clipboard.osc.end());
    std::reverse(clipboard.local.begin(), clipboard.local.end());
    std::reverse(clipboard.gamePad.begin(), clipboard.gamePad.end());
}

void BVEditorDocumentView::CutMessages(int kind)
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty())
        return;
    CopyMessages(kind);
    DeleteMessages(kind);
}

void BVEditorDocumentView::PasteMessages(int kind)
{
    BVDocument* target = Document();
    const BVMessageClipboard& clipboard = BVEditorShell::Get().GetMessageClipboard();
    if (!target || target->selection.IsEmpty() || clipboard.IsEmpty())
        return;
    // Adds the clipboard's messages of the chosen kinds to the end of each selected control's
    // lists. An empty group records no step.
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    for (const Poco::AutoPtr<BVControl>& control : target->selection.GetControls())
    {
        if (Selects(kind, 1))
            AddPastes<BVMIDIMessageDesc, BVUAControlMIDIMessageAdd>(*group, control, clipboard.midi);
        if (Selects(kind, 2))
            AddPastes<BVOSCMessageDesc, BVUAControlOSCMessageAdd>(*group, control, clipboard.osc);
        if (Selects(kind, 3))
            AddPastes<BVLocalMessageDesc, BVUAControlLocalMessageAdd>(*group, control, clipboard.local);
        if (Selects(kind, 4))
            AddPastes<BVGamePadMessageDesc, BVUAControlGamePadMessageAdd>(*group, control, clipboard.gamePad);
    }
    if (group->IsEmpty())
        return;
    group->Redo();
    Record(group);
}

void BVEditorDocumentView::DeleteMessages(int kind)
{
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty())
        return;
    // Removes every message of the chosen kinds from each selected control as one step. Nothing is
    // recorded when no message was found.
    SortSelectionByChildOrder(true);
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    for (const Poco::AutoPtr<BVControl>& control : target->selection.GetControls())
    {
        if (Selects(kind, 1))
            AddRemoves<BVMIDIMessageDesc, BVUAControlMIDIMessageRemove>(*group, control);
        if (Selects(kind, 2))
            AddRemoves<BVOSCMessageDesc, BVUAControlOSCMessageRemove>(*group, control);
        if (Selects(kind, 3))
            AddRemoves<BVLocalMessageDesc, BVUAControlLocalMessageRemove>(*group, control);
        if (Selects(kind, 4))
            AddRemoves<BVGamePadMessageDesc, BVUAControlGamePadMessageRemove>(*group, control);
    }
    if (group->IsEmpty())
        return;
    group->Redo();
    Record(group);
}
