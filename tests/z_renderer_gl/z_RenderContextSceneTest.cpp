// The reference scene, drawn through the rendering core alone on the member under test, read
// back and compared with chosen pixels and a reference picture that every member must match.
#include "GLContextTestSupport.h"

#include "z_PNG.h"
#include "z_RenderTarget.h"
#include "z_TextureUtil.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{

using quorbel::test::ExpectNear;
using quorbel::test::PixelAt;

// The window is 96 x 64. The seven quads below are laid out in window pixels within it.
constexpr int kSceneWidth = 96;
constexpr int kSceneHeight = 64;
// Side of the square off-screen target. Quads 5 and 6 fit inside it.
constexpr int kTarget = 32;

std::string ReferencePath()
{
    // The data directory comes from a macro set at build time.
    return std::string(QUORBEL_TEST_DATA_DIR) + "/z_renderer_gl/reference_scene.png";
}

// A frame of the whole window cleared blue, then red at (8, 4) 16 x 8 under a scissor counted
// from the window's top, as drawing counts.
void BeginBlueFrameWithRedBlock(z::RenderContext& context)
{
    context.BeginFrame();
    context.viewport = {0, 0, kSceneWidth, kSceneHeight};
    z::ClearState clear;
    clear.color[0] = 0.0f;
    clear.color[1] = 0.0f;
    clear.color[2] = 1.0f;
    context.Clear(clear);
    clear.color[0] = 1.0f;
    clear.color[2] = 0.0f;
    // The red block covers x 8 to 23 and y 4 to 11. The copy tests probe the pixels just inside
    // and just outside those edges.
    clear.scissor = {true, 8, 4, 16, 8};
    context.Clear(clear);
}

// Every test file of the class uses the same fixture type, as gtest requires of one suite.
using PdrRenderContext = quorbel::test::GLContextFixture;

}

