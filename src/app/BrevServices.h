#pragma once
#include "BVAppServices.h"

// The application's answer to the lower layers: the application object's documents, modes,
// views and settings while it exists, the standalone state of Brev's static access path
// otherwise. One per process, installed by Brev on first use; main thread only.
class BrevServices final : public BVAppServices
{
public:
    Poco::AutoPtr<BVDocument>& GetDocument() override;
    BVDocumentHooks* GetDocumentHooks() override;
    z::Event<z::VoidEventArg>& GetDocumentChangedEvent() override;
    bool IsEditorActive() override;
    BVEditorNetworkState::Type GetEditorNetworkMode() override;
    BVMessageSender& GetMessageSender() override;

    z::Config& GetConfig() override;
    z::NotificationQueue& GetNotificationQueue() override;

    void UpdateEditorPanel() override;
    void ChangeLocalMessage(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVLocalMessageDesc>& message,
                            const BVLocalMessageDesc& newFields) override;
    void SelectControlByID(const std::string& id) override;

    BVControlSurfaceView* GetPlayerView() override;
    void SetPlayerView(BVControlSurfaceView* view) override;
    const BVControlPointers* FindControlPointers(const BVControl& control) override;
    double GetPointerAssignTime(int id) override;
    z::PdrDisplay* GetMainDisplay() override;
    std::string GetRendererName() override;
    int GetDefaultFontId() override;
    int GetMonospacedFontId() override;
};
