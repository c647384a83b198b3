/*
 * Checks the mapping overview dialog, which lists every control's MIDI, OSC, local and game pad
 * messages in four tabbed lists. Each list shows one row per message, with a path-style control
 * name and text cells. Helpers build controls and messages under the current document's root, then
 * read the list rows back as label texts. The tests cover the cell formats and the sort order, CSV
 * export of the selected tab, the MIDI sorter's tie-breaking, and what happens on double-click, on
 * the export button and on reopening.
 */
#include "BVDialogMappingOverview.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorView.h"
#include "BVExportNotification.h"
#include "BVGamePadMessageDesc.h"
#include "BVListModelSorterMIDI.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "Brev.h"

#include "EditorTabs.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUIList.h"
#include "z_GUITabPanel.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

namespace
{

using Cells = std::vector<std::string>;

// Treats every child of the row as a label and collects the texts in column order.
Cells RowCells(const z::GUIList* list, std::size_t row)
{
    Cells cells;
    for (const z::GUIView* cell : list->GetRow(row)->children)
        cells.push_back(static_cast<const z::GUILabel*>(cell)->GetText());
    return cells;
}

// Reads every row, top to bottom, so whole tables can be compared with one expectation.
std::vector<Cells> Table(const z::GUIList* list)
{
    std::vector<Cells> rows;
    for (std::size_t i = 0; i < list->GetRowCount(); ++i)
        rows.push_back(RowCells(list, i));
    return rows;
}

// Gives each control the id name + "-id", so rows can be traced back by id, as the check for
// "button1-id" does.
Poco::AutoPtr<BVControl> Add(BVControl& parent, BVControlType::Type type, const std::string& name)
{
    Poco::AutoPtr<BVControl> control(
        new BVControl(type, z::Rectangle<float>(0, 0, 50, 50), z::ColorRGBA(1, 0, 0, 1), name + "-id"));
    control->SetName(name);
    parent.AddChild(control);
    return control;
}

// All three values are set to constants so that the cells show the message's own numbers; tests
// then swap single values to VALUE or INDEX to see the variable name or "index" instead.
Poco::AutoPtr<BVMIDIMessageDesc> AddMIDI(BVControl& control, int type, int channel, int data1, int data2)
{
    Poco::AutoPtr<BVMIDIMessageDesc> d(new BVMIDIMessageDesc(type));
    d->message.channel = channel;
    d->message.data1 = data1;
    d->message.data2 = data2;
    d->values[0] = d->values[1] = d->values[2] = BVMIDIValue(BVMessagePartial::CONSTANT, "");
    control.GetMIDIMessages().push_back(d);
    return d;
}

Poco::AutoPtr<BVOSCMessageDesc> AddOverviewOSC(BVControl& control, const std::string& address, const std::string& argument)
{
    Poco::AutoPtr<BVOSCMessageDesc> d(new BVOSCMessageDesc());
    // Builds a path made of one constant part and a single VALUE argument; tests append further
    // partials as needed.
    d->path.push_back(BVMessagePartial(BVMessagePartial::CONSTANT, address, BVProperty::STRING));
    d->arguments.push_back(BVMessagePartial(BVMessagePartial::VALUE, argument));
    control.GetOSCMessages().push_back(d);
    return d;
}

// The current document for the test, put back to none afterwards.
struct DocumentScope
{
    DocumentScope() : document(new BVDocument)
    {
        Brev::GetDocument() = document;
        // The editor tab gives the dialog a view to work with; the destructor closes it before
        // clearing the current document.
        view = quorbel::test::OpenEditorTab(document);
    }
    ~DocumentScope()
    {
        // Drops the scope's view before the tabs close and the document is cleared, the reverse of
        // the constructor.
        view = nullptr;
        quorbel::test::CloseEditorTabs();
        Brev::GetDocument() = nullptr;
    }
    Poco::AutoPtr<BVDocument> document;
    Poco::AutoPtr<BVEditorDocumentView> view;
};

} // namespace

