/*
 * Builds the editor's side panel as a scrolling list of collapsible sections and decides, after
 * every change, which sections are shown. The constructor creates one section for each index,
 * restores expand states from the config and hooks the document-changed event. OnDocumentChanged
 * moves the undo and selection handlers to the current document. That method and both of those
 * handlers call Update, which hides the sections from EDITED_PAGES on and shows again those that
 * fit the edit container and the selection. Update also records the list's position so that
 * OnLayout can put the scroll back. The add buttons on three headers open popup menus, and
 * OnAddMenu turns a choice into a new message or page through the document view. Expand states are
 * written to the config only by SaveExpandStates.
 */
#include "BVEditorPanel.h"

#include "BVConfigKeys.h"
#include "BVControl.h"
#include "BVControlDefaults.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorPanelBase.h"
#include "BVEditorPanelControl.h"
#include "BVEditorPanelDocument.h"
#include "BVEditorPanelNavigator.h"
#include "BVEditorPanelScript.h"
#include "BVEditorPanelValues.h"
#include "BVEditorShell.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVPanelColors.h"
#include "BVPanelControlPager.h"
#include "BVPanelControlPages.h"
#include "BVPanelControlTypes.h"
#include "BVPanelHost.h"
#include "BVPanelRows.h"
#include "BVSelection.h"
#include "BVTranslationTable.h"

#include "z_Config.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUIPanelList.h"
#include "z_GUIScrollPanel.h"
#include "z_GUIScrollbar.h"

#include "BVEditorPanelDocumentTree.h"
#include "BVEditorPanelMapping.h"

#include <cstdio>

namespace
{

// ScriptTitle appends this marker to the script section's title when the control has a script.
const char* const kDimmedBullet = " \33cffffff77\33\xE2\x80\xA2\33c\33";

std::string ScriptTitle(const BVControl& control)
{
    std::string title = BVTranslate(63);
    if (!control.GetScript().empty())
        title += kDimmedBullet;
    return title;
}

// The first call only measures. The second writes size characters, plus the terminating null, into
// the string's buffer, which has room for it. The format must take exactly two %s.
std::string Format(const char* format, const std::string& a, const std::string& b)
{
    const int size = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str());
    return text;
}

// A page is a direct child of a PAGER; a null control or one without a parent is not a page.
bool IsPage(const BVControl* control)
{
    return control && control->GetParent() && control->GetParent()->GetType() == BVControlType::PAGER;
}

}

