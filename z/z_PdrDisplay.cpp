/*
 * Records the size, takes a render context from the process render device when there is one, and
 * makes itself current; Show also marks it visible.
 */
#include "z_PdrDisplay.h"

#include "z_RenderContext.h"
#include "z_RenderDevice.h"

namespace z
{

PdrDisplay::PdrDisplay(int w, int h)
{
    size = {w, h};
    if (RenderDevice* device = RenderDevice::GetInstance(true))
        renderContext = device->CreateRenderContext({});
    SetCurrent(this);
}

PdrDisplay::~PdrDisplay()
{
    delete renderContext;
}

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
