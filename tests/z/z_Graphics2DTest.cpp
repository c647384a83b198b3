/*
 * Exercises z::Graphics2D through the Graphics2D fixture, which provides g and a recording render
 * context named context whose draws and viewport the tests read back. Drawing calls queue
 * vertices, 16-bit indices and batches. A Flush, a full buffer or a shape that covers held text
 * turns those batches into recorded draws. Most tests therefore queue some drawing, inspect
 * GetBatches or the vertex and index counts, then flush and compare context->draws. Clip and
 * translation stacks, the viewport and the content scale all shape what gets queued. Several tests
 * switch SetClipInGeometry on and must switch it off again, because g carries that setting for the
 * rest of the test.
 */
#include "z_Buffer.h"
#include "z_Shader.h"
#include "z_Texture2D.h"
#include "z_VertexFormat.h"

#include "GUIWidgetTestSupport.h"
#include "Graphics2DScene.h"
#include "Graphics2DTestSupport.h"
#include "LogCapture.h"

#include <cstring>
#include <functional>

namespace
{

// Shared red and a rectangle at x 10, y 20, 30 wide and 40 high; the clip intersections below show
// that Rectangle's fields run x, y, width, height.
const z::ColorRGBA kRed{1.0f, 0.0f, 0.0f, 1.0f};
const z::Rectangle<float> kRect{10.0f, 20.0f, 30.0f, 40.0f};

// The monospaced font the text cases draw with; its id, 0 where it cannot be opened.
int OpenMonospaced()
{
    return z::Graphics2DResources::GetInstance()->OpenFontFromFile(
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
}

// Reads the vertex shader's mvp parameter back as 16 floats, copying its 64 bytes straight from
// the parameter data, so the comparison sees exactly what Graphics2D wrote.
std::vector<float> Matrix(const z::Shader* shader)
{
    const std::uint8_t* data = shader->FindParameter("vs_pcs.mvp")->GetData();
    std::vector<float> values(16);
    std::memcpy(values.data(), data, 64);
    return values;
}

}

TEST_F(Graphics2D, ConstructionBuildsBuffersFormatStateAndProjection)
{
    const z::DrawState& state = g->GetDrawState();
    ASSERT_NE(nullptr, state.vertexFormat);
    // 36 bytes per vertex: two floats of position (8), four colour bytes (4), two floats of
    // texture coordinate (8) and four floats of box (16), which matches the offsets listed below.
    EXPECT_EQ(36, state.vertexFormat->GetStride(0));
    struct Expected
    {
        const char* name;
        int type;
        int semantic;
        int offset;
    };
    const Expected attributes[] = {{"a_position", z::VertexAttributeType::FLOAT2, 0, 0},
                                   {"a_color", z::VertexAttributeType::UBYTE4, 5, 8},
                                   {"a_texcoord", z::VertexAttributeType::FLOAT2, 4, 12},
                                   {"a_box", z::VertexAttributeType::FLOAT4, 4, 20}};
    ASSERT_EQ(4, state.vertexFormat->GetAttributeCount());
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(attributes[i].name);
        const z::VertexAttribute* attribute = state.vertexFormat->GetAttribute(i);
        EXPECT_EQ(attributes[i].name, attribute->name);
        EXPECT_EQ(attributes[i].type, attribute->type);
        EXPECT_EQ(attributes[i].semantic, attribute->semantic);
        EXPECT_EQ(attributes[i].offset, attribute->offset);
        EXPECT_FALSE(attribute->normalized);
    }
    ASSERT_NE(nullptr, state.vertexBuffers[0]);
    ASSERT_NE(nullptr, state.indexBuffer);
    // 589824 is 16384 vertices of 36 bytes, and 131072 is 65536 indices of 2 bytes; these are the
    // capacities CapacitiesBeyondTheBuffersAreClamped expects.
    EXPECT_EQ(589824u, state.vertexBuffers[0]->size);
    EXPECT_EQ(131072u, state.indexBuffer->size);
    EXPECT_EQ(2, state.indexBuffer->indexSize);
    // Both buffers are dynamic with three copies each; the casts give the initializer list a
    // single element type.
    for (const z::Buffer* buffer : {static_cast<const z::Buffer*>(state.vertexBuffers[0]),
                                    static_cast<const z::Buffer*>(state.indexBuffer)})
    {
        EXPECT_EQ(z::BufferUsage::DYNAMIC, buffer->usage);
        EXPECT_EQ(3, buffer->copies);
    }

    // Blending is on, with its factors compared as raw enum values, while depth, culling and
    // stencil are all off.
    EXPECT_TRUE(state.blend.enabled);
    EXPECT_EQ(4, state.blend.sourceColor);
    EXPECT_EQ(5, state.blend.destinationColor);
    EXPECT_EQ(1, state.blend.sourceAlpha);
    EXPECT_EQ(1, state.blend.destinationAlpha);
    EXPECT_FALSE(state.depth.enabled);
    EXPECT_FALSE(state.cull.enabled);
    EXPECT_FALSE(state.stencil.enabled);

    // Every shader slot below SHADER_COUNT is built, and the vertex shader and the generic
    // fragment shader are the ones bound by default.
    for (int id = 0; id < z::Graphics2D::SHADER_COUNT; ++id)
        EXPECT_NE(nullptr, g->GetShader(static_cast<z::Graphics2D::ShaderId>(id))) << id;
    EXPECT_EQ(g->GetShader(z::Graphics2D::SHADER_VERTEX), state.shaders[z::DrawState::VERTEX]);
    EXPECT_EQ(g->GetShader(z::Graphics2D::SHADER_FRAGMENT), state.shaders[z::DrawState::FRAGMENT]);

    z::Graphics2DResources* resources = z::Graphics2DResources::GetInstance();
    // The default texture is the shared resources' atlas, so a batch with a null texture samples
    // the atlas.
    EXPECT_EQ(resources->GetAtlasTexture(), g->GetDefaultTexture());

    // Column-major orthographic projection for the 800x600 fixture target. x scales by 2/800 and y
    // by -2/600, so y grows downward, and the last column translates by -1 and +1 so that (0, 0)
    // maps to the top-left corner. The shader parameter must hold the same 16 values.
    const std::vector<float> expected = {2.0f / 800, 0, 0, 0, 0, -2.0f / 600, 0, 0, 0, 0, -10, 0, -1, 1, 0, 1};
    EXPECT_EQ(expected, std::vector<float>(g->GetProjection(), g->GetProjection() + 16));
    EXPECT_EQ(expected, Matrix(g->GetShader(z::Graphics2D::SHADER_VERTEX)));
}

