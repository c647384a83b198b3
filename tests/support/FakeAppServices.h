/*
 * Stands in for the application while the lower layers are tested. Installing in the constructor
 * saves whatever services came before, and the destructor puts them back, so fakes nest and must
 * end in reverse order. Each getter returns a public field that a test sets directly. Requests the
 * layers make of the application (panel updates, local message changes, selections) are only
 * recorded, for the test to check.
 */
#pragma once
// The application as the layers below it see it, for their tests: state in public fields,
// installed for the fake's lifetime. Settings and notifications go to the framework's
// application object when a test made one, as the application's own services do.
#include "BVAppServices.h"
#include "BVControl.h"
#include "BVControlPointers.h"
#include "BVDocument.h"
#include "BVLocalMessageDesc.h"
#include "BVMessageSender.h"

#include "z_Config.h"
#include "z_NotificationQueue.h"

#include <map>
#include <string>
#include <vector>

namespace quorbel::test
{

class FakeAppServices : public BVAppServices
{
public:
    // previous is declared last, so Install runs only after config and queue are constructed. The
    // queue becomes the config's observer once the fake is installed.
    FakeAppServices() : previous(BVAppServices::Install(this)) { config.AddObserver(&queue); }
    ~FakeAppServices() override
    {
        // The document is released while this fake is still installed, so anything asked of the
        // services during the document's teardown still reaches it.
        document = nullptr;
        BVAppServices::Install(previous);
    }
    FakeAppServices(const FakeAppServices&) = delete;
    FakeAppServices& operator=(const FakeAppServices&) = delete;

    Poco::AutoPtr<BVDocument>& GetDocument() override { return document; }
    // The document doubles as the hooks, so this is null whenever no document is set.
    BVDocumentHooks* GetDocumentHooks() override { return document.get(); }
    z::Event<z::VoidEventArg>& GetDocumentChangedEvent() override { return documentChangedEvent; }
    bool IsEditorActive() override { return editorActive; }
    BVEditorNetworkState::Type GetEditorNetworkMode() override { return editorNetworkMode; }
    BVMessageSender& GetMessageSender() override
    {
        return messageSender ? *messageSender : BVMessageSender::Connections();
    }

    // The fake's own config and queue are used only when no application object exists; a test that
    // made one must look there instead.
    z::Config& GetConfig() override { return AppConfigOr(config); }
    z::NotificationQueue& GetNotificationQueue() override { return AppNotificationQueueOr(queue); }

    void UpdateEditorPanel() override { ++panelUpdates; }
    void ChangeLocalMessage(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<BVLocalMessageDesc>& message,
                            const BVLocalMessageDesc& newFields) override
    {
        changedMessages.push_back({control, message, newFields});
    }
    void SelectControlByID(const std::string& id) override { selectedIDs.push_back(id); }

    BVControlSurfaceView* GetPlayerView() override { return playerView; }
    void SetPlayerView(BVControlSurfaceView* view) override { playerView = view; }
    const BVControlPointers* FindControlPointers(const BVControl& control) override
    {
        // Entries are keyed by control address, so a test must register the exact object the code
        // under test will pass; any other control gets null.
        const auto it = pointers.find(&control);
        return it == pointers.end() ? nullptr : &it->second;
    }
    double GetPointerAssignTime(int id) override
    {
        // An unknown pointer ID reads as time 0.0.
        const auto it = assignTimes.find(id);
        return it == assignTimes.end() ? 0.0 : it->second;
    }
    z::PdrDisplay* GetMainDisplay() override { return nullptr; }
    std::string GetRendererName() override { return rendererName; }
    int GetDefaultFontId() override { return -1; }
    int GetMonospacedFontId() override { return -1; }

    struct MessageChange
    {
        Poco::AutoPtr<BVControl> control;
        Poco::AutoPtr<BVLocalMessageDesc> message;
        // A copy of the new fields taken at the call, so later changes to the caller's object
        // leave the record unchanged.
        BVLocalMessageDesc fields;
    };

    Poco::AutoPtr<BVDocument> document;
    z::Event<z::VoidEventArg> documentChangedEvent;
    bool editorActive = true;
    BVEditorNetworkState::Type editorNetworkMode = BVEditorNetworkState::OFF;
    // Null: the connection manager.
    BVMessageSender* messageSender = nullptr;
    z::Config config;
    z::NotificationQueue queue;
    BVControlSurfaceView* playerView = nullptr;
    std::map<const BVControl*, BVControlPointers> pointers;
    std::map<int, double> assignTimes;
    std::string rendererName;
    int panelUpdates = 0;
    std::vector<MessageChange> changedMessages;
    std::vector<std::string> selectedIDs;

private:
    BVAppServices* previous;
};

}