BVEditorPanel::BVEditorPanel(BVPanelHost& host) : host(host)
{
    SetWidth(250.0f);
    SetFlag(z::GUIViewFlag::CLIP, true);
    backgroundColor = z::ColorRGBA(0.2f, 0.2f, 0.2f, 1.0f);

    auto* stack = new z::GUILayoutStack();
    stack->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    stack->SetPadding(z::GUIMargins{0.0f, 0.0f, 1.0f, 0.0f});
    SetLayout(stack);

    z::Config& config = BVEditorShell::Get().GetConfig();
    // Read once at construction: turning the tree on or off takes effect only for a panel built
    // afterwards.
    const bool treeEnabled = config.Get<bool>(BVConfigKeys::EditorPanelTree, false);

    scrollPanel = new z::GUIScrollPanel();
    scrollPanel->SetScrollbarPolicy(z::GUIScrollPanel::kPolicyAutomatic, z::GUIScrollPanel::kPolicyNever);
    AddView(scrollPanel);
    scrollPanel->release();

    panelList = new z::GUIPanelList(0);
    panelList->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.7f);
    panelList->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    panelList->toggledEvent.AddHandler(PanelHandler(this, &BVEditorPanel::OnPanelToggled));
    scrollPanel->SetDocumentView(panelList);
    panelList->release();

    sections[NAVIGATOR] = new BVEditorPanelNavigator(host);
    sections[DOCUMENT] = new BVEditorPanelDocument(host);
    // With the tree off, a plain view holds the DOCUMENT_TREE slot so that every later index keeps
    // its place; its panel is hidden further down.
    sections[DOCUMENT_TREE] =
        treeEnabled ? static_cast<z::GUIView*>(new BVEditorPanelDocumentTree(host)) : new z::GUIView();
    sections[EDITED_PAGES] = new BVPanelControlPages(host, true);
    sections[CONTROL] = new BVEditorPanelControl(host);
    sections[PAGER] = new BVPanelControlPager(host);
    sections[GRID] = new BVPanelControlGrid(host);
    sections[BOX] = new BVPanelControlBox(host);
    sections[BUTTON] = new BVPanelControlButton(host);
    sections[FADER] = new BVPanelControlFader(host);
    sections[XY] = new BVPanelControlXY(host);
    sections[RADIAL] = new BVPanelControlRadial(host);
    sections[ENCODER] = new BVPanelControlEncoder(host);
    sections[RADAR] = new BVPanelControlRadar(host);
    sections[RADIO] = new BVPanelControlRadio(host);
    sections[LABEL] = new BVPanelControlLabel(host);
    sections[TEXT] = new BVPanelControlText(host);
    sections[PAGES] = new BVPanelControlPages(host, false);
    sections[VALUES] = new BVEditorPanelValues(host);
    sections[MESSAGES] = new BVEditorPanelMapping(host);
    sections[SCRIPT] = new BVEditorPanelScript(host);

    // One title per index, in enum order; the two "Pages" entries are EDITED_PAGES and PAGES.
    const std::array<std::string, COUNT> titles = {
        BVTranslate(57), BVTranslate(58), "Document Tree", "Pages", BVTranslate(59), "Pager",         "Grid",
        "Box",           "Button",        "Fader",         "XY",    "Radial",        "Encoder",       "Radar",
        "Radio",         "Label",         "Text",          "Pages", BVTranslate(61), BVTranslate(62), BVTranslate(63)};
    for (std::size_t i = 0; i < COUNT; ++i)
    {
        panelList->InsertPanel(i, titles[i], sections[i]);
        // From here the list holds the sections, while the raw pointers in sections stay in use
        // for Refresh and visibility.
        sections[i]->release();
    }

    // The type sections from PAGER to TEXT share one expand state, and both pages sections share
    // another, so toggling one of them changes the state used for all of them.
    typeSectionsExpanded = config.Get<bool>(BVConfigKeys::EditorPanelExpandPropertiesControl, false);
    pagesExpanded = config.Get<bool>(BVConfigKeys::EditorPanelExpandPages, false);
    const bool messagesExpanded = config.Get<bool>(BVConfigKeys::EditorPanelExpandMessages, false);
    panelList->ExpandPanel(NAVIGATOR, config.Get<bool>(BVConfigKeys::EditorPanelExpandNavigator, false), false);
    panelList->ExpandPanel(DOCUMENT, config.Get<bool>(BVConfigKeys::EditorPanelExpandDocument, false), false);
    panelList->ExpandPanel(DOCUMENT_TREE, config.Get<bool>(BVConfigKeys::EditorPanelExpandDocumentTree, false), false);
    panelList->ExpandPanel(EDITED_PAGES, pagesExpanded, false);
    panelList->ExpandPanel(CONTROL, config.Get<bool>(BVConfigKeys::EditorPanelExpandProperties, false), false);
    for (std::size_t i = PAGER; i <= TEXT; ++i)
        panelList->ExpandPanel(i, typeSectionsExpanded, false);
    panelList->ExpandPanel(PAGES, pagesExpanded, false);
    panelList->ExpandPanel(VALUES, config.Get<bool>(BVConfigKeys::EditorPanelExpandValues, false), false);
    panelList->ExpandPanel(MESSAGES, messagesExpanded, false);
    panelList->ExpandPanel(SCRIPT, config.Get<bool>(BVConfigKeys::EditorPanelExpandScript, false), false);

    // When the tree is off its panel stays hidden; Update never shows it, because Update only
    // touches indices from EDITED_PAGES on.
    panelList->SetPanelVisible(DOCUMENT_TREE, treeEnabled);

    const std::array<std::pair<std::size_t, const char*>, 3> buttons = {
        {{EDITED_PAGES, "pages_add"}, {PAGES, "page_add"}, {MESSAGES, "map_add"}}};
    for (const auto& [index, buttonName] : buttons)
    {
        z::GUIView* header = panelList->GetPanelHeader(index);
        auto* button = new z::GUIButton();
        button->backgroundOff = BVPanelColors::Add;
        button->UpdateColors();
        button->hoverColor = z::ColorRGBA(BVPanelColors::Add.r * 1.5f, BVPanelColors::Add.g * 1.5f,
                                          BVPanelColors::Add.b * 1.5f, BVPanelColors::Add.a);
        // A square button, as wide as the header is tall; 24 when no header exists, in which case
        // the button is never placed.
        button->SetWidth(header ? header->frame.h : 24.0f);
        button->SetSizeMode(z::GUISizeMode{z::GUISizeMode::DEFAULT, z::GUISizeMode::FILL, 1.0f, 1.0f});
        button->label->SetText("+");
        button->label->SetFontSize(15);
        button->name = buttonName;
        // Each add button is visible only while its section is expanded, and OnPanelToggled keeps
        // it that way.
        button->SetVisible(index == MESSAGES ? messagesExpanded : pagesExpanded);
        button->pressedEvent.AddHandler(PanelHandler(this, &BVEditorPanel::OnAddButton));
        if (header)
            header->AddView(button);
        button->release();
    }

    messageMenu = new z::GUIMenu();
    messageMenu->SetWidth(125.0f);
    // The first item is a disabled title; the names midi, osc, local and gamepad are what
    // OnAddMenu matches on.
    messageMenu->AddItemWithShortcut("Add Message...", "", "");
    messageMenu->AddSeparator("");
    messageMenu->AddItemWithShortcut("MIDI", "", "midi");
    messageMenu->AddItemWithShortcut("OSC", "", "osc");
    messageMenu->AddItemWithShortcut("LOCAL", "", "local");
    messageMenu->AddItemWithShortcut("GAMEPAD", "", "gamepad");
    messageMenu->SetItemEnabled(std::size_t{0}, false);
    messageMenu->itemChosenEvent.AddHandler(PanelHandler(this, &BVEditorPanel::OnAddMenu));

    pageMenu = new z::GUIMenu();
    pageMenu->SetWidth(125.0f);
    pageMenu->AddItemWithShortcut("Add Page...", "", "");
    pageMenu->AddSeparator("");
    // OnAddMenu acts on the name that OnAddButton gave the menu, not on which item was chosen, so
    // this single item adds a page.
    pageMenu->AddItemWithShortcut("OK", "", "");
    pageMenu->SetItemEnabled(std::size_t{0}, false);
    pageMenu->itemChosenEvent.AddHandler(PanelHandler(this, &BVEditorPanel::OnAddMenu));

    // Called once directly, so the panel attaches to the document that is already open before any
    // change event arrives.
    OnDocumentChanged(nullptr, z::VoidEventArg());
    BVEditorShell::Get().GetDocumentChangedEvent().AddHandler(PanelHandler(this, &BVEditorPanel::OnDocumentChanged));
}

