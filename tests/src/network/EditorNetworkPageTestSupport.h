#pragma once
#include "BVEditorNetwork.h"
#include "BVEditorNetworkDialogNotification.h"
#include "Brev.h"
#include "RoutingTestSupport.h"

#include "z_GUITextArea.h"
#include "z_NotificationHandler.h"
#include "z_NotificationQueue.h"

#include <string>

namespace quorbel::test
{

// A text area's text without the line end it keeps after the last line.
inline std::string Shown(const z::GUITextArea* area)
{
    std::string text = area->GetText();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The editor network off, no client address and the editor shown, before and after a test.
struct NetworkScope
{
    NetworkScope()
    {
        RoutingApp();
        Reset();
    }
    ~NetworkScope() { Reset(); }
    static void Reset()
    {
        Brev::GetEditorNetwork().SetMode(BVEditorNetworkState::OFF);
        Brev::GetEditorNetwork().SetClientAddress("", 6666);
        Brev::SetEditorActive(true);
    }
};

// Counts the requests to show the editor network dialog.
struct DialogRequests
{
    using Handler = z::NotificationHandler<DialogRequests, BVEditorNetworkDialogNotification>;
    DialogRequests() { Brev::GetNotificationQueue().AddHandler(Handler(this, &DialogRequests::On)); }
    ~DialogRequests() { Brev::GetNotificationQueue().RemoveHandler(Handler(this, &DialogRequests::On)); }
    void On(BVEditorNetworkDialogNotification*) { ++count; }
    int count = 0;
};

}
