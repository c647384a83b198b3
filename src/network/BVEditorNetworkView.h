#pragma once
#include "z_GUIDialogPreferences.h"

class BVEditorNetworkClientView;
class BVEditorNetworkServerView;

// The modal "Editor Network" dialog: a "Client" page that connects to an editor server and a
// "Server" page that serves this program's document. Built once by the application and kept;
// the tab panel owns the pages. Browsing for servers runs only while it is shown. Main thread only.
class BVEditorNetworkView : public z::GUIDialogPreferences
{
public:
    BVEditorNetworkView();
    ~BVEditorNetworkView() override;

    void OnAdded() override;
    void OnRemoved() override;

    BVEditorNetworkClientView* GetClientPage() const { return clientView; }
    BVEditorNetworkServerView* GetServerPage() const { return serverView; }

private:
    BVEditorNetworkServerView* serverView = nullptr;
    BVEditorNetworkClientView* clientView = nullptr;
};