BVEditorPanel::~BVEditorPanel()
{
    BVEditorShell::Get().GetDocumentChangedEvent().RemoveHandler(PanelHandler(this, &BVEditorPanel::OnDocumentChanged));
    // Detach runs while the link is still set, because it needs the link to tell whether the
    // document is still alive.
    Detach();
    documentLink.Set(nullptr);
    for (z::GUIMenu* menu : {messageMenu, pageMenu})
    {
        menu->itemChosenEvent.RemoveHandler(PanelHandler(this, &BVEditorPanel::OnAddMenu));
        // Open popups are closed first, so a menu on screen is not left showing after the panel
        // lets it go.
        if (z::GUI* gui = menu->GetGUI())
            gui->CloseAllPopups();
        if (menu->parent)
            menu->parent->RemoveView(menu);
        menu->release();
    }
}

// ---- Document attachment ----

void BVEditorPanel::Detach()
{
    // The link tells whether the stored pointer still names a live document.
    if (document && documentLink.Get() == document)
    {
        document->undoManager.RemoveHandler(PanelHandler(this, &BVEditorPanel::OnUndoAction));
        document->selection.RemoveHandler(PanelHandler(this, &BVEditorPanel::OnSelectionChanged));
    }
}

void BVEditorPanel::Attach(BVDocument* next)
{
    // Update reads the document back through the link, so the link and the stored pointer are set
    // together.
    documentLink.Set(next);
    document = next;
}

