/*
 * Builds the editor's main view and routes work to the selected tab's document view. A vertical
 * layout puts the toolbar above a content view, whose stack holds a split view. The split's first
 * pane holds the tab panel, with one BVEditorDocumentView page per document. Its second pane
 * stacks the editor panel and the two browsers, which are swapped by visibility. Each tab button
 * gets a close button, and each shown document's change event retitles the tabs; tab selection and
 * closing are passed on to BVEditorShell by index. The forwarding methods and the arrange, align
 * and distribute notifications do nothing when no tab is selected.
 */
#include "BVEditorView.h"

#include "BVAlignNotification.h"
#include "BVArrangeNotification.h"
#include "BVDistributeNotification.h"
#include "BVDocument.h"
#include "BVEditorControlSurfaceView.h"
#include "BVEditorDocumentView.h"
#include "BVEditorPanel.h"
#include "BVEditorShell.h"
#include "BVEditorToolbarView.h"
#include "BVEnumTexts.h"

#include "z_Config.h"
#include "z_GUI.h"
#include "z_GUIButton.h"
#include "z_GUILayout.h"
#include "z_GUIMenu.h"
#include "z_GUISplitView.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITabBar.h"
#include "z_GUITabPanel.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"
#include "z_PdrDisplay.h"

namespace
{

// Config key for the split position: read once in the constructor (0.0 when absent) and written by
// SaveSplitPosition.
const char* const kSplitKey = "general.ui.window.split.1";

using TabHandler = z::EventHandler<BVEditorView, z::VoidEventArg>;
using CloseHandler = z::EventHandler<BVEditorView, bool>;

}

// The initial 100 x 100 frame is a placeholder; the parent's layout gives the view its real size.
BVEditorView::BVEditorView() : z::GUIView(z::Rectangle<float>(0.0f, 0.0f, 100.0f, 100.0f), z::ColorRGBA(0, 0, 0, 0))
{
    name = "editorView";
    // Children fill the width at their default height; the content view asks for FILL and takes
    // the rest below the toolbar.
    auto* vertical = new z::GUILayoutVertical();
    vertical->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
    vertical->SetSpacing(0.0f, 1.0f);
    SetLayout(vertical);

    // The title item is disabled, and the control types follow in the order ControlTypeTexts
    // returns them. The "ascend" item and its separator stay hidden until something shows them by
    // name.
    createMenu = new z::GUIMenu();
    createMenu->name = "create";
    createMenu->AddItem("Create...", nullptr, "");
    createMenu->SetItemEnabled(std::size_t(0), false);
    createMenu->AddSeparator("");
    for (const BVEnumText& type : ControlTypeTexts())
        createMenu->AddItem(type.text, nullptr, "");
    createMenu->AddSeparator("ascend_sep");
    createMenu->AddItem("Exit Container", nullptr, "ascend");
    createMenu->SetItemVisible("ascend_sep", false);
    createMenu->SetItemVisible("ascend", false);

    toolbar = new BVEditorToolbarView();
    AddView(toolbar);
    // The view tree holds the toolbar from here; releasing drops the reference from new, and the
    // member stays a borrowed pointer.
    toolbar->release();

    tabPanel = new z::GUITabPanel();
    tabPanel->name = "tabs";
    tabPanel->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    tabPanel->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    tabPanel->GetTabBar()->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);

    // The panel gets this view as its BVPanelHost.
    editorPanel = new BVEditorPanel(*this);
    editorPanel->name = "editorPanel";
    editorPanel->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    // The browsers share the panel's pane and take its place when shown.
    fileBrowser = BVEditorShell::Get().CreateFileBrowser();
    stockBrowser = BVEditorShell::Get().CreateStockBrowser();

    contentView = new z::GUIView(z::Rectangle<float>(0.0f, 0.0f, 100.0f, 100.0f), z::ColorRGBA(0, 0, 0, 0));
    contentView->name = "content";
    contentView->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    // A stack layout overlaps its children, each filling the content view.
    auto* stack = new z::GUILayoutStack();
    stack->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    contentView->SetLayout(stack);
    AddView(contentView);
    contentView->release();

    splitView = new z::GUISplitView();
    splitView->name = "split";
    splitView->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    // Both panes get stack layouts, so the editor panel and the browsers in the second pane
    // overlap and ShowFileBrowser and ShowStockBrowser switch them by visibility alone.
    for (z::GUIView* pane : {splitView->firstPane, splitView->secondPane})
    {
        auto* paneStack = new z::GUILayoutStack();
        paneStack->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
        pane->SetLayout(paneStack);
    }
    splitView->firstPane->AddView(tabPanel);
    tabPanel->release();
    splitView->secondPane->AddView(editorPanel);
    editorPanel->release();
    for (z::GUIView* browser : {fileBrowser, stockBrowser})
    {
        browser->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
        browser->SetVisible(false);
        splitView->secondPane->AddView(browser);
    }
    splitView->SetSplitPosition(float(BVEditorShell::Get().GetConfig().Get<double>(kSplitKey, 0.0)));
    contentView->AddView(splitView);
    splitView->release();

    // User tab changes reach the shell through OnTabSelected.
    tabPanel->tabChangedEvent.AddHandler(TabHandler(this, &BVEditorView::OnTabSelected));

    // The queue pointer is kept so the destructor can remove the same three handlers.
    queue = &BVEditorShell::Get().GetNotificationQueue();
    queue->AddHandler(z::NotificationHandler<BVEditorView, BVArrangeNotification>(this, &BVEditorView::OnArrange));
    queue->AddHandler(z::NotificationHandler<BVEditorView, BVAlignNotification>(this, &BVEditorView::OnAlign));
    queue->AddHandler(
        z::NotificationHandler<BVEditorView, BVDistributeNotification>(this, &BVEditorView::OnDistribute));
}

