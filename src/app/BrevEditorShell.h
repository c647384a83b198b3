#pragma once
#include "BVEditorShell.h"

// The application's answer to the editor side: the application object's documents, views and
// windows while it exists, the standalone state of Brev's static access path otherwise. One per
// process, the editor shell's default from static initialisation on; main thread only.
class BrevEditorShell final : public BVEditorShell
{
public:
    static BrevEditorShell& Get();

    BVAppServices& GetServices() override;

    void SetDocument(const Poco::AutoPtr<BVDocument>& document) override;
    void NewDocument() override;
    void SelectDocument(unsigned index) override;
    void CloseDocument(unsigned index) override;
    void LoadStock(const std::string& name) override;
    void ToggleEditor() override;

    BVEditorView& GetEditorView() override;
    BVCanvasHost& GetCanvasHost() override;
    BVEditorDocumentView* GetDocumentView() override;
    BVEditorNetwork& GetEditorNetwork() override;
    int GetIconFontId() override;
    z::GUIView* CreateFileBrowser() override;
    z::GUIView* CreateStockBrowser() override;

    BVSelection& GetControlClipboard() override;
    BVMessageClipboard& GetMessageClipboard() override;
    z::Event<z::VoidEventArg>& GetClipboardChangedEvent() override;

    z::GUIMenu* GetConfirmationMenu() override;
    z::GUIView* GetValueMenu() override;
    z::GUIView* GetPropertyMenu() override;
    void ToggleLogView() override;
    void ShowScriptLog() override;
    void ToggleFullscreen() override;
    void CheckForUpdates(bool automatic) override;
    void ShowPrivacyPolicy() override;
    bool ShowNetworkInterfacesDialog() override;
};
