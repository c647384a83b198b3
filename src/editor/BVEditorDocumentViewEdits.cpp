// The structure, message, value and document edits of the editor document view.
#include "BVControl.h"
#include "BVControlDefaults.h"
#include "BVControlSteps.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVSelection.h"
#include "BVUAControlDelete.h"
#include "BVUAControlGroup.h"
#include "BVUAControlInsert.h"
#include "BVUAControlMessageAdd.h"
#include "BVUAControlMessageEdit.h"
#include "BVUAControlMessageRemove.h"
#include "BVUAControlMessageSwap.h"
#include "BVUAControlPageAdd.h"
#include "BVUAControlPageDelete.h"
#include "BVUAControlPageSwap.h"
#include "BVUAControlProperty.h"
#include "BVUAControlValueCurrentEdit.h"
#include "BVUAControlValueDefaultEdit.h"
#include "BVUAControlValueLockedDefaultCurrentEdit.h"
#include "BVUAControlValueLockedEdit.h"
#include "BVUAControlValuePullDefaultEdit.h"
#include "BVUADocumentColor.h"
#include "BVUADocumentRouting.h"
#include "BVUADocumentSize.h"

#include "z_Config.h"
#include "z_Log.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

namespace
{

// Poco::Logger::get returns the same logger for the same name, so each call reaches the one
// "bv.BVEditorDocumentView" logger used by the warnings and notices below.
Poco::Logger& EditsLog()
{
    return Poco::Logger::get("bv.BVEditorDocumentView");
}

// Maps a message description type to its four undoable step classes, so the message templates
// below name the right step as MessageSteps<D>::Add, Remove, Swap or Edit. The primary template
// has no body, so only the four description types specialized here compile.
template <class D>
struct MessageSteps;

template <>
struct MessageSteps<BVMIDIMessageDesc>
{
    using Add = BVUAControlMIDIMessageAdd;
    using Remove = BVUAControlMIDIMessageRemove;
    using Swap = BVUAControlMIDIMessageSwap;
    using Edit = BVUAControlMIDIMessageEdit;
};

template <>
struct MessageSteps<BVOSCMessageDesc>
{
    using Add = BVUAControlOSCMessageAdd;
    using Remove = BVUAControlOSCMessageRemove;
    using Swap = BVUAControlOSCMessageSwap;
    using Edit = BVUAControlOSCMessageEdit;
};

template <>
struct MessageSteps<BVLocalMessageDesc>
{
    using Add = BVUAControlLocalMessageAdd;
    using Remove = BVUAControlLocalMessageRemove;
    using Swap = BVUAControlLocalMessageSwap;
    using Edit = BVUAControlLocalMessageEdit;
};

template <>
struct MessageSteps<BVGamePadMessageDesc>
{
    using Add = BVUAControlGamePadMessageAdd;
    using Remove = BVUAControlGamePadMessageRemove;
    using Swap = BVUAControlGamePadMessageSwap;
    using Edit = BVUAControlGamePadMessageEdit;
};

}

// --- structure

void BVEditorDocumentView::InsertNewControl(BVControlType::Type type, float x, float y)
{
    // A new control goes only into the document's edit container. Without a document or an edit
    // container nothing happens.
    BVDocument* target = Document();
    if (!target || !target->editContainer)
        return;
    const Poco::AutoPtr<BVControl> container = target->editContainer;
    const BVControlType::Type containerType = container->GetType();
    // Only groups, pagers and grids take new children; any other container type returns before a
    // control is created.
    if (containerType != BVControlType::GROUP && containerType != BVControlType::PAGER &&
        containerType != BVControlType::GRID)
        return;
    // A pager holds only groups, so any other control type is refused there.
    if (containerType == BVControlType::PAGER && type != BVControlType::GROUP)
        return;
    // When the container turns down child changes, the edit stops before anything is created or
    // recorded.
    if (!ContainerTakesChildChanges())
        return;
    // The control keeps the width and height it was created with, and only its position becomes
    // (x, y). For example, a 100 x 40 frame dropped at (10, 20) becomes (10, 20, 100, 40).
    Poco::AutoPtr<BVControl> control = CreateControl(type);
    const z::Rectangle<float> frame = control->GetFrame();
    control->SetFrame(z::Rectangle<float>(x, y, frame.w, frame.h));
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    // The insert index is the current child count, so the control goes after the last child. With
    // three children it lands at index 3.
    group->Add(new BVUAControlInsert(control, container, container->GetChildren().size()));
    // The group is run here, before the automatic MIDI and OSC messages are added, so the control
    // already sits in its container when those helpers see it. The group is recorded only after
    // them.
    group->Redo();
    // Both settings default to true, so a config without these keys still gets the automatic
    // messages.
    z::Config& config = BVEditorShell::Get().GetConfig();
    if (config.Get<bool>("editor.auto.create.midi", true))
        AddNewControlMIDIMessages(control);
    if (config.Get<bool>("editor.auto.create.osc", true))
        AddNewControlOSCMessages(control);
    Record(group);
    // The selection ends up holding only the new control.
    target->selection.Clear();
    target->selection.Add(control);
}

