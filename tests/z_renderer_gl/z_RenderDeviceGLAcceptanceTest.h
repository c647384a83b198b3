#pragma once
// The shader suite's fixture, shared by its cases of every member
// (z_RenderDeviceGLAcceptanceTest.cpp) and the desktop members' (GL3 and GL2,
// z_RenderDeviceGLAcceptanceDesktopTest.cpp).
#include "GLTestSupport.h"

#include "z_Resources.h"

#include <string>

// A device with the framework's and the test shader libraries loaded.
class PdrRenderDeviceShaders : public quorbel::test::GLFixture
{
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        resources = z::Resources::GetInstance();
        resources->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary, z::kFrameworkShaderLibrarySize);
        resources->LoadShaderLibraryFromMemory(z::kTestShaderLibrary, z::kTestShaderLibrarySize);
    }

    z::RenderDevice::StageSources Pair(const std::string& vertex, const std::string& fragment)
    {
        z::RenderDevice::StageSources sources;
        sources[z::RenderDevice::STAGE_VERTEX] = resources->FindShaderSource(vertex, "");
        sources[z::RenderDevice::STAGE_FRAGMENT] = resources->FindShaderSource(fragment, "");
        return sources;
    }

    z::Resources* resources = nullptr;
};
