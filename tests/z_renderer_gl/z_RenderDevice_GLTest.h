#pragma once
// The device suite's fixture, shared by its cases of every member (z_RenderDevice_GLTest.cpp)
// and those of some members only (tests/z_renderer_<member>/).
#include "GLTestSupport.h"

class PdrRenderDevice : public quorbel::test::GLFixture
{
};
