// The application's image filters compile and link with the 2D vertex shader.
#include "BVShaderLibrary.h"

#include "z_Resources.h"

#include "GLProgramCheck.h"
#include "RecordingRenderDevice.h"

#include <gtest/gtest.h>

// For each kind, a recording device of that name is made and both shader libraries are loaded;
// GLProgramCheck then compiles and links each image filter's fragment source with the framework's
// 2D vertex source.
TEST(BVShaderLibrary, FiltersLinkWithThe2DVertexShaderOnEveryKind)
{
    using Kind = quorbel::test::GLProgramCheck::Kind;
    // ES2 carries version 0, which means no shadingversion option is set for it.
    const struct
    {
        Kind kind;
        const char* device;
        int version;
    } kinds[] = {{Kind::GL2, "GL2", 120}, {Kind::GL3, "GL3", 150}, {Kind::ES2, "ES2", 0}};
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.device);
        quorbel::test::RenderDeviceGuard guard;
        z::RenderDevice::Options properties;
        if (k.version != 0)
            properties["shadingversion"] = k.version;
        quorbel::test::MakeRecordingDevice(k.device, properties);
        z::Resources& resources = *z::Resources::GetInstance();
        // The framework library is loaded first, because the 2D vertex shader is looked up from it
        // by id further down.
        resources.LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary, z::kFrameworkShaderLibrarySize);
        resources.LoadShaderLibraryFromMemory(BVApplicationShaderLibrary, BVApplicationShaderLibrarySize);
        quorbel::test::GLProgramCheck check(k.kind);
        ASSERT_TRUE(check.Ready());
        const std::string vs = resources.FindShaderSource("z.Internal.G2D.Shader.Vertex", "");
        for (const char* id :
             {"Brev.Internal.Shader.Fragment.Image.Invert", "Brev.Internal.Shader.Fragment.Image.Grayscale",
              "Brev.Internal.Shader.Fragment.Image.HighContrast"})
        {
            SCOPED_TRACE(id);
            std::string log;
            // On failure the compile and link log is printed, with the filter id shown by the
            // trace.
            EXPECT_TRUE(check.CompileAndLink(vs, resources.FindShaderSource(id, ""), log)) << log;
        }
    }
}
