/*
 * Lists every message mapping of the current document in four tabbed lists: MIDI, OSC, local and
 * game pad. Refresh runs on each showing and walks the control tree recursively. Each control adds
 * one row per message, and each row carries the control's ID as a row property. OnRemoved empties
 * the lists again. Activating a row selects its control in the document view through that ID and
 * closes the dialog. The extra footer button enqueues an export notification. GetCSV turns the
 * selected tab's list into semicolon-separated text. kTables, kTabTitles and the member lists
 * share the tab order 0–3, and GetList and GetCSV both map any other tab to tab 0.
 */
#include "BVDialogMappingOverview.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVEnumTexts.h"
#include "BVExportNotification.h"
#include "BVGamePadMessageDesc.h"
#include "BVListModelSorterMIDI.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVTranslationTable.h"

#include "z_GUIButton.h"
#include "z_GUIDialog.h"
#include "z_GUILabel.h"
#include "z_GUIList.h"
#include "z_GUIListModelSorterText.h"
#include "z_GUITabPanel.h"
#include "z_NotificationQueue.h"

#include <Poco/NumberFormatter.h>

#include <algorithm>
#include <array>

namespace
{

// A list column's title and initial width.
struct Column
{
    const char* title;
    float width;
};

// Each table's order must match the cell order that AddControlRows passes to AddRow for that list.
const std::vector<Column> kMIDIColumns = {{"Control", 150}, {"Trg.", 50}, {"Type", 143}, {"CH", 50},
                                          {"D1", 50},       {"D2", 50},   {"Con.", 50}};
const std::vector<Column> kOSCColumns = {
    {"Control", 150}, {"Trg.", 50}, {"Address", 185}, {"Arguments", 110}, {"Con.", 50}};
const std::vector<Column> kLocalColumns = {{"Control", 150},
                                           {"Trg.", 50},
                                           {"\xE2\x8A\x99\xE2\x86\x92", 97},
                                           {"Target", 150},
                                           {"\xE2\x86\x92\xE2\x8A\x99", 98}};
const std::vector<Column> kGamePadColumns = {{"Control", 150}, {"Input", 170}, {"Target", 170}, {"Con.", 57}};

const std::array<const std::vector<Column>*, 4> kTables = {&kMIDIColumns, &kOSCColumns, &kLocalColumns,
                                                           &kGamePadColumns};
const std::array<const char*, 4> kTabTitles = {"MIDI", "OSC", "LOCAL", "GAMEPAD"};

// CONSTANT: the template's number (offset 1 for the channel); INDEX: "index"; else the key.
std::string MIDIValueText(const BVMIDIValue& value, int number)
{
    switch (value.type)
    {
    case BVMessagePartial::CONSTANT:
        // For CONSTANT, the number comes from the message, not the value. The channel is passed
        // offset by 1, so channel 0 shows "1".
        return Poco::NumberFormatter::format(static_cast<unsigned>(number));
    case BVMessagePartial::INDEX:
        return "index";
    default:
        return value.key;
    }
}

std::string CSVCell(const std::string& text)
{
    // Text without ';', '"', CR or LF is returned as is. Otherwise it is quoted with inner quotes
    // doubled: say "hi" becomes "say ""hi""".
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
    {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

BVDialogMappingOverview::BVDialogMappingOverview()
{
    SetTitle("Message Mapping");
    okButton->label->SetText(BVTranslate(177));
    otherButton->label->SetText(BVTranslate(12));
    otherButton->SetVisible(true);
    tabPanel->SetTabBarPosition(0);
    if (z::GUIView* pages = tabPanel->GetPageStack())
        pages->SetFlag(z::GUIViewFlag::CLIP, true);

    // These pointers let the loop store each new list in its member, in the same order as kTables.
    std::array<z::GUIList**, 4> members = {&midiList, &oscList, &localList, &gamepadList};
    for (std::size_t tab = 0; tab < kTables.size(); ++tab)
    {
        auto* list = new z::GUIList();
        list->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
        // Sorting stays off until Refresh has added every row.
        list->SetSortingEnabled(false);
        // Only the MIDI list gets the MIDI sorter. The others sort their cells as label text.
        if (tab == 0)
            list->SetSorter(new BVListModelSorterMIDI());
        else
            list->SetSorter(new z::GUIListModelSorterText<z::GUILabel>());
        const std::vector<Column>& columns = *kTables[tab];
        for (const Column& column : columns)
            list->AddColumn(column.title, true);
        for (std::size_t c = 0; c < columns.size(); ++c)
            list->SetColumnWidth(c, columns[c].width);
        list->rowActivatedEvent.AddHandler(
            z::EventHandler<BVDialogMappingOverview, z::VoidEventArg>(this, &BVDialogMappingOverview::OnRowActivated));
        AddPage(kTabTitles[tab], list);
        list->release();
        *members[tab] = list;
    }
    tabPanel->SelectTab(0);
}

BVDialogMappingOverview::~BVDialogMappingOverview() = default;

z::GUIList* BVDialogMappingOverview::GetList(int tab) const
{
    switch (tab)
    {
    case 1:
        return oscList;
    case 2:
        return localList;
    case 3:
        return gamepadList;
    default:
        return midiList;
    }
}

int BVDialogMappingOverview::GetTabIndex() const
{
    return tabPanel->GetSelectedTab();
}

void BVDialogMappingOverview::OnAdded()
{
    z::GUIDialogPreferences::OnAdded();
    Refresh();
}

void BVDialogMappingOverview::OnRemoved()
{
    z::GUIDialogPreferences::OnRemoved();
    // Rows are kept only while the dialog is shown. OnAdded rebuilds them through Refresh.
    for (z::GUIList* list : {midiList, oscList, localList, gamepadList})
        list->Clear();
}

bool BVDialogMappingOverview::OnButtonClicked(const void* sender, const bool& pressed)
{
    if (sender != otherButton)
        return z::GUIDialogPreferences::OnButtonClicked(sender, pressed);
    // The export notification is enqueued on release only. Returning true without calling the base
    // handler means this button does not go through the dialog's own button handling.
    if (!pressed)
        BVEditorShell::Get().GetNotificationQueue().Enqueue(new BVExportNotification(2));
    return true;
}

void BVDialogMappingOverview::Refresh()
{
    const std::array<z::GUIList*, 4> lists = {midiList, oscList, localList, gamepadList};
    for (z::GUIList* list : lists)
        list->Clear();
    for (z::GUIList* list : lists)
        list->SetSortingEnabled(false);
    const Poco::AutoPtr<BVDocument> document = BVEditorShell::Get().GetDocument();
    if (document && document->root)
        for (const Poco::AutoPtr<BVControl>& child : document->root->GetChildren())
            AddControlRows(child, "/");
    // One sort per list, after the last row.
    for (z::GUIList* list : lists)
        list->SetSortingEnabled(true);
}

void BVDialogMappingOverview::AddControlRows(const Poco::AutoPtr<BVControl>& control, const std::string& prefix)
{
    if (!control)
        return;
    const std::string path = prefix + control->GetName();
    // Every row of this control carries its ID, which OnRowActivated reads back.
    const z::GUIList::Properties properties = {{"ID", control->GetID()}};

    for (const Poco::AutoPtr<BVMIDIMessageDesc>& d : control->GetMIDIMessages())
    {
        const z::MIDIMessage& m = d->message;
        // SysEx rows leave the channel, D1 and D2 cells empty. D1 is filled only for messages
        // longer than 1 byte, and D2 only for those longer than 2.
        const bool sysex = m.type == z::MIDIMessageType::SYSTEMEXCLUSIVE;
        const std::size_t length = m.GetLength();
        midiList->AddRow({path, TriggerMapToString(d->triggers), MIDIMessageTypeToString(m.type),
                          sysex ? std::string() : MIDIValueText(d->values[0], m.channel + 1),
                          !sysex && length > 1 ? MIDIValueText(d->values[1], m.data1) : std::string(),
                          !sysex && length > 2 ? MIDIValueText(d->values[2], m.data2) : std::string(),
                          ConnectionBitsToString(d->connections)},
                         properties);
    }
    for (const Poco::AutoPtr<BVOSCMessageDesc>& d : control->GetOSCMessages())
        oscList->AddRow({path, TriggerMapToString(d->triggers), d->GetPathText(nullptr), d->GetArgumentsText(),
                         ConnectionBitsToString(d->connections)},
                        properties);
    for (const Poco::AutoPtr<BVLocalMessageDesc>& d : control->GetLocalMessages())
    {
        const Poco::AutoPtr<BVControl> target = d->GetTarget();
        std::string targetPath;
        if (target)
        {
            // Below the root, without a leading separator: "group1/fader2".
            targetPath = target->GetPath("/");
            if (!targetPath.empty() && targetPath[0] == '/')
                targetPath.erase(0, 1);
        }
        localList->AddRow(
            {path, TriggerMapToString(d->triggers), d->source.value, targetPath, target ? d->dstVar : std::string()},
            properties);
    }
    for (const Poco::AutoPtr<BVGamePadMessageDesc>& d : control->GetGamePadMessages())
        gamepadList->AddRow(
            {path, GamePadInputTypeToString(d->input), d->targetVar, ConnectionBitsToString(d->connections)},
            properties);

    // Only groups and pagers are descended into, with this control's path as the new prefix,
    // giving "/group1/fader2".
    if (control->IsGroupOrPager())
        for (const Poco::AutoPtr<BVControl>& child : control->GetChildren())
            AddControlRows(child, path + "/");
}

bool BVDialogMappingOverview::OnRowActivated(const void* sender, const z::VoidEventArg&)
{
    const auto* list = static_cast<const z::GUIList*>(sender);
    std::string ID;
    // With no selection, row 0 is fetched but the check on the selected row leaves the ID empty.
    // The empty ID is still passed to SelectControlByID before the dialog closes.
    if (const z::GUIView* row = list->GetRow(static_cast<std::size_t>(std::max(list->GetSelectedRow(), 0))))
        if (list->GetSelectedRow() >= 0)
            if (const auto found = row->properties.find("ID"); found != row->properties.end())
                ID = found->second.convert<std::string>();
    if (BVEditorDocumentView* view = BVEditorShell::Get().GetDocumentView())
        view->SelectControlByID(ID);
    Close();
    return true;
}

std::string BVDialogMappingOverview::GetCSV() const
{
    const int tab = tabPanel->GetSelectedTab();
    const z::GUIList* list = GetList(tab);
    // Out-of-range tabs use the MIDI table, matching GetList's default, so headers and rows come
    // from the same tab.
    const std::vector<Column>& columns = *kTables[tab >= 1 && tab <= 3 ? tab : 0];
    std::string text;
    for (std::size_t c = 0; c < columns.size(); ++c)
        text += (c == 0 ? "" : ";") + CSVCell(columns[c].title);
    for (std::size_t r = 0; r < list->GetRowCount(); ++r)
    {
        text += '\n';
        const z::GUIView* row = list->GetRow(r);
        for (std::size_t c = 0; c < columns.size(); ++c)
            text += (c == 0 ? "" : ";") + CSVCell(BVListModelSorterMIDI::CellText(row, c));
    }
    return text;
}

std::string BVDialogMappingOverview::TriggerMapToString(const BVOSCMessageFields::TriggerMap& triggers)
{
    std::vector<std::string> texts;
    texts.reserve(triggers.size());
    for (const auto& [key, condition] : triggers)
    {
        std::string text = key;
        // A RISE or FALL condition appends its own mark to the key. Any other condition leaves the
        // bare key.
        if (condition == BVTriggerCondition::RISE)
            text += "\xEF\xBF\xAA";
        else if (condition == BVTriggerCondition::FALL)
            text += "\xEF\xBF\xAC";
        texts.push_back(std::move(text));
    }
    // Sorting happens after the marks are appended, so the output does not depend on the map's
    // order. Keys "y" and "x" give "x y".
    std::sort(texts.begin(), texts.end());
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i)
        joined += (i == 0 ? "" : " ") + texts[i];
    return joined;
}
