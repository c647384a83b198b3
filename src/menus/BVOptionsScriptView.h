#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

namespace z
{
class ConfigNotification;
class GUIPopup;
class GUITextArea;
}

// The preference page of the script engine's settings: the play-mode time limit and what a
// wrong use of the script interface does. Each popup writes its key when picked and follows the
// key's notifications. Owned by the preferences dialog; main thread only.
class BVOptionsScriptView : public z::GUIView
{
public:
    BVOptionsScriptView();
    ~BVOptionsScriptView() override;

    // Fits the explanation texts' heights to their wrapped text; draws nothing itself.
    void DrawContent(z::Graphics2D& graphics) override;

    bool OnPopupChanged(const void* sender, const z::VoidEventArg& arg);
    void OnConfigNotification(z::ConfigNotification* notification);

    z::GUITextArea* timeoutText = nullptr;
    z::GUIPopup* timeout = nullptr;
    z::GUITextArea* actionText = nullptr;
    z::GUIPopup* action = nullptr;

private:
    void ReadTimeout();
    void ReadAction();
};
