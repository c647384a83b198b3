/*
 * Builds the preferences dialog by adding seven pages in tab order and then selecting the first.
 * Four titles come from the translation table and three are fixed English text.
 */
#include "BVOptionsView.h"

#include "BVOptionsControlSurfaceView.h"
#include "BVOptionsEditorView.h"
#include "BVOptionsGeneralView.h"
#include "BVOptionsImportView.h"
#include "BVOptionsLogView.h"
#include "BVOptionsMIDIView.h"
#include "BVOptionsScriptView.h"
#include "BVTranslationTable.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUITabPanel.h"

namespace
{

// Drops the creation reference after AddPage, so each page lives as long as the dialog keeps it.
void AddOwnedPage(z::GUIDialogPreferences& dialog, const std::string& title, z::GUIView* page)
{
    dialog.AddPage(title, page);
    // The dialog holds the only reference.
    page->release();
}

}

BVOptionsView::BVOptionsView()
{
    SetTitle(BVTranslate(108));
    okButton->label->SetText(BVTranslate(179));
    AddOwnedPage(*this, BVTranslate(109), new BVOptionsGeneralView());
    AddOwnedPage(*this, BVTranslate(110), new BVOptionsEditorView());
    AddOwnedPage(*this, BVTranslate(145), new BVOptionsControlSurfaceView());
    AddOwnedPage(*this, "Script", new BVOptionsScriptView());
    AddOwnedPage(*this, "Log View", new BVOptionsLogView());
    AddOwnedPage(*this, "Import", new BVOptionsImportView());
    AddOwnedPage(*this, BVTranslate(146), new BVOptionsMIDIView());
    // Called after every page is added, so tab 0 is the General page.
    tabPanel->SelectTab(0);
}

BVOptionsView::~BVOptionsView() = default;
