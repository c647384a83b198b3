#pragma once
// The native context suite's fixture, shared by its cases of every member
// (z_NativeRenderContext_GLFWTest.cpp) and GL3's own (tests/z_renderer_gl3/).
#include "GLTestSupport.h"

class PdrNativeRenderContext : public quorbel::test::GLFixture
{
};