bool BVEditorPanel::OnDocumentChanged(const void*, const z::VoidEventArg&)
{
    Detach();
    BVDocument* current = BVEditorShell::Get().GetDocument().get();
    // The link is set again only when it or the stored pointer no longer matches the shell's
    // document; the handlers are added to the current document either way.
    if (current != documentLink.Get() || current != document)
        Attach(current);
    if (document)
    {
        document->undoManager.AddHandler(PanelHandler(this, &BVEditorPanel::OnUndoAction));
        document->selection.AddHandler(PanelHandler(this, &BVEditorPanel::OnSelectionChanged));
    }
    Update();
    // Returns false, so the event still reaches the other handlers.
    return false;
}

bool BVEditorPanel::OnSelectionChanged(const void*, const z::VoidEventArg&)
{
    Update();
    return false;
}

bool BVEditorPanel::OnUndoAction(const void*, const BVUndoAction::Type&)
{
    Update();
    return false;
}

// ---- Update ----

void BVEditorPanel::ShowExpanded(std::size_t index, bool expanded)
{
    panelList->SetPanelVisible(index, true);
    panelList->ExpandPanel(index, expanded, false);
}

void BVEditorPanel::Update()
{
    // Read back from the link; once the document is gone this becomes null and the sections keep
    // whatever they showed before.
    document = documentLink.Get();
    if (!document)
        return;
    BVDocument& doc = *document;

    restoreScroll = true;
    // The list's position is saved before the sections change height, and OnLayout restores it
    // once the layout is done.
    savedListY = panelList->frame.y;

    // NAVIGATOR, DOCUMENT and DOCUMENT_TREE keep their visibility. Every later section is hidden
    // and refreshed, and the steps below show the ones that apply again.
    for (std::size_t i = EDITED_PAGES; i < COUNT; ++i)
    {
        panelList->SetPanelVisible(i, false);
        if (auto* section = dynamic_cast<BVEditorPanelBase*>(sections[i]))
            section->Refresh();
    }

    // With no edit container, the root is what is being edited.
    BVControl* edit = doc.editContainer ? doc.editContainer.get() : doc.root.get();
    if (IsPage(edit))
    {
        ShowExpanded(EDITED_PAGES, pagesExpanded);
        const std::string name = edit->GetParent()->GetPropertyString("name", "");
        // For a pager named "Main" this gives the title "Pages - Main", with the part after
        // "Pages" dimmed.
        panelList->SetPanelTitle(EDITED_PAGES, Format("%s \33cffffff77\33- %s\33c\33", "Pages", name));
    }
    else
    {
        panelList->SetPanelTitle(EDITED_PAGES, "Pages");
    }

    const auto& selected = doc.selection.GetControls();
    if (selected.empty())
    {
        // With nothing selected, only the script section can show, and only when the root itself
        // is being edited.
        if (edit == doc.root.get() && doc.root)
        {
            panelList->SetPanelVisible(SCRIPT, true);
            panelList->SetPanelTitle(SCRIPT, ScriptTitle(*doc.root));
        }
        return;
    }

    panelList->SetPanelVisible(CONTROL, true);

    if (selected.size() == 1)
    {
        const BVControl& control = *selected.front();
        // For example, 2 MIDI and 1 OSC messages give a total of 3, shown as "(3)" after the
        // title.
        const std::size_t count = control.GetMIDIMessages().size() + control.GetOSCMessages().size() +
                                  control.GetLocalMessages().size() + control.GetGamePadMessages().size();
        char counted[64];
        std::snprintf(counted, sizeof counted, " \33cffffff77\33(%zu)\33c\33", count);
        panelList->SetPanelTitle(MESSAGES, std::string(BVTranslate(62)) + counted);
        panelList->SetPanelVisible(VALUES, true);
        panelList->SetPanelVisible(MESSAGES, true);
        panelList->SetPanelVisible(SCRIPT, true);
        panelList->SetPanelTitle(SCRIPT, ScriptTitle(control));
        // The content of the messages section stays hidden when the control has no messages, even
        // if the section is expanded.
        sections[MESSAGES]->SetVisible(count != 0 && panelList->IsPanelExpanded(MESSAGES));
    }

    ShowTypeSections(doc.selection);

    const BVControlType::Type shared = SelectionCommonType(doc.selection);
    // The LOCAL item is disabled whenever the selection's common type is GRID.
    messageMenu->SetItemEnabled("local", shared != BVControlType::GRID);
    // When every selected control is a GRID, the type sections are worked out a second time from
    // GetPanelSelection.
    if (shared == BVControlType::GRID && doc.selection.AllSameType())
        ShowTypeSections(GetPanelSelection());
}

