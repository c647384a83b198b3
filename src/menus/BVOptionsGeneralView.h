#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <optional>
#include <string>

namespace z
{
class ConfigNotification;
class GUIButton;
class GUICheckbox;
class GUIHyperlink;
class GUIPopup;
class GUITextField;
}

// The preference page of application-wide settings: interface scale, update checks and their
// channel, comments after loading, usage statistics and debug logging, with an immediate update
// check and links to the privacy policy and the log folder. Each widget writes its key when
// changed and follows the key's notifications. Owned by the preferences dialog; main thread only.
class BVOptionsGeneralView : public z::GUIView
{
public:
    BVOptionsGeneralView();
    ~BVOptionsGeneralView() override;

    bool OnWidgetChanged(const void* sender, const z::VoidEventArg& arg);
    bool OnUpdateButton(const void* sender, const bool& pressed);
    void OnConfigNotification(z::ConfigNotification* notification);

    // A plain decimal number with "." as its point; no thousands separators, nothing infinite.
    static std::optional<double> ParseScale(const std::string& text);

    z::GUITextField* scale = nullptr;
    z::GUICheckbox* comments = nullptr;
    z::GUICheckbox* debug = nullptr;
    z::GUICheckbox* update = nullptr;
    z::GUIPopup* channel = nullptr;
    z::GUIButton* checkButton = nullptr;
    z::GUICheckbox* usage = nullptr;
    z::GUIHyperlink* privacyLink = nullptr;
    z::GUIHyperlink* logLink = nullptr;

private:
    void ShowScale();
    void ReadChannel();
};
