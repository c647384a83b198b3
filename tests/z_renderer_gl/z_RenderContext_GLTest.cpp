/*
 * Each test drives the GL render context directly and checks the GL calls it sends, the pixels it
 * leaves or the counters it keeps. A GLCallRecorder captures the calls made after it is
 * constructed; tests compare them against strings that Call builds, so names and argument order
 * must match the recorder's formatting exactly. Many tests run the same action twice and expect
 * nothing sent the second time, which checks that the context compares new state against its
 * cached copy. Several expectations branch on the member (GL2, GL3, ES2, ES3) or on a reported
 * capability, because entry points and features differ between them.
 */
#include "GLCallRecorder.h"
#include "GLContextTestSupport.h"

#include "z_Buffer_GL.h"
#include "z_RenderStateCodes_GL.h"
#include "z_RenderTarget.h"
#include "z_ShaderResource.h"
#include "z_Texture_GL.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace
{

using namespace z::ZGL::gl;
using quorbel::test::ExpectNear;
using quorbel::test::GLCallRecorder;
using quorbel::test::PixelAt;

using PdrRenderContext = quorbel::test::GLContextFixture;

// Builds the recorder's text for one call: Call("glScissor", {2, 22, 8, 8}) gives "glScissor(2,
// 22, 8, 8)", and an empty list gives "glScissor()".
std::string Call(const char* name, std::initializer_list<long long> args)
{
    std::string text = std::string(name) + "(";
    bool first = true;
    for (long long arg : args)
    {
        text += (first ? "" : ", ") + std::to_string(arg);
        first = false;
    }
    return text + ")";
}

bool IsDrawCall(const std::string& name)
{
    // A prefix test (rfind at position 0) for "glDraw", excluding names containing "Buffer" so
    // that glDrawBuffers and the like do not count as draws.
    return name.rfind("glDraw", 0) == 0 && name.find("Buffer") == std::string::npos;
}

}

// The first two frames fill the context's state caches. The third, recorded frame must then send
// only the clear and the draw: no scissor, blend, program or texture calls, and nothing from
// BeginFrame or EndFrame.
TEST_F(PdrRenderContext, RepeatedFrameSendsOnlyItsDrawCalls)
{
    z::RenderContext* context = CreateContext(32, 32);
    quorbel::test::G2DQuads quads;
    z::Texture2D* image = quads.MakeTexture("frame.image", z::TextureFormat::RGBA8, 2, 2, 4);
    quads.SetQuad(0, 0, 0, 16, 16, {255, 0, 0, 255});
    quads.imageShader->SetTexture("texture0", image);
    auto frame = [&] {
        context->BeginFrame();
        context->viewport = {0, 0, 32, 32};
        z::ClearState clear;
        clear.scissor = {true, 4, 4, 8, 8};
        context->Clear(clear);
        z::DrawState state = quads.State(32, 32);
        state.shaders[z::DrawState::FRAGMENT] = quads.imageShader.get();
        state.blend.enabled = true;
        state.scissor = clear.scissor;
        context->Draw(z::PrimitiveType::TRIANGLES, 0, 6, state, 1);
        context->EndFrame();
    };
    frame();
    frame();
    GLCallRecorder recorder;
    frame();
    const std::vector<std::string> names = recorder.Names();
    // On failure, prints every recorded call with its arguments, not just the count.
    ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(recorder.Calls());
    EXPECT_EQ(names[0], "glClear");
    EXPECT_TRUE(IsDrawCall(names[1])) << names[1];
}

TEST_F(PdrRenderContext, ScissoredClearThenUnscissoredDrawDisablesTheScissor)
{
    z::RenderContext* context = CreateContext(32, 32);
    quorbel::test::G2DQuads quads;
    quads.SetQuad(0, 0, 0, 32, 32, {255, 0, 0, 255});
    context->viewport = {0, 0, 32, 32};
    z::ClearState clear;
    clear.scissor = {true, 2, 2, 8, 8};
    GLCallRecorder recorder;
    context->Clear(clear);
    EXPECT_EQ(recorder.Count(Call("glEnable", {GL_SCISSOR_TEST})), 1);
    // A scissor at y 2 with height 8 counted from the top becomes 32 - 2 - 8 = 22 counted from
    // GL's bottom.
    EXPECT_EQ(recorder.Count(Call("glScissor", {2, 22, 8, 8})), 1) << "y flipped against the window's 32 rows";
    recorder.Clear();
    z::DrawState state = quads.State(32, 32);
    context->Draw(z::PrimitiveType::TRIANGLES, 0, 6, state, 1);
    // The draw has no scissor, so the test is switched off. No new rectangle is needed because a
    // disabled test ignores it.
    EXPECT_EQ(recorder.Count(Call("glDisable", {GL_SCISSOR_TEST})), 1);
    EXPECT_EQ(recorder.Count("glScissor"), 0);
}

