#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <array>

namespace z
{
class ConfigNotification;
class GUIAlignmentPicker;
class GUICheckbox;
class GUIPopup;
template <typename T>
class GUIStepper;
}

// The preference page of how the player shows a document: orientation, image filter, padding
// and the back button's taps and position. Each widget writes its keys when changed and follows
// their notifications; the player observes the same keys. Owned by the preferences dialog; main
// thread only.
class BVOptionsControlSurfaceView : public z::GUIView
{
public:
    BVOptionsControlSurfaceView();
    ~BVOptionsControlSurfaceView() override;

    bool OnWidgetChanged(const void* sender, const z::VoidEventArg& arg);
    void OnConfigNotification(z::ConfigNotification* notification);

    z::GUIPopup* orientation = nullptr;
    z::GUIPopup* filter = nullptr;
    // Top, bottom, left, right.
    std::array<z::GUIStepper<int>*, 4> padding{};
    z::GUICheckbox* doubleTap = nullptr;
    z::GUIAlignmentPicker* position = nullptr;

private:
    void ReadOrientation();
    void ReadFilter();
    void ReadPadding(std::size_t side);
    void ReadTap();
    void ReadPosition();
};
