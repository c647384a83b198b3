#pragma once
#include "z_GUIView.h"

#include <string>

namespace z
{
class ConfigNotification;
class GUIButton;
class GUITextArea;
}

// A help box: a read-only paragraph with an information button beside it. Whether the paragraph
// shows is the bool setting named by the key, so the choice survives restarts and every box bound
// to the key follows it. Owned by the page that builds it; main thread only.
class BVInfoTextView : public z::GUIView
{
public:
    // The paragraph's and the button's grey: RGB 75, 75, 75 of 255.
    static constexpr float kGrey = 75.0f / 255.0f;

    BVInfoTextView(const std::string& key, const std::string& text);
    ~BVInfoTextView() override;

    // Fits the paragraph's height to its laid-out text every frame.
    void DrawContent(z::Graphics2D& graphics) override;

    bool OnButton(const void* sender, const bool& pressed);
    void OnConfigNotification(z::ConfigNotification* notification);

    z::GUITextArea* GetTextArea() const
    {
        return textArea;
    }
    z::GUIButton* GetButton() const
    {
        return button;
    }

private:
    bool ReadSetting() const;

    std::string key;
    z::GUIButton* button = nullptr;
    z::GUITextArea* textArea = nullptr;
};
