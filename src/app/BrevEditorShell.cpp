/*
 * Implements the editor shell by passing each call on to Brev. Calls that need the live
 * application object (selecting and closing documents, loading stock, menus, the log, fullscreen,
 * updates and dialogs) go through Brev::Get() and do nothing, or return null or false, when it
 * returns null. Document, editor view, network, font and clipboard access go through Brev's static
 * functions, which answer with or without the object. NewDocument is the one call that takes both
 * paths.
 */
#include "BrevEditorShell.h"

#include "BVDocument.h"
#include "BVEditorView.h"
#include "BVFileBrowserView.h"
#include "BVLogView.h"
#include "BVStockBrowserView.h"
#include "Brev.h"

BrevEditorShell& BrevEditorShell::Get()
{
    // Never destroyed: views may still ask it while statics go away.
    static BrevEditorShell& shell = *new BrevEditorShell();
    return shell;
}

BVAppServices& BrevEditorShell::GetServices()
{
    return Brev::Services();
}

void BrevEditorShell::SetDocument(const Poco::AutoPtr<BVDocument>& document)
{
    Brev::SetDocument(document);
}

void BrevEditorShell::NewDocument()
{
    if (Brev* app = Brev::Get())
        app->NewDocument();
    else
        Brev::SetDocument(new BVDocument());
}

void BrevEditorShell::SelectDocument(unsigned index)
{
    if (Brev* app = Brev::Get())
        app->SelectDocument(index);
}

void BrevEditorShell::CloseDocument(unsigned index)
{
    if (Brev* app = Brev::Get())
        app->ConfirmSaveChanges(2, index);
}

void BrevEditorShell::LoadStock(const std::string& name)
{
    if (Brev* app = Brev::Get())
        app->LoadStock(name);
}

void BrevEditorShell::ToggleEditor()
{
    Brev::ToggleEditor();
}

BVEditorView& BrevEditorShell::GetEditorView()
{
    return Brev::GetEditorView();
}

BVCanvasHost& BrevEditorShell::GetCanvasHost()
{
    return Brev::GetEditorView();
}

BVEditorDocumentView* BrevEditorShell::GetDocumentView()
{
    return Brev::GetEditorView().GetDocumentView();
}

BVEditorNetwork& BrevEditorShell::GetEditorNetwork()
{
    return Brev::GetEditorNetwork();
}

int BrevEditorShell::GetIconFontId()
{
    return Brev::GetIconFontId();
}

z::GUIView* BrevEditorShell::CreateFileBrowser()
{
    return new BVFileBrowserView();
}

z::GUIView* BrevEditorShell::CreateStockBrowser()
{
    return new BVStockBrowserView();
}

BVSelection& BrevEditorShell::GetControlClipboard()
{
    return Brev::GetControlClipboard();
}

BVMessageClipboard& BrevEditorShell::GetMessageClipboard()
{
    return Brev::GetMessageClipboard();
}

z::Event<z::VoidEventArg>& BrevEditorShell::GetClipboardChangedEvent()
{
    return Brev::GetClipboardChangedEvent();
}

z::GUIMenu* BrevEditorShell::GetConfirmationMenu()
{
    Brev* app = Brev::Get();
    return app ? app->GetConfirmationMenu() : nullptr;
}

z::GUIView* BrevEditorShell::GetValueMenu()
{
    Brev* app = Brev::Get();
    return app ? app->GetValueMenu() : nullptr;
}

z::GUIView* BrevEditorShell::GetPropertyMenu()
{
    Brev* app = Brev::Get();
    return app ? app->GetPropertyMenu() : nullptr;
}

void BrevEditorShell::ToggleLogView()
{
    if (Brev* app = Brev::Get())
        app->ToggleLogView();
}

void BrevEditorShell::ShowScriptLog()
{
    Brev* app = Brev::Get();
    if (!app)
        return;
    // Only a hidden log is toggled: toggling a shown one would hide it.
    if (app->GetLogView() == nullptr)
        app->ToggleLogView();
    // If the log view is not a BVLogView, the script tab is not shown and nothing else happens.
    if (auto* log = dynamic_cast<BVLogView*>(app->GetLogView()))
        log->ShowScriptTab();
}

void BrevEditorShell::ToggleFullscreen()
{
    if (Brev* app = Brev::Get())
        app->ToggleFullscreen();
}

void BrevEditorShell::CheckForUpdates(bool automatic)
{
    if (Brev* app = Brev::Get())
        app->CheckForUpdates(automatic);
}

void BrevEditorShell::ShowPrivacyPolicy()
{
    if (Brev* app = Brev::Get())
        app->ShowPrivacyPolicy();
}

bool BrevEditorShell::ShowNetworkInterfacesDialog()
{
    Brev* app = Brev::Get();
    if (!app)
        return false;
    app->ShowNetworkInterfacesDialog();
    return true;
}
