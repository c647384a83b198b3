// Random edits through the editor document view, mixed with selection changes, entering and
// leaving containers, undos and redos: every position of the history must give back exactly
// the document it had, and every undone group the context it captured.
#include "BVEditorDocumentView.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVMessageClipboard.h"
#include "BVSelection.h"
#include "BVUAControlGroup.h"
#include "Brev.h"

#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{

using Node = Poco::AutoPtr<BVControl>;

// The packed image with every pager's "page" default set to 0 while packing. Showing a page is
// view state, not an edit: selecting into a page shows it, and a "default follows current" page
// drags its default along without an undo step.
std::string PackedHistoryImage(BVDocument& document)
{
    // Each entry pairs a pager's "page" value with its default as it was before zeroing, so the
    // default can be put back once the image is packed.
    std::vector<std::pair<BVValue*, BVProperty>> saved;
    // The walker is held in a std::function because the lambda calls itself for each child; it
    // visits the root first and then every descendant depth-first.
    std::function<void(BVControl&)> walk = [&](BVControl& control) {
        if (control.GetType() == BVControlType::PAGER)
        {
            auto found = control.GetValueMap().find("page");
            if (found != control.GetValueMap().end())
            {
                // The original default is saved before it is overwritten, so the restore loop
                // below has something to put back.
                saved.emplace_back(&found->second, found->second.defaultValue);
                // With every pager's page default forced to 0, two documents that differ only in
                // that default pack to the same image.
                found->second.defaultValue.Set(0);
            }
        }
        for (Node child : control.GetChildren())
            walk(*child);
    };
    walk(*document.root);
    // The image is packed while the defaults are still zeroed; the document is only put back
    // afterwards.
    std::string image = quorbel::test::PackedImage(document);
    // Each pair restores only its own value, so the order of the restore loop does not matter.
    for (auto& [value, defaultValue] : saved)
        value->defaultValue = defaultValue;
    return image;
}

