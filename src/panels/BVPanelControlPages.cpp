/*
 * Edits the pages of one pager as a list of collapsible rows, each a BVEditorPanelPage showing one
 * page's name, tab label and five colours. The section picks its pager from the selection or, when
 * followEditContainer is set, as the pager that parents the document's edit container, which it
 * then moves to the current page. Refresh grows the panel list to the page count but never removes
 * panels; surplus panels are hidden and emptied, and expanded keeps each panel's open state across
 * refreshes. Header buttons select or delete a page, and dragging a panel swaps pages. Page edits
 * go through the host's document view, while selecting a page is set on the pager directly.
 */
#include "BVPanelControlPages.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorPanelBase.h"
#include "BVEditorShell.h"
#include "BVPanelColors.h"
#include "BVPanelHost.h"
#include "BVPanelRows.h"
#include "BVSelection.h"

#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUIColorChooser.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUIPanelList.h"
#include "z_GUITextField.h"

namespace
{

const z::ColorRGBA kClear(0.0f, 0.0f, 0.0f, 0.0f);

// Reads the "index" property that Refresh stores on header buttons and that OnButton copies to the
// menu. It yields 0 when the property is missing or cannot be converted to int.
int IndexProperty(const z::GUIView* view)
{
    const auto found = view->properties.find("index");
    if (found == view->properties.end())
        return 0;
    try
    {
        // Dynamic::Var::convert throws a Poco exception when the stored value cannot become an
        // int, and that case falls back to 0.
        return found->second.convert<int>();
    }
    catch (const Poco::Exception&)
    {
        return 0;
    }
}

z::GUIButton* MakeHeaderButton(const char* name, const z::ColorRGBA& background)
{
    auto* button = new z::GUIButton();
    button->name = name;
    button->backgroundOff = background;
    // A fixed width of 25, while FILL on the vertical axis makes the button as tall as the header.
    button->SetWidth(25.0f);
    button->SetSizeMode(z::GUISizeMode{z::GUISizeMode::DEFAULT, z::GUISizeMode::FILL, 1.0f, 1.0f});
    button->label->SetFontSize(11);
    return button;
}

}

// ---- One page ----

const std::array<const char*, BVEditorPanelPage::kColorCount> BVEditorPanelPage::kColorKeys = {
    "color", "tabColorOff", "tabColorOn", "textColorOff", "textColorOn"};

// The chooser slots follow kColorKeys: slot 0 is the "Background" row, slots 1 and 2 share the
// "Tab Color" strip, and slots 3 and 4 share the "Text Color" strip.
BVEditorPanelPage::BVEditorPanelPage(BVPanelHost& host) : host(host)
{
    SetupPropertyRows();
    backgroundColor = BVPanelColors::Background;
    nameField = AddTextFieldRow("Name");
    labelField = AddTextFieldRow("Label");
    nameField->changedEvent.AddHandler(PanelHandler(this, &BVEditorPanelPage::OnTextChanged));
    labelField->changedEvent.AddHandler(PanelHandler(this, &BVEditorPanelPage::OnTextChanged));
    choosers[0] = BVPanelRows::AddColorRow(this, "Background", true);
    for (const auto& [label, first] : {std::pair<const char*, std::size_t>{"Tab Color", 1}, {"Text Color", 3}})
    {
        z::GUIView* strip = BVPanelRows::AddStripRow(this, label);
        // Each strip gets two choosers, starting at slot first: slots 1 and 2 for tabs, then 3 and
        // 4 for text.
        for (std::size_t i = first; i < first + 2; ++i)
        {
            choosers[i] = new z::GUIColorChooser();
            strip->AddView(choosers[i]);
            choosers[i]->release();
        }
    }
    for (z::GUIColorChooser* chooser : choosers)
    {
        chooser->changed.AddHandler(PanelHandler(this, &BVEditorPanelPage::OnColorChanged));
        chooser->closed.AddHandler(PanelHandler(this, &BVEditorPanelPage::OnColorDone));
    }
}

void BVEditorPanelPage::SetPage(const Poco::AutoPtr<BVControl>& value)
{
    // A null page only clears the reference, and the widgets keep showing the last page's values.
    page = value;
    if (!page)
        return;
    nameField->SetText(page->GetName());
    labelField->SetText(page->GetPropertyString("tabLabel", ""));
    for (std::size_t i = 0; i < kColorCount; ++i)
        BVPanelRows::ShowColor(choosers[i], page->GetPropertyColor(kColorKeys[i], kClear));
}