TEST_F(PdrRenderContext, StateCodesBecomeTheirGLEnumerants)
{
    // Each array is indexed by the engine's state code, so compare[2] is what code 2 must map to.
    const std::uint32_t compare[] = {GL_NEVER, GL_ALWAYS, GL_LESS,    GL_LEQUAL,
                                     GL_EQUAL, GL_GEQUAL, GL_GREATER, GL_NOTEQUAL};
    const std::uint32_t stencil[] = {GL_KEEP,      GL_ZERO, GL_REPLACE,   GL_INCR,
                                     GL_INCR_WRAP, GL_DECR, GL_DECR_WRAP, GL_INVERT};
    const std::uint32_t equation[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    const std::uint32_t source[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_DST_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_SRC_ALPHA_SATURATE};
    const std::uint32_t destination[] = {GL_ZERO,      GL_ONE,
                                         GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                         GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                         GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
    // Three tables have eight codes each. The source and equation tables are longer or shorter, so
    // they get their own loops below.
    for (int code = 0; code < 8; ++code)
    {
        SCOPED_TRACE(code);
        EXPECT_EQ(z::ZGL::CompareFunctionToGL(code), compare[code]);
        EXPECT_EQ(z::ZGL::StencilOperationToGL(code), stencil[code]);
        EXPECT_EQ(z::ZGL::BlendDestinationToGL(code), destination[code]);
    }
    for (int code = 0; code < 9; ++code)
        EXPECT_EQ(z::ZGL::BlendSourceToGL(code), source[code]) << code;
    for (int code = 0; code < 5; ++code)
        EXPECT_EQ(z::ZGL::BlendEquationToGL(code), equation[code]) << code;
    // Outside the tables: as if the feature did nothing.
    EXPECT_EQ(z::ZGL::CompareFunctionToGL(8), GL_ALWAYS);
    EXPECT_EQ(z::ZGL::StencilOperationToGL(-1), GL_KEEP);
    EXPECT_EQ(z::ZGL::BlendEquationToGL(5), GL_FUNC_ADD);
    EXPECT_EQ(z::ZGL::BlendSourceToGL(9), GL_ONE);
    EXPECT_EQ(z::ZGL::BlendDestinationToGL(8), GL_ZERO);

    // And they reach GL so, each group in one call.
    z::ZGL::PdrRenderContext* context = CreateContext(16, 16);
    z::RenderState state;
    // Fields in order: enabled, source colour 2, destination colour 3, source alpha 8, destination
    // alpha 7, colour equation 1 and alpha equation 4. Looked up in the tables above, these give
    // DST_COLOR, ONE_MINUS_SRC_COLOR, SRC_ALPHA_SATURATE and ONE_MINUS_DST_ALPHA, then
    // FUNC_SUBTRACT and MAX.
    state.blend = {true, 2, 3, 8, 7, 1, 4};
    state.depth = {true, z::CompareFunction::GEQUAL};
    state.stencil.enabled = true;
    state.stencil.front.depthFail = z::StencilOperation::INCR_WRAP;
    state.stencil.back.function = z::CompareFunction::NOTEQUAL;
    GLCallRecorder recorder;
    context->ApplyRenderState(state);
    EXPECT_EQ(recorder.Count(Call("glBlendFuncSeparate", {GL_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA_SATURATE,
                                                          GL_ONE_MINUS_DST_ALPHA})),
              1);
    EXPECT_EQ(recorder.Count(Call("glBlendEquationSeparate", {GL_FUNC_SUBTRACT, GL_MAX})), 1);
    EXPECT_EQ(recorder.Count(Call("glDepthFunc", {GL_GEQUAL})), 1);
    EXPECT_EQ(recorder.Count(Call("glStencilOpSeparate", {GL_FRONT, GL_KEEP, GL_INCR_WRAP, GL_KEEP})), 1);
    // The reference 0 and mask 255 come from the stencil defaults; only the back function was
    // changed.
    EXPECT_EQ(recorder.Count(Call("glStencilFuncSeparate", {GL_BACK, GL_NOTEQUAL, 0, 255})), 1);
    EXPECT_EQ(recorder.Count("glStencilOpSeparate"), 1) << "the back face's operations did not change";

    recorder.Clear();
    // The state now matches the context's cached copy, so nothing at all should be sent.
    context->ApplyRenderState(state);
    EXPECT_TRUE(recorder.Calls().empty()) << "the same state twice sends nothing";
}

TEST_F(PdrRenderContext, DisabledFeaturesKeepTheirValuesAndNaNIsAlwaysAChange)
{
    z::ZGL::PdrRenderContext* context = CreateContext(16, 16);
    z::RenderState state;
    state.blend.sourceColor = z::BlendSource::ONE;
    GLCallRecorder recorder;
    context->ApplyRenderState(state);
    // While blending is disabled, its factors are neither compared nor sent.
    EXPECT_TRUE(recorder.Calls().empty()) << "factors of disabled blending are neither compared nor sent";
    state.blend.enabled = true;
    context->ApplyRenderState(state);
    // Enabling blending sends the switch and the factors that differ from GL's. The equations
    // still match, so no glBlendEquationSeparate is sent.
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"glEnable", "glBlendFuncSeparate"}));

    recorder.Clear();
    // NaN never compares equal to anything, including itself. The cached range therefore always
    // looks different, and each of the two applies sends one call.
    state.depthRangeFar = std::numeric_limits<double>::quiet_NaN();
    context->ApplyRenderState(state);
    context->ApplyRenderState(state);
    EXPECT_EQ(recorder.Calls().size(), 2u) << "a NaN depth range is sent every time";
}

