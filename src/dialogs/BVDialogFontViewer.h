#pragma once
#include "z_Event.h"
#include "z_GUIDialogPreferences.h"

class BVFontView;

namespace z
{
class ConfigNotification;
class GUICheckbox;
class GUILabel;
}

// The modal "Font Viewer" dialog: a page per interface font ("Default", "Monospaced", the latter
// built on its first showing), "Include fallback fonts" bound to its setting (pages rebuild when
// it changes), and "Copied!" that shows on a cell press and fades over the drawn frames. Built
// once by the application; main thread only.
class BVDialogFontViewer : public z::GUIDialogPreferences
{
public:
    static constexpr float kFadeStep = 0.015f;

    BVDialogFontViewer();
    ~BVDialogFontViewer() override;

    void OnAdded() override;
    // Advances the fade, then draws as a dialog.
    void DrawContent(z::Graphics2D& graphics) override;
    bool OnEvent(const void* sender, const z::VoidEventArg& arg);
    void OnConfigNotification(z::ConfigNotification* notification);

    BVFontView* GetDefaultView() const { return defaultView; }
    BVFontView* GetMonospacedView() const { return monospacedView; }
    z::GUICheckbox* GetFallbackCheckbox() const { return fallbackCheckbox; }
    z::GUILabel* GetCopiedLabel() const { return copiedLabel; }

private:
    void FocusSelectedPage();

    // Non-owning pointers into the view tree.
    BVFontView* defaultView = nullptr;
    BVFontView* monospacedView = nullptr;
    z::GUICheckbox* fallbackCheckbox = nullptr;
    z::GUILabel* copiedLabel = nullptr;
};