void BVEditorPanel::ShowTypeSections(const BVSelection& selection)
{
    const auto& controls = selection.GetControls();
    // A mixed selection shows no type section at all.
    if (controls.empty() || !selection.AllSameType())
        return;
    std::size_t index = COUNT;
    switch (controls.front()->GetType())
    {
    case BVControlType::BOX:
        index = BOX;
        break;
    case BVControlType::BUTTON:
        index = BUTTON;
        break;
    case BVControlType::LABEL:
        index = LABEL;
        break;
    case BVControlType::TEXT:
        index = TEXT;
        break;
    case BVControlType::FADER:
        index = FADER;
        break;
    case BVControlType::XY:
        index = XY;
        break;
    case BVControlType::RADIAL:
        index = RADIAL;
        break;
    case BVControlType::ENCODER:
        index = ENCODER;
        break;
    case BVControlType::RADAR:
        index = RADAR;
        break;
    case BVControlType::RADIO:
        index = RADIO;
        break;
    case BVControlType::PAGER:
        index = PAGER;
        break;
    case BVControlType::GRID:
        index = GRID;
        break;
    // Types without a section of their own return before anything is shown.
    default:
        return;
    }
    ShowExpanded(index, typeSectionsExpanded);
    // The PAGES section appears only for a single selected pager.
    if (index == PAGER && controls.size() == 1)
        ShowExpanded(PAGES, pagesExpanded);
}

// ---- Header toggles and add actions ----

bool BVEditorPanel::OnPanelToggled(const void*, const z::VoidEventArg&)
{
    // The list records which panel has just been toggled, and this handler reads it back.
    const std::size_t index = panelList->lastToggledPanel;
    const bool expanded = panelList->IsPanelExpanded(index);
    auto showButton = [&](const char* buttonName) {
        if (z::GUIView* header = panelList->GetPanelHeader(index))
            if (z::GUIView* button = header->FindView(buttonName))
                button->SetVisible(expanded);
    };
    if (index == EDITED_PAGES)
    {
        showButton("pages_add");
        pagesExpanded = expanded;
    }
    else if (index >= PAGER && index <= TEXT)
    {
        // One toggle sets the shared state, and every type section follows it at the next Update.
        typeSectionsExpanded = expanded;
    }
    else if (index == PAGES)
    {
        showButton("page_add");
        pagesExpanded = expanded;
    }
    else if (index == MESSAGES)
    {
        showButton("map_add");
    }
    return false;
}

bool BVEditorPanel::OnAddButton(const void* sender, const bool& pressed)
{
    // Acts on release only; the press itself does nothing.
    if (pressed)
        return true;
    const auto* button = static_cast<const z::GUIView*>(sender);
    z::GUI* gui = button->GetGUI();
    if (!gui)
        return true;
    // The popup is anchored to the button's rectangle, converted into root coordinates.
    const glm::vec2 origin = button->ConvertToRoot(glm::vec2(button->frame.x, button->frame.y));
    const z::Rectangle<float> anchor(origin.x, origin.y, button->frame.w, button->frame.h);
    if (button->name == "map_add")
    {
        gui->ShowPopup(messageMenu, const_cast<z::GUIView*>(button), anchor, 1, false);
    }
    else if (button->name == "page_add" || button->name == "pages_add")
    {
        // The menu remembers which button opened it, so OnAddMenu can tell a page for the selected
        // pager from a page for the edited page's pager.
        pageMenu->name = button->name;
        gui->ShowPopup(pageMenu, const_cast<z::GUIView*>(button), anchor, 1, false);
    }
    return true;
}