TEST(BVDialogMappingOverview, CellTextsOfEveryKindAndPath)
{
    DocumentScope scope;
    BVControl& root = *scope.document->root;
    AddMIDI(root, 0x90, 0, 1, 1); // the root's own messages are not listed
    Poco::AutoPtr<BVControl> fader = Add(root, BVControlType::FADER, "fader1");
    auto note = AddMIDI(*fader, 0x90, 0, 60, 0);
    // With the third value as VALUE "x", D2 shows "x" instead of the number 0.
    note->values[2] = BVMIDIValue(BVMessagePartial::VALUE, "x");
    // The Con. column shows the bits reversed: "00001" appears as "10000". Messages that keep
    // their default show "11111".
    note->connections = BVConnectionBits<5>::FromString("00001");
    // In the Trg. cell these appear as Z, touch, x. The ANY trigger x has no mark after it.
    note->triggers = {{"x", BVTriggerCondition::ANY}, {"touch", BVTriggerCondition::RISE}, {"Z", BVTriggerCondition::FALL}};
    AddMIDI(*fader, 0xF0, 3, 4, 5)->message.sysex = "\xF0\x01\xF7";
    AddMIDI(*fader, 0xC0, 15, 7, 9)->values[0] = BVMIDIValue(BVMessagePartial::VALUE, "ch");
    AddMIDI(*fader, 0xF8, 2, 0, 0);
    AddMIDI(*fader, 0xF4, 0, 0, 0);
    // An INDEX value shows as "index" in D1. Channel 0 shows as CH "1", and channel 2 on the clock
    // message as "3".
    AddMIDI(*fader, 0xB0, 0, 0, 0)->values[1] = BVMIDIValue(BVMessagePartial::INDEX, "");
    Poco::AutoPtr<BVControl> group = Add(root, BVControlType::GROUP, "group1");
    Poco::AutoPtr<BVControl> inner = Add(*group, BVControlType::BUTTON, "button1");
    auto osc = AddOverviewOSC(*inner, "/a", "x");
    // An INDEX path part is appended as "i", so the address reads "/ai".
    osc->path.push_back(BVMessagePartial(BVMessagePartial::INDEX, ""));
    osc->connections = BVConnectionBits<5>::FromString("10000");
    Poco::AutoPtr<BVLocalMessageDesc> local(new BVLocalMessageDesc());
    local->source = BVMessagePartial(BVMessagePartial::VALUE, "x");
    // The target cell shows the path without a leading slash, "group1/button1", while the Control
    // column uses "/fader1".
    local->SetTarget(inner.get());
    local->dstVar = "y";
    fader->GetLocalMessages().push_back(local);
    Poco::AutoPtr<BVGamePadMessageDesc> pad(new BVGamePadMessageDesc());
    pad->input = z::GamePadInput::BUTTON_A;
    pad->targetVar = "x";
    pad->connections = BVConnectionBits<4>::FromString("0010");
    inner->GetGamePadMessages().push_back(pad);
    Poco::AutoPtr<BVControl> grid = Add(root, BVControlType::GRID, "grid1");
    AddMIDI(*grid, 0x80, 0, 1, 2);
    // The grid's own message is listed as /grid1, but the cell inside the grid gets no row.
    AddMIDI(*Add(*grid, BVControlType::BUTTON, "cell"), 0x90, 0, 1, 2);

    Poco::AutoPtr<BVDialogMappingOverview> dialog(new BVDialogMappingOverview());
    dialog->Refresh();
    // Sorted by Control, then Type, CH and D1.
    const std::vector<Cells> midi = {
        {"/fader1", "", "CLOCK", "3", "", "", "11111"},
        {"/fader1", "", "CONTROLCHANGE", "1", "index", "0", "11111"},
        {"/fader1", "Z\xEF\xBF\xAC touch\xEF\xBF\xAA x", "NOTE_ON", "1", "60", "x", "10000"},
        {"/fader1", "", "PROGRAMCHANGE", "ch", "7", "", "11111"},
        {"/fader1", "", "SYSTEMEXCLUSIVE", "", "", "", "11111"},
        {"/fader1", "", "UNKNOWN", "1", "", "", "11111"},
        {"/grid1", "", "NOTE_OFF", "1", "1", "2", "11111"},
    };
    EXPECT_EQ(Table(dialog->GetList(0)), midi);
    // Connections "10000" are listed reversed as "00001".
    EXPECT_EQ(Table(dialog->GetList(1)), (std::vector<Cells>{{"/group1/button1", "", "/ai", "x", "00001"}}));
    EXPECT_EQ(Table(dialog->GetList(2)), (std::vector<Cells>{{"/fader1", "", "x", "group1/button1", "y"}}));
    // Game pad bits are reversed in the same way: "0010" shows as "0100".
    EXPECT_EQ(Table(dialog->GetList(3)), (std::vector<Cells>{{"/group1/button1", "BUTTON_A", "x", "0100"}}));
    EXPECT_EQ(dialog->GetList(1)->GetRow(0)->properties.at("ID").convert<std::string>(), "button1-id");
}

