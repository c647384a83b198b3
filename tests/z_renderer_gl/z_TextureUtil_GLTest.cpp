// The texture utilities drawn on the member under test: what they leave in a texture is shown
// on the window through the image shader and read back.
#include "GLContextTestSupport.h"

#include "z_TextureUtil.h"

#include <gtest/gtest.h>

namespace
{

using quorbel::test::ExpectNear;
using quorbel::test::PixelAt;
using quorbel::test::Rgba;

// Sets up a 16 x 16 context, a quad over the whole window, a 2 x 2 source and an 8 x 8 target.
// Each test writes into the target through TextureUtil and checks the result by drawing the target
// over the window.
class TextureUtil : public quorbel::test::GLContextFixture
{
protected:
    void SetUp() override
    {
        GLContextFixture::SetUp();
        context = CreateContext(16, 16);
        ASSERT_NE(context, nullptr);
        quads = std::make_unique<quorbel::test::G2DQuads>();
        quads->SetQuad(0, 0, 0, 16, 16, {255, 255, 255, 255});
        // Red and green over blue and white.
        source = quads->MakeTexture("util.source", z::TextureFormat::RGBA8, 2, 2, 4);
        // The texels run row by row, two pixels each: red, green, then blue, white. This is the
        // order ExpectQuarters expects after a plain copy.
        const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        std::memcpy(quads->Pixels("util.source"), texels, sizeof texels);
        target = quads->MakeTexture("util.target", z::TextureFormat::RGBA8, 8, 8, 4);
        for (z::Texture2D* texture : {source, target})
        {
            // Filter code 0 gives GL_NEAREST, as the sampler test checks, so each texel keeps its
            // own colour at the quarter centres and no neighbours blend in.
            texture->sampling.minFilter = 0;
            texture->sampling.magFilter = 0;
        }
    }

    void TearDown() override
    {
        quads.reset();
        GLContextFixture::TearDown();
    }

    // The target's four quarters (top left, top right, bottom left, bottom right) as drawn.
    std::vector<Rgba> Quarters()
    {
        // The target is drawn over the full window. One pixel is then read at the centre of each 8
        // x 8 quarter: (4,4), (12,4), (4,12) and (12,12). Each quarter shows one texel of the 2 x
        // 2 image the target holds after a copy.
        context->viewport = {0, 0, 16, 16};
        z::DrawState state = quads->State(16, 16);
        quads->imageShader->SetTexture("texture0", target);
        state.shaders[z::DrawState::FRAGMENT] = quads->imageShader.get();
        context->Draw(z::PrimitiveType::TRIANGLES, 0, 6, state, 1);
        const std::vector<std::uint8_t> window = ReadWindow(16, 16);
        return {PixelAt(window, 16, 4, 4), PixelAt(window, 16, 12, 4), PixelAt(window, 16, 4, 12),
                PixelAt(window, 16, 12, 12)};
    }

    void ExpectQuarters(const std::vector<Rgba>& expected)
    {
        // Each channel may differ by 2, and a failure message names the quarter. expected must
        // hold four entries in the order Quarters returns them.
        const std::vector<Rgba> quarters = Quarters();
        const char* names[] = {"top left", "top right", "bottom left", "bottom right"};
        for (int i = 0; i < 4; ++i)
            ExpectNear(quarters[i], expected[i], 2, names[i]);
    }

    z::RenderContext* context = nullptr;
    std::unique_ptr<quorbel::test::G2DQuads> quads;
    z::Texture2D* source = nullptr;
    z::Texture2D* target = nullptr;
};

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

}

TEST_F(TextureUtil, ClearFillsTheTextureAndKeepsTheWindow)
{
    const float color[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    z::TextureUtil::GetInstance()->Clear(target, color);
    // Clear must leave no render target bound on the context, so later draws go to the window
    // again.
    EXPECT_EQ(context->renderTarget, nullptr);
    ExpectQuarters({kBlue, kBlue, kBlue, kBlue});
}

TEST_F(TextureUtil, CopyKeepsTheRowsAndAFlippedCopyReversesThem)
{
    z::TextureUtil* util = z::TextureUtil::GetInstance();
    util->Copy(source, target, false, nullptr, z::BlendState{});
    ExpectQuarters({kRed, kGreen, kBlue, kWhite});
    util->Copy(source, target, true, nullptr, z::BlendState{});
    // The flip swaps the two rows of the source, so blue and white end up on top.
    ExpectQuarters({kBlue, kWhite, kRed, kGreen});
}