// Returns the fallback only when the variable is unset or empty; any other text goes through atoi,
// so non-numeric text such as "abc" gives 0 rather than the fallback.
int EnvInt(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// One seeded run over a fresh document. The vectors images, texts and recordedBy run in parallel
// and are indexed by undo-stack position plus one. The history vector logs every action for
// failure messages.
class EditorHistoryRun
{
public:
    // The constructor makes the run's document the global one and empties both clipboards. It then
    // records the starting state as entry 0 of the parallel vectors, labelled "start", which
    // matches lastIndex -1 before any step.
    explicit EditorHistoryRun(unsigned seed)
        : rng(seed), document(quorbel::test::MakeRichDocument()),
          view(new BVEditorDocumentView(document, BVEditorDocumentView::Headless()))
    {
        // Brev::GetDocument() hands back a reference that is assigned here; the destructor sets it
        // back to null.
        Brev::GetDocument() = document;
        // Each seed replays alone: nothing copied by an earlier run is pasted.
        Brev::GetControlClipboard().Clear();
        Brev::GetMessageClipboard().Clear();
        // Grids are laid out before the first image is taken, so the start image is comparable
        // with images taken after later DrawFrame calls.
        DrawFrame();
        // images[0] is what UndoAll expects the document to return to.
        images.push_back(PackedHistoryImage(*document));
        texts.push_back(Text());
        recordedBy.push_back("start");
    }

    // Clearing the global document lets the next seed's run install its own.
    ~EditorHistoryRun() { Brev::GetDocument() = nullptr; }

    // One random action; false (with a message) when the history broke its promise.
    bool Step(std::string& failure)
    {
        // choice is 0..99: 0-11 changes the selection (12%), 12-16 the container (5%), 17-26
        // undoes (10%), 27-32 redoes (6%) and 33-99 edits (67%).
        const int choice = Pick(100);
        std::string what;
        if (choice < 12)
            what = ChangeSelection();
        else if (choice < 17)
            what = ChangeContainer();
        else if (choice < 27)
            return UndoOnce(failure);
        else if (choice < 33)
            return RedoOnce(failure);
        else
            what = Edit();
        // Undo and redo check themselves and return early; every other action goes through Settle,
        // which decides whether a step was recorded.
        return Settle(what, failure);
    }

    // UndoAll undoes until the manager reports nothing left, checking each step on the way. The
    // final check compares against the start image.
    bool UndoAll(std::string& failure)
    {
        while (document->undoManager.CanUndo())
        {
            if (!UndoOnce(failure))
                return false;
        }
        // images.front() is the image taken in the constructor.
        return Expect(images.front(), "undo of everything", &failure);
    }

    // RedoAll redoes until the manager reports nothing left. Because Settle truncates images
    // whenever a new step is recorded, images.back() is the newest position on the branch that was
    // kept.
    bool RedoAll(std::string& failure)
    {
        while (document->undoManager.CanRedo())
        {
            if (!RedoOnce(failure))
                return false;
        }
        return Expect(images.back(), "redo of everything", &failure);
    }

    std::string lastFailure;

private:
    // Draws uniformly from 0..n-1; for n <= 0 it returns 0 without drawing, so the generator does
    // not advance.
    int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // Yields an integer from -50 to 349, plus 0.5 one time in four. For example, Pick(400)=10 and
    // Pick(4)=0 give -39.5, so positions include negative and fractional values.
    float Coordinate() { return static_cast<float>(Pick(400)) - 50.0f + (Pick(4) == 0 ? 0.5f : 0.0f); }

    // The caller must pass a non-empty list, because Pick(0) returns index 0.
    template <class T>
    T PickOf(const std::vector<T>& list)
    {
        return list[static_cast<size_t>(Pick(static_cast<int>(list.size())))];
    }

    // Collects every descendant of the root in depth-first pre-order, leaving out the root itself.
    // Each child is pushed before its own children.
    std::vector<Node> AllControls() const
    {
        std::vector<Node> all;
        std::function<void(const Node&)> walk = [&](const Node& control) {
            for (const Node& child : control->GetChildren())
            {
                all.push_back(child);
                walk(child);
            }
        };
        walk(document->root);
        return all;
    }

    std::vector<Node> ControlsOfType(BVControlType::Type type) const
    {
        std::vector<Node> found;
        for (const Node& control : AllControls())
        {
            if (control->GetType() == type)
                found.push_back(control);
        }
        return found;
    }

    // Picks one of four equally likely selection changes. Whether any of them records an undo step
    // is left to Settle to find out.
    std::string ChangeSelection()
    {
        switch (Pick(4))
        {
        case 0:
            view->SelectNone();
            return "select none";
        case 1:
            view->SelectAll();
            return "select all";
        case 2:
        {
            // Any control in the whole tree can be picked, including ones outside the current edit
            // container.
            const std::vector<Node> all = AllControls();
            if (all.empty())
                return "nothing to select";
            const Node control = PickOf(all);
            view->SelectControlByID(control->GetID());
            return "select by ID " + control->GetName();
        }
        default:
        {
            // Each unlocked child of the edit container is taken with chance 1/3. The shuffle
            // makes the selection order vary too, and UndoOnce compares that order.
            std::vector<Node> chosen;
            for (const Node& child : document->editContainer->GetChildren())
            {
                if (Pick(3) == 0 && !child->GetPropertyBool("locked", false))
                    chosen.push_back(child);
            }
            std::shuffle(chosen.begin(), chosen.end(), rng);
            // These calls write the document's selection directly rather than going through the
            // view.
            document->selection.Clear();
            document->selection.AddAll(chosen);
            return "select " + std::to_string(chosen.size()) + " children";
        }
        }
    }

    // Half the time this leaves the current container: it moves to the parent, or stays at the
    // root when there is no parent.
    std::string ChangeContainer()
    {
        if (Pick(2) == 0)
        {
            BVControl* parent = document->editContainer->GetParent();
            // AutoPtr with shared set to true takes an extra reference to a control the tree
            // already owns.
            document->SetEditContainer(parent ? Node(parent, true) : document->root);
            return "leave container";
        }
        // Only GROUP controls are candidates for entering.
        std::vector<Node> containers;
        for (const Node& control : AllControls())
        {
            if (control->GetType() == BVControlType::GROUP)
                containers.push_back(control);
        }
        if (containers.empty())
            return "no container to enter";
        Node container = PickOf(containers);
        // A group that is a page is passed its own index in its parent through SetPage before it
        // becomes the edit container.
        if (container->IsPage())
            container->SetPage(container->GetIndexInParent(), -1);
        document->SetEditContainer(container);
        return "enter " + container->GetName();
    }

    Node RandomControl()
    {
        const std::vector<Node> all = AllControls();
        // Returns a null node when the document has no controls; callers test for that.
        return all.empty() ? Node() : PickOf(all);
    }

    Node FirstSelected() const
    {
        // Returns the control at the front of the selection order, or null when nothing is
        // selected.
        return document->selection.IsEmpty() ? Node() : document->selection.GetControls().front();
    }

    std::string Edit()
    {
        BVSelection& selection = document->selection;
        // Pick(40) chooses the edit. Cases 22-23 and 28-29 have double weight and 33-35 triple
        // weight. Draws 36-39 fall to the default, a control property edit on a random control.
        switch (Pick(40))
        {
        case 0:
            view->MoveSelection(Coordinate(), Coordinate());
            return "move selection";
        case 1:
            view->SetSelectionX(Coordinate());
            return "selection x";
        case 2:
            view->SetSelectionY(Coordinate());
            return "selection y";
        case 3:
            view->SetSelectionWidth(static_cast<float>(Pick(300)));
            return "selection width";
        case 4:
            view->SetSelectionHeight(static_cast<float>(Pick(300)));
            return "selection height";
        case 5:
        {
            // One random frame is made per selected control, so the frame count always equals the
            // selection count; widths and heights run from 0 to 199.
            std::vector<z::Rectangle<float>> frames;
            for (size_t i = 0; i < selection.GetCount(); ++i)
                frames.emplace_back(Coordinate(), Coordinate(), static_cast<float>(Pick(200)),
                                    static_cast<float>(Pick(200)));
            view->SetFrames(frames);
            return "set frames";
        }
        case 6:
            view->AlignHorizontal(Pick(4));
            return "align horizontal";
        case 7:
            view->AlignVertical(Pick(4));
            return "align vertical";
        case 8:
            view->Distribute(Pick(2));
            return "distribute";
        case 9:
        {
            const int which = Pick(4);
            if (which == 0)
                view->BringToFront();
            else if (which == 1)
                view->MoveForward();
            else if (which == 2)
                view->MoveBackward();
            else
                view->SendToBack();
            // The label carries which of the four drawing-order calls ran.
            return "drawing order " + std::to_string(which);
        }
        case 10:
            view->GroupSelection();
            return "group";
        case 11:
            view->UngroupSelection();
            return "ungroup";
        case 12:
            view->CopyControls();
            return "copy controls";
        case 13:
            view->CutControls();
            return "cut controls";
        case 14:
            view->PasteControls();
            return "paste controls";
        case 15:
            view->DeleteSelection();
            return "delete selection";
        case 16:
            view->CopyMessages(Pick(5));
            return "copy messages";
        case 17:
            view->CutMessages(Pick(5));
            return "cut messages";
        case 18:
            view->PasteMessages(Pick(5));
            return "paste messages";
        case 19:
            view->DeleteMessages(Pick(5));
            return "delete messages";
        case 20:
        {
            // There are eight types, and Pick(8) picks one of them.
            static const BVControlType::Type types[] = {
                BVControlType::FADER, BVControlType::BUTTON, BVControlType::GROUP,   BVControlType::PAGER,
                BVControlType::GRID,  BVControlType::LABEL,  BVControlType::ENCODER, BVControlType::RADIO};
            view->InsertNewControl(types[Pick(8)], Coordinate(), Coordinate());
            return "insert new control";
        }
        case 21:
        {
            // When grids exist, half the time a single grid is selected alone before the grid type
            // is set. Otherwise the call acts on whatever is already selected.
            const std::vector<Node> grids = ControlsOfType(BVControlType::GRID);
            if (!grids.empty() && Pick(2) == 0)
            {
                selection.Clear();
                selection.Add(PickOf(grids));
            }
            view->SetGridType(PickOf(
                std::vector<BVControlType::Type>{BVControlType::BUTTON, BVControlType::FADER, BVControlType::LABEL}));
            return "grid type";
        }
        case 22:
        case 23:
        {
            // Pager page edits split three ways: which 0 adds a page, 1 deletes a random page, and
            // 2 swaps two random pages, which may be the same index.
            const std::vector<Node> pagers = ControlsOfType(BVControlType::PAGER);
            if (pagers.empty())
                return "no pager";
            const Node pager = PickOf(pagers);
            // The page count is the number of children the pager has. With no pages, which 1 and
            // which 2 call nothing, but the label still reports which.
            const int pages = static_cast<int>(pager->GetChildren().size());
            const int which = Pick(3);
            if (which == 0)
                view->AddPage(pager);
            else if (which == 1 && pages > 0)
                view->DeletePage(pager, static_cast<size_t>(Pick(pages)));
            else if (pages > 0)
                view->SwapPage(pager, static_cast<size_t>(Pick(pages)), static_cast<size_t>(Pick(pages)));
            return "page edit " + std::to_string(which);
        }
        case 24:
        {
            // Four message kinds can be added. A local message is added either through the plain
            // call or to a random control, and only in the second case is that control tested for
            // null first.
            const int kind = Pick(4);
            if (kind == 0)
                view->AddMIDIMessage(new BVMIDIMessageDesc(z::MIDIMessageType::CONTROLCHANGE));
            else if (kind == 1)
                view->AddOSCMessage(new BVOSCMessageDesc);
            else if (kind == 2)
            {
                Poco::AutoPtr<BVLocalMessageDesc> local = new BVLocalMessageDesc;
                // The target is another random control drawn before adding, and it may be null
                // when the document has no controls.
                local->SetTarget(RandomControl().get());
                if (Pick(2) == 0)
                    view->AddLocalMessage(local);
                else if (Node control = RandomControl())
                    view->AddLocalMessage(local, control);
            }
            else
                view->AddGamePadMessage(new BVGamePadMessageDesc);
            return "add message " + std::to_string(kind);
        }
        case 25:
        {
            // Indexes 0..3 are drawn without looking at how many messages exist.
            const size_t index = static_cast<size_t>(Pick(4));
            const int kind = Pick(4);
            if (kind == 0)
                view->RemoveMIDIMessage(index);
            else if (kind == 1)
                view->RemoveOSCMessage(index);
            else if (kind == 2)
                view->RemoveLocalMessage(index);
            else
                view->RemoveGamePadMessage(index);
            return "remove message " + std::to_string(kind);
        }
        case 26:
        {
            const Node control = RandomControl();
            if (!control)
                return "no control";
            // From and to are drawn independently from 0..2, so they may be equal or beyond the
            // control's message count.
            const size_t from = static_cast<size_t>(Pick(3));
            const size_t to = static_cast<size_t>(Pick(3));
            const int kind = Pick(4);
            if (kind == 0)
                view->SwapMIDIMessage(control, from, to);
            else if (kind == 1)
                view->SwapOSCMessage(control, from, to);
            else if (kind == 2)
                view->SwapLocalMessage(control, from, to);
            else
                view->SwapGamePadMessage(control, from, to);
            return "swap message " + std::to_string(kind);
        }
        case 27:
            return ChangeMessage();
        case 28:
        case 29:
        {
            // Half the time the first selected control is used, otherwise a random one from the
            // whole tree.
            const Node control = Pick(2) == 0 ? FirstSelected() : RandomControl();
            if (!control)
                return "no control";
            std::vector<std::string> keys = control->GetValueKeys();
            // Adding a key that no control has means the value setters also receive an unknown
            // key.
            keys.push_back("no such key");
            const std::string key = PickOf(keys);
            switch (Pick(5))
            {
            case 0:
                view->SetValueLocked(control, key, Pick(2) == 0);
                break;
            case 1:
                view->SetValueLockedDefaultCurrent(control, key, Pick(2) == 0);
                break;
            case 2:
                // The current value is one of the strings "0", "1" or "2".
                view->SetValueCurrent(control, key, std::to_string(Pick(3)));
                break;
            case 3:
                // Pick(3)/2.0f gives 0, 0.5 or 1, which std::to_string writes as "0.000000",
                // "0.500000" or "1.000000".
                view->SetValueDefault(control, key, std::to_string(Pick(3) / 2.0f));
                break;
            default:
                // The pull default runs from -20 to 179.
                view->SetValuePullDefault(control, key, Pick(200) - 20);
                break;
            }
            return "value edit " + key;
        }
        case 30:
            // Each side is 100, 200 or 300.
            view->SetDocumentSize(static_cast<float>(100 + Pick(3) * 100), static_cast<float>(100 + Pick(3) * 100));
            return "document size";
        case 31:
            // The red channel is 0, 0.5 or 1; the other channels are fixed.
            view->SetDocumentColor(z::ColorRGBA(Pick(3) / 2.0f, 0.5f, 0.0f, 1.0f));
            return "document color";
        case 32:
        {
            // A default-constructed matrix gets one random row set to a value from 0 to 15.
            BVRoutingMatrix routing;
            routing.SetRow(Pick(BVRoutingMatrix::kRows), static_cast<unsigned>(Pick(16)));
            view->SetDocumentRouting(routing);
            return "document routing";
        }
        case 33:
        case 34:
        case 35:
            return SetProperty();
        default:
        {
            const Node control = RandomControl();
            if (!control)
                return "no control";
            // The property names mix ones that may already exist with "new.*" names that a control
            // may not have yet.
            switch (Pick(3))
            {
            case 0:
                view->SetControlPropertyBool(control, PickOf(std::vector<std::string>{"visible", "locked", "new.flag"}),
                                             Pick(2) == 0);
                break;
            case 1:
                view->SetControlPropertyString(control, PickOf(std::vector<std::string>{"name", "tag", "new.text"}),
                                               "t" + std::to_string(Pick(3)));
                break;
            default:
                view->SetControlPropertyColor(control, PickOf(std::vector<std::string>{"color", "new.color"}),
                                              z::ColorRGBA(Pick(2), 0.25f, 0.5f, 1.0f));
                break;
            }
            // The parent's name is included so failure logs can tell same-named controls apart; a
            // control without a parent contributes an empty name.
            return "control property on " + std::string(control->GetParent() ? control->GetParent()->GetName() : "") +
                   "/" + control->GetName();
        }
        }
    }

    // Edits the first message of one kind on the first selected control. The message is
    // copy-constructed, one field is changed in the copy, and the copy is passed as the new
    // contents.
    std::string ChangeMessage()
    {
        const Node control = FirstSelected();
        if (!control)
            return "change message without selection";
        switch (Pick(4))
        {
        case 0:
            if (control->GetMIDIMessages().empty())
                return "no MIDI message";
            else
            {
                BVMIDIMessageDesc contents(*control->GetMIDIMessages().front());
                // Toggling the flag makes the new contents always differ from the old ones.
                contents.feedback = !contents.feedback;
                view->ChangeMIDIMessage(control->GetMIDIMessages().front(), contents);
            }
            return "change MIDI";
        case 1:
            if (control->GetOSCMessages().empty())
                return "no OSC message";
            else
            {
                BVOSCMessageDesc contents(*control->GetOSCMessages().front());
                contents.send = !contents.send;
                view->ChangeOSCMessage(control->GetOSCMessages().front(), contents);
            }
            return "change OSC";
        case 2:
            if (control->GetLocalMessages().empty())
                return "no local message";
            else
            {
                BVLocalMessageDesc contents(*control->GetLocalMessages().front());
                // dstVar becomes "x0" or "x1", which may equal the value already there.
                contents.dstVar = "x" + std::to_string(Pick(2));
                view->ChangeLocalMessage(control->GetLocalMessages().front(), contents);
            }
            return "change local";
        default:
            if (control->GetGamePadMessages().empty())
                return "no gamepad message";
            else
            {
                BVGamePadMessageDesc contents(*control->GetGamePadMessages().front());
                // Adding 1 to scaleMax makes the contents always differ from the old ones.
                contents.scaleMax += 1.0f;
                view->ChangeGamePadMessage(control->GetGamePadMessages().front(), contents);
            }
            return "change gamepad";
        }
    }

    std::string SetProperty()
    {
        // The view receives a separate copy of the document's selection as the target of the
        // property edit.
        const BVSelection selection(document->selection);
        switch (Pick(9))
        {
        case 0:
            view->SetPropertyBool(selection, PickOf(std::vector<std::string>{"visible", "outline", "new.bool"}),
                                  Pick(2) == 0);
            return "property bool";
        case 1:
            view->SetPropertyInt(
                selection, PickOf(std::vector<std::string>{"outlineStyle", "new.int", "gridX", "gridY"}), Pick(3));
            return "property int";
        case 2:
            view->SetPropertyFloat(selection, PickOf(std::vector<std::string>{"cornerRadius", "new.float"}),
                                   static_cast<float>(Pick(3)));
            return "property float";
        case 3:
            view->SetPropertyString(selection, PickOf(std::vector<std::string>{"name", "script", "new.string"}),
                                    Pick(2) == 0 ? std::string("function init() end") : std::string("n") + "1");
            return "property string";
        case 4:
            view->SetPropertyColor(selection, PickOf(std::vector<std::string>{"color", "new.color"}),
                                   z::ColorRGBA(Pick(2), 0.0f, 1.0f, 1.0f));
            return "property color";
        case 5:
            // The alignment values are 1..3, orientation is 0..3 and shape is 1..6.
            view->SetPropertyAlignH(selection, "textAlignH", static_cast<z::AlignH::Type>(1 + Pick(3)));
            return "property align h";
        case 6:
            view->SetPropertyAlignV(selection, "textAlignV", static_cast<z::AlignV::Type>(1 + Pick(3)));
            return "property align v";
        case 7:
            view->SetPropertyOrientation(selection, "orientation", static_cast<z::Orientation::Type>(Pick(4)));
            return "property orientation";
        default:
            view->SetPropertyShape(selection, "shape", static_cast<BVControlShape::Type>(1 + Pick(6)));
            return "property shape";
        }
    }

    // What a drawn frame does to the document: grids whose cells are out of date lay them out
    // again. Images are compared as the user would see the document between actions.
    void DrawFrame()
    {
        // Only grids that report IsChanged are laid out again; other controls are left alone.
        for (Node control : AllControls())
        {
            if (control->GetType() == BVControlType::GRID && control->IsChanged())
                control->UpdateGrid();
        }
    }

    // This is the undo stack position, and images[Index() + 1] holds the image for it.
    int Index() const { return document->undoManager.GetStack().GetIndex(); }

    // After an action other than undo and redo: a recorded step gets its image; otherwise the
    // document must be as the history position says.
    bool Settle(const std::string& what, std::string& failure)
    {
        // The action is logged before checking, so a failure message includes it.
        history.push_back(what);
        DrawFrame();
        const size_t count = document->undoManager.GetStack().GetCount();
        // A new step counts as recorded when the stack count no longer equals images.size() - 1,
        // or when the count or index moved since the last record, undo or redo. For example, with
        // two steps (count 2, images size 3), one undo sets lastIndex to 0. A new edit then drops
        // the redo step and pushes a new one, so count stays 2 but the index becomes 1, which
        // differs from lastIndex.
        if (count + 1 != images.size() || lastCount != count || lastIndex != Index())
        {
            // Entries beyond the current position are cut away before pushing, so the new image
            // lands at Index() + 1. For example, Index 1 resizes to 2 entries and the push makes
            // images[2].
            images.resize(static_cast<size_t>(Index() + 1));
            images.push_back(PackedHistoryImage(*document));
            texts.resize(static_cast<size_t>(Index() + 1));
            texts.push_back(Text());
            recordedBy.resize(static_cast<size_t>(Index() + 1));
            recordedBy.push_back(what);
            // Remembering the count and index lets the next Settle see whether that action
            // recorded anything.
            lastCount = count;
            lastIndex = Index();
            history.back() += " @" + std::to_string(Index());
            return true;
        }
        // When nothing was recorded, the packed document must still equal the image at the current
        // position.
        return Expect(images[static_cast<size_t>(Index() + 1)], what + " (nothing recorded)", &failure);
    }

    bool UndoOnce(std::string& failure)
    {
        history.push_back("undo");
        // The action is taken before undoing it so its captured context can be checked afterwards.
        Poco::AutoPtr<z::UndoableAction> step = document->undoManager.GetUndoAction();
        // The label is read before Undo changes the index: it names the action that recorded the
        // position being left, or "nothing" when there is no undo action.
        const std::string label = step ? recordedBy.at(static_cast<size_t>(Index() + 1)) : std::string("nothing");
        // Undo is called even when there is nothing to undo, because Step never checks CanUndo
        // first.
        view->Undo();
        DrawFrame();
        // Updating lastIndex keeps the next Settle from reading this undo as a newly recorded
        // step.
        lastIndex = Index();
        history.back() += " @" + std::to_string(Index());
        if (!Expect(images[static_cast<size_t>(Index() + 1)], "undo of " + label, &failure))
            return false;
        // An undone control group must also restore the edit container, that container's current
        // page and the selection, in order, exactly as the group captured them.
        if (auto* group = dynamic_cast<BVUAControlGroup*>(step.get()))
        {
            if (document->editContainer != group->container)
                return Fail("undo: edit container not the captured one", failure);
            if (document->editContainer->GetCurrentPage() != group->page)
                return Fail("undo: page " + std::to_string(document->editContainer->GetCurrentPage()) + " instead of " +
                                std::to_string(group->page),
                            failure);
            if (document->selection.GetControls() != group->selection)
                return Fail("undo: selection not the captured one", failure);
        }
        return true;
    }

    bool RedoOnce(std::string& failure)
    {
        history.push_back("redo");
        // Redo is called even when there is nothing to redo; the index then stays put and the
        // current image must still match.
        view->Redo();
        DrawFrame();
        lastIndex = Index();
        history.back() += " @" + std::to_string(Index());
        // After the redo, recordedBy[Index() + 1] names the action that first recorded the
        // position just reached.
        return Expect(images[static_cast<size_t>(Index() + 1)],
                      "redo of " + recordedBy.at(static_cast<size_t>(Index() + 1)), &failure);
    }

    // Without a failure string this only compares. With one, it appends where the stored text for
    // the current position first differs from the document's text now.
    bool Expect(const std::string& image, const std::string& what, std::string* failure = nullptr)
    {
        if (PackedHistoryImage(*document) == image)
            return true;
        std::string message =
            what + ": the document differs from its image at history position " + std::to_string(Index());
        if (failure)
        {
            Fail(message, *failure);
            *failure += "\n" + FirstDifference(texts[static_cast<size_t>(Index() + 1)], Text());
        }
        return false;
    }

    // The document as text, to show where an image differs.
    std::string Text() const { return BVDocumentLoader::Instance()->WriteDocumentNode(*document, false); }

    // Measures the common prefix and names the nearest "<node " at or before the first mismatch,
    // up to 60 characters. It then shows up to 700 characters of each text starting 300 before the
    // mismatch; for example, a mismatch at 1000 shows 700..1399.
    static std::string FirstDifference(const std::string& expected, const std::string& actual)
    {
        size_t at = 0;
        while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
            ++at;
        // rfind searches backwards from at, so it finds the node element the mismatch falls in or
        // after.
        const size_t node = expected.rfind("<node ", at);
        const std::string where = node == std::string::npos ? std::string() : expected.substr(node, 60);
        const size_t from = at > 300 ? at - 300 : 0;
        return "in " + where + "\nexpected ..." + expected.substr(from, 700) + "\n=====actual ..." +
               actual.substr(from, 700);
    }

    // Fail always returns false so callers can return its result directly. Only the last 16
    // actions are listed.
    bool Fail(const std::string& message, std::string& failure)
    {
        failure = message + "; last actions:";
        const size_t from = history.size() > 16 ? history.size() - 16 : 0;
        for (size_t i = from; i < history.size(); ++i)
            failure += " [" + history[i] + "]";
        failure += " (each with the history position it left)";
        return false;
    }

    // The generator is seeded per run and also drives the shuffles, so one seed reproduces the
    // whole run.
    std::mt19937 rng;
    Poco::AutoPtr<BVDocument> document;
    Poco::AutoPtr<BVEditorDocumentView> view;
    // images[i + 1]: the document at history position i; images[0] before any step.
    std::vector<std::string> images;
    // Document texts are kept in parallel with images, used only to show the first difference.
    std::vector<std::string> texts;
    // Holds the label of the action that recorded each image, with "start" for images[0].
    std::vector<std::string> recordedBy;
    // Logs every action, tagged with the position it left when that was recorded.
    std::vector<std::string> history;
    // Together with lastIndex, this holds the stack state at the last record, undo or redo; -1
    // matches the position before any step.
    size_t lastCount = 0;
    int lastIndex = -1;
};

TEST(BVEditorDocumentViewHistory, RandomEditsUndoAndRedoExactly)
{
    // The environment can override the step count, the seed count and the first seed; the defaults
    // are 200 steps over seeds 1 to 6.
    const int steps = EnvInt("QUORBEL_EDITOR_HISTORY_STEPS", 200);
    const int seeds = EnvInt("QUORBEL_EDITOR_HISTORY_SEEDS", 6);
    const unsigned first = static_cast<unsigned>(EnvInt("QUORBEL_EDITOR_HISTORY_SEED", 1));
    for (unsigned seed = first; seed < first + static_cast<unsigned>(seeds); ++seed)
    {
        // The trace attaches the seed to any failure so that seed can be run alone.
        SCOPED_TRACE("seed " + std::to_string(seed) + " (QUORBEL_EDITOR_HISTORY_SEED repeats it)");
        // Each seed builds its own document and view, and the run's destructor clears the global
        // document before the next seed starts.
        EditorHistoryRun run(seed);
        std::string failure;
        bool ok = true;
        // Stepping stops at the first broken promise; the undo-all and redo-all checks run only
        // when every step passed.
        for (int i = 0; i < steps && ok; ++i)
            ok = run.Step(failure);
        ASSERT_TRUE(ok) << failure;
        ASSERT_TRUE(run.UndoAll(failure)) << failure;
        ASSERT_TRUE(run.RedoAll(failure)) << failure;
    }
}

}