TEST_F(Graphics2D, ConstructionAndDestructionLogAtDebug)
{
    // Captures the z.Graphics2D logger at debug level, so only the constructor and destructor
    // lines of this second instance are seen.
    quorbel::test::LogCapture log("z.Graphics2D", Poco::Message::PRIO_DEBUG);
    auto other = std::make_unique<z::Graphics2D>(10, 10, 100, 100);
    other.reset();
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(4u, lines.size());
    // rfind with position 0 matches only at the start of the string, so these two lines check a
    // prefix and leave the bracketed id unchecked.
    EXPECT_EQ(0u, lines[0].rfind("CONSTRUCT: ID[", 0));
    EXPECT_EQ("VERTEX BUFFER: 589824 bytes", lines[1]);
    EXPECT_EQ("INDEX  BUFFER: 131072 bytes", lines[2]);
    EXPECT_EQ(0u, lines[3].rfind("Destruct: ID[", 0));
}

TEST_F(Graphics2D, CapacitiesBeyondTheBuffersAreClamped)
{
    quorbel::test::LogCapture log("z.Graphics2D");
    // Asks for 100000 vertices and 1000000 indices. Both are clamped, to 16384 and 65536, and the
    // capture at its default priority must see exactly two lines.
    z::Graphics2D big(10, 10, 100000, 1000000);
    EXPECT_EQ(16384u, big.GetVertexCapacity());
    EXPECT_EQ(65536u, big.GetIndexCapacity());
    EXPECT_EQ(2u, log.Lines().size());
}

TEST_F(Graphics2D, ColourChannelsBecomeWrappedBytes)
{
    // Each channel is scaled by 255, rounded and wrapped into a byte rather than clamped. 0.5
    // gives 127.5, rounded to 128. 1.2 gives 306, and 306 less 256 is 50. -0.1 gives -25.5,
    // rounded to -26, and -26 plus 256 is 230.
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.5f, 128}, {1.0f, 255}, {1.2f, 50}, {-0.1f, 230}};
    for (const auto& [channel, byte] : cases)
        EXPECT_EQ(byte, z::Graphics2D::ToByte(channel)) << channel;

    // The same wrapping reaches the vertex colour, and a solid fill points its texture coordinate
    // at kSolidUV.
    const Appended out = Append([&] { g->FillRect(kRect, {0.5f, 1.2f, -0.1f, 1.0f}); });
    ASSERT_EQ(4u, out.vertices.size());
    EXPECT_EQ(128, out.vertices[0].r);
    EXPECT_EQ(50, out.vertices[0].g);
    EXPECT_EQ(230, out.vertices[0].b);
    EXPECT_EQ(255, out.vertices[0].a);
    EXPECT_EQ(z::Graphics2D::kSolidUV.x, out.vertices[0].u);
    EXPECT_EQ(z::Graphics2D::kSolidUV.y, out.vertices[0].v);
}

TEST_F(Graphics2D, BatchesMergeOnlyWithTheSameClipTextureAndShader)
{
    z::Texture2D* atlas = g->GetDefaultTexture();

    // Two fills with the same state share one batch: two rectangles of six indices each make 12.
    g->FillRect(kRect, kRed);
    g->FillRect(kRect, kRed);
    EXPECT_EQ(1u, g->GetBatches().size());
    EXPECT_EQ(12, g->GetBatches()[0].indexCount);

    // The image breaks the run, so the fill after it opens a third batch instead of rejoining the
    // first.
    g->DrawImageCorners(kRect, kRed, atlas, {0, 0}, {1, 0}, {0, 1}, {1, 1}, nullptr);
    g->FillRect(kRect, kRed);
    EXPECT_EQ(3u, g->GetBatches().size());

    // A clip that changes nothing visible still starts a batch.
    g->PushClipRectAbsolute({0, 0, 800, 600});
    g->FillRect(kRect, kRed);
    EXPECT_EQ(4u, g->GetBatches().size());
    g->PopClipRect();

    // Naming the atlas is taking it by default.
    g->QueueBatch(0, 0, atlas, nullptr);
    g->FillRect(kRect, kRed);
    EXPECT_EQ(5u, g->GetBatches().size());
    EXPECT_EQ(nullptr, g->GetBatches().back().texture);

    // Batches tile the index buffer without gaps: each one starts where the previous ended, and
    // their counts add up to GetIndexCount.
    int first = 0;
    for (const z::Graphics2D::Batch& batch : g->GetBatches())
    {
        EXPECT_EQ(first, batch.firstIndex);
        first += batch.indexCount;
    }
    EXPECT_EQ(static_cast<std::uint32_t>(first), g->GetIndexCount());
}

TEST_F(Graphics2D, FlushDrawsEachBatchWithItsScissorShaderAndTexture)
{
    // Setting the viewport and then clearing the context's recorded one checks that Flush itself
    // applies the viewport to the context.
    g->SetViewport({5, 6, 400, 300});
    context->viewport = {};
    g->FillRect(kRect, kRed);
    g->PushClipRectAbsolute({50, 60, 70, 80});
    g->DrawColorSpace({60, 70, 10, 10});
    g->PopClipRect();
    ASSERT_EQ(2u, g->GetBatches().size());

    g->Flush();
    ASSERT_EQ(2u, context->draws.size());
    EXPECT_EQ((z::RenderContext::Viewport{5, 6, 400, 300}), context->viewport);

    const auto& fill = context->draws[0];
    EXPECT_EQ(z::PrimitiveType::TRIANGLES, fill.primitive);
    EXPECT_EQ(0, fill.first);
    EXPECT_EQ(6, fill.count);
    EXPECT_EQ(1, fill.instances);
    // An unclipped batch is scissored to the whole viewport, including its origin at x 5, y 6.
    EXPECT_EQ((z::ScissorState{true, 5, 6, 400, 300}), fill.state.scissor);
    EXPECT_EQ(g->GetShader(z::Graphics2D::SHADER_FRAGMENT), fill.state.shaders[z::DrawState::FRAGMENT]);

    const auto& space = context->draws[1];
    // The colour-space quad follows the fill's six indices. It keeps the clip that was pushed when
    // it was queued, even though that clip was popped before Flush.
    EXPECT_EQ(6, space.first);
    EXPECT_EQ(6, space.count);
    EXPECT_EQ((z::ScissorState{true, 50, 60, 70, 80}), space.state.scissor);
    EXPECT_EQ(g->GetShader(z::Graphics2D::SHADER_COLOR_SPACE), space.state.shaders[z::DrawState::FRAGMENT]);

    // The default texture is bound for a null batch texture.
    EXPECT_EQ(g->GetDefaultTexture(),
              g->GetShader(z::Graphics2D::SHADER_FRAGMENT)->FindParameter("texture0")->GetTexture());
    // After a flush the queue is empty and both counts are back at zero.
    EXPECT_TRUE(g->GetBatches().empty());
    EXPECT_EQ(0u, g->GetVertexCount());
    EXPECT_EQ(0u, g->GetIndexCount());

    g->Flush(); // nothing queued: nothing drawn
    EXPECT_EQ(2u, context->draws.size());
}

