/*
 * Edits the message mappings of the first selected control as four lists of collapsible panels,
 * one list per kind, with one editor view per message. Refresh grows each list through AddPanel
 * until it has a panel for every message, but never removes panels. FillList hides any surplus and
 * detaches their editors. Drag reordering and remove-with-confirmation are handed to the host's
 * document view. The Kind value indexes both lists and kKinds, so the table must follow the enum's
 * order.
 */
#include "BVEditorPanelMapping.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVMappingGamePadView.h"
#include "BVMappingLocalView.h"
#include "BVMappingMIDIView.h"
#include "BVMappingOSCView.h"
#include "BVOSCMessageDesc.h"
#include "BVPanelColors.h"
#include "BVPanelHost.h"
#include "BVPanelMenus.h"

#include "z_EventHandler.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUIPanelList.h"

#include <Poco/AutoPtr.h>

#include <cstdint>
#include <string>

namespace
{

// A kind's title word, the name given to its remove buttons and copied to the confirmation menu,
// and its header colour.
struct KindInfo
{
    const char* word;
    const char* removeName;
    // Called each time a panel is added, so the colour is read from BVPanelColors at that moment.
    z::ColorRGBA (*color)();
};

// Entries are in Kind order: MIDI, OSC, LOCAL, GAMEPAD.
const std::array<KindInfo, BVEditorPanelMapping::KIND_COUNT> kKinds{{
    {"MIDI", "rem_midi", [] { return BVPanelColors::MIDI; }},
    {"OSC", "rem_osc", [] { return BVPanelColors::OSC; }},
    {"LOCAL", "rem_local", [] { return BVPanelColors::Local; }},
    {"GAMEPAD", "rem_gamepad", [] { return BVPanelColors::GamePad; }},
}};
static_assert(kKinds.size() == BVEditorPanelMapping::KIND_COUNT);

// The text form after the kind's word, dimmed through the inline colour markup.
std::string Title(const char* word, const std::string& text)
{
    // The kind's word comes first, then two spaces, then the message text wrapped in the markup.
    return std::string(word) +
           "  \x1b"
           "cffffff77\x1b" +
           text +
           "\x1b"
           "c\x1b";
}

z::ColorRGBA Scaled(const z::ColorRGBA& c, float factor)
{
    // Alpha is kept and the channels are not clamped; for example, a red channel of 0.5 with
    // factor 1.1 becomes 0.55.
    return z::ColorRGBA(c.r * factor, c.g * factor, c.b * factor, c.a);
}

// MIDI and OSC texts depend on the control, while local and gamepad texts do not. The overloads
// let FillList use one call for every Desc type.
std::string TextOf(const BVMIDIMessageDesc& m, const BVControl& control)
{
    return m.GetText(&control);
}
std::string TextOf(const BVOSCMessageDesc& m, const BVControl& control)
{
    return m.GetText(&control);
}
std::string TextOf(const BVLocalMessageDesc& m, const BVControl&)
{
    return m.GetText();
}
std::string TextOf(const BVGamePadMessageDesc& m, const BVControl&)
{
    return m.GetText();
}

// Shows message i of the list in panel i, hides the rest; the editor class is View.
template <class View, class Desc>
void FillList(z::GUIPanelList& list, const KindInfo& kind, const Poco::AutoPtr<BVControl>& control,
              const std::vector<Poco::AutoPtr<Desc>>& messages)
{
    // Panels past the message count are hidden and their editors get a null control and message.
    // Panel i is shown and bound to message i.
    const std::size_t n = messages.size();
    for (std::size_t i = 0; i < list.GetPanelCount(); ++i)
    {
        auto* editor = dynamic_cast<View*>(list.GetPanelContent(i));
        if (i >= n)
        {
            list.SetPanelVisible(i, false);
            if (editor != nullptr)
                editor->SetMessage(nullptr, nullptr);
            continue;
        }
        list.SetPanelVisible(i, true);
        if (editor != nullptr)
            editor->SetMessage(control, messages[i]);
        z::GUIView* header = list.GetPanelHeader(i);
        if (auto* panelHeader = dynamic_cast<z::GUIPanelHeader*>(header))
            panelHeader->SetTitle(Title(kind.word, messages[i] ? TextOf(*messages[i], *control) : std::string()));
        if (z::GUIView* container = header != nullptr ? header->FindView("buttonContainer") : nullptr)
            if (z::GUIView* button = container->FindView(kind.removeName))
                button->properties["index"] = Poco::Dynamic::Var(std::uint64_t(i));
    }
}

template <class View>
void ClearList(z::GUIPanelList& list)
{
    // Hides every panel and detaches its editor; the panels stay for later Refresh calls.
    for (std::size_t i = 0; i < list.GetPanelCount(); ++i)
    {
        list.SetPanelVisible(i, false);
        if (auto* editor = dynamic_cast<View*>(list.GetPanelContent(i)))
            editor->SetMessage(nullptr, nullptr);
    }
}

Poco::AutoPtr<BVControl> FirstSelected()
{
    // Returns null without a document or without a selection; only the first selected control is
    // ever edited.
    Poco::AutoPtr<BVDocument> document = BVEditorShell::Get().GetDocument();
    if (!document || document->selection.GetControls().empty())
        return nullptr;
    return document->selection.GetControls().front();
}

} // namespace