TEST_F(PdrRenderContext, RegionUpdatesAreClippedAndLeaveTheUnpackParametersAlone)
{
    z::ZGL::PdrRenderContext* context = CreateContext(16, 16);
    quorbel::test::G2DQuads quads;
    z::Texture2D* texture = quads.MakeTexture("region.atlas", z::TextureFormat::RGBA8, 8, 4, 4);
    z::TextureResource* resource = texture->GetResource();
    std::uint8_t* pixels = quads.Pixels("region.atlas");
    for (int i = 0; i < 8 * 4 * 4; ++i)
        pixels[i] = static_cast<std::uint8_t>(i);

    GLCallRecorder recorder;
    // Three rows from (6, 1); two columns lie outside the 8-pixel rows.
    context->UpdateTextureRegion(resource, 0, 6, 1, 4, 3, z::TextureFormat::RGBA8, pixels);
    if (quorbel::test::IsES())
    {
        EXPECT_EQ(recorder.Count("glTexSubImage2D"), 3);
        EXPECT_EQ(recorder.Count("glPixelStorei"), 0);
        // On ES the region goes up one row at a time. The second row starts at row 2, column 6:
        // byte (2 * 8 + 6) * 4 = 88 of the data.
        const std::uintptr_t second = reinterpret_cast<std::uintptr_t>(pixels + (2 * 8 + 6) * 4);
        EXPECT_EQ(recorder.Count(Call("glTexSubImage2D", {GL_TEXTURE_2D, 0, 6, 2, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                                                          static_cast<long long>(second)})),
                  1);
    }
    else
    {
        // Desktop GL sends one call with the untouched base pointer and a row length of 8, so GL
        // itself steps over the texture's full rows.
        EXPECT_EQ(
            recorder.Count(Call("glTexSubImage2D", {GL_TEXTURE_2D, 0, 6, 1, 2, 3, GL_RGBA, GL_UNSIGNED_BYTE,
                                                    static_cast<long long>(reinterpret_cast<std::uintptr_t>(pixels))})),
            1);
        EXPECT_EQ(recorder.Count(Call("glPixelStorei", {GL_UNPACK_ROW_LENGTH, 8})), 1);
        // Reading the unpack state back checks that the upload restored the row length and skip
        // rows to 0 afterwards.
        GLint rowLength = -1;
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
        EXPECT_EQ(rowLength, 0);
        GLint skipRows = -1;
        glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
        EXPECT_EQ(skipRows, 0);
    }
    // The texture went to the scratch unit for its first update and stays there.
    const int scratch = context->capabilities.MAX_TEXTURE_UNITS - 1;
    EXPECT_EQ(context->IndexOf(device->GetTexture2D(resource)), scratch);

    recorder.Clear();
    // A region of height 0, then an update starting at x 8 in an 8-wide texture. Neither rectangle
    // overlaps the texture, so neither may upload or even bind it.
    context->UpdateTextureRegion(resource, 0, 0, 0, 4, 0, z::TextureFormat::RGBA8, pixels);
    context->UpdateTexture(resource, 0, 8, 0, 2, 2, z::TextureFormat::RGBA8, pixels);
    EXPECT_EQ(recorder.Count("glTexSubImage2D"), 0) << "nothing of the rectangle lies in the texture";
    EXPECT_EQ(recorder.Count("glBindTexture"), 0);
}