void BVEditorDocumentView::SetGridType(BVControlType::Type type)
{
    // Nothing happens unless every selected control is a grid. This is checked through IsSameType
    // together with the type of the first control.
    BVDocument* target = Document();
    if (!target || target->selection.IsEmpty() || !target->selection.IsSameType() ||
        target->selection.GetControls().front()->GetType() != BVControlType::GRID)
        return;
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    for (const Poco::AutoPtr<BVControl>& grid : target->selection.GetControls())
    {
        // A grid already of the asked type adds no steps.
        if (grid->GetPropertyInt("gridType", 0) == static_cast<int>(type))
            continue;
        // A grid without cells has nothing to rebuild from; it is left alone.
        if (grid->GetChildren().empty())
        {
            z::LogInformation(EditsLog(), "A grid without cells keeps its cell type.");
            continue;
        }
        // Every cell gets a recorded delete, highest first, so undo brings back each with its
        // messages and values.
        const BVSelection::ControlList cells(grid->GetChildren().rbegin(), grid->GetChildren().rend());
        for (const Poco::AutoPtr<BVControl>& cell : cells)
        {
            // Each delete is run as soon as it is built, so the next delete sees the grid without
            // the cells already removed.
            Poco::AutoPtr<z::UndoableAction> step = new BVUAControlDelete(cell, grid);
            step->Redo();
            group->Add(step);
        }
        // One cell of the new type goes in at index 0 before the gridType property changes. The
        // grid is therefore never empty when the property step runs.
        Poco::AutoPtr<z::UndoableAction> insert = new BVUAControlInsert(CreateControl(type), grid, 0);
        insert->Redo();
        group->Add(insert);
        Poco::AutoPtr<z::UndoableAction> property =
            new BVUAControlProperty<BVControlType::Type>(grid, "gridType", type);
        // Each step is run and then added, so the group's order is the order in which undo must
        // reverse it.
        property->Redo();
        group->Add(property);
        // The grid makes its other cells now and they are recorded: cells made later by a
        // layout would be left behind by undo and make the next layout discard the cells undo
        // brought back.
        Poco::AutoPtr<BVControl> laidOut = grid;
        laidOut->UpdateGrid();
        // The loop starts at 1 because the cell at index 0 is the one inserted above and already
        // has its step. These insert steps are added without being run, because UpdateGrid has
        // already placed those cells.
        for (size_t i = 1; i < grid->GetChildren().size(); ++i)
            group->Add(new BVUAControlInsert(grid->GetChildren()[i], grid, i));
    }
    Record(group);
}

void BVEditorDocumentView::AddPage(const Poco::AutoPtr<BVControl>& pager)
{
    // Like the other edits, the page step is run at once and then recorded in a group. The
    // document changes now, and one undo reverses the whole group.
    if (!Document() || !pager || pager->GetType() != BVControlType::PAGER)
        return;
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    Poco::AutoPtr<z::UndoableAction> step = new BVUAControlPageAdd(pager);
    step->Redo();
    group->Add(step);
    Record(group);
}

void BVEditorDocumentView::DeletePage(const Poco::AutoPtr<BVControl>& pager, size_t index)
{
    if (!Document() || !pager || pager->GetType() != BVControlType::PAGER)
        return;
    // An index past the last page is logged and ignored, and nothing is recorded.
    if (index >= pager->GetChildren().size())
    {
        z::LogWarning(EditsLog(), "No page " + std::to_string(index) + " to delete.");
        return;
    }
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    Poco::AutoPtr<z::UndoableAction> step = new BVUAControlPageDelete(pager, index);
    step->Redo();
    group->Add(step);
    Record(group);
}

