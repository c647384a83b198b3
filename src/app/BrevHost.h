#pragma once
#include "BVApplicationModes.h"
#include "BVOpenDocuments.h"

#include "z_GUIDialog.h"

#include <Poco/AutoPtr.h>

#include <memory>
#include <vector>

class Brev;
class BVEditorDocumentView;

namespace z
{
class GUIDialogAlert;
}

// What the open documents and the modes ask of the application, answered with the application
// object's windows, views, alerts and queues. Owned by the application object; main thread only.
class BrevHost : public BVOpenDocuments::Host, public BVApplicationModes::Host
{
public:
    explicit BrevHost(Brev& app);
    ~BrevHost() override;
    BrevHost(const BrevHost&) = delete;
    BrevHost& operator=(const BrevHost&) = delete;

    BVOpenDocuments& GetDocuments() { return documents; }
    BVApplicationModes& GetModes() { return modes; }
    // One editor view per open document, in the documents' order.
    BVEditorDocumentView* GetDocumentView(std::size_t index) const;

    // --- BVOpenDocuments::Host
    void AddDocumentTab(const Poco::AutoPtr<BVDocument>& document) override;
    void RemoveDocumentTab(std::size_t index) override;
    void SelectDocumentTab(std::size_t index) override;
    void SetCurrentTabDocument(const Poco::AutoPtr<BVDocument>& document) override;
    void UpdateTabTitles() override;
    void SetWindowTitle(const std::string& title) override;
    void AddRecentFile(const std::string& path) override;
    void DocumentChanged() override;
    void CommitTypedText() override;
    void ShowErrorDialog(const std::string& text) override;
    void ShowSaveChangesPrompt(const std::string& text) override;
    void ShowReplacePrompt(const std::string& text) override;
    void RequestCommentsDialog() override;
    void RequestSaveDialog(const std::string& suggestedName, int fileType, const std::string& flag) override;
    void RequestSave() override;
    void RequestQuit(int code) override;
    bool IsEditorActive() const override;
    bool ShowsComments() const override;
    std::string GetConfPath() const override;
    std::string GetDocPath() const override;
    int GetMappingOverviewTab() const override;
    std::string GetMappingOverviewCSV() const override;
    std::unique_ptr<Poco::Buffer<unsigned char>> CaptureImage() override;

    // --- BVApplicationModes::Host
    void CloseModalAndPopups() override;
    void ShowMode(bool editor) override;
    BVDocument* GetDocument() override;
    BVEditorNetworkState::Type GetNetworkMode() const override;
    bool IsNetworkConnected() const override;
    void SetNetworkMode(BVEditorNetworkState::Type mode) override;
    void ShowConnectingAlert(const std::string& text) override;
    bool SetConnectingAlertText(const std::string& text) override;
    void CloseConnectingAlert() override;
    void ShowDisconnectQuestion(const std::string& text) override;

private:
    using AlertAnswer = bool (Brev::*)(const void*, const z::GUIDialogButton::Type&);
    // The alert is made on first use, prepared once and answered by answer; every call shows it
    // modal with text.
    void ShowKeptAlert(z::GUIDialogAlert*& alert, AlertAnswer answer, void (*prepare)(z::GUIDialogAlert&),
                       const std::string& text);

    Brev& app;
    BVOpenDocuments documents;
    BVApplicationModes modes;
};