TEST_F(Graphics2D, FullBuffersFlushBeforeTheyReachTheirCapacity)
{
    // 4095 rectangles of four vertices make 16380; four more would reach the 16384 capacity.
    for (int i = 0; i < 4095; ++i)
        g->FillRect(kRect, kRed);
    EXPECT_TRUE(context->draws.empty());
    EXPECT_EQ(16380u, g->GetVertexCount());

    // This fill therefore flushes the 4095 queued rectangles (24570 indices) first, and is then
    // the only thing queued.
    g->FillRect(kRect, kRed);
    ASSERT_EQ(1u, context->draws.size());
    EXPECT_EQ(4095 * 6, context->draws[0].count);
    EXPECT_EQ(4u, g->GetVertexCount());
    EXPECT_EQ(0, g->GetIndices()[0]); // indices start again at the buffer's first vertex
}

TEST_F(Graphics2D, FlushWithoutCurrentContextDropsTheBatchesAndSaysSo)
{
    quorbel::test::LogCapture log("z.Graphics2D");
    // With no current context Flush cannot draw, but it must still empty the queue so that nothing
    // stale is drawn once a context returns.
    z::RenderContext::SetCurrent(nullptr);
    g->FillRect(kRect, kRed);
    g->Flush();
    EXPECT_TRUE(g->GetBatches().empty());
    EXPECT_EQ(0u, g->GetVertexCount());
    EXPECT_EQ(0u, g->GetIndexCount());
    // Either wording of the log line is accepted.
    EXPECT_TRUE(log.Contains("no current render context") || log.Contains("without a current render context"));

    z::RenderContext::SetCurrent(context);
    g->Flush();
    EXPECT_TRUE(context->draws.empty());
}

TEST_F(Graphics2D, ResetDiscardsQueuedDrawingAndBothStacks)
{
    g->PushTranslation();
    g->Translate({3.0f, 4.0f});
    g->PushClipRect({0, 0, 100, 100});
    g->PushClipRect({10, 10, 10, 10});
    g->FillRect(kRect, kRed);
    // Reset clears the queued geometry, both stacks and the clip flag in one call, so the flush
    // that follows has nothing to draw.
    g->Reset();
    EXPECT_TRUE(g->GetBatches().empty());
    EXPECT_EQ(0u, g->GetVertexCount());
    EXPECT_EQ(glm::vec2(0.0f, 0.0f), g->GetTranslation());
    EXPECT_EQ(0u, g->GetTranslationDepth());
    EXPECT_EQ(0u, g->GetClipDepth());
    EXPECT_FALSE(g->IsClipEnabled());
    g->Flush();
    EXPECT_TRUE(context->draws.empty());
}

TEST_F(Graphics2D, ClipPushesIntersectAndPopsRestore)
{
    using R = z::Rectangle<std::int32_t>;
    g->PushClipRectAbsolute({100, 100, 300, 200}); // onto a disabled clip: nothing pushed
    EXPECT_TRUE(g->IsClipEnabled());
    EXPECT_EQ(0u, g->GetClipDepth());
    EXPECT_EQ((R{100, 100, 300, 200}), g->GetClipRect());

    // Intersection: x runs from max(100, 50) to min(400, 150), that is 100 to 150; y runs from
    // max(100, 150) to min(300, 650), that is 150 to 300. The result is {100, 150, 50, 150}.
    g->PushClipRectAbsolute({50, 150, 100, 500});
    EXPECT_EQ((R{100, 150, 50, 150}), g->GetClipRect());

    // Edges that only touch do not overlap.
    g->PushClipRectAbsolute({150, 150, 10, 10});
    // x runs from 150 to min(150, 160) = 150, which is zero wide, so the empty result is stored as
    // all zeros.
    EXPECT_EQ((R{0, 0, 0, 0}), g->GetClipRect());
    g->PopClipRect();
    // So does one of negative size inside it (a text view's padding wider than its frame).
    g->PushClipRectAbsolute({120, 160, -5, 10});
    EXPECT_EQ((R{0, 0, 0, 0}), g->GetClipRect());
    g->PopClipRect();
    // Each pop restores the rectangle below it. The first push, made while clipping was off, only
    // enabled clipping, so the last pop disables it and reports the full 800x600 target.
    EXPECT_EQ((R{100, 150, 50, 150}), g->GetClipRect());
    g->PopClipRect();
    EXPECT_EQ((R{100, 100, 300, 200}), g->GetClipRect());
    g->PopClipRect();
    EXPECT_FALSE(g->IsClipEnabled());
    EXPECT_EQ((R{0, 0, 800, 600}), g->GetClipRect());
    g->PopClipRect(); // clipping off: nothing
    EXPECT_FALSE(g->IsClipEnabled());

    // The translation enters truncated toward zero.
    g->Translate({10.7f, -3.2f});
    g->PushClipRect({100, 100, 50, 50});
    // 10.7 truncates to 10 and -3.2 to -3, giving 100 + 10 = 110 and 100 - 3 = 97.
    EXPECT_EQ((R{110, 97, 50, 50}), g->GetClipRect());
}

TEST_F(Graphics2D, AClipSetAsideDrawsUnclippedAndComesBackWithItsStack)
{
    using R = z::Rectangle<std::int32_t>;
    g->PushClipRectAbsolute({100, 100, 300, 200});
    g->PushClipRectAbsolute({300, 300, 10, 10});
    // GetClip copies the current clip, here the empty intersection of the two rectangles. SetClip
    // with a default state then turns clipping off, while the stack stays one entry deep.
    const z::Graphics2D::ClipState saved = g->GetClip();
    g->SetClip({});
    EXPECT_FALSE(g->IsClipEnabled());
    EXPECT_EQ(1u, g->GetClipDepth());
    // Outside both clips, yet drawn.
    g->FillRect({0, 0, 10, 10}, kRed);
    EXPECT_EQ(4u, g->GetVertexCount());
    g->SetClip(saved);
    // Restoring the saved state brings back the empty clip, under which the next fill adds no
    // vertices.
    EXPECT_EQ((R{0, 0, 0, 0}), g->GetClipRect());
    g->FillRect({0, 0, 10, 10}, kRed);
    EXPECT_EQ(4u, g->GetVertexCount());
    // The stack that stayed while the clip was set aside still pops back to the outer rectangle.
    g->PopClipRect();
    EXPECT_EQ((R{100, 100, 300, 200}), g->GetClipRect());
}

TEST_F(Graphics2D, EmptyClipSkipsCulledOperationsAndDrawsTheRestWithAnEmptyScissor)
{
    // {100, 100, 100, 100} and {300, 300, 10, 10} do not overlap, so the clip is empty.
    g->PushClipRectAbsolute({100, 100, 100, 100});
    g->PushClipRectAbsolute({300, 300, 10, 10});
    g->FillRect(kRect, kRed);
    g->FillEllipse(kRect, kRed, 0, 0);
    EXPECT_EQ(0u, g->GetVertexCount());
    // The empty clip does not cull a line: its eight vertices are queued and later drawn with a
    // zero-size scissor.
    g->DrawLine({0, 0}, {10, 10}, kRed, 0, 2);
    EXPECT_EQ(8u, g->GetVertexCount());
    g->Flush();
    ASSERT_EQ(1u, context->draws.size());
    EXPECT_EQ((z::ScissorState{true, 0, 0, 0, 0}), context->draws[0].state.scissor);
}

