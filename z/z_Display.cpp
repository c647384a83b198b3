#include "z_Display.h"

#include "z_PdrDisplay.h"

namespace z
{
namespace
{

Display* currentDisplay = nullptr;
Display* renderingDisplay = nullptr;

}

Display::Display() = default;

Display::~Display()
{
    if (currentDisplay == this)
        currentDisplay = nullptr;
}

PdrDisplay* Display::Create(int width, int height)
{
    return new PdrDisplay(width, height);
}

Display* Display::GetCurrent()
{
    return currentDisplay;
}

void Display::SetCurrent(Display* display)
{
    currentDisplay = display;
}

Display* Display::GetRendering()
{
    return renderingDisplay;
}

void Display::SetRendering(Display* display)
{
    renderingDisplay = display;
}

void Display::Show()
{
}

void Display::Hide()
{
}

}
