#pragma once
#include "z_Event.h"
#include "z_GUIView.h"

#include <array>

namespace z
{
class ConfigNotification;
class GUICheckbox;
}

class BVInfoTextView;

// The preference page of the settings applied when an older layout is converted on import: the
// classic style and the OSC messages the converted layout carries. Each box writes its key when
// toggled and follows the key's notifications. Owned by the preferences dialog; main thread only.
class BVOptionsImportView : public z::GUIView
{
public:
    // Box order: classic style, ping, accelerometer, touch, visibility, position, size, color.
    static constexpr std::size_t kBoxCount = 8;
    static const std::array<const char*, kBoxCount> keys;

    BVOptionsImportView();
    ~BVOptionsImportView() override;

    bool OnCheckboxChanged(const void* sender, const z::VoidEventArg& arg);
    void OnConfigNotification(z::ConfigNotification* notification);

    BVInfoTextView* info = nullptr;
    std::array<z::GUICheckbox*, kBoxCount> boxes{};
};