bool BVEditorPanelPage::OnTextChanged(const void* sender, const z::VoidEventArg&)
{
    if (!page)
        return true;
    BVEditorDocumentView* view = host.GetDocumentView();
    if (!view)
        return true;
    // The step's panel update may detach this row; keep the page through the call.
    Poco::AutoPtr<BVControl> target = page;
    if (sender == nameField)
        view->SetControlPropertyString(target, "name", nameField->GetText());
    else if (sender == labelField)
        view->SetControlPropertyString(target, "tabLabel", labelField->GetText());
    return true;
}

// Maps a sender to its chooser slot, which is also its index in kColorKeys and saved, or -1 for
// any other sender.
int BVEditorPanelPage::ChooserIndex(const void* sender) const
{
    for (std::size_t i = 0; i < kColorCount; ++i)
        if (sender == choosers[i])
            return static_cast<int>(i);
    return -1;
}

// Live preview while the chooser is open: the colour is set on the page directly, with no undo
// step.
bool BVEditorPanelPage::OnColorChanged(const void* sender, const z::VoidEventArg&)
{
    const int index = ChooserIndex(sender);
    if (!page || index < 0)
        return true;
    const char* key = kColorKeys[static_cast<std::size_t>(index)];
    auto& before = saved[static_cast<std::size_t>(index)];
    // Only the first change of an open chooser records the colour from before the edit; later
    // changes leave that saved value alone.
    if (before.empty())
        before.push_back(page->GetPropertyColor(key, kClear));
    page->SetProperty(key, choosers[static_cast<std::size_t>(index)]->GetColor());
    return true;
}

bool BVEditorPanelPage::OnColorDone(const void* sender, const z::VoidEventArg&)
{
    const int index = ChooserIndex(sender);
    // Nothing happens when no change arrived since the chooser opened, so opening and closing it
    // without editing records no step.
    if (!page || index < 0 || saved[static_cast<std::size_t>(index)].empty())
        return true;
    const char* key = kColorKeys[static_cast<std::size_t>(index)];
    auto& before = saved[static_cast<std::size_t>(index)];
    // The pre-edit colour is put back and the slot emptied before the final colour is committed,
    // so the document view changes the property from its original value in one step.
    page->SetProperty(key, before.front());
    before.clear();
    Poco::AutoPtr<BVControl> target = page;
    if (BVEditorDocumentView* view = host.GetDocumentView())
        view->SetControlPropertyColor(target, key, choosers[static_cast<std::size_t>(index)]->GetColor());
    return true;
}

// ---- The section ----

BVPanelControlPages::BVPanelControlPages(BVPanelHost& host, bool followEditContainer)
    : BVEditorPanelBase(host), followEditContainer(followEditContainer)
{
    SetupPropertyRows();
    backgroundColor = BVPanelColors::Background;
    // Drag reordering makes the list report moves, which OnPanelMoved turns into page swaps, while
    // expanding or collapsing a panel reports to OnEvent.
    rowList = new z::GUIPanelList(2);
    rowList->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    rowList->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
    rowList->dragReordering = true;
    rowList->toggledEvent.AddHandler(PanelHandler(this, &BVPanelControlPages::OnEvent));
    rowList->movedEvent.AddHandler(PanelHandler(this, &BVPanelControlPages::OnPanelMoved));
    AddView(rowList);
    rowList->release();

    // The menu is owned by the section and is never added to its view tree; it only appears as a
    // popup, and the destructor releases it.
    confirmationMenu = new z::GUIMenu();
    confirmationMenu->SetWidth(125.0f);
    confirmationMenu->AddItemWithShortcut("Delete Page...", "", "");
    confirmationMenu->AddSeparator("");
    confirmationMenu->AddItemWithShortcut("OK", "", "");
    // Item 0 is disabled and serves as the menu's caption, so "OK" is the item meant to be chosen.
    confirmationMenu->SetItemEnabled(std::size_t{0}, false);
    confirmationMenu->itemChosenEvent.AddHandler(PanelHandler(this, &BVPanelControlPages::OnEvent));
}

BVPanelControlPages::~BVPanelControlPages()
{
    // The handler is detached and any popup closed before the last reference is dropped, so the
    // menu can no longer call back into this section.
    confirmationMenu->itemChosenEvent.RemoveHandler(PanelHandler(this, &BVPanelControlPages::OnEvent));
    if (z::GUI* gui = confirmationMenu->GetGUI())
        gui->CloseAllPopups();
    if (confirmationMenu->parent)
        confirmationMenu->parent->RemoveView(confirmationMenu);
    confirmationMenu->release();
}

