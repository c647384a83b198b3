/*
 * Checks how Graphics2D turns image draws into queued quads: where DrawImage places the quad for
 * each fit mode and alignment, how flips swap texture coordinates, which shader each texture
 * format selects, and when nothing is queued at all. Each case empties the queue with g->Reset()
 * and captures what one call appends through Append, so vertices 0 and 3 are the quad's top-left
 * and bottom-right corners. Atlas images, the colour-space fill, checker boards and grids are
 * covered too, including which of them join one batch, which are drawn at once, and that a clip
 * away from them culls every one.
 */
#include "z_Align.h"
#include "z_Shader.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"

#include "Graphics2DTestSupport.h"

#include <cstring>

namespace
{

// Its green of 0.5 reaches each vertex as the byte 128, which the placement cases check on vertex
// 2.
const z::ColorRGBA kTint{1.0f, 0.5f, 0.0f, 1.0f};

// A texture owned by the test on an in-memory resource of that size, format and channels.
std::unique_ptr<z::Texture2D> MakeTexture(const std::string& id, int width, int height, int format = 7,
                                          int channels = 4)
{
    // Registering the resource under the id first lets GetTexture2D find it; wrapping the result
    // in a unique_ptr makes the test delete the texture when it leaves scope.
    z::Resources::GetInstance()->CreateTextureResource(id, 0, format, width, height, channels, 0, false, 0);
    return std::unique_ptr<z::Texture2D>(z::Resources::GetInstance()->GetTexture2D(id));
}

// Reads a shader parameter's raw bytes back as floats; bytes short of a whole float are dropped,
// so 12 bytes give three values.
std::vector<float> Floats(const std::vector<std::uint8_t>& bytes)
{
    std::vector<float> values(bytes.size() / sizeof(float));
    // memcpy copies the bytes without casting the buffer's pointer to float.
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

}

TEST_F(Graphics2D, ImagesAreFittedFilledCentredOrStretched)
{
    const auto texture = MakeTexture("g2d.wide", 200, 100);
    struct Case
    {
        const char* name;
        int mode;
        z::GUIAlignment align;
        z::Rectangle<float> placed;
    };
    using H = z::AlignH;
    using V = z::AlignV;
    // The texture is 200 x 100, twice as wide as tall, placed in a 100 x 100 box. Fitting scales
    // it to 100 x 50 and moves it vertically: middle gives y 25, bottom y 50. Filling scales it to
    // 200 x 100, which overflows sideways: right alignment puts x at -100, centring at -50.
    // Natural size keeps 200 x 100 and centres it in every case.
    const Case cases[] = {
        {"fit, top", 3, {H::LEFT, V::TOP}, {0, 0, 100, 50}},
        {"fit, middle", 3, {H::LEFT, V::MIDDLE}, {0, 25, 100, 50}},
        {"fit, bottom", 3, {H::LEFT, V::BOTTOM}, {0, 50, 100, 50}},
        {"fill overflows, end aligned", 2, {H::RIGHT, V::TOP}, {-100, 0, 200, 100}},
        {"fill, centred", 2, {H::CENTER, V::MIDDLE}, {-50, 0, 200, 100}},
        {"natural size, centred whatever the alignment", 4, {H::RIGHT, V::BOTTOM}, {-50, 0, 200, 100}},
        {"stretch", 0, {H::CENTER, V::MIDDLE}, {0, 0, 100, 100}},
        {"unknown mode stretches", 9, {}, {0, 0, 100, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptying the queue makes this case's quad the only one, so its indices start at 0.
        g->Reset();
        const Appended out = Append([&] {
            g->DrawImage({0, 0, 100, 100}, kTint, texture.get(), false, false, c.mode, {0, 0}, {1, 1}, c.align);
        });
        ASSERT_EQ(4u, out.vertices.size());
        EXPECT_EQ(glm::vec2(c.placed.x, c.placed.y), Position(out.vertices[0]));
        EXPECT_EQ(glm::vec2(c.placed.x + c.placed.w, c.placed.y + c.placed.h), Position(out.vertices[3]));
        // Two triangles that share the edge from vertex 1 to vertex 2.
        EXPECT_EQ((std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}), out.indices);
        // The tint arrives unchanged whatever the mode.
        EXPECT_EQ(128, out.vertices[2].g);
    }

    // Half the texture's width has a natural size of 100 x 100.
    g->Reset();
    // Coordinates 0.25 to 0.75 across take 100 of the 200 texels, and the full height takes 100,
    // so the natural size is exactly the box: (10, 10) to (110, 110).
    const Appended half = Append([&] {
        g->DrawImage({10, 10, 100, 100}, kTint, texture.get(), false, false, 4, {0.25f, 0}, {0.75f, 1}, {});
    });
    EXPECT_EQ(glm::vec2(10, 10), Position(half.vertices[0]));
    EXPECT_EQ(glm::vec2(110, 110), Position(half.vertices[3]));
}

TEST_F(Graphics2D, ImageFlipsExchangeTextureCoordinates)
{
    const auto texture = MakeTexture("g2d.flip", 8, 8);
    const glm::vec2 a{0.1f, 0.2f};
    const glm::vec2 b{0.7f, 0.9f};
    struct Case
    {
        bool h;
        bool v;
        glm::vec2 first;
        glm::vec2 last;
    };
    // Without flips vertex 0 takes a and vertex 3 takes b. A horizontal flip swaps only the u
    // parts, a vertical flip only the v parts, and both give b then a.
    const Case cases[] = {{false, false, a, b}, {true, false, {b.x, a.y}, {a.x, b.y}}, {false, true, {a.x, b.y}, {b.x, a.y}},
                          {true, true, b, a}};
    for (const Case& c : cases)
    {
        // The two flags print as 0 or 1, naming the case.
        SCOPED_TRACE(::testing::Message() << c.h << c.v);
        g->Reset();
        const Appended out =
            Append([&] { g->DrawImage({0, 0, 8, 8}, kTint, texture.get(), c.h, c.v, 0, a, b, {}); });
        EXPECT_EQ(c.first, glm::vec2(out.vertices[0].u, out.vertices[0].v));
        EXPECT_EQ(c.last, glm::vec2(out.vertices[3].u, out.vertices[3].v));
    }
}

TEST_F(Graphics2D, ImageShaderFollowsTheTextureFormat)
{
    const auto colour = MakeTexture("g2d.rgba", 4, 4);
    const auto alpha = MakeTexture("g2d.alpha", 4, 4, z::TextureFormat::A8, 1);
    const auto depth = MakeTexture("g2d.depth", 4, 4, z::TextureFormat::D24, 4);
    // The default format and four channels select the plain image shader; A8 with one channel and
    // D24 select the alpha and depth variants.
    const std::pair<z::Texture2D*, z::Graphics2D::ShaderId> cases[] = {
        {colour.get(), z::Graphics2D::SHADER_IMAGE},
        {alpha.get(), z::Graphics2D::SHADER_IMAGE_ALPHA},
        {depth.get(), z::Graphics2D::SHADER_IMAGE_DEPTH},
    };
    for (const auto& [texture, shader] : cases)
    {
        g->DrawImage({0, 0, 4, 4}, kTint, texture, false, false, 0, {0, 0}, {1, 1}, {});
        // Each draw ends in a batch that carries the format's shader and the texture it was given.
        EXPECT_EQ(g->GetShader(shader), g->GetBatches().back().shader) << shader;
        EXPECT_EQ(texture, g->GetBatches().back().texture);
        // A null shader argument leaves the choice to the texture's format, as in DrawImage.
        g->DrawImageCorners({0, 0, 4, 4}, kTint, texture, {0, 0}, {1, 0}, {0, 1}, {1, 1}, nullptr);
        EXPECT_EQ(g->GetShader(shader), g->GetBatches().back().shader) << shader;
    }

    // A caller's shader is kept, and the flush binds the texture to its "texture0".
    z::Shader* own = g->GetShader(z::Graphics2D::SHADER_IMAGE_DEPTH);
    const Appended corners = Append([&] {
        g->DrawImageCorners({0, 0, 4, 4}, kTint, colour.get(), {0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f},
                            {0.7f, 0.8f}, own);
    });
    // The corners go top-left, top-right, bottom-left, bottom-right, so vertex 2 takes the third
    // one, (0.5, 0.6).
    EXPECT_EQ(glm::vec2(0.5f, 0.6f), glm::vec2(corners.vertices[2].u, corners.vertices[2].v));
    EXPECT_EQ(own, g->GetBatches().back().shader);
    g->Flush();
    // The flushed draw records the caller's shader in the fragment slot.
    EXPECT_EQ(own, context->draws.back().state.shaders[z::DrawState::FRAGMENT]);
    EXPECT_EQ(colour.get(), own->FindParameter("texture0")->GetTexture());
}

TEST_F(Graphics2D, ImagesWithoutATextureOrASizeDrawNothing)
{
    // A texture of 0 x 0 counts as having no size.
    const auto empty = MakeTexture("g2d.empty", 0, 0);
    const auto texture = MakeTexture("g2d.some", 16, 16);
    for (int mode : {0, 2, 3, 4})
    {
        g->DrawImage({0, 0, 10, 10}, kTint, nullptr, false, false, mode, {0, 0}, {1, 1}, {});
        g->DrawImage({0, 0, 10, 10}, kTint, empty.get(), false, false, mode, {0, 0}, {1, 1}, {});
    }
    g->DrawImageCorners({0, 0, 10, 10}, kTint, nullptr, {0, 0}, {1, 0}, {0, 1}, {1, 1}, nullptr);
    // An empty coordinate range has nothing to fit or centre; stretched it shows one texel.
    for (int mode : {2, 3, 4})
        g->DrawImage({0, 0, 10, 10}, kTint, texture.get(), false, false, mode, {0.5f, 0}, {0.5f, 1}, {});
    // None of the calls above queued vertices or left even an empty batch.
    EXPECT_EQ(0u, g->GetVertexCount());
    EXPECT_TRUE(g->GetBatches().empty());
    g->DrawImage({0, 0, 10, 10}, kTint, texture.get(), false, false, 0, {0.5f, 0}, {0.5f, 1}, {});
    // Only the last, stretched draw is queued: four vertices.
    EXPECT_EQ(4u, g->GetVertexCount());
}

TEST_F(Graphics2D, AtlasImagesDrawAsCoverageInTheDefaultBatch)
{
    // Six by four bytes, one per pixel, all set to 200.
    const std::vector<unsigned char> pixels(6 * 4, 200);
    const int id = z::Graphics2DResources::GetInstance()->AddImage(pixels.data(), 6, 4);
    // A positive id means the image was placed in the atlas.
    ASSERT_GT(id, 0);
    const z::Graphics2DAtlasImage* image = z::Graphics2DResources::GetInstance()->GetImage(id);

    // This fill uses the same texture and shader as atlas images, so the image below joins its
    // batch.
    g->FillRect({0, 0, 5, 5}, kTint);
    const Appended out = Append([&] { g->DrawAtlasImage({10, 10, 6, 4}, kTint, id); });
    ASSERT_EQ(4u, out.vertices.size());
    EXPECT_EQ(glm::vec2(image->uLeft, image->vTop), glm::vec2(out.vertices[0].u, out.vertices[0].v));
    EXPECT_EQ(glm::vec2(image->uRight, image->vBottom), glm::vec2(out.vertices[3].u, out.vertices[3].v));
    EXPECT_EQ(1u, g->GetBatches().size()); // merges with fills: same texture and shader

    // An id with no image queues nothing, leaving the fill's 4 vertices and the first image's 4.
    g->DrawAtlasImage({10, 10, 6, 4}, kTint, id + 100);
    EXPECT_EQ(8u, g->GetVertexCount());
}

TEST_F(Graphics2D, ColourSpaceRunsHueAcrossAndLightnessUp)
{
    const Appended out = Append([&] { g->DrawColorSpace({0, 0, 360, 100}); });
    // Vertex 0, top-left, has u 0 and v 1; vertex 3, bottom-right, has u 1 and v 0, so u runs with
    // x while v rises upward.
    const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(uv[k], glm::vec2(out.vertices[k].u, out.vertices[k].v)) << k;
    EXPECT_EQ(g->GetShader(z::Graphics2D::SHADER_COLOR_SPACE), g->GetBatches().back().shader);
    // The colour space is drawn without a texture.
    EXPECT_EQ(nullptr, g->GetBatches().back().texture);
}

TEST_F(Graphics2D, CheckerBoardsKeepTheirSizeAndGridsShareTheLastParameters)
{
    // Each checker board is drawn at once, with its width, height and cell size in
    // fs_pcs.res_size, and leaves no batch behind.
    g->DrawCheckerBoard({0, 0, 40, 30}, 8);
    g->DrawCheckerBoard({0, 0, 50, 20}, 5);
    ASSERT_EQ(2u, context->draws.size());
    EXPECT_EQ((std::vector<float>{40, 30, 8}), Floats(context->draws[0].values.at("fs_pcs.res_size")));
    EXPECT_EQ((std::vector<float>{50, 20, 5}), Floats(context->draws[1].values.at("fs_pcs.res_size")));
    EXPECT_TRUE(g->GetBatches().empty());

    // Both grids share one shader and so one batch; the flush then uses only the last call's
    // parameters.
    g->DrawGrid({0, 0, 100, 80}, {10, 10}, {1, 1}, {0.1f, 0.2f, 0.3f, 0.4f}, {50, 50}, {2, 2}, {1, 1, 1, 1},
                {0, 0});
    g->DrawGrid({0, 0, 64, 48}, {8, 6}, {1, 2}, {0.5f, 0.5f, 0.5f, 1}, {32, 24}, {3, 4}, {1, 0, 0, 1}, {5, 7});
    EXPECT_EQ(1u, g->GetBatches().size()); // one shader, one batch
    g->Flush();
    // Two checker boards plus the grid batch's flush.
    ASSERT_EQ(3u, context->draws.size());
    const auto& values = context->draws[2].values;
    // res_offset holds the rectangle's size and the final argument; each size-and-space pair holds
    // the line size first, then the spacing.
    EXPECT_EQ((std::vector<float>{64, 48, 5, 7}), Floats(values.at("fs_pcs.res_offset")));
    EXPECT_EQ((std::vector<float>{1, 2, 8, 6}), Floats(values.at("fs_pcs.minor_size_space")));
    EXPECT_EQ((std::vector<float>{0.5f, 0.5f, 0.5f, 1}), Floats(values.at("fs_pcs.minor_color")));
    EXPECT_EQ((std::vector<float>{3, 4, 32, 24}), Floats(values.at("fs_pcs.major_size_space")));
    EXPECT_EQ((std::vector<float>{1, 0, 0, 1}), Floats(values.at("fs_pcs.major_color")));
}

TEST_F(Graphics2D, ProceduralFillsAreCulledByTheClip)
{
    // Every shape below lies between (0, 0) and (50, 50), wholly outside the clip at (100, 100),
    // so each is culled before it queues vertices or draws.
    g->PushClipRectAbsolute({100, 100, 50, 50});
    g->DrawColorSpace({0, 0, 50, 50});
    g->DrawCheckerBoard({0, 0, 50, 50}, 4);
    g->DrawGrid({0, 0, 50, 50}, {1, 1}, {1, 1}, {}, {1, 1}, {1, 1}, {}, {});
    g->DrawAtlasImage({0, 0, 50, 50}, kTint, 1);
    EXPECT_EQ(0u, g->GetVertexCount());
    EXPECT_TRUE(context->draws.empty());
}