TEST_F(PdrRenderContext, ReadTextureIsSizedByTheFormatAndStartsAtTheTop)
{
    z::ZGL::PdrRenderContext* context = CreateContext(16, 16);
    quorbel::test::G2DQuads quads;
    // Four bytes a pixel in GL, but an image of three channels: the read must not use three.
    z::Texture2D* texture = quads.MakeTexture("read.texture", z::TextureFormat::RGBA8, 2, 2, 3);
    const std::uint8_t rows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Uploaded in GL's order: bytes 1 to 8 form GL's first row, bytes 9 to 16 its second.
    context->UpdateTexture(texture->GetResource(), 0, 0, 0, 2, 2, z::TextureFormat::RGBA8, rows);
    GLCallRecorder recorder;
    const auto read = context->ReadTexture(texture);
    if (quorbel::test::IsES())
    {
        EXPECT_FALSE(read.has_value());
        EXPECT_TRUE(recorder.Calls().empty());
        return;
    }
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 16u);
    // GL's second row first.
    EXPECT_EQ((std::vector<std::uint8_t>(read->begin(), read->begin() + 8)),
              (std::vector<std::uint8_t>{9, 10, 11, 12, 13, 14, 15, 16}));
    // GL's first row follows, so byte 8 of the read is the upload's first byte.
    EXPECT_EQ((*read)[8], 1);

    // A zero-sized texture reads back as an empty vector, which is a value, not a failure.
    z::Texture2D* empty = quads.MakeTexture("read.empty", z::TextureFormat::RGBA8, 0, 0, 4);
    const auto nothing = context->ReadTexture(empty);
    ASSERT_TRUE(nothing.has_value());
    EXPECT_TRUE(nothing->empty());
}

TEST_F(PdrRenderContext, ReleasedTextureLeavesEveryUnitThatHeldIt)
{
    z::ZGL::PdrRenderContext* context = CreateContext(16, 16);
    quorbel::test::G2DQuads quads;
    z::Texture2D* image = quads.MakeTexture("forget.texture", z::TextureFormat::RGBA8, 2, 2, 4);
    // An update puts the texture on the scratch unit, a draw on unit 0.
    const std::uint8_t pixels[16] = {};
    context->UpdateTexture(image->GetResource(), 0, 0, 0, 2, 2, z::TextureFormat::RGBA8, pixels);
    quads.SetQuad(0, 0, 0, 16, 16, {255, 255, 255, 255});
    context->viewport = {0, 0, 16, 16};
    z::DrawState state = quads.State(16, 16);
    quads.imageShader->SetTexture("texture0", image);
    state.shaders[z::DrawState::FRAGMENT] = quads.imageShader.get();
    context->Draw(z::PrimitiveType::TRIANGLES, 0, 6, state, 1);
    z::ZGL::PdrTexture* texture = device->GetTexture2D(image->GetResource());
    const int scratch = context->capabilities.MAX_TEXTURE_UNITS - 1;
    // The same texture is now held by two units, so releasing it must clear both of them.
    ASSERT_EQ(context->GetUnitTexture(0), texture);
    ASSERT_EQ(context->GetUnitTexture(scratch), texture);

    device->ReleaseTexture(image->GetResource());
    EXPECT_EQ(context->GetUnitTexture(0), nullptr);
    EXPECT_EQ(context->GetUnitTexture(scratch), nullptr);
}

TEST_F(PdrRenderContext, BadDrawsAreRefusedAndNotCounted)
{
    z::RenderContext* context = CreateContext(16, 16);
    quorbel::test::G2DQuads quads;
    quads.SetQuad(0, 0, 0, 16, 16, {255, 255, 255, 255});
    context->viewport = {0, 0, 16, 16};
    // Captures debug-priority messages from the context's per-member logger, where each refusal
    // below is reported.
    quorbel::test::LogCapture log(std::string("z.") + z::ZGL::member::kChannelName + ".PdrRenderContext",
                                  Poco::Message::PRIO_DEBUG);
    z::Resources* resources = z::Resources::GetInstance();
    resources->CreateShaderResource("bad.fragment", z::ShaderStage::FRAGMENT);
    resources->SetShaderSource("bad.fragment", "this does not compile", "");
    std::unique_ptr<z::Shader> broken(resources->CreateShader("bad.fragment"));
    // Index elements of three bytes, which the draw must refuse as an unsupported size.
    z::IndexBuffer threeBytes(6, 3, 0, 1);

    struct Case
    {
        const char* what;
        std::function<void(z::DrawState&)> spoil;
        const char* line;
    };
    const Case cases[] = {
        {"no vertex shader", [](z::DrawState& s) { s.shaders[z::DrawState::VERTEX] = nullptr; },
         "Draw: No vertex/fragment shader set. Bailing!"},
        {"no fragment shader", [](z::DrawState& s) { s.shaders[z::DrawState::FRAGMENT] = nullptr; },
         "Draw: No vertex/fragment shader set. Bailing!"},
        {"indices of 3 bytes", [&](z::DrawState& s) { s.indexBuffer = &threeBytes; },
         "Index buffer elements of unsupported size!"},
        {"a program that did not link", [&](z::DrawState& s) { s.shaders[z::DrawState::FRAGMENT] = broken.get(); },
         "did not link"},
    };
    // Each case draws in its own frame. No GL draw call may be sent, neither counter may move, and
    // the case's message must appear in the log.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        context->BeginFrame();
        z::DrawState state = quads.State(16, 16);
        c.spoil(state);
        GLCallRecorder recorder;
        context->Draw(z::PrimitiveType::TRIANGLES, 0, 6, state, 1);
        for (const std::string& name : recorder.Names())
            EXPECT_FALSE(IsDrawCall(name)) << name;
        EXPECT_EQ(context->drawCount, 0u);
        EXPECT_EQ(context->elementCount, 0u);
        EXPECT_TRUE(log.Contains(c.line));
    }
}

