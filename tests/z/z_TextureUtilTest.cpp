/*
 * Exercises the TextureUtil singleton, which draws into textures through a temporary render
 * target. Clear fills a texture, Copy, CopyRect and CopyTransformed draw a source over a target as
 * a four-vertex triangle strip, and each call restores the caller's render target and viewport.
 * The fixture makes a recording context current and loads the framework shader library. It also
 * registers a 32x16 source and a 128x64 target, then clears the journal so each test sees only its
 * own calls.
 */
#include "z_Buffer.h"
#include "z_RenderTarget.h"
#include "z_Resources.h"
#include "z_Shader.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"
#include "z_TextureUtil.h"
#include "z_VertexFormat.h"

#include "RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

// A recording context current on this thread, the framework library loaded and two textures.
class TextureUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = quorbel::test::MakeRecordingDevice("RUTIL");
        owned.reset(device->CreateRenderContext({}));
        context = static_cast<quorbel::test::RecordingRenderContext*>(owned.get());
        z::Resources* resources = z::Resources::GetInstance();
        resources->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary, z::kFrameworkShaderLibrarySize);
        resources->CreateTextureResource("util.source", 0, z::TextureFormat::RGBA8, 32, 16, 4, 0, false, 0);
        resources->CreateTextureResource("util.target", 0, z::TextureFormat::RGBA8, 128, 64, 4, 0, false, 0);
        source.reset(resources->GetTexture2D("util.source"));
        target.reset(resources->GetTexture2D("util.target"));
        util = z::TextureUtil::GetInstance();
        device->journal->clear();
    }

    // Reads the current value of the copy vertex shader's matrix parameter, which is used after a
    // draw to see what it was left at.
    const float* Mvp() const
    {
        return reinterpret_cast<const float*>(util->GetCopyVertexShader()->FindParameter("vs_pcs.mvp")->GetData());
    }

    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = nullptr;
    std::unique_ptr<z::RenderContext> owned;
    quorbel::test::RecordingRenderContext* context = nullptr;
    std::unique_ptr<z::Texture2D> source;
    std::unique_ptr<z::Texture2D> target;
    z::TextureUtil* util = nullptr;
};

}

TEST_F(TextureUtilTest, ClearDrawsIntoTheTextureAndRestoresTheTarget)
{
    z::RenderTarget previous;
    context->PushRenderTarget(&previous);
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    util->Clear(target.get(), color);
    ASSERT_EQ(1u, context->clears.size());
    const auto& clear = context->clears[0];
    // The clear goes to a temporary target whose enabled attachment 0 is the texture, not to the
    // pushed target.
    EXPECT_NE(&previous, clear.target);
    EXPECT_EQ(target.get(), clear.target->GetColorAttachment(0));
    EXPECT_TRUE(clear.target->IsColorAttachmentEnabled(0));
    EXPECT_EQ(7, clear.state.buffers);
    EXPECT_FLOAT_EQ(0.75f, clear.state.color[2]);
    EXPECT_FALSE(clear.state.depthMask);
    EXPECT_FALSE(clear.state.scissor.enabled);
    // After the call, the pushed target is current again, and popping it keeps the stack balanced.
    EXPECT_EQ(&previous, context->renderTarget);
    context->PopRenderTarget();
}