void BVEditorDocumentView::SwapPage(const Poco::AutoPtr<BVControl>& pager, size_t from, size_t to)
{
    if (!Document() || !pager || pager->GetType() != BVControlType::PAGER)
        return;
    const size_t count = pager->GetChildren().size();
    // Both ends must be existing pages unless they are equal. With three pages, moving from 1 to 4
    // is refused and logged.
    if ((from >= count || to >= count) && from != to)
    {
        z::LogWarning(EditsLog(), "No page to move at " + std::to_string(from) + " or " + std::to_string(to) + ".");
        return;
    }
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    Poco::AutoPtr<z::UndoableAction> step = new BVUAControlPageSwap(pager, from, to);
    step->Redo();
    group->Add(step);
    Record(group);
}

// --- messages

template <class D>
void BVEditorDocumentView::AddMessage(const Poco::AutoPtr<D>& message, const Poco::AutoPtr<BVControl>& control)
{
    // A missing document or control returns quietly, but a null message throws, even for a valid
    // control.
    if (!Document() || !control)
        return;
    if (!message)
        throw Poco::NullPointerException("no message to add");
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    // The new message is appended after the last message of its own kind. If a control has two OSC
    // messages, a new one goes to index 2.
    Poco::AutoPtr<z::UndoableAction> step =
        new typename MessageSteps<D>::Add(control, message, MessageListOf<D>(control).size());
    step->Redo();
    group->Add(step);
    Record(group);
}

template <class D>
void BVEditorDocumentView::RemoveMessage(size_t index, const Poco::AutoPtr<BVControl>& control)
{
    // An index past the end of that kind's list is ignored without a log entry.
    if (!Document() || !control || index >= MessageListOf<D>(control).size())
        return;
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    Poco::AutoPtr<z::UndoableAction> step = new typename MessageSteps<D>::Remove(control, index);
    step->Redo();
    group->Add(step);
    Record(group);
}

template <class D>
void BVEditorDocumentView::SwapMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to)
{
    // Equal ends record no step. Otherwise both ends must lie within that kind's message list, or
    // the request is logged and dropped.
    if (!Document() || !control || from == to)
        return;
    const size_t count = MessageListOf<D>(control).size();
    if (from >= count || to >= count)
    {
        z::LogWarning(EditsLog(), "No message to move at " + std::to_string(from) + " or " + std::to_string(to) + ".");
        return;
    }
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    Poco::AutoPtr<z::UndoableAction> step = new typename MessageSteps<D>::Swap(control, from, to);
    step->Redo();
    group->Add(step);
    Record(group);
}

template <class D>
void BVEditorDocumentView::ChangeMessage(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<D>& message,
                                         const D& contents)
{
    // A null message throws before the document is checked, so the throw happens even when no
    // document is open.
    if (!message)
        throw Poco::NullPointerException("no message to change");
    // The test goes through operator!=, so contents that compare equal to the current message
    // record nothing.
    if (!Document() || !(*message != contents))
        return;
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    // The control is handed to the edit step as given. It is not checked against null here.
    Poco::AutoPtr<z::UndoableAction> step = new typename MessageSteps<D>::Edit(control, message, contents);
    step->Redo();
    group->Add(step);
    Record(group);
}

void BVEditorDocumentView::AddMIDIMessage(const Poco::AutoPtr<BVMIDIMessageDesc>& message)
{
    // This form acts on the first selected control. With nothing selected, AddMessage receives a
    // null control and returns.
    AddMessage(message, FirstSelected());
}

void BVEditorDocumentView::AddOSCMessage(const Poco::AutoPtr<BVOSCMessageDesc>& message)
{
    AddMessage(message, FirstSelected());
}

void BVEditorDocumentView::AddLocalMessage(const Poco::AutoPtr<BVLocalMessageDesc>& message)
{
    // When a grid is selected, this form does nothing. The overload that takes an explicit control
    // does not apply this grid check.
    Poco::AutoPtr<BVControl> control = FirstSelected();
    // A grid's cells carry its local messages.
    if (control && control->GetType() == BVControlType::GRID)
        return;
    AddMessage(message, control);
}

void BVEditorDocumentView::AddLocalMessage(const Poco::AutoPtr<BVLocalMessageDesc>& message,
                                           const Poco::AutoPtr<BVControl>& control)
{
    // The explicit control skips the selection lookup and the grid check.
    AddMessage(message, control);
}

void BVEditorDocumentView::AddGamePadMessage(const Poco::AutoPtr<BVGamePadMessageDesc>& message)
{
    AddMessage(message, FirstSelected());
}