// A scissor one pixel wide just past a shape: the shape's fringe, or a ring's line, may shade
// that pixel, so it is drawn; a shape whose fringe ends before the scissor is not.
TEST_F(Graphics2D, UnderAScissorShapesAreCulledOnlyPastWhatTheirFringesAndLinesShade)
{
    // Each case draws one shape and states whether any vertex should be queued under the one-pixel
    // scissor at x 41.
    struct Case
    {
        const char* what;
        std::function<void(z::Graphics2D&)> draw;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"a fill's fringe",
         [](z::Graphics2D& g) {
             // Right edge at 10 + 30.8 = 40.8, within a fringe's reach of column 41.
             g.FillRect({10.0f, 20.0f, 30.8f, 40.0f}, kRed);
         },
         true},
        {"a shaded rounded fill's fringe",
         [](z::Graphics2D& g) {
             g.FillRoundedRectShaded({10.0f, 20.0f, 30.8f, 40.0f}, kRed, 4.0f);
         },
         true},
        {"an ellipse's fringe",
         [](z::Graphics2D& g) {
             g.FillEllipse({10.0f, 20.0f, 30.8f, 40.0f}, kRed, 0, 0);
         },
         true},
        {"an outline's fringe",
         [](z::Graphics2D& g) {
             g.StrokeRect({10.0f, 20.0f, 30.8f, 40.0f}, kRed, 2.0f);
         },
         true},
        {"corner marks' fringes",
         [](z::Graphics2D& g) {
             g.DrawRoundedCornerMarks({10.0f, 20.0f, 30.8f, 40.0f}, kRed, 2.0f, 0.0f, 6.0f);
         },
         true},
        {"a circle's ring",
         [](z::Graphics2D& g) {
             g.StrokeCircleShaded({20.0f, 40.0f}, kRed, 19.5f, 2.0f);
         },
         true},
        {"a fill ending a fringe before",
         [](z::Graphics2D& g) {
             // Right edge at 10 + 29.9 = 39.9.
             g.FillRect({10.0f, 20.0f, 29.9f, 40.0f}, kRed);
         },
         false},
    };
    // Culling against a caller's scissor is tested with the clip in the geometry. It is switched
    // off after the loop because g keeps the setting.
    g->SetClipInGeometry(true);
    for (const Case& c : cases)
    {
        g->SetScissor({41, 0, 1, 100});
        c.draw(*g);
        EXPECT_EQ(c.drawn, g->GetVertexCount() > 0u) << c.what;
        // Reset empties the queue and the stacks so that each case is counted alone.
        g->Reset();
    }
    g->SetClipInGeometry(false);
}

TEST_F(Graphics2D, TranslationStackRestoresAndIgnoresAnUnpairedPop)
{
    // The translation pushed is 5, 6; the one added after the push accumulates to 6, 8, and a fill
    // at the origin lands there.
    g->Translate({5.0f, 6.0f});
    g->PushTranslation();
    g->Translate({1.0f, 2.0f});
    EXPECT_EQ(glm::vec2(6.0f, 8.0f), g->GetTranslation());
    const Appended out = Append([&] { g->FillRect({0, 0, 1, 1}, kRed); });
    EXPECT_EQ(glm::vec2(6.0f, 8.0f), Position(out.vertices[0]));

    g->PopTranslation();
    EXPECT_EQ(glm::vec2(5.0f, 6.0f), g->GetTranslation());
    // This second pop has nothing to pair with, so it leaves the translation and the depth
    // unchanged.
    g->PopTranslation();
    EXPECT_EQ(glm::vec2(5.0f, 6.0f), g->GetTranslation());
    EXPECT_EQ(0u, g->GetTranslationDepth());

    // Both expectations halve the translated values: (10 + 5) / 2 = 7.5 and (12 + 6) / 2 = 9, and
    // the sizes 4 and 6 become 2 and 3.
    EXPECT_EQ(glm::vec2(7.5f, 9.0f), g->TransformPoint({10.0f, 12.0f}));
    EXPECT_EQ((z::Rectangle<float>{7.5f, 9.0f, 2.0f, 3.0f}), g->TransformRect({10.0f, 12.0f, 4.0f, 6.0f}));
}

TEST_F(Graphics2D, ViewportChangesRebuildTheProjectionOnlyWhenTheyDiffer)
{
    z::ShaderParameterValue* mvp = g->GetShader(z::Graphics2D::SHADER_VERTEX)->FindParameter("vs_pcs.mvp");
    // Clearing the dirty flag shows whether SetViewport rewrites the matrix; setting the same
    // 800x600 size leaves it untouched.
    mvp->dirty = false;
    g->SetViewport({0, 0, 800, 600});
    EXPECT_FALSE(mvp->dirty);

    g->SetViewport({7, 9, 200, 100}); // x and y do not enter the projection
    EXPECT_TRUE(mvp->dirty);
    // For 200x100 the scales are 2/200 = 0.01 and -2/100 = -0.02; the remaining entries match the
    // 800x600 matrix.
    const std::vector<float> expected = {0.01f, 0, 0, 0, 0, -0.02f, 0, 0, 0, 0, -10, 0, -1, 1, 0, 1};
    EXPECT_EQ(expected, Matrix(g->GetShader(z::Graphics2D::SHADER_VERTEX)));

    // Unclipped batches are scissored to the target.
    g->FillRect(kRect, kRed);
    g->Flush();
    // The scissor takes the viewport's origin at 7, 9, even though the projection ignored it.
    EXPECT_EQ((z::ScissorState{true, 7, 9, 200, 100}), context->draws.at(0).state.scissor);
}

TEST_F(Graphics2D, ContentScaleSetsTheFringe)
{
    g->SetContentScale(2.0f);
    EXPECT_EQ(2.0f, g->GetContentScale());
    // At content scale 2 the fringe is half a logical unit.
    EXPECT_EQ(0.5f, g->GetFringe());
    const Appended out = Append([&] { g->FillEllipse({0, 0, 20, 20}, kRed, 4, 1); });
    // Rim at radius 10, fringe at 10.5, first direction to the right.
    EXPECT_EQ(glm::vec2(20.0f, 10.0f), Position(out.vertices[1]));
    EXPECT_EQ(glm::vec2(20.5f, 10.0f), Position(out.vertices[2]));
    // The fringe vertex carries zero alpha, so the edge fades out over that half unit.
    EXPECT_EQ(0, out.vertices[2].a);
}

