#pragma once
#include "z_Display.h"

namespace z
{

// The display of this platform. Created by z::App::CreateDisplay, deleted by the application
// when its close is delivered; main thread only.
// Stand-in until the display layer lands: it opens no window and keeps only its size and
// whether it is shown.
class PdrDisplay : public Display
{
public:
    // The new display becomes the current display.
    PdrDisplay(int width, int height);
    ~PdrDisplay() override;

    void Show() override;
    void Hide() override;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    bool IsVisible() const { return visible; }

private:
    int width;
    int height;
    bool visible = false;
};

}