TEST(BVDialogMappingOverview, CSVOfTheSelectedTabQuotesOnlyWhatWouldBreakTheTable)
{
    DocumentScope scope;
    Poco::AutoPtr<BVDialogMappingOverview> dialog(new BVDialogMappingOverview());
    dialog->Refresh();
    // An empty document gives only the header line, with no trailing newline.
    EXPECT_EQ(dialog->GetCSV(), "Control;Trg.;Type;CH;D1;D2;Con.");
    dialog->tabPanel->SelectTab(2);
    EXPECT_EQ(dialog->GetCSV(), "Control;Trg.;\xE2\x8A\x99\xE2\x86\x92;Target;\xE2\x86\x92\xE2\x8A\x99");

    Poco::AutoPtr<BVControl> label = Add(*scope.document->root, BVControlType::LABEL, "a;b");
    // The control name, the address and the argument each hold a semicolon, a quote or a line
    // break, so each is quoted and its quotes are doubled. The plain "/b" row below stays
    // unquoted.
    AddOverviewOSC(*label, "/say \"hi\"", "line\r\nbreak")->connections = BVConnectionBits<5>::FromString("00011");
    AddOverviewOSC(*Add(*scope.document->root, BVControlType::LABEL, "b"), "/plain", "v");
    dialog->Refresh();
    dialog->tabPanel->SelectTab(1);
    // Rows are joined by "\n" and the last row has no newline after it; the connections "00011"
    // appear reversed as "11000".
    EXPECT_EQ(dialog->GetCSV(), "Control;Trg.;Address;Arguments;Con.\n"
                                "\"/a;b\";;\"/say \"\"hi\"\"\";\"line\r\nbreak\";11000\n"
                                "/b;;/plain;v;11111");
}