TEST_F(Graphics2D, FontQueriesScaleMetricsAndAnswerZeroWithoutAFont)
{
    // An unknown font id such as 99 gives false and zero metrics rather than failing.
    EXPECT_FALSE(g->IsFontMonospace(99));
    EXPECT_EQ(0.0f, g->GetFontAscender(12, 99));
    EXPECT_EQ(0.0f, g->GetFontDescender(12, 99));
    EXPECT_EQ(0.0f, g->GetFontLineGap(12, 99));
    EXPECT_EQ(0.0f, g->GetFontLineHeight(12, 99));

    z::Graphics2DResources* resources = z::Graphics2DResources::GetInstance();
    const int mono = OpenMonospaced();
    // OpenMonospaced returns 0 when the file cannot be opened, so the test stops there.
    ASSERT_GT(mono, 0);
    EXPECT_TRUE(g->IsFontMonospace(mono));
    EXPECT_FALSE(g->IsFontMonospace(1));

    // 13 x 1.5 = 19.5: the pixel size is 19, the result in logical units.
    g->SetContentScale(1.5f);
    // Metrics are looked up at pixel size 19, the truncated 19.5, and each query divides the pixel
    // metric by the content scale.
    const z::Graphics2DFontSize* metrics = resources->GetSizeMetrics(resources->GetFont(mono), 19);
    ASSERT_NE(nullptr, metrics);
    EXPECT_FLOAT_EQ(metrics->ascender / 1.5f, g->GetFontAscender(13, mono));
    EXPECT_FLOAT_EQ(metrics->descender / 1.5f, g->GetFontDescender(13, mono));
    EXPECT_FLOAT_EQ(metrics->lineGap / 1.5f, g->GetFontLineGap(13, mono));
    EXPECT_FLOAT_EQ(metrics->lineHeight / 1.5f, g->GetFontLineHeight(13, mono));
    // The descender comes back negative.
    EXPECT_LT(g->GetFontDescender(13, mono), 0.0f);
}

TEST_F(Graphics2D, GlyphLookupFallsBackInListOrderThenToQuestionMark)
{
    FallbackFontsGuard fallbacks;
    z::Graphics2DResources* resources = z::Graphics2DResources::GetInstance();
    const int mono = OpenMonospaced();
    const int cjk = resources->OpenFontFromFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    ASSERT_GT(mono, 0);
    ASSERT_GT(cjk, 0);
    const unsigned nichi = 0x65E5;

    // Not Unicode scalar values: false whatever the fonts hold.
    EXPECT_FALSE(g->HasGlyph(0xD800, mono, true));
    EXPECT_FALSE(g->HasGlyph(0x110000, mono, true));
    EXPECT_FALSE(g->HasGlyph('A', 99, true));

    // The monospaced font lacks nichi, so the lookup fails while no fallbacks are listed.
    EXPECT_FALSE(g->HasGlyph(nichi, mono, true));
    // The list is tried in order: 99 opens no font and is passed over, and the second entry
    // supplies the glyph. Passing false to HasGlyph consults only the requested font.
    z::Graphics2D::fallbackFonts = {99, cjk};
    EXPECT_FALSE(g->HasGlyph(nichi, mono, false));
    EXPECT_TRUE(g->HasGlyph(nichi, mono, true));

    z::Graphics2DFont* font = resources->GetFont(mono);
    // GetGlyph returns the same pointer the resources give for the fallback font at the same size.
    const z::Graphics2DGlyph* fromFallback = g->GetGlyph(font, 16, nichi);
    EXPECT_EQ(resources->GetGlyph(resources->GetFont(cjk), 16, nichi), fromFallback);
    ASSERT_NE(nullptr, fromFallback);

    // No font has it: the question mark of the requested font.
    z::Graphics2D::fallbackFonts = {cjk};
    const unsigned privateUse = 0xF8FF0;
    // When no font in the list has the code point, the requested font's '?' glyph stands in for
    // it.
    EXPECT_EQ(resources->GetGlyph(font, 16, '?'), g->GetGlyph(font, 16, privateUse));
    EXPECT_NE(nullptr, g->GetGlyph(font, 16, privateUse));
}

// Fills, outlines and text in one clip share one batch: a frame costs one draw per buffer-full,
// whatever the number of controls.
TEST_F(Graphics2D, OneClipFrameDrawsOncePerCapacityFlush)
{
    // A larger target for the control scene. Each n redraws the scene, and clearing draws means
    // only that round's draws are counted.
    g->SetViewport({0, 0, 1280, 800});
    for (int n : {100, 500, 2000})
    {
        SCOPED_TRACE(n);
        context->draws.clear();
        quorbel::test::DrawControlScene(*g, n, false);
        // Every flush starts its first batch at index 0; a second batch in a flush would not.
        int flushes = 0;
        for (const auto& draw : context->draws)
            flushes += draw.first == 0 ? 1 : 0;
        EXPECT_EQ(flushes, static_cast<int>(context->draws.size()));
        // Each draw is a flush of its own, and every one but the last was forced by full buffers;
        // with 2000 controls the buffers must overflow more than ten times.
        const int capacityFlushes = flushes - 1;
        EXPECT_LE(static_cast<int>(context->draws.size()), capacityFlushes + 1);
        if (n == 2000)
        {
            EXPECT_GT(capacityFlushes, 10);
        }
    }
}

