#pragma once
#include "z_GUIButton.h"

#include <vector>

// The player's small "•" button that asks for the editor. Its pressed event is enabled only
// while the release that completes tapCount clicks is delivered, so it fires for a single or a
// double click as configured and never otherwise. Owned by the player view; main thread.
class BVControlSurfaceToggleButton : public z::GUIButton
{
public:
    BVControlSurfaceToggleButton();
    ~BVControlSurfaceToggleButton() override;

    void OnPointers(const std::vector<z::Pointer>& pointers) override;

    // 1 or 2; other values are clamped.
    void SetTapCount(int count);
    int GetTapCount() const { return tapCount; }

private:
    int tapCount = 1;
};