TEST_F(PdrRenderContext, DrawsTheReferenceScene)
{
    // Stops the test at once if the fixture could not make a context.
    z::RenderContext* context = CreateContext(kSceneWidth, kSceneHeight);
    ASSERT_NE(nullptr, context);
    quorbel::test::G2DQuads quads;

    // Four texels, red and green over blue and white, sampled nearest.
    z::Texture2D* image = quads.MakeTexture("scene.image", z::TextureFormat::RGBA8, 2, 2, 4);
    // Row-major RGBA bytes: row 0 holds red then green, row 1 blue then white.
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::memcpy(quads.Pixels("scene.image"), texels, sizeof texels);
    // Filter values of 0 are used for the nearest sampling the comment above states. Each quarter
    // of the textured quad then shows one texel exactly, which the checks at (42, 10), (54, 10)
    // and (42, 22) rely on.
    image->sampling.minFilter = 0;
    image->sampling.magFilter = 0;
    z::Texture2D* targetColor = quads.MakeTexture("scene.target", z::TextureFormat::RGBA8, kTarget, kTarget, 4);
    z::Texture2D* targetDepth = quads.MakeTexture("scene.depth", z::TextureFormat::D24, kTarget, kTarget, 4);
    z::Texture2D* copied = quads.MakeTexture("scene.copied", z::TextureFormat::RGBA8, kTarget, kTarget, 4);
    copied->sampling.minFilter = 0;
    copied->sampling.magFilter = 0;
    z::RenderTarget target;
    target.SetColorAttachment(0, targetColor, true);
    target.SetDepthAttachment(targetDepth);

    // Quad i occupies indices i * 6 to i * 6 + 5; each Draw below passes that first index and a
    // count of 6. Quad 0 lies under (16, 16), and quad 1's quarters meet at (48, 16). Quad 2 has
    // alpha 128 for blending. Quad 3 is clipped by a scissor. Quads 4 to 6 are the copy's frame,
    // the cyan corner and the hidden red.
    quads.SetQuad(0, 4, 4, 28, 28, {255, 0, 0, 255});
    quads.SetQuad(1, 36, 4, 60, 28, {255, 255, 255, 255});
    quads.SetQuad(2, 4, 36, 28, 60, {0, 255, 0, 128});
    quads.SetQuad(3, 32, 32, 64, 64, {255, 255, 0, 255});
    quads.SetQuad(4, 64, 32, 96, 64, {255, 255, 255, 255});
    quads.SetQuad(5, 0, 0, 16, 16, {0, 255, 255, 255});
    quads.SetQuad(6, 0, 0, 32, 32, {255, 0, 0, 255});

    context->BeginFrame();

    // Into the target: magenta, a cyan quarter, and a red quad that the depth buffer hides.
    context->PushRenderTarget(&target);
    context->viewport = {0, 0, kTarget, kTarget};
    z::ClearState clear;
    clear.color[0] = 1.0f;
    clear.color[1] = 0.0f;
    clear.color[2] = 1.0f;
    clear.depthMask = true;
    context->Clear(clear);
    z::DrawState state = quads.State(kTarget, kTarget);
    state.depth.enabled = true;
    state.depthMask = true;
    // Quad 5 writes cyan and depth over the target's top-left 16 x 16.
    context->Draw(z::PrimitiveType::TRIANGLES, 5 * 6, 6, state, 1);
    // Nearer than nothing in the target: with a depth buffer, nowhere greater than what is there.
    state.depth.function = z::CompareFunction::GREATER;
    // Quad 6 fails the GREATER test everywhere. The target keeps cyan at (2, 2) and magenta at
    // (30, 30), as the read-back checks.
    context->Draw(z::PrimitiveType::TRIANGLES, 6 * 6, 6, state, 1);
    context->PopRenderTarget();
    // The target's colour goes into a separate texture, which the window then samples with nearest
    // filtering.
    z::TextureUtil::GetInstance()->Copy(targetColor, copied, true, nullptr, z::BlendState{});

    // The window: a clear, untextured red, the image, a blended and a scissored quad, and the
    // target's copy.
    context->viewport = {0, 0, kSceneWidth, kSceneHeight};
    z::ClearState windowClear;
    // 0.1, 0.2 and 0.4 of 255 round to 26, 51 and 102, the colour the clear checks expect.
    windowClear.color[0] = 0.1f;
    windowClear.color[1] = 0.2f;
    windowClear.color[2] = 0.4f;
    windowClear.depthMask = true;
    context->Clear(windowClear);
    // A fresh state for the window drops the depth settings that were used in the target.
    state = quads.State(kSceneWidth, kSceneHeight);
    context->Draw(z::PrimitiveType::TRIANGLES, 0, 6, state, 1);
    quads.imageShader->SetTexture("texture0", image);
    state.shaders[z::DrawState::FRAGMENT] = quads.imageShader.get();
    context->Draw(z::PrimitiveType::TRIANGLES, 1 * 6, 6, state, 1);
    state.shaders[z::DrawState::FRAGMENT] = quads.g2dShader.get();
    state.blend.enabled = true;
    context->Draw(z::PrimitiveType::TRIANGLES, 2 * 6, 6, state, 1);
    state.blend.enabled = false;
    state.scissor = {true, 40, 40, 16, 16};
    context->Draw(z::PrimitiveType::TRIANGLES, 3 * 6, 6, state, 1);
    state.scissor.enabled = false;
    quads.imageShader->SetTexture("texture0", copied);
    state.shaders[z::DrawState::FRAGMENT] = quads.imageShader.get();
    context->Draw(z::PrimitiveType::TRIANGLES, 4 * 6, 6, state, 1);

    const std::vector<std::uint8_t> window = ReadWindow(kSceneWidth, kSceneHeight);
    const auto read = context->ReadTexture(targetColor);
    context->EndFrame();
    context->Present();

    EXPECT_EQ(context->drawCount, 10u) << "two clears, the copy and seven draws";
    ExpectNear(PixelAt(window, kSceneWidth, 2, 2), {26, 51, 102, 255}, 2, "clear");
    ExpectNear(PixelAt(window, kSceneWidth, 16, 16), {255, 0, 0, 255}, 2, "untextured through the white block");
    ExpectNear(PixelAt(window, kSceneWidth, 42, 10), {255, 0, 0, 255}, 2, "image, top left texel");
    ExpectNear(PixelAt(window, kSceneWidth, 54, 10), {0, 255, 0, 255}, 2, "image, top right texel");
    ExpectNear(PixelAt(window, kSceneWidth, 42, 22), {0, 0, 255, 255}, 2, "image, bottom left texel");
    // Quad 2 blends with alpha 128/255 over the clear colour. For green, 0.5 * 255 + 0.5 * 51
    // gives about 153, red about 0.5 * 26 = 13 and blue 0.5 * 102 = 51. The alpha is not exactly
    // one half, hence the fuzz of 3.
    ExpectNear(PixelAt(window, kSceneWidth, 16, 48), {13, 153, 51, 255}, 3, "blended");
    ExpectNear(PixelAt(window, kSceneWidth, 48, 48), {255, 255, 0, 255}, 2, "inside the scissor");
    ExpectNear(PixelAt(window, kSceneWidth, 36, 36), {26, 51, 102, 255}, 2, "outside the scissor");
    // (70, 38) lies 6 pixels into quad 4 on each axis. That puts it inside the target's 16 x 16
    // cyan corner.
    ExpectNear(PixelAt(window, kSceneWidth, 70, 38), {0, 255, 255, 255}, 2, "target copied back, cyan corner");
    ExpectNear(PixelAt(window, kSceneWidth, 90, 58), {255, 0, 255, 255}, 2, "target copied back, cleared part");

    // ES members cannot read textures back, so there the read must be empty.
    if (!quorbel::test::IsES())
    {
        ASSERT_TRUE(read.has_value());
        // 32 * 32 pixels of 4 bytes each.
        ASSERT_EQ(read->size(), std::size_t(kTarget * kTarget * 4));
        ExpectNear(PixelAt(*read, kTarget, 2, 2), {0, 255, 255, 255}, 2, "target's top left");
        ExpectNear(PixelAt(*read, kTarget, 30, 30), {255, 0, 255, 255}, 2, "target's bottom right");
    }
    else
    {
        EXPECT_FALSE(read.has_value());
    }

    // The whole picture against the reference, which every member must match within a fuzz.
    int width = 0, height = 0, channels = 0;
    // Loading with 4 forced channels gives the same RGBA byte layout as the window read-back.
    stbi_uc* reference = stbi_load(ReferencePath().c_str(), &width, &height, &channels, 4);
    bool same = reference != nullptr && width == kSceneWidth && height == kSceneHeight;
    int worst = 0;
    // The loop is skipped unless the reference loaded with the right size. The result is the
    // largest difference in any one channel, which may be at most 4.
    for (std::size_t i = 0; same && i < window.size(); ++i)
        worst = std::max(worst, std::abs(int(window[i]) - int(reference[i])));
    if (reference != nullptr)
        stbi_image_free(reference);
    if (!same || worst > 4)
    {
        // Kept beside the test output for a look.
        const auto png = z::EncodePNG(window.data(), kSceneWidth, kSceneHeight, 4);
        // The member's channel name is in the file name, so each member's picture is kept apart.
        const std::string path = std::string("PdrRenderContext_scene_") + z::ZGL::member::kChannelName + ".png";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->begin()), static_cast<std::streamsize>(png->size()));
        ADD_FAILURE() << "differs from " << ReferencePath() << " (worst channel " << worst << "); picture kept in "
                      << path;
    }
}

