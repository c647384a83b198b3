#include "z_RenderContext.h"

namespace z
{

Poco::ThreadLocal<RenderContext*> RenderContext::current;

RenderContext* RenderContext::GetCurrent()
{
    return *current;
}

void RenderContext::SetCurrent(RenderContext* context)
{
    *current = context;
}

}