bool BVEditorPanel::OnAddMenu(const void* sender, const z::VoidEventArg&)
{
    Poco::AutoPtr<BVDocument>& doc = BVEditorShell::Get().GetDocument();
    BVEditorDocumentView* view = host.GetDocumentView();
    if (!doc || !view)
        return false;
    const auto& selected = doc->selection.GetControls();

    if (sender == messageMenu)
    {
        // With no highlighted item the kind stays empty, and the final else adds nothing.
        const int item = messageMenu->GetHighlightedItem();
        const std::string kind = item < 0 ? std::string() : messageMenu->GetItemName(static_cast<std::size_t>(item));
        if (selected.empty())
            return false;
        const Poco::AutoPtr<BVControl> control = selected.front();
        if (kind == "midi")
        {
            view->AddMIDIMessage(NewControlMIDIMessage(control));
        }
        else if (kind == "osc")
        {
            view->AddOSCMessage(NewControlOSCMessage(control));
        }
        else if (kind == "local")
        {
            Poco::AutoPtr<BVLocalMessageDesc> message(new BVLocalMessageDesc());
            const std::string key = control->GetFirstValueKey();
            message->enabled = true;
            message->triggers[key] = BVTriggerCondition::ANY;
            message->source = BVMessagePartial{BVMessagePartial::VALUE, key, BVProperty::FLOAT, 0.0f, 1.0f};
            message->dstType = BVMessagePartial::VALUE;
            view->AddLocalMessage(message);
        }
        else if (kind == "gamepad")
        {
            Poco::AutoPtr<BVGamePadMessageDesc> message(new BVGamePadMessageDesc());
            message->targetVar = control->GetFirstValueKey();
            view->AddGamePadMessage(message);
        }
        else
        {
            return false;
        }
        // The section is expanded, so the newly added message is visible.
        panelList->ExpandPanel(MESSAGES, true, true);
    }
    else if (sender == pageMenu)
    {
        if (pageMenu->name == "page_add")
        {
            if (!selected.empty())
                view->AddPage(selected.front());
        }
        else if (pageMenu->name == "pages_add")
        {
            BVControl* edit = doc->editContainer ? doc->editContainer.get() : doc->root.get();
            if (IsPage(edit))
                if (Poco::AutoPtr<BVControl> pager = doc->root->FindByID(edit->GetParent()->GetID(), true))
                    view->AddPage(pager);
        }
    }
    // Returns false in every case, so the event still reaches the other handlers.
    return false;
}

// ---- Persistence and scrolling ----

void BVEditorPanel::SaveExpandStates()
{
    z::Config& config = BVEditorShell::Get().GetConfig();
    config.Set<bool>(BVConfigKeys::EditorPanelExpandNavigator, panelList->IsPanelExpanded(NAVIGATOR));
    config.Set<bool>(BVConfigKeys::EditorPanelExpandDocument, panelList->IsPanelExpanded(DOCUMENT));
    config.Set<bool>(BVConfigKeys::EditorPanelExpandDocumentTree, panelList->IsPanelExpanded(DOCUMENT_TREE));
    config.Set<bool>(BVConfigKeys::EditorPanelExpandProperties, panelList->IsPanelExpanded(CONTROL));
    config.Set<bool>(BVConfigKeys::EditorPanelExpandPropertiesControl, typeSectionsExpanded);
    config.Set<bool>(BVConfigKeys::EditorPanelExpandPages, pagesExpanded);
    config.Set<bool>(BVConfigKeys::EditorPanelExpandValues, panelList->IsPanelExpanded(VALUES));
    config.Set<bool>(BVConfigKeys::EditorPanelExpandMessages, panelList->IsPanelExpanded(MESSAGES));
    config.Set<bool>(BVConfigKeys::EditorPanelExpandScript, panelList->IsPanelExpanded(SCRIPT));
}

void BVEditorPanel::OnLayout()
{
    z::GUIView::OnLayout();
    if (!restoreScroll)
        return;
    restoreScroll = false;
    z::GUIScrollbar* bar = scrollPanel->GetScrollbarV();
    // There is nothing to restore when the bar is at the top or the list has no container.
    if (!bar || bar->GetPosition() <= 0.0f || !panelList->parent)
        return;
    // Negative when the list is taller than its container: a 400-high container holding a
    // 1000-high list gives -600.
    const float range = panelList->parent->frame.h - panelList->frame.h;
    // A list no taller than its container cannot scroll: leave it at the top.
    if (range >= 0.0f)
    {
        bar->SetPosition(0.0f);
    }
    else
    {
        // Continuing the example, a saved y of -300 divided by -600 puts the bar at 0.5, halfway
        // down.
        bar->SetPosition(savedListY / range);
    }
    scrollPanel->UpdateScrollbars();
}
