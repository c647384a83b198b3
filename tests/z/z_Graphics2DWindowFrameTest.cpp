#include "Graphics2DTestSupport.h"

#include "z_RenderGeneration.h"
#include "z_RenderTarget.h"
#include "z_Shader.h"

#include <algorithm>
#include <cstring>

namespace
{

const z::ColorRGBA kCueRed(1.0f, 0.0f, 0.0f, 1.0f);
const z::ColorRGBA kCueBlue(0.0f, 0.0f, 1.0f, 1.0f);

z::ClearState FrameGrey()
{
    z::ClearState clear;
    clear.color[0] = clear.color[1] = clear.color[2] = 0.5f;
    return clear;
}

// What a draw read from its vertex buffer: the vertices its indices reach.
std::vector<std::uint8_t> DrawnVertexBytes(const quorbel::test::RecordingRenderContext::DrawRecord& draw)
{
    const z::VertexBuffer* buffer = draw.state.vertexBuffers[0];
    return {buffer->GetData(), buffer->GetData() + buffer->usedBytes};
}

}

// A window frame like the one drawn last is neither cleared nor drawn again; a change of its
// drawing, of what it reads (texture contents, shader parameters) or a forced frame draws it.
TEST_F(Graphics2D, WindowFramesLikeTheLastAreNotDrawnAgain)
{
    const auto frame = [&](const z::ColorRGBA& color, bool force = false) {
        g->BeginWindowFrame();
        g->Clear(FrameGrey());
        g->FillRect({10, 20, 30, 40}, color);
        g->DrawText({10.0f, 80.0f}, 12, kCueBlue, "cue", 1, 0.0f, 0);
        g->DrawCheckerBoard({100, 100, 64, 64}, 8.0f);
        return g->EndWindowFrame(force);
    };
    ASSERT_TRUE(frame(kCueRed));
    // The first frame's new glyphs and board size were changes made while it recorded: it drew
    // in part as it came, so the next one is drawn too.
    EXPECT_TRUE(frame(kCueRed));
    const std::size_t draws = context->draws.size();
    const std::size_t clears = context->clears.size();
    EXPECT_FALSE(frame(kCueRed));
    EXPECT_FALSE(frame(kCueRed));
    EXPECT_EQ(context->draws.size(), draws);
    EXPECT_EQ(context->clears.size(), clears);

    EXPECT_TRUE(frame(kCueBlue)) << "the drawing changed";
    EXPECT_FALSE(frame(kCueBlue));

    // What the same drawing reads changed between the frames.
    const std::uint8_t glyph[4] = {1, 2, 3, 4};
    ASSERT_GE(g->GetResources()->GetAtlas()->Add(2, 2, glyph), 0);
    EXPECT_TRUE(frame(kCueBlue)) << "the atlas changed";
    EXPECT_FALSE(frame(kCueBlue));
    const float other[3] = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(g->GetShader(z::Graphics2D::SHADER_CHECKER_BOARD)->SetFloat3("fs_pcs.res_size", other));
    EXPECT_TRUE(frame(kCueBlue)) << "a shader parameter changed";
    EXPECT_TRUE(frame(kCueBlue)) << "the last frame set it back while it recorded";
    EXPECT_FALSE(frame(kCueBlue));

    EXPECT_TRUE(frame(kCueBlue, true)) << "forced";
    EXPECT_FALSE(frame(kCueBlue));
}

