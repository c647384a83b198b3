/*
 * Assembles the Editor Network dialog from a client page and a server page. Browsing for servers
 * is switched on when the dialog is added to the screen and off when it is removed.
 */
#include "BVEditorNetworkView.h"

#include "BVEditorNetworkClientView.h"
#include "BVEditorNetworkServerView.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUITabPanel.h"

BVEditorNetworkView::BVEditorNetworkView()
{
    SetTitle("Editor Network");
    okButton->label->SetText("Close");
    clientView = new BVEditorNetworkClientView();
    AddPage("Client", clientView);
    serverView = new BVEditorNetworkServerView();
    AddPage("Server", serverView);
    // The tab panel owns the pages from here on; the stored pointers stay usable while the dialog
    // lives.
    clientView->release();
    serverView->release();
    tabPanel->SelectTab(0);
}

BVEditorNetworkView::~BVEditorNetworkView() = default;

void BVEditorNetworkView::OnAdded()
{
    z::GUIDialogPreferences::OnAdded();
    clientView->SetBrowsing(true);
}

void BVEditorNetworkView::OnRemoved()
{
    z::GUIDialogPreferences::OnRemoved();
    clientView->SetBrowsing(false);
}
