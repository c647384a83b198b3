/*
 * Loads the application shader library from memory while capturing z.Resources error logging, and
 * expects no error lines. Then, for each of the three image filters, checks that it is a fragment
 * shader with the single parameter texture0, has SPV and DX9 sources, and has a GL3 source.
 */
#include "BVShaderLibrary.h"

#include "z_Resources.h"
#include "z_ShaderResource.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

TEST(BVShaderLibrary, ImageFiltersLoadWithTheirSampler)
{
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_ERROR);
    // The first byte is checked before the load.
    ASSERT_EQ('x', BVApplicationShaderLibrary[0]);
    z::Resources* resources = z::Resources::GetInstance();
    resources->LoadShaderLibraryFromMemory(BVApplicationShaderLibrary, BVApplicationShaderLibrarySize);
    EXPECT_TRUE(log.Lines().empty());
    for (const char* id :
         {"Brev.Internal.Shader.Fragment.Image.Invert", "Brev.Internal.Shader.Fragment.Image.Grayscale",
          "Brev.Internal.Shader.Fragment.Image.HighContrast"})
    {
        SCOPED_TRACE(id);
        const z::ShaderResource* shader = resources->GetShaderResource(id);
        ASSERT_NE(nullptr, shader);
        EXPECT_EQ(z::ShaderStage::FRAGMENT, shader->stage);
        ASSERT_EQ(1, shader->GetParameterCount());
        EXPECT_EQ("texture0", shader->GetParameter(0)->id);
        EXPECT_TRUE(resources->HasShaderSource(id, "SPV"));
        EXPECT_FALSE(resources->GetStoredShaderSource(id, "DX9").empty());
        // find returning 0 means the GL3 source starts with this version line.
        EXPECT_EQ(0u, resources->FindShaderSource(id, "GL3").find("#version 150"));
    }
}