TEST_F(Graphics2D, ClipsCutIntoTheGeometryKeepWhatTheClipShowsInOneBatch)
{
    // A semi-transparent blue, so blended coverage shows up in the alpha comparison.
    const z::ColorRGBA kBlue{0.0f, 0.2f, 1.0f, 0.8f};
    struct Case
    {
        const char* name;
        z::Rectangle<std::int32_t> clip;
        std::function<void()> draw;
    };
    // Each case pairs a clip with one shape: edges crossed, a corner crossed, a slanted line
    // through, a ring enclosing the clip, and shapes wholly inside or wholly outside.
    const Case cases[] = {
        {"fringed circle across two edges",
         {100, 100, 60, 50},
         [&] {
             g->FillCircle({110, 110}, kRed, 0, 0, 30);
         }},
        {"gradient across a corner",
         {100, 100, 60, 50},
         [&] {
             g->FillRectGradient({130, 120, 60, 60}, kRed, kBlue, kBlue, kRed);
         }},
        {"slanted line through",
         {100, 100, 60, 50},
         [&] {
             g->DrawLine({80, 160}, {190, 90}, kBlue, 1, 5.5f);
         }},
        {"ring around the clip",
         {120, 120, 20, 20},
         [&] {
             g->StrokeCircle({130, 130}, kRed, 0, 0, 14, 6);
         }},
        {"wholly inside",
         {100, 100, 60, 50},
         [&] {
             g->FillRect({110, 110, 20, 20}, kBlue);
         }},
        {"wholly outside",
         {100, 100, 60, 50},
         [&] {
             g->FillCircle({300, 300}, kRed, 0, 0, 20);
         }},
    };
    // Each case alone: uncut and unclipped, then cut under its clip.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        quorbel::test::DrawnTriangles whole;
        quorbel::test::DrawnTriangles cut;
        // The first pass draws the shape uncut and unclipped; the second pushes the clip with
        // cutting on. Reset runs before each pass so that each capture holds only that shape.
        for (bool inGeometry : {false, true})
        {
            g->Reset();
            g->SetClipInGeometry(inGeometry);
            if (inGeometry)
                g->PushClipRectAbsolute(c.clip);
            c.draw();
            quorbel::test::DrawnTriangles& out = inGeometry ? cut : whole;
            // Vertices and indices are copied out, because the next Reset or draw overwrites the
            // queue.
            out.vertices.assign(g->GetVertices(), g->GetVertices() + g->GetVertexCount());
            out.indices.assign(g->GetIndices(), g->GetIndices() + g->GetIndexCount());
        }
        // The check treats vertices at positions past the uncut drawing's count as the ones the
        // cut added.
        for (const z::Graphics2D::Vertex& v : cut.vertices)
            if (&v - cut.vertices.data() >= static_cast<std::ptrdiff_t>(whole.vertices.size()))
            {
                // The corners the cut made lie on or inside the clip.
                EXPECT_GE(v.x, float(c.clip.x));
                EXPECT_LE(v.x, float(c.clip.x + c.clip.w));
                EXPECT_GE(v.y, float(c.clip.y));
                EXPECT_LE(v.y, float(c.clip.y + c.clip.h));
            }
        // At pixel centres: inside the clip what the whole drawing shows (corner colours are
        // rounded to bytes), outside nothing.
        for (int y = 60; y < 200; ++y)
            for (int x = 60; x < 220; ++x)
            {
                // Samples pixel centres over a window that surrounds every clip. Alpha may differ
                // by up to 1, because interpolated corner colours are rounded to bytes.
                const glm::vec2 p{float(x) + 0.5f, float(y) + 0.5f};
                const bool inside =
                    x >= c.clip.x && x < c.clip.x + c.clip.w && y >= c.clip.y && y < c.clip.y + c.clip.h;
                const float expected = inside ? whole.AlphaAt(p) : 0.0f;
                ASSERT_NEAR(cut.AlphaAt(p), expected, 1.0f) << x << ", " << y;
            }
    }
    g->Reset();
    g->SetClipInGeometry(false);

    // Together, under their clips and nested ones, they are one batch with the target as scissor.
    g->SetClipInGeometry(true);
    // All six shapes, each under its own clip narrowed further by {0, 0, 140, 600}, still merge
    // into a single batch because the cut takes the scissor's place.
    for (const Case& c : cases)
    {
        g->PushClipRectAbsolute(c.clip);
        g->PushClipRectAbsolute({0, 0, 140, 600});
        c.draw();
        g->PopClipRect();
        g->PopClipRect();
    }
    ASSERT_EQ(1u, g->GetBatches().size());
    EXPECT_TRUE(g->GetBatches()[0].clipEnabled);
    // The batch's clip is the whole viewport, which Flush turns into the 800x600 scissor checked
    // below.
    EXPECT_EQ(g->GetViewport(), g->GetBatches()[0].clip);
    // A scissor of the caller's starts the next batch.
    g->SetScissor({10, 20, 30, 40});
    g->FillRect(kRect, kRed);
    ASSERT_EQ(2u, g->GetBatches().size());
    EXPECT_EQ((z::Rectangle<std::int32_t>{10, 20, 30, 40}), g->GetBatches()[1].clip);
    g->Flush();
    ASSERT_EQ(2u, context->draws.size());
    EXPECT_EQ((z::ScissorState{true, 0, 0, 800, 600}), context->draws[0].state.scissor);
    EXPECT_EQ((z::ScissorState{true, 10, 20, 30, 40}), context->draws[1].state.scissor);
    g->SetClipInGeometry(false);
}

TEST_F(Graphics2D, AnOpaqueImageIsWrittenWithoutBlendingInABatchOfItsOwn)
{
    z::Texture2D* atlas = g->GetDefaultTexture();
    g->FillRect(kRect, kRed);
    // The trailing true marks the image opaque. It gets a batch of its own even though the next
    // image has the same texture, and that next image is blended.
    g->DrawImageCorners(kRect, kRed, atlas, {0, 0}, {1, 0}, {0, 1}, {1, 1}, nullptr, true);
    g->DrawImageCorners(kRect, kRed, atlas, {0, 0}, {1, 0}, {0, 1}, {1, 1}, nullptr);
    ASSERT_EQ(3u, g->GetBatches().size());
    EXPECT_TRUE(g->GetBatches()[1].opaque);
    EXPECT_FALSE(g->GetBatches()[2].opaque);
    g->Flush();
    ASSERT_EQ(3u, context->draws.size());
    EXPECT_TRUE(context->draws[0].state.blend.enabled);
    EXPECT_FALSE(context->draws[1].state.blend.enabled);
    EXPECT_TRUE(context->draws[2].state.blend.enabled);
    EXPECT_TRUE(g->GetDrawState().blend.enabled) << "blending back on for what comes next";
}

TEST_F(Graphics2D, UnderClipsInTheGeometryTextIsDrawnAfterTheShapesThatLeaveItsPixelsAlone)
{
    const int mono = OpenMonospaced();
    ASSERT_GT(mono, 0);
    z::Shader* shape = g->GetShader(z::Graphics2D::SHADER_SHAPE);
    // Draws the two-glyph label at a point; each glyph takes six indices.
    const auto text = [&](float x, float y) { g->DrawText({x, y}, 12, kRed, "Ab", mono, 0.0f, 0); };
    g->SetClipInGeometry(true);
    // Two controls side by side, each a box under its label, then a box beside them.
    g->FillRect({0, 0, 50, 20}, kRed);
    text(2, 14);
    g->FillRect({60, 0, 50, 20}, kRed);
    text(62, 14);
    g->FillRect({0, 40, 110, 20}, kRed);
    // Nothing drawn yet: the labels wait for what comes later.
    ASSERT_EQ(1u, g->GetBatches().size());
    EXPECT_EQ(shape, g->GetBatches()[0].shader);
    // The 18 indices are the three boxes; the two labels are held back, not queued.
    EXPECT_EQ(18, g->GetBatches()[0].indexCount);
    // A box over the first label draws the labels first, in their order, then itself.
    g->FillRect({0, 5, 20, 5}, kRed);
    // The box at y 5 to 10 covers the first label, so the held text becomes batch 1 and the box
    // becomes batch 2.
    ASSERT_EQ(3u, g->GetBatches().size());
    EXPECT_EQ(g->GetShader(z::Graphics2D::SHADER_TEXT), g->GetBatches()[1].shader);
    // Two labels of two glyphs each, at six indices per glyph.
    EXPECT_EQ(24, g->GetBatches()[1].indexCount);
    EXPECT_EQ(shape, g->GetBatches()[2].shader);
    const std::uint16_t* indices = g->GetIndices();
    const Vertex* vertices = g->GetVertices();
    // Index 18 opens the text batch with a vertex of the first label; index 30 begins the second
    // label, which starts at x 62.
    EXPECT_LT(vertices[indices[18]].x, 50.0f) << "labels in the order drawn";
    EXPECT_GT(vertices[indices[18 + 12]].x, 60.0f);
    // Indices 42 to 47 come after the 18 shape and 24 text indices, so they belong to the covering
    // box, which ends at y 10.
    for (int i = 42; i < 48; ++i)
        EXPECT_LE(vertices[indices[i]].y, 10.0f) << "the covering box after them";
    // Text that nothing reaches is drawn at the flush, after everything else.
    text(62, 54);
    g->FillRect({0, 70, 10, 10}, kRed);
    g->Flush();
    // The last fill reaches no text and joins batch 2. The label at y 54 is emitted only at Flush,
    // as a fourth draw of one label's 12 indices.
    ASSERT_EQ(4u, context->draws.size());
    EXPECT_EQ(shape, context->draws[2].state.shaders[z::DrawState::FRAGMENT]);
    EXPECT_EQ(g->GetShader(z::Graphics2D::SHADER_TEXT), context->draws[3].state.shaders[z::DrawState::FRAGMENT]);
    EXPECT_EQ(12, context->draws[3].count);
    g->SetClipInGeometry(false);
}

