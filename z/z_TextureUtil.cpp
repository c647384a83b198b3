/*
 * Draws into textures with one offscreen render target, a vertex buffer holding two four-vertex
 * quads and a single DrawState shared by every call. Each operation attaches the target texture as
 * colour attachment 0 and puts its fragment shader (and blend) into drawState. DrawQuad then
 * pushes the render target, draws a triangle strip and pops it. GetInstance creates the object
 * under a mutex. The constructor loads the copy shaders through Resources, and a shader that comes
 * back null is skipped when parameters are set.
 */
#include "z_TextureUtil.h"

#include "z_Buffer.h"
#include "z_Log.h"
#include "z_RenderContext.h"
#include "z_RenderTarget.h"
#include "z_Resources.h"
#include "z_Shader.h"
#include "z_Texture2D.h"
#include "z_VertexFormat.h"

#include <Poco/Logger.h>
#include <Poco/Mutex.h>

#include <cstring>

namespace z
{
namespace
{

// The vertex shader's default transform; CopyTransformed swaps in its own matrix and puts this one
// back afterwards.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// (x, y, u, v): the quad, then the same quad with v mirrored for flipped copies.
constexpr float kQuad[8][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {-1, 1, 0, 1}, {1, 1, 1, 1},
                               {-1, -1, 0, 1}, {1, -1, 1, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}};

}

TextureUtil* TextureUtil::GetInstance()
{
    static Poco::FastMutex mutex;
    static TextureUtil* instance = nullptr;
    Poco::FastMutex::ScopedLock lock(mutex);
    if (instance == nullptr)
        instance = new TextureUtil();
    return instance;
}

TextureUtil::TextureUtil()
    : logger(GetLogger("z.TextureUtil"))
{
    LogNotice(logger, "Init");
    renderTarget = new RenderTarget();
    Resources* resources = Resources::GetInstance();
    copyVertexShader = resources->CreateShader("z.Internal.TextureUtil.Shader.Vertex.Copy");
    copyFragmentShader = resources->CreateShader("z.Internal.TextureUtil.Shader.Fragment.Copy");
    copyRectFragmentShader = resources->CreateShader("z.Internal.TextureUtil.Shader.Fragment.CopyRect");
    if (copyVertexShader != nullptr)
        copyVertexShader->SetMatrix44("vs_pcs.mvp", kIdentity);
    vertexFormat = new VertexFormat();
    vertexFormat->AddAttribute("a_position", VertexAttributeType::FLOAT2, 0, 0, false);
    vertexFormat->AddAttribute("a_texcoord", VertexAttributeType::FLOAT2, 4, 0, false);
    vertexFormat->Finalize();
    vertexBuffer = new VertexBuffer(8, 16, BufferUsage::STATIC, 1);
    // Fills all eight vertices, 8 x 4 floats, with both quads from kQuad.
    std::memcpy(vertexBuffer->Lock(1), kQuad, sizeof kQuad);
    vertexBuffer->Unlock();
    drawState.vertexFormat = vertexFormat;
    drawState.vertexBuffers[0] = vertexBuffer;
    drawState.shaders[DrawState::VERTEX] = copyVertexShader;
}

void TextureUtil::Clear(Texture2D* texture, const float color[4])
{
    RenderContext* context = RenderContext::GetCurrent();
    if (context == nullptr)
        return;
    renderTarget->SetColorAttachment(0, texture, true);
    context->PushRenderTarget(renderTarget);
    ClearState state;
    state.scissor.enabled = false;
    state.buffers = ClearState::ALL;
    std::memcpy(state.color, color, sizeof state.color);
    state.depth = 1.0;
    state.stencil = 0;
    state.depthMask = false;
    context->Clear(state);
    context->PopRenderTarget();
}

void TextureUtil::DrawQuad(int width, int height, bool flip)
{
    RenderContext* context = RenderContext::GetCurrent();
    if (context == nullptr)
        return;
    // Saved and restored around the draw so the caller's viewport is unchanged afterwards.
    const RenderContext::Viewport saved = context->viewport;
    context->viewport = {0, 0, width, height};
    context->PushRenderTarget(renderTarget);
    // First vertex 4 selects the second quad in kQuad, whose v is mirrored.
    context->Draw(PrimitiveType::TRIANGLE_STRIP, flip ? 4 : 0, 4, drawState, 1);
    context->PopRenderTarget();
    context->viewport = saved;
}

void TextureUtil::BindFragment(Texture2D* source, Shader* fragmentShader)
{
    // A null fragmentShader falls back to the plain copy shader; if that one is also null,
    // drawState gets a null fragment shader.
    Shader* shader = fragmentShader != nullptr ? fragmentShader : copyFragmentShader;
    if (shader != nullptr)
        shader->SetTexture("texture0", source);
    drawState.shaders[DrawState::FRAGMENT] = shader;
}

void TextureUtil::Copy(Texture2D* source, Texture2D* target, bool flip, Shader* fragmentShader,
                       const BlendState& blend)
{
    drawState.blend = blend;
    renderTarget->SetColorAttachment(0, target, true);
    BindFragment(source, fragmentShader);
    DrawQuad(target->GetWidth(), target->GetHeight(), flip);
}

void TextureUtil::CopyRect(Texture2D* source, Texture2D* target, bool flip)
{
    renderTarget->SetColorAttachment(0, target, true);
    if (copyRectFragmentShader != nullptr)
    {
        copyRectFragmentShader->SetTexture("texture0", source);
        // The shader receives the source's width and height as size; without a loaded shader the
        // draw still runs, with a null fragment shader.
        const float size[2] = {static_cast<float>(source->GetWidth()), static_cast<float>(source->GetHeight())};
        copyRectFragmentShader->SetFloat2("size", size);
    }
    drawState.shaders[DrawState::FRAGMENT] = copyRectFragmentShader;
    DrawQuad(target->GetWidth(), target->GetHeight(), flip);
}

void TextureUtil::CopyTransformed(Texture2D* source, Texture2D* target, bool flip, Shader* fragmentShader,
                                  const BlendState& blend, const float offset[2])
{
    drawState.blend = blend;
    renderTarget->SetColorAttachment(0, target, true);
    BindFragment(source, fragmentShader);
    const float tw = static_cast<float>(target->GetWidth());
    const float th = static_cast<float>(target->GetHeight());
    // A zero-sized target returns before drawing, after the target and fragment shader are already
    // bound; the vertex matrix is left untouched.
    if (tw <= 0.0f || th <= 0.0f)
        return;
    const float sw = static_cast<float>(source->GetWidth());
    const float sh = static_cast<float>(source->GetHeight());
    // Columns: scale to the source's size in target pixels, then move by the offset.
    const float matrix[16] = {sw / tw, 0, 0, 0, 0, sh / th, 0, 0, 0, 0, 1, 0, offset[0] / tw, offset[1] / th, 0, 1};
    // Example: a 64 x 32 source into a 128 x 128 target with offset (32, 0) gives scales 0.5 and
    // 0.25 and a translation of 0.25, 0.
    if (copyVertexShader != nullptr)
        copyVertexShader->SetMatrix44("vs_pcs.mvp", matrix);
    DrawQuad(target->GetWidth(), target->GetHeight(), flip);
    // Restored so later copies draw the full quad again.
    if (copyVertexShader != nullptr)
        copyVertexShader->SetMatrix44("vs_pcs.mvp", kIdentity);
}

}