void BVEditorDocumentView::AddGamePadMessage(const Poco::AutoPtr<BVGamePadMessageDesc>& message,
                                             const Poco::AutoPtr<BVControl>& control)
{
    AddMessage(message, control);
}

void BVEditorDocumentView::RemoveMIDIMessage(size_t index)
{
    // The selection forms below act on the first selected control. The overloads that take a
    // control act on that control instead.
    RemoveMessage<BVMIDIMessageDesc>(index, FirstSelected());
}

void BVEditorDocumentView::RemoveOSCMessage(size_t index)
{
    RemoveMessage<BVOSCMessageDesc>(index, FirstSelected());
}

void BVEditorDocumentView::RemoveLocalMessage(size_t index)
{
    RemoveMessage<BVLocalMessageDesc>(index, FirstSelected());
}

void BVEditorDocumentView::RemoveLocalMessage(size_t index, const Poco::AutoPtr<BVControl>& control)
{
    RemoveMessage<BVLocalMessageDesc>(index, control);
}

void BVEditorDocumentView::RemoveGamePadMessage(size_t index)
{
    RemoveMessage<BVGamePadMessageDesc>(index, FirstSelected());
}

void BVEditorDocumentView::RemoveGamePadMessage(size_t index, const Poco::AutoPtr<BVControl>& control)
{
    RemoveMessage<BVGamePadMessageDesc>(index, control);
}

void BVEditorDocumentView::SwapMIDIMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to)
{
    // All four swap forms share the template's bounds checks and its no-op for equal ends.
    SwapMessage<BVMIDIMessageDesc>(control, from, to);
}

void BVEditorDocumentView::SwapOSCMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to)
{
    SwapMessage<BVOSCMessageDesc>(control, from, to);
}

void BVEditorDocumentView::SwapLocalMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to)
{
    SwapMessage<BVLocalMessageDesc>(control, from, to);
}

void BVEditorDocumentView::SwapGamePadMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to)
{
    SwapMessage<BVGamePadMessageDesc>(control, from, to);
}

void BVEditorDocumentView::MoveMIDIMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to)
{
    // A move goes straight to the swap path, so a move does whatever the swap step does with from
    // and to.
    SwapMIDIMessage(control, from, to);
}

void BVEditorDocumentView::MoveOSCMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to)
{
    SwapOSCMessage(control, from, to);
}

void BVEditorDocumentView::MoveLocalMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to)
{
    SwapLocalMessage(control, from, to);
}

void BVEditorDocumentView::MoveGamePadMessage(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to)
{
    SwapGamePadMessage(control, from, to);
}

void BVEditorDocumentView::ChangeMIDIMessage(const Poco::AutoPtr<BVMIDIMessageDesc>& message,
                                             const BVMIDIMessageDesc& contents)
{
    // The null test comes before the selection lookup, so a null message throws even when nothing
    // is selected.
    if (!message)
        throw Poco::NullPointerException("no message to change");
    // With no selected control, no step is made and nothing is recorded.
    if (Poco::AutoPtr<BVControl> control = FirstSelected())
        ChangeMessage(control, message, contents);
}

void BVEditorDocumentView::ChangeOSCMessage(const Poco::AutoPtr<BVOSCMessageDesc>& message,
                                            const BVOSCMessageDesc& contents)
{
    if (!message)
        throw Poco::NullPointerException("no message to change");
    if (Poco::AutoPtr<BVControl> control = FirstSelected())
        ChangeMessage(control, message, contents);
}

void BVEditorDocumentView::ChangeLocalMessage(const Poco::AutoPtr<BVLocalMessageDesc>& message,
                                              const BVLocalMessageDesc& contents)
{
    if (!message)
        throw Poco::NullPointerException("no message to change");
    if (Poco::AutoPtr<BVControl> control = FirstSelected())
        ChangeMessage(control, message, contents);
}

void BVEditorDocumentView::ChangeLocalMessage(const Poco::AutoPtr<BVControl>& control,
                                              const Poco::AutoPtr<BVLocalMessageDesc>& message,
                                              const BVLocalMessageDesc& contents)
{
    // This form takes its control directly instead of looking at the selection.
    ChangeMessage(control, message, contents);
}

void BVEditorDocumentView::ChangeGamePadMessage(const Poco::AutoPtr<BVGamePadMessageDesc>& message,
                                                const BVGamePadMessageDesc& contents)
{
    if (!message)
        throw Poco::NullPointerException("no message to change");
    if (Poco::AutoPtr<BVControl> control = FirstSelected())
        ChangeMessage(control, message, contents);
}