BVEditorPanelMapping::BVEditorPanelMapping(BVPanelHost& host) : BVEditorPanelBase(host)
{
    backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    // With FIT height and a zero starting height, the section's height comes from its visible
    // lists.
    SetHeight(0.0f);
    auto* vertical = new z::GUILayoutVertical();
    vertical->SetSpacing(0.0f, 1.0f);
    SetLayout(vertical);
    for (std::size_t k = 0; k < KIND_COUNT; ++k)
    {
        auto* list = new z::GUIPanelList(2);
        list->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
        list->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
        // Dragging a panel raises movedEvent with the old and new index, which OnPanelMoved
        // forwards.
        list->dragReordering = true;
        list->movedEvent.AddHandler(
            z::EventHandler<BVEditorPanelMapping, std::pair<int, int>>(this, &BVEditorPanelMapping::OnPanelMoved));
        AddView(list);
        list->release();
        // Raw pointers are kept after release; this view's children keep the lists alive.
        lists[k] = list;
    }
}

BVEditorPanelMapping::~BVEditorPanelMapping()
{
    for (z::GUIPanelList* list : lists)
        list->movedEvent.RemoveHandler(
            z::EventHandler<BVEditorPanelMapping, std::pair<int, int>>(this, &BVEditorPanelMapping::OnPanelMoved));
    // The shared menu must not call a section that is gone.
    if (z::GUIMenu* menu = BVGetConfirmationMenu())
        menu->itemChosenEvent.RemoveHandler(
            z::EventHandler<BVEditorPanelMapping, z::VoidEventArg>(this, &BVEditorPanelMapping::OnRemoveConfirmed));
}

void BVEditorPanelMapping::AddPanel(Kind kind)
{
    z::GUIPanelList& list = *lists[kind];
    // The count before adding is the new panel's index.
    const std::size_t index = list.GetPanelCount();
    z::GUIView* editor = nullptr;
    switch (kind)
    {
    case MIDI:
        // Editors start with no control or message; FillList binds them during Refresh.
        editor = new BVMappingMIDIView(GetHost(), nullptr, nullptr);
        break;
    case OSC:
        editor = new BVMappingOSCView(GetHost(), nullptr, nullptr);
        break;
    case LOCAL:
        editor = new BVMappingLocalView(GetHost(), nullptr, nullptr);
        break;
    // GAMEPAD, and any other value, gets the gamepad editor.
    default:
        editor = new BVMappingGamePadView(GetHost(), nullptr, nullptr);
        break;
    }
    list.AddPanel("", editor);
    editor->release();
    // New panels start collapsed.
    list.ExpandPanel(index, false, false);

    z::GUIView* header = list.GetPanelHeader(index);
    const z::ColorRGBA color = kKinds[kind].color();
    header->backgroundColor = color;
    header->hoverColor = Scaled(color, 1.1f);

    auto* container = new z::GUIView();
    container->name = "buttonContainer";
    container->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    container->SetLayout(new z::GUILayoutHorizontal());
    container->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIT, z::GUISizeMode::FILL, 1.0f, 1.0f});
    header->AddView(container);
    container->release();

    auto* remove = new z::GUIButton();
    remove->backgroundOff = BVPanelColors::Remove;
    remove->UpdateColors();
    remove->hoverColor = Scaled(BVPanelColors::Remove, 1.5f);
    remove->SetWidth(25.0f);
    remove->SetSizeMode(z::GUISizeMode{z::GUISizeMode::DEFAULT, z::GUISizeMode::FILL, 1.0f, 1.0f});
    remove->label->SetText("x");
    remove->label->SetFontSize(11);
    // The kind's remove name lets OnRemoveButton and OnRemoveConfirmed tell the kinds apart.
    remove->name = kKinds[kind].removeName;
    remove->pressedEvent.AddHandler(
        z::EventHandler<BVEditorPanelMapping, bool>(this, &BVEditorPanelMapping::OnRemoveButton));
    container->AddView(remove);
    remove->release();
}