TEST_F(PdrRenderContext, AttributeWithoutItsVertexBufferIsSkipped)
{
    z::RenderContext* context = CreateContext(16, 16);
    quorbel::test::G2DQuads quads;
    quads.SetQuad(0, 0, 0, 16, 16, {255, 255, 255, 255});
    context->viewport = {0, 0, 16, 16};
    // The colours would come from stream 1, which has no buffer.
    z::VertexFormat format;
    format.AddAttribute("a_position", z::VertexAttributeType::FLOAT2, 0, 0, false);
    // a_color reads from stream 1, but the state only has a buffer on stream 0.
    format.AddAttribute("a_color", z::VertexAttributeType::UBYTE4, 5, 1, false);
    z::DrawState state = quads.State(16, 16);
    state.vertexFormat = &format;
    quorbel::test::LogCapture log(std::string("z.") + z::ZGL::member::kChannelName + ".PdrRenderContext");
    context->BeginFrame();
    GLCallRecorder recorder;
    context->Draw(z::PrimitiveType::TRIANGLES, 0, 6, state, 1);
    EXPECT_TRUE(log.Contains("'a_color' has no vertex buffer on stream 1"));
    // Only a_position is set up. The draw still goes ahead and is counted.
    EXPECT_EQ(recorder.Count("glVertexAttribPointer"), 1);
    EXPECT_EQ(context->drawCount, 1u);
}