// Drawing a recorded frame draws what drawing it at once draws: the same batches, scissors,
// shaders, textures, viewport and vertices.
TEST_F(Graphics2D, ARecordedWindowFrameDrawsWhatImmediateDrawingDraws)
{
    const auto scene = [&] {
        g->SetViewport({0, 0, 640, 480});
        g->FillRect({10, 20, 30, 40}, kCueRed);
        g->PushClipRectAbsolute({50, 60, 70, 80});
        g->DrawColorSpace({60, 70, 10, 10});
        g->PopClipRect();
        g->StrokeCircle({200, 200}, kCueBlue, 32, 0, 40.0f, 3.0f);
        g->Flush();
    };
    scene();
    const std::vector<quorbel::test::RecordingRenderContext::DrawRecord> immediate = context->draws;
    std::vector<std::vector<std::uint8_t>> immediateBytes;
    for (const auto& draw : immediate)
        immediateBytes.push_back(DrawnVertexBytes(draw));
    context->draws.clear();

    g->BeginWindowFrame();
    scene();
    EXPECT_TRUE(context->draws.empty()) << "recorded, not drawn";
    ASSERT_TRUE(g->EndWindowFrame(false));
    ASSERT_EQ(context->draws.size(), immediate.size());
    for (std::size_t i = 0; i < immediate.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto& a = immediate[i];
        const auto& b = context->draws[i];
        EXPECT_EQ(a.first, b.first);
        EXPECT_EQ(a.count, b.count);
        EXPECT_EQ(a.state.scissor, b.state.scissor);
        EXPECT_EQ(a.state.shaders[z::DrawState::FRAGMENT], b.state.shaders[z::DrawState::FRAGMENT]);
        EXPECT_EQ(a.values, b.values);
        EXPECT_EQ(a.viewport, b.viewport);
        EXPECT_EQ(immediateBytes[i], DrawnVertexBytes(b));
    }
}

// Submit draws what is queued and then tells the device to start on it; a recorded window frame
// reaches the device only when it ends, so submitting inside one sends nothing.
TEST_F(Graphics2D, SubmitSendsQueuedDrawingOnOutsideARecordedWindowFrame)
{
    const quorbel::test::Journal& journal = *context->journal;
    g->FillRect({10, 20, 30, 40}, kCueRed);
    g->Submit();
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal.back(), "submit");
    EXPECT_EQ(journal[journal.size() - 2].rfind("Draw ", 0), 0u) << journal[journal.size() - 2];
    EXPECT_EQ(g->GetVertexCount(), 0u);

    g->BeginWindowFrame();
    g->Clear(FrameGrey());
    g->FillRect({10, 20, 30, 40}, kCueBlue);
    const std::size_t before = journal.size();
    g->Submit();
    EXPECT_EQ(journal.size(), before) << "nothing drawn or sent while recording";
    ASSERT_TRUE(g->EndWindowFrame(false));
    EXPECT_EQ(std::count(journal.begin() + std::ptrdiff_t(before), journal.end(), "submit"), 0);
    EXPECT_EQ(context->draws.size(), 2u) << "the frame's fill drawn at its end";
}

// A change counted while a frame is recorded draws what came before it at once, and the rest
// of the frame as it comes, so the drawing keeps its order with offscreen work and parameter
// changes; the next frame is drawn whatever it holds.
TEST_F(Graphics2D, AChangeWhileRecordingDrawsWhatCameBeforeItFirst)
{
    z::RenderTarget target;
    const auto frame = [&] {
        g->BeginWindowFrame();
        g->FillRect({10, 20, 30, 40}, kCueRed);
        g->Flush();
        EXPECT_TRUE(context->draws.empty());
        context->PushRenderTarget(&target);
        EXPECT_EQ(context->draws.size(), 1u) << "drawn before the offscreen work";
        EXPECT_EQ(context->draws[0].target, nullptr);
        g->FillRect({0, 0, 8, 8}, kCueBlue);
        g->Flush();
        context->PopRenderTarget();
        EXPECT_EQ(context->draws.size(), 2u);
        EXPECT_EQ(context->draws[1].target, &target);
        g->FillRect({50, 20, 30, 40}, kCueBlue);
        g->Flush();
        EXPECT_EQ(context->draws.size(), 3u) << "the rest of the frame draws as it comes";
        return g->EndWindowFrame(false);
    };
    EXPECT_TRUE(frame());
    context->draws.clear();
    EXPECT_TRUE(frame()) << "a frame drawn in part as it came is not kept to compare";
}