TEST(BVDialogMappingOverview, MIDISorterBreaksTiesByTypeChannelAndData1Naturally)
{
    DocumentScope scope;
    Poco::AutoPtr<BVControl> fader = Add(*scope.document->root, BVControlType::FADER, "f");
    AddMIDI(*fader, 0xB0, 9, 5, 1);
    AddMIDI(*fader, 0xB0, 1, 7, 3);
    AddMIDI(*fader, 0x90, 1, 20, 2);
    AddMIDI(*fader, 0xB0, 1, 3, 2);
    Poco::AutoPtr<BVDialogMappingOverview> dialog(new BVDialogMappingOverview());
    dialog->Refresh();
    z::GUIList* list = dialog->GetList(0);
    std::vector<z::GUIView*> rows;
    for (std::size_t i = 0; i < list->GetRowCount(); ++i)
        rows.push_back(list->GetRow(i));
    BVListModelSorterMIDI sorter;
    // Copies the list's rows on every call, so each sort starts from the same order. The result is
    // one "Type CH D1 D2" string per row.
    auto order = [&](std::size_t c, bool ascending) {
        std::vector<z::GUIView*> sorted = rows;
        sorter.Sort(sorted, c, ascending);
        Cells texts;
        for (const z::GUIView* row : sorted)
            texts.push_back(static_cast<const z::GUILabel*>(row->children[2])->GetText() + " " +
                            static_cast<const z::GUILabel*>(row->children[3])->GetText() + " " +
                            static_cast<const z::GUILabel*>(row->children[4])->GetText() + " " +
                            static_cast<const z::GUILabel*>(row->children[5])->GetText());
        return texts;
    };
    // "2" before "10": natural order on CH.
    EXPECT_EQ(order(2, true), (Cells{"CONTROLCHANGE 2 3 2", "CONTROLCHANGE 2 7 3", "CONTROLCHANGE 10 5 1", "NOTE_ON 2 20 2"}));
    // Sorting by CH puts the three "2" rows first, ordered by type and then D1, and the "10" row
    // last.
    EXPECT_EQ(order(3, true), (Cells{"CONTROLCHANGE 2 3 2", "CONTROLCHANGE 2 7 3", "NOTE_ON 2 20 2", "CONTROLCHANGE 10 5 1"}));
    // D2 ties go by Type, CH, D1; descending is the reverse.
    EXPECT_EQ(order(5, true), (Cells{"CONTROLCHANGE 10 5 1", "CONTROLCHANGE 2 3 2", "NOTE_ON 2 20 2", "CONTROLCHANGE 2 7 3"}));
    // Descending reverses the whole ascending order, including the tied rows.
    EXPECT_EQ(order(5, false), (Cells{"CONTROLCHANGE 2 7 3", "NOTE_ON 2 20 2", "CONTROLCHANGE 2 3 2", "CONTROLCHANGE 10 5 1"}));
}

TEST(BVDialogMappingOverview, DoubleClickSelectsTheControlAndExportPostsItsRequest)
{
    DocumentScope scope;
    Poco::AutoPtr<BVControl> fader = Add(*scope.document->root, BVControlType::FADER, "fader1");
    AddOverviewOSC(*fader, "/f", "x");
    Poco::AutoPtr<BVDialogMappingOverview> dialog(new BVDialogMappingOverview());
    Poco::AutoPtr<z::GUIView> host(new z::GUIView());
    host->AddView(dialog);
    z::GUIList* list = dialog->GetList(1);
    ASSERT_EQ(list->GetRowCount(), 1u);
    list->SetSelectedRow(0);
    // Activating the selected row makes its control the document's only selected control.
    list->rowActivatedEvent.Notify(list, z::VoidEventArg());
    ASSERT_EQ(scope.document->selection.GetControls().size(), 1u);
    EXPECT_EQ(scope.document->selection.GetControls()[0], fader);

    struct Catcher
    {
        void On(BVExportNotification* notification) { kinds.push_back(notification->GetKind()); }
        std::vector<int> kinds;
    } catcher;
    // The catcher records the kind of every export notification dispatched while it is registered.
    const z::NotificationHandler<Catcher, BVExportNotification> handler(&catcher, &Catcher::On);
    Brev::GetNotificationQueue().AddHandler(handler);
    // A press and a release of the other button post one export request, which the queue delivers
    // only on Dispatch.
    dialog->otherButton->pressedEvent.Notify(dialog->otherButton, true);
    dialog->otherButton->pressedEvent.Notify(dialog->otherButton, false);
    Brev::GetNotificationQueue().Dispatch();
    Brev::GetNotificationQueue().RemoveHandler(handler);
    EXPECT_EQ(catcher.kinds, std::vector<int>{2});

    // Closing empties the lists; the next showing rebuilds them.
    host->RemoveView(dialog);
    // Removing the dialog from its host empties the list; adding it again rebuilds the row from
    // the document.
    EXPECT_EQ(list->GetRowCount(), 0u);
    host->AddView(dialog);
    EXPECT_EQ(list->GetRowCount(), 1u);
    host->RemoveView(dialog);
}