TEST_F(PdrRenderContext, RewrittenStaticBufferDrawsItsNewData)
{
    z::RenderContext* context = CreateContext(16, 16);
    // STATIC usage means the same buffer is rewritten three times. Each draw must use the latest
    // data rather than a stale upload.
    quorbel::test::G2DQuads quads(z::BufferUsage::STATIC);
    context->viewport = {0, 0, 16, 16};
    const quorbel::test::G2DQuads::Color colors[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (const auto& color : colors)
    {
        quads.SetQuad(0, 0, 0, 16, 16, color);
        z::DrawState state = quads.State(16, 16);
        context->Draw(z::PrimitiveType::TRIANGLES, 0, 6, state, 1);
        // Read right after each draw, without a frame around it, so every colour is checked before
        // the next rewrite.
        ExpectNear(PixelAt(ReadWindow(16, 16), 16, 8, 8), {color.r, color.g, color.b, 255}, 1, "the latest colour");
    }
}

TEST_F(PdrRenderContext, RenderTargetFramebufferFollowsItsAttachments)
{
    z::ZGL::PdrRenderContext* context = CreateContext(16, 16);
    quorbel::test::G2DQuads quads;
    z::Texture2D* color = quads.MakeTexture("target.color", z::TextureFormat::RGBA8, 8, 8, 4);
    auto target = std::make_unique<z::RenderTarget>();
    target->SetColorAttachment(0, color, true);
    z::ClearState clear;
    GLCallRecorder recorder;
    context->PushRenderTarget(target.get());
    context->viewport = {0, 0, 8, 8};
    // The first clear into the target creates its framebuffer, attaches the colour texture,
    // uploads that texture and sets the 8 x 8 viewport.
    context->Clear(clear);
    EXPECT_EQ(context->GetFramebufferCount(), 1u);
    EXPECT_EQ(recorder.Count("glGenFramebuffers"), 1);
    EXPECT_EQ(recorder.Count("glFramebufferTexture2D"), 1);
    EXPECT_EQ(recorder.Count("glTexImage2D"), 1) << "the attachment is uploaded on first use";
    EXPECT_EQ(recorder.Count(Call("glViewport", {0, 0, 8, 8})), 1);

    recorder.Clear();
    context->Clear(clear);
    EXPECT_EQ(recorder.Count("glBindFramebuffer"), 0);
    EXPECT_EQ(recorder.Count("glFramebufferTexture2D"), 1) << "attached again until a draw has sampled it";

    // Back to the window: the default framebuffer once, then nothing.
    context->PopRenderTarget();
    context->viewport = {0, 0, 16, 16};
    recorder.Clear();
    // Two clears after returning to the window bind the default framebuffer only once. The context
    // caches which framebuffer is bound.
    context->Clear(clear);
    context->Clear(clear);
    EXPECT_EQ(recorder.Count("glBindFramebuffer"), 1);

    // Dropping the attachment detaches it at the next bind.
    target->SetColorAttachment(0, nullptr, false);
    context->PushRenderTarget(target.get());
    recorder.Clear();
    context->Clear(clear);
    // On desktop GL2 the entry point is the EXT variant. The trailing texture name 0 and level 0
    // detach the attachment.
    EXPECT_EQ(recorder.Count(Call(z::ZGL::member::kApi == std::string("GL") && quorbel::test::IsMember("GL2")
                                      ? "glFramebufferTexture2DEXT"
                                      : "glFramebufferTexture2D",
                                  {0x8D40, 0x8CE0, GL_TEXTURE_2D, 0, 0})),
              1);

    // Releasing the bound target binds the window's framebuffer before the framebuffer goes.
    recorder.Clear();
    // The target is destroyed while it is still bound; the pop that follows must cope with that.
    // The recorded order checks that the window's framebuffer is bound before the framebuffer is
    // deleted.
    target.reset();
    context->PopRenderTarget();
    EXPECT_EQ(context->GetFramebufferCount(), 0u);
    EXPECT_EQ(context->GetBoundFramebuffer(), nullptr);
    const std::vector<std::string> names = recorder.Names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0].rfind("glBindFramebuffer", 0), 0u);
    EXPECT_EQ(names[1].rfind("glDeleteFramebuffers", 0), 0u);
}

TEST_F(PdrRenderContext, DestroyedContextIsNoLongerTheCurrentOne)
{
    z::RenderContext* first = CreateContext(16, 16);
    z::RenderContext* second = CreateContext(16, 16);
    // Creating a context makes it current.
    EXPECT_EQ(z::RenderContext::GetCurrent(), second);
    // Deleting the current context leaves none current. It does not fall back to the first
    // context.
    DeleteContext(second);
    EXPECT_EQ(z::RenderContext::GetCurrent(), nullptr) << "the clipboard must not find a dead context";
    // BeginFrame makes its context current again.
    first->BeginFrame();
    EXPECT_EQ(z::RenderContext::GetCurrent(), first);
    DeleteContext(first);
    EXPECT_EQ(z::RenderContext::GetCurrent(), nullptr);
}

TEST_F(PdrRenderContext, ContextsOutliveTheirDevice)
{
    z::RenderContext* context = CreateContext(16, 16);
    {
        quorbel::test::G2DQuads quads;
        quads.SetQuad(0, 0, 0, 16, 16, {255, 255, 255, 255});
        context->viewport = {0, 0, 16, 16};
        z::DrawState state = quads.State(16, 16);
        context->Draw(z::PrimitiveType::TRIANGLES, 0, 6, state, 1);
        EXPECT_EQ(context->drawCount, 1u);
    }
    // The renderer switch: the device goes first.
    z::RenderDevice::ReleaseInstance();
    device = nullptr;
    EXPECT_EQ(context->device, nullptr);
    context->BeginFrame();
    quorbel::test::G2DQuads quads;
    context->viewport = {0, 0, 16, 16};
    z::DrawState state = quads.State(16, 16);
    // With no device, the draw and clear below are not counted and the texture read is empty.
    // EndFrame, Present and deletion must still run.
    context->Draw(z::PrimitiveType::TRIANGLES, 0, 6, state, 1);
    context->Clear(z::ClearState{});
    EXPECT_EQ(context->drawCount, 0u) << "nothing to draw with";
    EXPECT_FALSE(context->ReadTexture(quads.white).has_value());
    context->EndFrame();
    context->Present();
    DeleteContext(context);
}

