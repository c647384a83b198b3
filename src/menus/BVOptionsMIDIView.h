#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

namespace z
{
class ConfigNotification;
class GUICheckbox;
}

// The preference page of the MIDI settings: NOTE OFF velocity and the application's two virtual
// ports. Each box writes its key when toggled and follows the key's notifications; the
// application's configuration handler makes or removes the ports. Owned by the preferences
// dialog; main thread only.
class BVOptionsMIDIView : public z::GUIView
{
public:
    BVOptionsMIDIView();
    ~BVOptionsMIDIView() override;

    bool OnCheckboxChanged(const void* sender, const z::VoidEventArg& arg);
    void OnConfigNotification(z::ConfigNotification* notification);

    z::GUICheckbox* noteOffVelocity = nullptr;
    z::GUICheckbox* createInput = nullptr;
    z::GUICheckbox* createOutput = nullptr;

private:
    void Read(z::GUICheckbox* box, const char* key);
};