TEST_F(PdrRenderContext, CopiesWindowPixelsIntoATextureWhereDrawingThemWouldPutThemOrAsTheWindowKeepsThem)
{
    z::RenderContext* context = CreateContext(kSceneWidth, kSceneHeight);
    ASSERT_NE(nullptr, context);
    quorbel::test::G2DQuads quads;
    // One texture as large as the window, and one only half as tall.
    z::Texture2D* kept = quads.MakeTexture("copy.kept", z::TextureFormat::RGBA8, kSceneWidth, kSceneHeight, 4);
    z::Texture2D* shorter =
        quads.MakeTexture("copy.shorter", z::TextureFormat::RGBA8, kSceneWidth, kSceneHeight / 2, 4);

    BeginBlueFrameWithRedBlock(*context);
    // The rectangle covers the whole red block, which spans x 8 to 23 and y 4 to 11.
    EXPECT_TRUE(context->CopyToTexture(kept, {0, 0, 32, 16}));
    EXPECT_FALSE(context->CopyToTexture(shorter, {0, 0, 8, 8})) << "a texture not as tall as the window";
    // 90 + 8 = 98 runs past the 96-pixel width.
    EXPECT_FALSE(context->CopyToTexture(kept, {90, 0, 8, 8})) << "past the texture's side";
    EXPECT_FALSE(context->CopyToTexture(kept, {0, 0, 0, 8})) << "nothing to copy";
    EXPECT_FALSE(context->CopyToTexture(nullptr, {0, 0, 8, 8}));
    const auto read = context->ReadTexture(kept);
    context->EndFrame();
    context->Present();

    if (quorbel::test::IsES())
        return;
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), std::size_t(kSceneWidth * kSceneHeight * 4));
    // Kept for the copy back, the rows lie as the window's do: read as an image, upside down.
    const bool upsideDown = context->CopiesFromTexture();
    const auto at = [&](int x, int y) { return PixelAt(*read, kSceneWidth, x, upsideDown ? kSceneHeight - 1 - y : y); };
    ExpectNear(at(10, 6), {255, 0, 0, 255}, 0, "inside the red");
    // (23, 11) is 8 + 16 - 1 and 4 + 8 - 1, the red block's last pixel on both axes.
    ExpectNear(at(23, 11), {255, 0, 0, 255}, 0, "the red's last pixel");
    ExpectNear(at(24, 11), {0, 0, 255, 255}, 0, "right of the red");
    ExpectNear(at(10, 12), {0, 0, 255, 255}, 0, "below the red");
    ExpectNear(at(2, 2), {0, 0, 255, 255}, 0, "the window's top left");
}