BVEditorView::~BVEditorView()
{
    // Handlers are removed by building equal ones from this object and the same method.
    queue->RemoveHandler(z::NotificationHandler<BVEditorView, BVArrangeNotification>(this, &BVEditorView::OnArrange));
    queue->RemoveHandler(z::NotificationHandler<BVEditorView, BVAlignNotification>(this, &BVEditorView::OnAlign));
    queue->RemoveHandler(
        z::NotificationHandler<BVEditorView, BVDistributeNotification>(this, &BVEditorView::OnDistribute));
    // Only documents still shown are unsubscribed; RemoveDocumentView has already unsubscribed the
    // tabs it removed.
    const z::EventHandler<BVEditorView, z::VoidEventArg> titles(this, &BVEditorView::OnDocumentChange);
    for (std::size_t i = 0; i < tabPanel->GetTabCount(); ++i)
        if (BVDocument* shown = DocumentAt(i))
            shown->changeEvent.RemoveHandler(titles);
    tabPanel->tabChangedEvent.RemoveHandler(TabHandler(this, &BVEditorView::OnTabSelected));
    // Deletes the stored clone and drops the constructor's reference to the Create menu.
    delete createMenuHandler;
    createMenu->release();
    if (fileBrowser)
        fileBrowser->release();
    if (stockBrowser)
        stockBrowser->release();
}

// ---- Tabs ----

BVDocument* BVEditorView::DocumentAt(std::size_t index) const
{
    // A page that is not a document view yields null.
    auto* view = dynamic_cast<BVEditorDocumentView*>(tabPanel->GetPage(index));
    return view ? view->GetDocument() : nullptr;
}

// A null document gets the title "Untitled" and no change subscription. The new tab is last, so
// its close button goes at index count - 1.
void BVEditorView::AddDocumentView(const Poco::AutoPtr<BVDocument>& document)
{
    auto* view = new BVEditorDocumentView(document);
    tabPanel->AddTab(document ? document->GetTitle() : std::string("Untitled"), view);
    view->release();
    AddCloseButton(tabPanel->GetTabCount() - 1);
    // A copy: the argument's pointer is const.
    if (Poco::AutoPtr<BVDocument> added = document)
        added->changeEvent.AddHandler(
            z::EventHandler<BVEditorView, z::VoidEventArg>(this, &BVEditorView::OnDocumentChange));
    // The new tab's close button starts hidden and shows only once its tab is selected.
    UpdateCloseButtons();
}