// Text held back waits out scissors changed around drawing that leaves it alone (the pieces of
// controls drawn again between others), and still goes in before drawing that reaches it.
TEST_F(Graphics2D, HeldTextOutlastsScissorChangesAroundDrawingThatLeavesItAlone)
{
    const int mono = OpenMonospaced();
    ASSERT_GT(mono, 0);
    z::Shader* text = g->GetShader(z::Graphics2D::SHADER_TEXT);
    z::Shader* shape = g->GetShader(z::Graphics2D::SHADER_SHAPE);
    ASSERT_NE(nullptr, text);
    g->SetClipInGeometry(true);
    // whole is the current full-target scissor; away lies far to the right of the text, and over
    // covers the first text at {20, 20}.
    const z::Rectangle<std::int32_t> whole = g->GetScissor();
    const z::Rectangle<std::int32_t> away{200, 0, 10, 10};
    const z::Rectangle<std::int32_t> over{0, 0, 30, 30};
    g->DrawText({20, 20}, 12, kRed, "Ab", mono, 0.0f, 0);
    g->SetScissor(away);
    g->FillRect({200, 0, 5, 50}, kRed);
    g->SetScissor(whole);
    g->DrawText({20, 60}, 12, kRed, "Cd", mono, 0.0f, 0);
    g->SetScissor(over);
    // This box, under the over scissor, reaches held text. Both texts are therefore emitted first,
    // in one batch with the whole scissor they were drawn under.
    g->FillRect({0, 0, 100, 100}, kRed);
    g->SetScissor(whole);
    g->Flush();
    const struct
    {
        int count;
        z::Shader* shader;
        z::Rectangle<std::int32_t> scissor;
        const char* what;
    } expected[] = {
        {6, shape, away, "the drawing away from the text"},
        {2 * 12, text, whole, "both texts in one batch"},
        {6, shape, over, "the box over the text, after it"},
    };
    ASSERT_EQ(std::size(expected), context->draws.size());
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const auto& draw = context->draws[i];
        const z::Rectangle<std::int32_t>& r = expected[i].scissor;
        EXPECT_EQ(expected[i].count, draw.count) << expected[i].what;
        EXPECT_EQ(expected[i].shader, draw.state.shaders[z::DrawState::FRAGMENT]) << expected[i].what;
        EXPECT_EQ((z::ScissorState{true, r.x, r.y, r.w, r.h}), draw.state.scissor) << expected[i].what;
    }
    EXPECT_EQ(g->GetDefaultTexture(), text->FindParameter("texture0")->GetTexture()) << "the glyphs' atlas";
    g->SetClipInGeometry(false);
}

// Large opaque fills go ahead of the shapes queued since the first of them, in one flat batch
// without blending, while nothing queued since reaches their pixels.
TEST_F(Graphics2D, UnderClipsInTheGeometryOpaqueFillsGoAheadOfWhatLeavesThemAlone)
{
    const int mono = OpenMonospaced();
    ASSERT_GT(mono, 0);
    z::Shader* flat = g->GetShader(z::Graphics2D::SHADER_FLAT);
    z::Shader* shape = g->GetShader(z::Graphics2D::SHADER_SHAPE);
    ASSERT_NE(nullptr, flat);
    const z::ColorRGBA blue{0.0f, 0.0f, 1.0f, 1.0f};
    const z::ColorRGBA seeThrough{0.0f, 0.0f, 1.0f, 0.5f};
    g->SetClipInGeometry(true);
    // A small fill made before any large opaque fill stays first in the output.
    g->FillRect({0, 0, 10, 10}, kRed);
    // Two controls side by side: a box with a mark on it, then the next box.
    g->FillRect({0, 100, 100, 100}, blue);
    g->FillRect({10, 110, 20, 20}, kRed);
    // The second box beside it joins the flat batch, because nothing queued since the first box
    // overlaps it.
    g->FillRect({110, 100, 100, 100}, blue);
    // Not ahead: a box under the first mark, a see-through one and a small one.
    g->FillRect({0, 120, 100, 100}, blue);
    // Alpha 0.5 cannot go ahead, because flat draws run without blending.
    g->FillRect({300, 100, 100, 100}, seeThrough);
    g->FillRect({300, 300, 50, 100}, blue);
    // A box over held text draws the fills ahead, then the text, then itself.
    g->DrawText({420, 150}, 12, kRed, "Ab", mono, 0.0f, 0);
    g->FillRect({400, 100, 100, 100}, blue);
    // A rounded box: its inside goes ahead of the frame around it.
    g->FillRoundedRectShaded({600, 100, 100, 100}, blue, 6.0f);
    g->Flush();
    const struct
    {
        int count;
        z::Shader* shader;
        const char* what;
    } expected[] = {
        {6, shape, "what came before stays before"},
        {2 * 6, flat, "the two boxes"},
        {4 * 6, shape, "the mark and the boxes left in place"},
        {2 * 6, g->GetShader(z::Graphics2D::SHADER_TEXT), "the text"},
        {6, shape, "the box over the text"},
        {6, flat, "the rounded box's inside"},
        {24, shape, "its frame"},
    };
    ASSERT_EQ(std::size(expected), context->draws.size());
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const auto& draw = context->draws[i];
        EXPECT_EQ(expected[i].count, draw.count) << expected[i].what;
        EXPECT_EQ(expected[i].shader, draw.state.shaders[z::DrawState::FRAGMENT]) << expected[i].what;
        // Every flat draw has blending off, and every other draw has it on.
        EXPECT_EQ(expected[i].shader != flat, draw.state.blend.enabled) << expected[i].what;
    }

    // A change of scissor puts the fills ahead of what came since, not later.
    context->draws.clear();
    g->FillRect({0, 0, 100, 100}, blue);
    g->FillRect({10, 10, 20, 20}, kRed);
    // The scissor change ends the run. The first box goes out ahead of the mark, and the box under
    // the new scissor starts another flat batch with that scissor.
    g->SetScissor({0, 0, 400, 400});
    g->FillRect({200, 200, 100, 100}, blue);
    g->Flush();
    ASSERT_EQ(3u, context->draws.size());
    EXPECT_EQ(flat, context->draws[0].state.shaders[z::DrawState::FRAGMENT]);
    EXPECT_EQ(shape, context->draws[1].state.shaders[z::DrawState::FRAGMENT]);
    EXPECT_EQ(flat, context->draws[2].state.shaders[z::DrawState::FRAGMENT]);
    EXPECT_EQ((z::ScissorState{true, 0, 0, 400, 400}), context->draws[2].state.scissor);

    // Text held before any fill went ahead: a box over it stays after it.
    context->draws.clear();
    // This text was held before any fill went ahead, so the box that covers it is drawn after it
    // as a shape.
    g->DrawText({20, 20}, 12, kRed, "Ab", mono, 0.0f, 0);
    g->FillRect({0, 0, 100, 100}, blue);
    g->Flush();
    ASSERT_EQ(2u, context->draws.size());
    EXPECT_EQ(g->GetShader(z::Graphics2D::SHADER_TEXT), context->draws[0].state.shaders[z::DrawState::FRAGMENT]);
    EXPECT_EQ(shape, context->draws[1].state.shaders[z::DrawState::FRAGMENT]);
    g->SetClipInGeometry(false);

    // Without the clip in the geometry everything stays in order.
    context->draws.clear();
    // With clipping in the geometry off, the fill uses the generic fragment shader and nothing is
    // reordered.
    g->FillRect({0, 0, 100, 100}, blue);
    g->Flush();
    ASSERT_EQ(1u, context->draws.size());
    EXPECT_EQ(g->GetShader(z::Graphics2D::SHADER_FRAGMENT), context->draws[0].state.shaders[z::DrawState::FRAGMENT]);
}

