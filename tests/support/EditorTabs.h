#pragma once
// The editor's document tabs as tests set them up: a selected tab for a document, and no tabs
// afterwards; and the editor view as the host of panels and sections a test builds on its own.
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorView.h"
#include "Brev.h"

#include "z_GUITabPanel.h"

#include <Poco/AutoPtr.h>

namespace quorbel::test
{

// Opens a tab for the document, selects it and returns its document view.
inline Poco::AutoPtr<BVEditorDocumentView> OpenEditorTab(const Poco::AutoPtr<BVDocument>& document)
{
    BVEditorView& editor = Brev::GetEditorView();
    editor.AddDocumentView(document);
    editor.SelectDocumentView(editor.GetTabPanel()->GetTabCount() - 1);
    return Poco::AutoPtr<BVEditorDocumentView>(editor.GetDocumentView(), true);
}

// The application's editor view, whose selected tab's document view records a section's edits.
inline BVPanelHost& EditorHost()
{
    return Brev::GetEditorView();
}

inline void CloseEditorTabs()
{
    BVEditorView& editor = Brev::GetEditorView();
    while (editor.GetTabPanel()->GetTabCount() > 0)
        editor.RemoveDocumentView(0);
}

}