TEST_F(PdrRenderContext, CopiesATexturesPixelsBackWhereTheyCameFromWhateverTheScissor)
{
    z::RenderContext* context = CreateContext(kSceneWidth, kSceneHeight);
    ASSERT_NE(nullptr, context);
    quorbel::test::G2DQuads quads;
    z::Texture2D* kept = quads.MakeTexture("back.kept", z::TextureFormat::RGBA8, kSceneWidth, kSceneHeight, 4);

    BeginBlueFrameWithRedBlock(*context);
    // The whole window, blue and red, is kept before it is painted over.
    ASSERT_TRUE(context->CopyToTexture(kept, {0, 0, kSceneWidth, kSceneHeight}));
    // Green over it all, leaving a scissor that the copy back must not heed.
    z::ClearState clear;
    clear.color[1] = 1.0f;
    context->Clear(clear);
    clear.scissor = {true, 0, 0, 2, 2};
    context->Clear(clear);
    // Only these two members can copy a texture back. Elsewhere CopyFromTexture refuses and the
    // window stays green.
    const bool blits =
        std::string(z::ZGL::member::kChannelName) == "gl3" || std::string(z::ZGL::member::kChannelName) == "es3";
    EXPECT_EQ(blits, context->CopiesFromTexture());
    // The rectangle covers x 4 to 19 and y 2 to 7. Blue sits at (4, 2) and red at (19, 7), while
    // (20, 7) and (3, 2) lie outside it. The copy lies wholly outside the 2 x 2 scissor left on,
    // so it shows only if the copy ignores that scissor.
    EXPECT_EQ(blits, context->CopyFromTexture(kept, {4, 2, 16, 6}));
    EXPECT_FALSE(context->CopyFromTexture(kept, {90, 0, 8, 8})) << "past the texture's side";
    EXPECT_FALSE(context->CopyFromTexture(kept, {0, 0, 8, 0})) << "nothing to copy";
    EXPECT_FALSE(context->CopyFromTexture(nullptr, {0, 0, 8, 8}));
    const std::vector<std::uint8_t> window = ReadWindow(kSceneWidth, kSceneHeight);
    context->EndFrame();
    context->Present();

    const quorbel::test::Rgba green{0, 255, 0, 255};
    ExpectNear(PixelAt(window, kSceneWidth, 19, 7), blits ? quorbel::test::Rgba{255, 0, 0, 255} : green, 0,
               "the red's part in the copy");
    ExpectNear(PixelAt(window, kSceneWidth, 4, 2), blits ? quorbel::test::Rgba{0, 0, 255, 255} : green, 0,
               "the copy's top left, blue");
    ExpectNear(PixelAt(window, kSceneWidth, 20, 7), green, 0, "right of the copy");
    // (10, 8) was red before the green clear, but it lies below the copied rows, so it must stay
    // green.
    ExpectNear(PixelAt(window, kSceneWidth, 10, 8), green, 0, "below the copy, over the red");
    ExpectNear(PixelAt(window, kSceneWidth, 3, 2), green, 0, "left of the copy");
}