TEST_F(TextureUtilTest, CopyDrawsOneStripOverTheTargetAndRestoresTheViewport)
{
    context->viewport = {5, 6, 7, 8};
    z::BlendState blend;
    blend.enabled = true;
    util->Copy(source.get(), target.get(), false, nullptr, blend);
    // The flipped copy draws from vertex 4, the second quad in the same buffer.
    util->Copy(source.get(), target.get(), true, nullptr, blend);
    ASSERT_EQ(2u, context->draws.size());
    const auto& draw = context->draws[0];
    EXPECT_EQ(z::PrimitiveType::TRIANGLE_STRIP, draw.primitive);
    EXPECT_EQ(0, draw.first);
    EXPECT_EQ(4, context->draws[1].first); // flipped: the mirrored quad
    EXPECT_EQ(4, draw.count);
    // For the draw the viewport covers the 128x64 target, and afterwards the caller's {5, 6, 7, 8}
    // is back.
    EXPECT_EQ((z::RenderContext::Viewport{0, 0, 128, 64}), draw.viewport);
    EXPECT_EQ(target.get(), draw.target->GetColorAttachment(0));
    EXPECT_TRUE(draw.state.blend.enabled);
    ASSERT_NE(nullptr, draw.state.shaders[z::DrawState::FRAGMENT]);
    EXPECT_EQ(source.get(), draw.state.shaders[z::DrawState::FRAGMENT]->FindParameter("texture0")->GetTexture());
    // A 16-byte stride is four floats per vertex, which is why vertex 4's fourth float is at index
    // 4 * 4 + 3.
    EXPECT_EQ(16, draw.state.vertexFormat->GetStride(0));
    EXPECT_EQ((z::RenderContext::Viewport{5, 6, 7, 8}), context->viewport);
    EXPECT_EQ(nullptr, context->renderTarget);

    // The vertex buffer: the quad, then the quad with v mirrored.
    const float* vertices = reinterpret_cast<const float*>(draw.state.vertexBuffers[0]->GetData());
    EXPECT_FLOAT_EQ(0.0f, vertices[3]);
    EXPECT_FLOAT_EQ(1.0f, vertices[4 * 4 + 3]);
}

TEST_F(TextureUtilTest, CopyRectKeepsTheBlendOfThePreviousCopy)
{
    z::BlendState blend;
    blend.enabled = true;
    blend.sourceColor = z::BlendSource::ONE;
    util->Copy(source.get(), target.get(), false, nullptr, blend);
    util->CopyRect(source.get(), target.get(), false);
    ASSERT_EQ(2u, context->draws.size());
    const auto& draw = context->draws[1];
    // CopyRect takes no blend, yet it draws with the blend passed to the previous Copy.
    EXPECT_EQ(blend, draw.state.blend);
    z::Shader* rect = draw.state.shaders[z::DrawState::FRAGMENT];
    ASSERT_NE(nullptr, rect);
    float size[2];
    std::memcpy(size, rect->FindParameter("size")->GetData(), sizeof size);
    // The rect shader's size parameter carries the source's 32x16 pixel dimensions.
    EXPECT_FLOAT_EQ(32.0f, size[0]);
    EXPECT_FLOAT_EQ(16.0f, size[1]);
}

TEST_F(TextureUtilTest, CopyTransformedScalesMovesAndResetsTheMatrix)
{
    // An offset of 64 in a 128-wide target and -32 in a 64-high one gives the 0.5 and -0.5 moves
    // checked below.
    const float offset[2] = {64.0f, -32.0f};
    z::Shader* mine = z::Resources::GetInstance()->CreateShader("z.Internal.G2D.Shader.Fragment.Image");
    ASSERT_NE(nullptr, mine);
    util->CopyTransformed(source.get(), target.get(), false, mine, z::BlendState(), offset);
    ASSERT_EQ(1u, context->draws.size());
    EXPECT_EQ(mine, context->draws[0].state.shaders[z::DrawState::FRAGMENT]);
    // At draw time: scaled to 32 x 16 of 128 x 64, moved by (0.5, -0.5).
    const std::vector<std::uint8_t>& drawn = context->draws[0].values.at("vs_pcs.mvp");
    float matrix[16];
    std::memcpy(matrix, drawn.data(), sizeof matrix);
    EXPECT_FLOAT_EQ(0.25f, matrix[0]);
    EXPECT_FLOAT_EQ(0.25f, matrix[5]);
    EXPECT_FLOAT_EQ(0.5f, matrix[12]);
    EXPECT_FLOAT_EQ(-0.5f, matrix[13]);
    EXPECT_EQ(source.get(), mine->FindParameter("texture0")->GetTexture());
    // i % 5 == 0 selects the diagonal (0, 5, 10, 15), so the matrix must be back to identity after
    // the call.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(i % 5 == 0 ? 1.0f : 0.0f, Mvp()[i]) << i;
    // The shader was created here rather than by TextureUtil, so the test deletes it.
    delete mine;
}