TEST_F(Graphics2D, ACutWithoutRoomInTheBuffersStartsThemAgain)
{
    g->SetClipInGeometry(true);
    // 16,376 vertices written; the rectangle's four reach 16,380, and its cut would need eight more.
    for (int i = 0; i < 4094; ++i)
        g->FillRect(kRect, kRed);
    // The clip {20, 30, 100, 100} cuts the rectangle {0, 40, 50, 10} to x 20..50 and y 40..50, the
    // bounds every kept vertex below must lie in.
    g->PushClipRectAbsolute({20, 30, 100, 100});
    g->FillRect({0, 40, 50, 10}, kRed);
    g->PopClipRect();
    // What came before is drawn; the rectangle, cut, starts the buffers.
    ASSERT_EQ(1u, context->draws.size());
    EXPECT_EQ(4094 * 6, context->draws[0].count);
    ASSERT_EQ(1u, g->GetBatches().size());
    // The restarted batch has the whole viewport as its clip, since the cut takes the scissor's
    // place.
    EXPECT_EQ(g->GetViewport(), g->GetBatches()[0].clip);
    for (std::uint32_t i = 0; i < g->GetIndexCount(); ++i)
    {
        const Vertex& v = g->GetVertices()[g->GetIndices()[i]];
        EXPECT_GE(v.x, 20.0f);
        EXPECT_LE(v.x, 50.0f);
        EXPECT_GE(v.y, 40.0f);
        EXPECT_LE(v.y, 50.0f);
    }

    // An operation whose cut does not fit even into empty buffers keeps the clip as its scissor.
    g->Flush();
    context->draws.clear();
    g->FillRect(kRect, kRed);
    g->PushClipRectAbsolute({20, 30, 100, 100});
    // This circle's cut does not fit even empty buffers. The queued rectangle is flushed first,
    // and the circle is then queued with the clip as its batch scissor.
    g->FillCircle({20, 30}, kRed, 8000, 0, 100);
    g->PopClipRect();
    EXPECT_EQ(1u, context->draws.size());
    ASSERT_EQ(1u, g->GetBatches().size());
    EXPECT_EQ((z::Rectangle<std::int32_t>{20, 30, 100, 100}), g->GetBatches()[0].clip);
    g->SetClipInGeometry(false);
}

TEST_F(Graphics2D, CapacitiesGrowTheBuffersUpToWhat16BitIndicesReach)
{
    quorbel::test::LogCapture log("z.Graphics2D");
    g->FillRect(kRect, kRed);
    // Growing to 65536 vertices and 262144 indices rebuilds both buffers and flushes the queued
    // fill first. Nothing is logged, because neither value is over the limit.
    g->SetCapacities(65536, 262144);
    EXPECT_EQ(1u, context->draws.size()) << "what was queued is drawn before the buffers change";
    EXPECT_EQ(65536u, g->GetVertexCapacity());
    EXPECT_EQ(262144u, g->GetIndexCapacity());
    const z::DrawState& state = g->GetDrawState();
    EXPECT_EQ(65536u * sizeof(z::Graphics2D::Vertex), state.vertexBuffers[0]->size);
    // Index buffer bytes: 262144 indices of 2 bytes.
    EXPECT_EQ(262144u * 2, state.indexBuffer->size);
    EXPECT_TRUE(log.Lines().empty());

    // 16,384 rectangles of four vertices: one draw, flushed only by the next.
    for (int i = 0; i < 16383; ++i)
        g->FillRect(kRect, kRed);
    EXPECT_EQ(1u, context->draws.size());
    EXPECT_EQ(65532u, g->GetVertexCount());
    g->FillRect(kRect, kRed);
    ASSERT_EQ(2u, context->draws.size());
    EXPECT_EQ(16383 * 6, context->draws[1].count);

    // Lowered again, the buffers stay and the capacities decide; beyond them is clamped.
    g->SetCapacities(16384, 65536);
    EXPECT_EQ(16384u, g->GetVertexCapacity());
    EXPECT_EQ(65536u * sizeof(z::Graphics2D::Vertex), state.vertexBuffers[0]->size);
    // Requests past the limit are clamped to 65536 and 262144 and log the first two lines this
    // capture sees.
    g->SetCapacities(100000, 1000000);
    EXPECT_EQ(65536u, g->GetVertexCapacity());
    EXPECT_EQ(262144u, g->GetIndexCapacity());
    EXPECT_EQ(2u, log.Lines().size());
}
