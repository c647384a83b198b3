#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

namespace z
{
class ConfigNotification;
class GUICheckbox;
template <typename T>
class GUIStepper;
}

class BVInfoTextView;

// The preference page of the log view's settings: text size, kept lines, time stamps, how
// controls are named and whether the log opens in its own window. Each widget writes its key
// when changed and follows the key's notifications. Owned by the preferences dialog; main thread
// only.
class BVOptionsLogView : public z::GUIView
{
public:
    BVOptionsLogView();
    ~BVOptionsLogView() override;

    bool OnWidgetChanged(const void* sender, const z::VoidEventArg& arg);
    void OnConfigNotification(z::ConfigNotification* notification);

    BVInfoTextView* info = nullptr;
    z::GUIStepper<int>* fontSize = nullptr;
    z::GUIStepper<int>* lines = nullptr;
    z::GUICheckbox* timestamps = nullptr;
    z::GUICheckbox* controlPath = nullptr;
    z::GUICheckbox* window = nullptr;
};
