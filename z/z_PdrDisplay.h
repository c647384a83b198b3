#pragma once
#include "z_Display.h"

namespace z
{

// The display of this platform. Created by z::App::CreateDisplay, deleted by the application
// when its close is delivered; main thread only.
// Stand-in until the display layer lands: it opens no window and keeps only its size, whether
// it is shown and its render context, made by the render device when one can be had.
class PdrDisplay : public Display
{
public:
    // The new display becomes the current display.
    PdrDisplay(int width, int height);
    ~PdrDisplay() override;

    void Show() override;
    void Hide() override;

    int GetWidth() const { return size.width; }
    int GetHeight() const { return size.height; }
    bool IsVisible() const { return visible; }

private:
    bool visible = false;
};

}
