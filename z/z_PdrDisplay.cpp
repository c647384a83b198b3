#include "z_PdrDisplay.h"

namespace z
{

PdrDisplay::PdrDisplay(int w, int h)
    : width(w), height(h)
{
    SetCurrent(this);
}

PdrDisplay::~PdrDisplay() = default;

void PdrDisplay::Show()
{
    SetCurrent(this);
    visible = true;
}

void PdrDisplay::Hide()
{
    visible = false;
}

}