TEST_F(PdrRenderContext, DrawCallsFollowTheMemberAndTheCounters)
{
    z::ZGL::PdrRenderContext* context = CreateContext(16, 16);
    quorbel::test::G2DQuads quads;
    quads.SetQuad(0, 0, 0, 16, 16, {255, 255, 255, 255});
    context->viewport = {0, 0, 16, 16};
    context->BeginFrame();
    z::DrawState state = quads.State(16, 16);
    GLCallRecorder recorder;
    // Draw arguments: first index 6, 12 indices, 5 instances.
    context->Draw(z::PrimitiveType::TRIANGLES, 6, 12, state, 5);
    // GL3 and ES3 have core instancing. GL2 and ES2 use an ARB or EXT entry point only if the
    // capability says so; otherwise they make a plain draw with no instance count.
    const bool instanced = !quorbel::test::IsMember("GL2") && !quorbel::test::IsMember("ES2");
    const bool extension = !instanced && context->capabilities.INSTANCING_DRAW;
    const std::string elements =
        instanced   ? "glDrawElementsInstanced"
        : extension ? (quorbel::test::IsMember("GL2") ? "glDrawElementsInstancedARB" : "glDrawElementsInstancedEXT")
                    : "glDrawElements";
    const bool withInstances = instanced || extension;
    // The offset argument 12 is bytes: 6 indices of GL_UNSIGNED_SHORT at 2 bytes each.
    EXPECT_EQ(recorder.Count(withInstances ? Call(elements.c_str(), {GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, 12, 5})
                                           : Call(elements.c_str(), {GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, 12})),
              1)
        << ::testing::PrintToString(recorder.Calls());
    EXPECT_EQ(context->elementCount, 12u) << "not multiplied by the instances";

    // Patches exist only where the member has them; elsewhere they draw as points.
    z::IndexBuffer none(0, 2, 0, 1);
    state.indexBuffer = &none;
    recorder.Clear();
    context->Draw(z::PrimitiveType::PATCHES, 0, 3, state, 1);
    // Expected mode: 0xE on GL3 and ES3, GL_POINTS on every other member.
    const long long patches = quorbel::test::IsMember("GL3") || quorbel::test::IsMember("ES3") ? 0xE : GL_POINTS;
    ASSERT_EQ(recorder.Calls().empty(), false);
    EXPECT_NE(recorder.Calls().back().find("glDrawArrays"), std::string::npos) << "no indices: an array draw";
    // The last call must begin with its own name, then the mode, first vertex 0 and count 3.
    EXPECT_EQ(recorder.Calls().back().rfind(recorder.Names().back() + "(" + std::to_string(patches) + ", 0, 3", 0), 0u)
        << recorder.Calls().back();

    recorder.Clear();
    z::ClearState clear;
    clear.buffers = z::ClearState::COLOR | z::ClearState::STENCIL;
    context->Clear(clear);
    EXPECT_EQ(recorder.Count(Call("glClear", {GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT})), 1);
    // Three counted draws: the instanced one, the patch draw and the clear. Elements are 12 + 3 +
    // 0 = 15.
    EXPECT_EQ(context->drawCount, 3u);
    EXPECT_EQ(context->elementCount, 15u);
}

TEST_F(PdrRenderContext, GpuTimingMeasuresThePreviousFrame)
{
    z::ZGL::PdrRenderContext* context = CreateContext(16, 16);
    // Whether queries are expected at all depends on this capability.
    const bool timed = context->capabilities.TIMER_QUERY;
    {
        GLCallRecorder recorder;
        context->BeginFrame();
        context->Clear(z::ClearState{});
        context->EndFrame();
        EXPECT_EQ(recorder.Count("glBeginQuery"), 0) << "no queries while timing is off";
        EXPECT_EQ(context->gpuFrameTime, 0.0);
    }
    context->gpuTimingEnabled = true;
    GLCallRecorder recorder;
    // With timing on, each of the three frames begins one query. A result is available only from
    // an earlier frame, so after three frames the time must be positive.
    for (int frame = 0; frame < 3; ++frame)
    {
        context->BeginFrame();
        context->Clear(z::ClearState{});
        context->EndFrame();
        context->Present();
    }
    EXPECT_EQ(recorder.Count("glBeginQuery"), timed ? 3 : 0);
    if (timed)
        EXPECT_GT(context->gpuFrameTime, 0.0);
    else
        EXPECT_EQ(context->gpuFrameTime, 0.0);
}