void BVEditorView::AddCloseButton(std::size_t index)
{
    // A tab without a button gets no close button, and OnCloseButton can then never match it.
    z::GUIButton* tab = tabPanel->GetTabBar()->GetTabButton(index);
    if (!tab)
        return;
    auto* row = new z::GUILayoutHorizontal();
    row->SetDefaultSizeMode(z::GUISizeMode{z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});
    // The tab button gets a horizontal layout so the fixed 18-wide close button sits inside it.
    tab->SetLayout(row);

    auto* close = new z::GUIButton();
    close->name = "close";
    close->SetWidth(18.0f);
    close->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FILL, 1.0f, 1.0f});
    close->SetFlag(z::GUIViewFlag::GLOSS, false);
    // Both states are transparent, so only the icon shows.
    close->backgroundOff = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    close->backgroundOn = z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    close->UpdateColors();
    close->SetVisible(false);
    auto* icon = new z::GUIStandardIcon(7);
    icon->SetSize(5.0f, 5.0f);
    icon->SetSizeMode(z::GUISizeMode{z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    icon->SetMargins(z::GUIMargins{3.0f, 3.0f, 3.0f, 3.0f});
    close->AddView(icon);
    icon->release();
    close->pressedEvent.AddHandler(CloseHandler(this, &BVEditorView::OnCloseButton));
    tab->AddView(close);
    close->release();
}

// The handler is removed before the tab so DocumentAt can still reach the document.
void BVEditorView::RemoveDocumentView(std::size_t index)
{
    if (index >= tabPanel->GetTabCount())
        return;
    if (BVDocument* shown = DocumentAt(index))
        shown->changeEvent.RemoveHandler(
            z::EventHandler<BVEditorView, z::VoidEventArg>(this, &BVEditorView::OnDocumentChange));
    tabPanel->RemoveTab(index);
    UpdateCloseButtons();
}

void BVEditorView::SelectDocumentView(std::size_t index)
{
    if (index >= tabPanel->GetTabCount())
        return;
    tabPanel->SelectTab(int(index));
    if (BVEditorDocumentView* view = GetDocumentView())
        if (z::PdrDisplay* display = BVEditorShell::Get().GetMainDisplay())
            display->GetGUI()->SetFocus(view->GetCanvas());
    UpdateCloseButtons();
}

BVEditorDocumentView* BVEditorView::GetDocumentView() const
{
    // A negative index means no tab is selected.
    const int selected = tabPanel->GetSelectedTab();
    if (selected < 0)
        return nullptr;
    return dynamic_cast<BVEditorDocumentView*>(tabPanel->GetPage(std::size_t(selected)));
}

bool BVEditorView::OnTabSelected(const void*, const z::VoidEventArg&)
{
    // The tab index is passed as the document index; this relies on the tabs keeping the
    // application's document order.
    const int selected = tabPanel->GetSelectedTab();
    if (selected >= 0)
        BVEditorShell::Get().SelectDocument(unsigned(selected));
    UpdateCloseButtons();
    return true;
}

// Acts on the release only. It finds the tab whose "close" child sent the event; for example, the
// close button of the third tab closes document 2.
bool BVEditorView::OnCloseButton(const void* sender, const bool& pressed)
{
    if (pressed)
        return true;
    z::GUITabBar* bar = tabPanel->GetTabBar();
    for (std::size_t i = 0; i < bar->GetTabCount(); ++i)
    {
        z::GUIButton* tab = bar->GetTabButton(i);
        if (tab && sender == tab->FindView("close"))
        {
            BVEditorShell::Get().CloseDocument(unsigned(i));
            break;
        }
    }
    return true;
}

// With three tabs and tab 1 selected, only tab 1's close button shows; with nothing selected (-1),
// all three are hidden.
void BVEditorView::UpdateCloseButtons()
{
    z::GUITabBar* bar = tabPanel->GetTabBar();
    const int selected = tabPanel->GetSelectedTab();
    for (std::size_t i = 0; i < bar->GetTabCount(); ++i)
        if (z::GUIButton* tab = bar->GetTabButton(i))
            if (z::GUIView* close = tab->FindView("close"))
                close->SetVisible(int(i) == selected);
}

bool BVEditorView::OnDocumentChange(const void*, const z::VoidEventArg&)
{
    // Every tab is retitled because the sender is not checked.
    UpdateTabTitles();
    return false;
}

void BVEditorView::UpdateTabTitles()
{
    z::GUITabBar* bar = tabPanel->GetTabBar();
    for (std::size_t i = 0; i < tabPanel->GetTabCount(); ++i)
        if (BVDocument* shown = DocumentAt(i))
            bar->SetTabTitle(i, shown->GetTitle());
}

// ---- Create menu ----

void BVEditorView::TakeCreateMenu(const z::AbstractEventHandler<z::VoidEventArg>& handler)
{
    // Keeps a single handler: the previous owner's stored clone removes it before the new one is
    // added. The clone is kept because the caller's handler is only borrowed.
    if (createMenuHandler)
    {
        createMenu->itemChosenEvent.RemoveHandler(*createMenuHandler);
        delete createMenuHandler;
    }
    createMenuHandler = handler.Clone();
    createMenu->itemChosenEvent.AddHandler(handler);
}

void BVEditorView::ReleaseCreateMenu(const z::AbstractEventHandler<z::VoidEventArg>& handler)
{
    // A former owner releasing after another has taken the menu does nothing, so the current owner
    // keeps its handler.
    if (!createMenuHandler || !createMenuHandler->Equals(handler))
        return;
    createMenu->itemChosenEvent.RemoveHandler(handler);
    delete createMenuHandler;
    createMenuHandler = nullptr;
}

// ---- Panel and browsers ----

void BVEditorView::UpdatePanel()
{
    editorPanel->Update();
}

void BVEditorView::ShowFileBrowser(bool show)
{
    // At most one browser shows. Passing false shows the panel again and hides both browsers.
    editorPanel->SetVisible(!show);
    if (fileBrowser)
        fileBrowser->SetVisible(show);
    if (stockBrowser)
        stockBrowser->SetVisible(false);
}

void BVEditorView::ShowStockBrowser(bool show)
{
    editorPanel->SetVisible(!show);
    if (stockBrowser)
        stockBrowser->SetVisible(show);
    if (fileBrowser)
        fileBrowser->SetVisible(false);
}

void BVEditorView::SaveLayout()
{
    SaveSplitPosition();
    editorPanel->SaveExpandStates();
}

void BVEditorView::SaveSplitPosition()
{
    z::Config& config = BVEditorShell::Get().GetConfig();
    const double position = splitView->GetSplitPosition();
    // Set stores and notifies only when the stored value differs.
    config.Set<double>(kSplitKey, position);
}

// ---- Forwarding ----

void BVEditorView::Undo()
{
    if (BVEditorDocumentView* view = GetDocumentView())
        view->Undo();
}

void BVEditorView::Redo()
{
    if (BVEditorDocumentView* view = GetDocumentView())
        view->Redo();
}

void BVEditorView::SelectAll()
{
    if (BVEditorDocumentView* view = GetDocumentView())
        view->SelectAll();
}

void BVEditorView::DeleteSelection()
{
    if (BVEditorDocumentView* view = GetDocumentView())
        view->DeleteSelection();
}

void BVEditorView::CutControls()
{
    if (BVEditorDocumentView* view = GetDocumentView())
    {
        view->CutControls();
        // Fires only when a document view exists.
        BVEditorShell::Get().GetClipboardChangedEvent().Notify(this, z::VoidEventArg());
    }
}

void BVEditorView::CopyControls()
{
    if (BVEditorDocumentView* view = GetDocumentView())
    {
        view->CopyControls();
        BVEditorShell::Get().GetClipboardChangedEvent().Notify(this, z::VoidEventArg());
    }
}

void BVEditorView::PasteControls()
{
    if (BVEditorDocumentView* view = GetDocumentView())
    {
        view->PasteControls();
        BVEditorShell::Get().GetClipboardChangedEvent().Notify(this, z::VoidEventArg());
    }
}

void BVEditorView::CutMessages(int kind)
{
    // The kind is passed on without a range check.
    if (BVEditorDocumentView* view = GetDocumentView())
        view->CutMessages(kind);
}

void BVEditorView::CopyMessages(int kind)
{
    if (BVEditorDocumentView* view = GetDocumentView())
        view->CopyMessages(kind);
}

void BVEditorView::PasteMessages(int kind)
{
    if (BVEditorDocumentView* view = GetDocumentView())
        view->PasteMessages(kind);
}

void BVEditorView::DeleteMessages(int kind)
{
    if (BVEditorDocumentView* view = GetDocumentView())
        view->DeleteMessages(kind);
}

// ---- Notifications ----

void BVEditorView::OnArrange(BVArrangeNotification* notification)
{
    BVEditorDocumentView* view = GetDocumentView();
    if (!view)
        return;
    // Values outside 0 to 3 are ignored.
    switch (notification->GetKind())
    {
    case 0:
        view->BringToFront();
        break;
    case 1:
        view->MoveForward();
        break;
    case 2:
        view->MoveBackward();
        break;
    case 3:
        view->SendToBack();
        break;
    default:
        break;
    }
}

void BVEditorView::OnAlign(BVAlignNotification* notification)
{
    BVEditorDocumentView* view = GetDocumentView();
    if (!view)
        return;
    const int kind = notification->GetKind();
    // The kind is shifted to 1-based: 0 to 2 become AlignHorizontal(1 to 3), 3 to 5 become
    // AlignVertical(1 to 3); kind 4, for example, gives AlignVertical(2). Other values are
    // ignored.
    if (kind >= 0 && kind <= 2)
        view->AlignHorizontal(kind + 1);
    else if (kind >= 3 && kind <= 5)
        view->AlignVertical(kind - 2);
}

void BVEditorView::OnDistribute(BVDistributeNotification* notification)
{
    BVEditorDocumentView* view = GetDocumentView();
    if (!view)
        return;
    const int kind = notification->GetKind();
    // Any kind other than 0 or 1 is ignored.
    if (kind == 0 || kind == 1)
        view->Distribute(kind);
}