BVEditorPanelPage* BVPanelControlPages::GetRow(std::size_t index) const
{
    // Returns null past the panel count or when the panel content is not a page row.
    return index < rowList->GetPanelCount() ? dynamic_cast<BVEditorPanelPage*>(rowList->GetPanelContent(index))
                                            : nullptr;
}

void BVPanelControlPages::HideAllRows()
{
    for (std::size_t i = 0; i < rowList->GetPanelCount(); ++i)
    {
        rowList->SetPanelVisible(i, false);
        // Clearing the page drops the row's reference to the control, so hidden rows keep no page
        // alive.
        if (BVEditorPanelPage* row = GetRow(i))
            row->SetPage(nullptr);
    }
}

// Makes the pager's current page the document's edit container, provided the index lies inside the
// child list.
void BVPanelControlPages::FollowCurrentPage()
{
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    if (!document || !control)
        return;
    const auto& pages = control->GetChildren();
    const int current = control->GetCurrentPage();
    if (current >= 0 && static_cast<std::size_t>(current) < pages.size())
        document->SetEditContainer(pages[static_cast<std::size_t>(current)]);
}

void BVPanelControlPages::Refresh()
{
    // Cleared first, so every early return below leaves the section with no pager and the handlers
    // ignore events.
    control = nullptr;
    Poco::AutoPtr<BVDocument>& document = BVEditorShell::Get().GetDocument();
    if (!document)
    {
        HideAllRows();
        return;
    }
    if (followEditContainer)
    {
        const BVControl* edit = document->editContainer.get();
        const BVControl* parent = edit ? edit->GetParent() : nullptr;
        // Only an edit container whose parent is a pager counts, and the pager is then looked up
        // again by ID under the document root.
        if (parent && parent->GetType() == BVControlType::PAGER && document->root)
        {
            control = document->root->FindByID(parent->GetID(), true);
            FollowCurrentPage();
        }
    }
    else
    {
        const BVSelection& sel = document->selection;
        // In selection mode the first selected control is used, and only when every selected
        // control is a pager.
        if (!sel.GetControls().empty() && sel.AllSameType() &&
            sel.GetControls().front()->GetType() == BVControlType::PAGER)
            control = sel.GetControls().front();
    }
    if (!control)
    {
        HideAllRows();
        return;
    }

    const auto& pages = control->GetChildren();
    const std::size_t count = pages.size();
    const int current = control->GetValueInt("page");
    // Panels are only ever added, never removed. expanded gains one entry per new panel, before
    // the header check, so its length always matches the panel count.
    while (rowList->GetPanelCount() < count)
    {
        expanded.push_back(false);
        auto* row = new BVEditorPanelPage(GetHost());
        rowList->AddPanel("", row);
        row->release();
        z::GUIView* header = rowList->GetPanelHeader(rowList->GetPanelCount() - 1);
        if (!header)
            continue;
        header->backgroundColor = BVPanelColors::Page;
        // The hover colour is the page colour with each channel brightened by 10 percent, and
        // alpha unchanged.
        header->hoverColor = z::ColorRGBA(BVPanelColors::Page.r * 1.1f, BVPanelColors::Page.g * 1.1f,
                                          BVPanelColors::Page.b * 1.1f, BVPanelColors::Page.a);
        auto* buttons = new z::GUIView();
        buttons->name = "buttonContainer";
        buttons->SetLayout(new z::GUILayoutHorizontal());
        buttons->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIT, z::GUISizeMode::FILL, 1.0f, 1.0f});
        header->AddView(buttons);
        buttons->release();
        z::GUIButton* select = MakeHeaderButton("sel", z::ColorRGBA(1.0f, 1.0f, 1.0f, 0.1f));
        select->SetFlag(z::GUIViewFlag::GLOSS, false);
        select->SetFlag(z::GUIViewFlag::HOVER, false);
        if (BVEditorShell::Get().GetIconFontId() >= 0)
            select->label->SetFontId(BVEditorShell::Get().GetIconFontId());
        z::GUIButton* remove = MakeHeaderButton("rem", BVPanelColors::Remove);
        // The remove button brightens each channel by 50 percent on hover.
        remove->hoverColor = z::ColorRGBA(BVPanelColors::Remove.r * 1.5f, BVPanelColors::Remove.g * 1.5f,
                                          BVPanelColors::Remove.b * 1.5f, BVPanelColors::Remove.a);
        remove->label->SetText("x");
        for (z::GUIButton* button : {select, remove})
        {
            button->UpdateColors();
            button->pressedEvent.AddHandler(PanelHandler(this, &BVPanelControlPages::OnButton));
            buttons->AddView(button);
            button->release();
        }
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        GetRow(i)->SetPage(pages[i]);
        rowList->SetPanelVisible(i, true);
        // Restores each panel's open state as recorded by OnEvent, because the list does not keep
        // it across refreshes.
        rowList->ExpandPanel(i, expanded[i], false);
        rowList->SetPanelTitle(i, pages[i]->GetPropertyString("name", ""));
        z::GUIView* header = rowList->GetPanelHeader(i);
        z::GUIView* buttons = header ? header->FindView("buttonContainer") : nullptr;
        if (!buttons)
            continue;
        if (auto* select = dynamic_cast<z::GUIButton*>(buttons->FindView("sel")))
        {
            // With one page both buttons are disabled, so the last page cannot be deleted here,
            // and selecting has nothing to switch to.
            select->SetEnabled(count > 1);
            // One glyph marks the page whose index equals the pager's "page" value, and the other
            // glyph marks every other page.
            select->label->SetText(static_cast<int>(i) == current ? "\xEE\xA9\x92" : "\xEE\xA9\x93");
            // The row index is stored on each button for OnButton to read. Because indices are
            // rewritten on every refresh, they still hold after a reorder.
            select->properties["index"] = static_cast<unsigned>(i);
        }
        if (z::GUIView* remove = buttons->FindView("rem"))
        {
            remove->SetEnabled(count > 1);
            remove->properties["index"] = static_cast<unsigned>(i);
        }
    }
    // Panels beyond the page count stay in the list, hidden and emptied. With 3 pages and 5
    // panels, panels 3 and 4 are hidden.
    for (std::size_t i = count; i < rowList->GetPanelCount(); ++i)
    {
        rowList->SetPanelVisible(i, false);
        GetRow(i)->SetPage(nullptr);
    }
}