void BVEditorPanelMapping::Refresh()
{
    Poco::AutoPtr<BVDocument> document = BVEditorShell::Get().GetDocument();
    // Without a document or a selection, every editor is detached and every panel hidden.
    if (!document || document->selection.GetControls().empty())
    {
        ClearEditors();
        return;
    }
    const Poco::AutoPtr<BVControl> control = document->selection.GetControls().front();
    const std::array<std::size_t, KIND_COUNT> counts{
        control->GetMIDIMessages().size(), control->GetOSCMessages().size(), control->GetLocalMessages().size(),
        control->GetGamePadMessages().size()};
    for (std::size_t k = 0; k < KIND_COUNT; ++k)
    {
        z::GUIPanelList& list = *lists[k];
        // A list shows only when the control has messages of its kind; panels are added until each
        // message has one.
        list.SetVisible(counts[k] > 0);
        while (list.GetPanelCount() < counts[k])
            AddPanel(static_cast<Kind>(k));
    }
    FillList<BVMappingMIDIView>(*lists[MIDI], kKinds[MIDI], control, control->GetMIDIMessages());
    FillList<BVMappingOSCView>(*lists[OSC], kKinds[OSC], control, control->GetOSCMessages());
    FillList<BVMappingLocalView>(*lists[LOCAL], kKinds[LOCAL], control, control->GetLocalMessages());
    FillList<BVMappingGamePadView>(*lists[GAMEPAD], kKinds[GAMEPAD], control, control->GetGamePadMessages());
}

void BVEditorPanelMapping::ClearEditors()
{
    ClearList<BVMappingMIDIView>(*lists[MIDI]);
    ClearList<BVMappingOSCView>(*lists[OSC]);
    ClearList<BVMappingLocalView>(*lists[LOCAL]);
    ClearList<BVMappingGamePadView>(*lists[GAMEPAD]);
}

bool BVEditorPanelMapping::OnPanelMoved(const void* sender, const std::pair<int, int>& move)
{
    const Poco::AutoPtr<BVControl> handle = FirstSelected();
    BVEditorDocumentView* view = GetHost().GetDocumentView();
    // Moves with a negative index, or with no selection or document view, are ignored. The event
    // is always consumed.
    if (!handle || view == nullptr || move.first < 0 || move.second < 0)
        return true;
    // The sending list identifies the kind.
    if (sender == lists[MIDI])
        view->SwapMIDIMessage(handle, move.first, move.second);
    else if (sender == lists[OSC])
        view->SwapOSCMessage(handle, move.first, move.second);
    else if (sender == lists[LOCAL])
        view->SwapLocalMessage(handle, move.first, move.second);
    else if (sender == lists[GAMEPAD])
        view->SwapGamePadMessage(handle, move.first, move.second);
    return true;
}

bool BVEditorPanelMapping::OnRemoveButton(const void* sender, const bool& pressed)
{
    // Acts on release only.
    if (pressed)
        return true;
    auto* button = static_cast<z::GUIButton*>(const_cast<void*>(sender));
    // Ignores senders whose name does not start with "rem_".
    if (button == nullptr || button->name.rfind("rem_", 0) != 0)
        return true;
    // The confirmation menu is shared. It takes the button's name and properties, so the confirmed
    // choice carries the kind and index. Earlier handlers, including other sections', are removed
    // so only this section answers.
    z::GUIMenu* menu = BVGetConfirmationMenu();
    menu->SetItemText(0, "Delete Message...");
    menu->name = button->name;
    menu->properties = button->properties;
    menu->itemChosenEvent.RemoveAllHandlers();
    menu->itemChosenEvent.AddHandler(
        z::EventHandler<BVEditorPanelMapping, z::VoidEventArg>(this, &BVEditorPanelMapping::OnRemoveConfirmed));
    BVShowMenuBelow(menu, button, false);
    return true;
}

bool BVEditorPanelMapping::OnRemoveConfirmed(const void* sender, const z::VoidEventArg&)
{
    const auto* menu = static_cast<const z::GUIMenu*>(sender);
    BVEditorDocumentView* view = GetHost().GetDocumentView();
    if (menu == nullptr || view == nullptr)
        return true;
    // A missing or empty index removes message 0.
    std::uint64_t index = 0;
    const auto it = menu->properties.find("index");
    if (it != menu->properties.end() && !it->second.isEmpty())
        index = it->second.convert<std::uint64_t>();
    // A menu name that matches no kind removes nothing.
    if (menu->name == "rem_midi")
        view->RemoveMIDIMessage(index);
    else if (menu->name == "rem_osc")
        view->RemoveOSCMessage(index);
    else if (menu->name == "rem_local")
        view->RemoveLocalMessage(index);
    else if (menu->name == "rem_gamepad")
        view->RemoveGamePadMessage(index);
    return true;
}
