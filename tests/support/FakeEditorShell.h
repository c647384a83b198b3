/*
 * Stands in for the application while the editor side is tested. Setting a document stores it in
 * the embedded FakeAppServices and fires that fake's document-changed event. Requests such as
 * selecting or closing documents, loading stock, showing logs or checking for updates are only
 * counted or listed in public fields. The editor view and network are made the first time anything
 * asks for them. services is declared before previous, so the fake services are installed before
 * this shell and, being destroyed after the destructor body, are removed after it.
 */
#pragma once
// The application as the editor side sees it, for its tests: installed for the fake's lifetime,
// with the layers' services of its own (a FakeAppServices), an editor view and network made on
// first use, and a record of what the editor asked of the application.
#include "BVEditorNetwork.h"
#include "BVEditorShell.h"
#include "BVEditorView.h"
#include "BVMessageClipboard.h"
#include "BVSelection.h"
#include "FakeAppServices.h"

#include "z_GUIView.h"

#include <memory>
#include <string>
#include <vector>

namespace quorbel::test
{

class FakeEditorShell : public BVEditorShell
{
public:
    FakeEditorShell() : previous(BVEditorShell::Install(this)) {}
    ~FakeEditorShell() override
    {
        // Their handlers leave this shell's events while it is still installed.
        if (editorView)
            editorView->release();
        // Reset here rather than left to member destruction, so the network also ends before the
        // previous shell returns.
        editorNetwork.reset();
        BVEditorShell::Install(previous);
    }
    FakeEditorShell(const FakeEditorShell&) = delete;
    FakeEditorShell& operator=(const FakeEditorShell&) = delete;

    BVAppServices& GetServices() override { return services; }

    void SetDocument(const Poco::AutoPtr<BVDocument>& document) override
    {
        // The document is replaced before the event fires, so handlers read the new one through
        // the services.
        services.document = document;
        services.documentChangedEvent.Notify(this, z::VoidEventArg());
    }
    // Goes through SetDocument, so listeners hear of the new empty document too.
    void NewDocument() override { SetDocument(new BVDocument()); }
    void SelectDocument(unsigned index) override { selectedDocuments.push_back(index); }
    void CloseDocument(unsigned index) override { closedDocuments.push_back(index); }
    void LoadStock(const std::string& name) override { loadedStocks.push_back(name); }
    void ToggleEditor() override { services.editorActive = !services.editorActive; }

    BVEditorView& GetEditorView() override
    {
        // Made on first use and kept until the shell ends; GetCanvasHost and GetDocumentView
        // create it as well.
        if (!editorView)
            editorView = new BVEditorView();
        return *editorView;
    }
    BVCanvasHost& GetCanvasHost() override { return GetEditorView(); }
    BVEditorDocumentView* GetDocumentView() override { return GetEditorView().GetDocumentView(); }
    BVEditorNetwork& GetEditorNetwork() override
    {
        if (!editorNetwork)
            editorNetwork = std::make_unique<BVEditorNetwork>();
        return *editorNetwork;
    }
    int GetIconFontId() override { return -1; }
    // Each call returns a fresh, empty view.
    z::GUIView* CreateFileBrowser() override { return new z::GUIView(); }
    z::GUIView* CreateStockBrowser() override { return new z::GUIView(); }

    BVSelection& GetControlClipboard() override { return controlClipboard; }
    BVMessageClipboard& GetMessageClipboard() override { return messageClipboard; }
    z::Event<z::VoidEventArg>& GetClipboardChangedEvent() override { return clipboardChangedEvent; }

    // Returns no menus, so the code under test runs without a confirmation, value or property
    // menu.
    z::GUIMenu* GetConfirmationMenu() override { return nullptr; }
    z::GUIView* GetValueMenu() override { return nullptr; }
    z::GUIView* GetPropertyMenu() override { return nullptr; }
    void ToggleLogView() override { ++logToggles; }
    void ShowScriptLog() override { ++scriptLogShows; }
    void ToggleFullscreen() override { ++fullscreenToggles; }
    // Stores the flag for each call, so a test can tell automatic checks from requested ones.
    void CheckForUpdates(bool automatic) override { updateChecks.push_back(automatic); }
    void ShowPrivacyPolicy() override { ++privacyPolicyShows; }
    bool ShowNetworkInterfacesDialog() override
    {
        ++networkInterfaceShows;
        // False unless a test set hasWindow.
        return hasWindow;
    }

    FakeAppServices services;
    BVSelection controlClipboard;
    BVMessageClipboard messageClipboard;
    z::Event<z::VoidEventArg> clipboardChangedEvent;
    // Whether the application has a window to show its own dialogs in.
    bool hasWindow = false;
    std::vector<unsigned> selectedDocuments;
    std::vector<unsigned> closedDocuments;
    std::vector<std::string> loadedStocks;
    std::vector<bool> updateChecks;
    int logToggles = 0;
    int scriptLogShows = 0;
    int fullscreenToggles = 0;
    int privacyPolicyShows = 0;
    int networkInterfaceShows = 0;

private:
    BVEditorShell* previous;
    BVEditorView* editorView = nullptr;
    std::unique_ptr<BVEditorNetwork> editorNetwork;
};

}