// A frame sent on with FlushFrame is reported drawn once its fence is passed, where the member
// has fences (GL3, ES3); GL2 and ES2 flush and say they cannot tell.
TEST_F(PdrRenderContext, AFlushedFrameIsReportedDrawnOnceItsFenceIsPassed)
{
    z::ZGL::PdrRenderContext* context = CreateContext(64, 64);
    const bool fenced = quorbel::test::IsMember("GL3") || quorbel::test::IsMember("ES3");
    GLCallRecorder recorder;
    context->BeginFrame();
    z::ClearState clear;
    clear.color[0] = 1.0f;
    context->Clear(clear);
    // The frame reports it can be tracked only where fences exist. glFlush is sent on every
    // member.
    EXPECT_EQ(context->FlushFrame(), fenced);
    EXPECT_EQ(recorder.Count("glFlush"), 1);
    EXPECT_EQ(recorder.Count("glFenceSync"), fenced ? 1 : 0);
    // Polls for up to 60 seconds, yielding between checks. The test expects the frame to be
    // reported drawn on every member.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!context->IsFrameDrawn() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    EXPECT_TRUE(context->IsFrameDrawn());
    // Repeated polls must delete the passed fence only once.
    EXPECT_EQ(recorder.Count("glDeleteSync"), fenced ? 1 : 0) << "the passed fence is deleted once";
    context->EndFrame();
    context->Present();
}

TEST_F(PdrRenderContext, DispatchWritesAStorageBuffer)
{
    z::ZGL::PdrRenderContext* context = CreateContext(16, 16);
    z::Resources* resources = z::Resources::GetInstance();
    resources->CreateShaderResource("compute.fill", z::ShaderStage::COMPUTE);
    // Four invocations per group and two groups give eight invocations. Each writes 3i + 1 into
    // slot i of the buffer.
    const std::string body = "layout(local_size_x = 4) in;\n"
                             "layout(std430, binding = 0) buffer Values { uint values[]; };\n"
                             "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u + 1u; }\n";
    // The version line comes first and depends on the API; the body is shared.
    resources->SetShaderSource("compute.fill", (quorbel::test::IsES() ? "#version 310 es\n" : "#version 430\n") + body,
                               "");
    std::unique_ptr<z::Shader> shader(resources->CreateShader("compute.fill"));
    ASSERT_NE(shader, nullptr);
    // 8 uints, 32 bytes, zeroed through Lock and Unlock so that any slot left unwritten would show
    // as 0.
    z::Buffer values(8 * 4, z::BufferUsage::DYNAMIC, 1);
    std::memset(values.Lock(1), 0, 8 * 4);
    values.Unlock();
    z::ComputeState state;
    state.groupsX = 2;
    state.groupsY = 1;
    state.groupsZ = 1;
    state.shader = shader.get();
    state.storageBuffers[0] = &values;

    GLCallRecorder recorder;
    context->Dispatch(state);
    // Where compute is unavailable, Dispatch must send nothing at all.
    if (!context->capabilities.SHADER_COMPUTE || quorbel::test::IsMember("GL2") || quorbel::test::IsMember("ES2"))
    {
        EXPECT_TRUE(recorder.Calls().empty()) << "no compute here";
        return;
    }
    EXPECT_EQ(recorder.Count(Call("glDispatchCompute", {2, 1, 1})), 1);

    // Read back by name: desktop GL copies out (immutable storage is not mappable for reading
    // here), ES maps.
    using MemoryBarrier = void (*)(GLbitfield);
    using GetBufferSubData = void (*)(GLenum, GLintptr, GLsizeiptr, void*);
    using MapBufferRange = void* (*)(GLenum, GLintptr, GLsizeiptr, GLbitfield);
    using UnmapBuffer = GLboolean (*)(GLenum);
    // These entry points are loaded at run time through glfwGetProcAddress. The barrier comes
    // before the buffer is read back.
    reinterpret_cast<MemoryBarrier>(glfwGetProcAddress("glMemoryBarrier"))(GL_BUFFER_UPDATE_BARRIER_BIT);
    // Binds the buffer's GL name, looked up through the device, so it can be read back directly.
    glBindBuffer(GL_ARRAY_BUFFER, device->GetBuffer(&values)->name);
    std::uint32_t read[8] = {};
    if (quorbel::test::IsES())
    {
        const void* mapped = reinterpret_cast<MapBufferRange>(glfwGetProcAddress("glMapBufferRange"))(
            GL_ARRAY_BUFFER, 0, sizeof read, GL_MAP_READ_BIT);
        ASSERT_NE(mapped, nullptr);
        std::memcpy(read, mapped, sizeof read);
        reinterpret_cast<UnmapBuffer>(glfwGetProcAddress("glUnmapBuffer"))(GL_ARRAY_BUFFER);
    }
    else
    {
        reinterpret_cast<GetBufferSubData>(glfwGetProcAddress("glGetBufferSubData"))(GL_ARRAY_BUFFER, 0, sizeof read,
                                                                                     read);
    }
    // For example, slot 7 must hold 7 * 3 + 1 = 22.
    for (std::uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(read[i], i * 3 + 1) << i;
}