bool BVPanelControlPages::OnButton(const void* sender, const bool& pressed)
{
    // Acts on release only (pressed false), and ignores the button when no pager is shown.
    if (pressed || !control)
        return true;
    const auto* button = static_cast<const z::GUIView*>(sender);
    const int index = IndexProperty(button);
    if (button->name == "sel")
    {
        // Showing another page is navigation, not an edit: no undo step.
        control->SetPage(index, -1);
        if (followEditContainer)
            FollowCurrentPage();
        GetHost().UpdatePanel();
    }
    else if (button->name == "rem")
    {
        // The row index travels with the menu, because the confirmation arrives later, in OnEvent,
        // with the menu as its sender.
        confirmationMenu->properties["index"] = index;
        if (z::GUI* gui = button->GetGUI())
        {
            // The popup is placed over the button's frame converted to root coordinates.
            const glm::vec2 origin = button->ConvertToRoot(glm::vec2(button->frame.x, button->frame.y));
            gui->ShowPopup(confirmationMenu, const_cast<z::GUIView*>(button),
                           z::Rectangle<float>(origin.x, origin.y, button->frame.w, button->frame.h), 1, false);
        }
    }
    return true;
}

bool BVPanelControlPages::OnEvent(const void* sender, const z::VoidEventArg&)
{
    // Returning false when no pager is shown or for a toggle leaves the event unclaimed; only a
    // confirmed deletion returns true.
    if (!control)
        return false;
    if (sender == confirmationMenu)
    {
        const int index = IndexProperty(confirmationMenu);
        // The pager is held locally because the step may refresh the section, and Refresh clears
        // control.
        const Poco::AutoPtr<BVControl> pager = control;
        if (BVEditorDocumentView* view = GetHost().GetDocumentView())
            view->DeletePage(pager, index);
        if (followEditContainer)
        {
            // control is restored so that FollowCurrentPage can move the edit container to the
            // pager's current page after the deletion.
            control = pager;
            FollowCurrentPage();
        }
        GetHost().UpdatePanel();
        return true;
    }
    if (sender == rowList)
    {
        // Copies the toggled panel's new open state into expanded, so the next Refresh restores
        // it.
        const std::size_t index = rowList->lastToggledPanel;
        if (index < expanded.size())
            expanded[index] = rowList->IsPanelExpanded(index);
    }
    return false;
}

bool BVPanelControlPages::OnPanelMoved(const void*, const std::pair<int, int>& move)
{
    if (!control)
        return false;
    const Poco::AutoPtr<BVControl> pager = control;
    // The moved panel's old and new positions become one page swap on the kept pager, and without
    // a document view the move is not recorded.
    if (BVEditorDocumentView* view = GetHost().GetDocumentView())
        view->SwapPage(pager, move.first, move.second);
    return true;
}