// --- values

template <class Step, class V>
void BVEditorDocumentView::SetValueField(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                                         const V& newValue)
{
    // Step supplies both the Read that pulls its field out of the BVValue and the constructor that
    // takes old and new. That pairing is how one template serves the locked, default, current and
    // pull edits.
    if (!Document() || !control)
        return;
    const BVValueMap& values = control->GetValueMap();
    auto it = values.find(key);
    // A key the control's value map does not hold is logged and skipped.
    if (it == values.end())
    {
        z::LogWarning(EditsLog(), "Control " + control->GetID() + " has no value \"" + key + "\"; nothing changed.");
        return;
    }
    const BVValue& value = it->second;
    // The old field is read before the step runs, so undo can put it back. Unlike the property and
    // message edits, an unchanged field still records a step.
    const V oldValue = Step::Read(value);
    Poco::AutoPtr<BVUAControlGroup> group = MakeGroup(false);
    Poco::AutoPtr<z::UndoableAction> step = new Step(control, key, oldValue, newValue);
    step->Redo();
    group->Add(step);
    Record(group);
}

void BVEditorDocumentView::SetValueLocked(const Poco::AutoPtr<BVControl>& control, const std::string& key, bool locked)
{
    // Each setter below only picks the step class, and that class decides which field of the value
    // is read and written.
    SetValueField<BVUAControlValueLockedEdit>(control, key, locked);
}

void BVEditorDocumentView::SetValueLockedDefaultCurrent(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                                                        bool locked)
{
    SetValueField<BVUAControlValueLockedDefaultCurrentEdit>(control, key, locked);
}

void BVEditorDocumentView::SetValueCurrent(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                                           const std::string& text)
{
    SetValueField<BVUAControlValueCurrentEdit>(control, key, text);
}

void BVEditorDocumentView::SetValueDefault(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                                           const std::string& text)
{
    SetValueField<BVUAControlValueDefaultEdit>(control, key, text);
}

void BVEditorDocumentView::SetValuePullDefault(const Poco::AutoPtr<BVControl>& control, const std::string& key,
                                               int pull)
{
    SetValueField<BVUAControlValuePullDefaultEdit>(control, key, pull);
}

// --- the document's own settings: on this view's document, recorded alone

void BVEditorDocumentView::SetDocumentSize(float width, float height)
{
    // Document settings are recorded as a single step, not inside a group. The size lives in the
    // root control's frame, so a document without a root is left alone.
    BVDocument* target = Document();
    if (!target || !target->root)
        return;
    const z::Rectangle<float> frame = target->root->GetFrame();
    // An exact float comparison means that only identical width and height skip the step.
    if (frame.w == width && frame.h == height)
        return;
    Poco::AutoPtr<z::UndoableAction> step =
        new BVUADocumentSize(Poco::AutoPtr<BVDocument>(target, true), frame.w, frame.h, width, height);
    step->Redo();
    Record(step);
}

void BVEditorDocumentView::SetDocumentColor(const z::ColorRGBA& color)
{
    BVDocument* target = Document();
    if (!target || !target->root)
        return;
    // A root with no color property reads as fully transparent black. Setting exactly that value
    // then records nothing.
    const z::ColorRGBA old = target->root->GetPropertyColor("color", z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    if (SamePropertyValue(old, color))
        return;
    Poco::AutoPtr<z::UndoableAction> step = new BVUADocumentColor(Poco::AutoPtr<BVDocument>(target, true), old, color);
    step->Redo();
    Record(step);
}

void BVEditorDocumentView::SetDocumentRouting(const BVRoutingMatrix& routing)
{
    BVDocument* target = Document();
    if (!target)
        return;
    // The current matrix is copied as the undo value before the step replaces it.
    const BVRoutingMatrix old = target->GetRouter().GetRoutingMatrix();
    if (old == routing)
        return;
    Poco::AutoPtr<z::UndoableAction> step =
        new BVUADocumentRouting(Poco::AutoPtr<BVDocument>(target, true), old, routing);
    step->Redo();
    Record(step);
}

void BVEditorDocumentView::SetRouting(const BVRoutingMatrix& routing)
{
    // Same as SetDocumentRouting. It is another name for the same recorded edit.
    SetDocumentRouting(routing);
}
