#include "BVMessageClipboard.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "Brev.h"
#include "DocumentTestSupport.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A MIDI description told apart by its data1.
Poco::AutoPtr<BVMIDIMessageDesc> Midi(int id)
{
    Poco::AutoPtr<BVMIDIMessageDesc> desc(new BVMIDIMessageDesc(0x90));
    desc->message.data1 = id;
    return desc;
}

std::vector<int> Ids(const std::vector<Poco::AutoPtr<BVMIDIMessageDesc>>& list)
{
    std::vector<int> ids;
    for (const auto& desc : list)
        ids.push_back(desc->message.data1);
    return ids;
}

// Empties the application's clipboard before and after.
struct ClipboardScope
{
    ClipboardScope() { Brev::GetMessageClipboard().Clear(); }
    ~ClipboardScope() { Brev::GetMessageClipboard().Clear(); }
};

Poco::AutoPtr<BVControl> AddClipboardControl(BVDocument& document, std::vector<int> ids)
{
    Poco::AutoPtr<BVControl> control = quorbel::test::NewControl(BVControlType::FADER);
    control->GetMIDIMessages().clear();
    for (int id : ids)
        control->GetMIDIMessages().push_back(Midi(id));
    document.root->AddChild(control);
    return control;
}

} // namespace

TEST(BVMessageClipboard, CopiedInChildOrderPastedAfterTheTargetsOwnAsOneStep)
{
    ClipboardScope scope;
    Poco::AutoPtr<BVDocument> document(new BVDocument());
    // a1 = 1, a2 = 2, b1 = 3, x1 = 9
    Poco::AutoPtr<BVControl> a = AddClipboardControl(*document, {1, 2});
    Poco::AutoPtr<BVControl> b = AddClipboardControl(*document, {3});
    Poco::AutoPtr<BVControl> x = AddClipboardControl(*document, {9});
    a->GetOSCMessages().push_back(Poco::AutoPtr<BVOSCMessageDesc>(new BVOSCMessageDesc()));
    Poco::AutoPtr<BVEditorDocumentView> view(new BVEditorDocumentView(document, BVEditorDocumentView::Headless()));
    BVMessageClipboard& clipboard = Brev::GetMessageClipboard();

    // A paste with nothing held changes nothing and records nothing.
    document->selection.AddAll({x});
    view->PasteMessages(0);
    EXPECT_EQ(Ids(x->GetMIDIMessages()), std::vector<int>({9}));
    EXPECT_EQ(document->undoManager.GetStack().GetCount(), 0u);

    // Selected B first: the copy still follows the children's order.
    document->selection.Clear();
    document->selection.AddAll({b, a});
    view->CopyMessages(0);
    EXPECT_EQ(Ids(clipboard.midi), std::vector<int>({3, 2, 1}));
    EXPECT_EQ(clipboard.osc.size(), 1u);
    // Copies for the clipboard alone.
    EXPECT_NE(clipboard.midi[2].get(), a->GetMIDIMessages()[0].get());
    EXPECT_EQ(clipboard.midi[2]->GetReferenceCount(), 1);

    document->selection.Clear();
    document->selection.AddAll({x});
    const std::size_t steps = document->undoManager.GetStack().GetCount();
    view->PasteMessages(1);
    EXPECT_EQ(Ids(x->GetMIDIMessages()), std::vector<int>({9, 1, 2, 3}));
    EXPECT_TRUE(x->GetOSCMessages().empty()) << "only the kind pasted";
    EXPECT_EQ(document->undoManager.GetStack().GetCount(), steps + 1);
    // Its own copies: the clipboard is left as it was.
    EXPECT_NE(x->GetMIDIMessages()[1].get(), clipboard.midi[2].get());
    EXPECT_EQ(Ids(clipboard.midi), std::vector<int>({3, 2, 1}));

    document->undoManager.Undo();
    EXPECT_EQ(Ids(x->GetMIDIMessages()), std::vector<int>({9}));

    // Copying one kind empties the others: a paste of all adds OSC alone.
    document->selection.Clear();
    document->selection.AddAll({a});
    view->CopyMessages(2);
    EXPECT_TRUE(clipboard.midi.empty());
    document->selection.Clear();
    document->selection.AddAll({x});
    view->PasteMessages(0);
    EXPECT_EQ(Ids(x->GetMIDIMessages()), std::vector<int>({9}));
    EXPECT_EQ(x->GetOSCMessages().size(), 1u);

    // A copy without a selection keeps what was held.
    document->selection.Clear();
    view->CopyMessages(0);
    EXPECT_EQ(clipboard.osc.size(), 1u);
}
