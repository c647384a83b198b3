// The render context's state cache: every GL state change goes through here and is sent only
// when it differs from what this context last sent.
#include "z_Buffer_GL.h"
#include "z_Display.h"
#include "z_Framebuffer_GL.h"
#include "z_RenderContextMember_GL.h"
#include "z_RenderContext_GL.h"
#include "z_RenderDevice_GL.h"
#include "z_RenderStateCodes_GL.h"
#include "z_RenderTarget.h"
#include "z_Shader_GL.h"
#include "z_Texture.h"
#include "z_Texture_GL.h"

#include <Poco/Logger.h>

namespace z::ZGL
{
using namespace gl;

namespace
{

constexpr GLenum kCompareFunctions[] = {GL_NEVER, GL_ALWAYS, GL_LESS,    GL_LEQUAL,
                                        GL_EQUAL, GL_GEQUAL, GL_GREATER, GL_NOTEQUAL};
static_assert(std::size(kCompareFunctions) == CompareFunction::COUNT);

constexpr GLenum kStencilOperations[] = {GL_KEEP,      GL_ZERO, GL_REPLACE,   GL_INCR,
                                         GL_INCR_WRAP, GL_DECR, GL_DECR_WRAP, GL_INVERT};
static_assert(std::size(kStencilOperations) == StencilOperation::COUNT);

// MIN and MAX by value: ES 2 headers name them only as an extension's.
constexpr GLenum kBlendEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, 0x8007, 0x8008};
static_assert(std::size(kBlendEquations) == BlendEquation::COUNT);

constexpr GLenum kBlendSources[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_DST_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_SRC_ALPHA_SATURATE};
static_assert(std::size(kBlendSources) == BlendSource::COUNT);

constexpr GLenum kBlendDestinations[] = {GL_ZERO,      GL_ONE,
                                         GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                         GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                         GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
static_assert(std::size(kBlendDestinations) == BlendDestination::COUNT);

// Codes outside the tables fall back to what leaves drawing as if the feature were off.
GLenum CompareCode(std::int32_t code)
{
    return glstate::Lookup(kCompareFunctions, code, GLenum(GL_ALWAYS));
}
GLenum StencilCode(std::int32_t code)
{
    return glstate::Lookup(kStencilOperations, code, GLenum(GL_KEEP));
}
GLenum EquationCode(std::int32_t code)
{
    return glstate::Lookup(kBlendEquations, code, GLenum(GL_FUNC_ADD));
}
GLenum SourceCode(std::int32_t code)
{
    return glstate::Lookup(kBlendSources, code, GLenum(GL_ONE));
}
GLenum DestinationCode(std::int32_t code)
{
    return glstate::Lookup(kBlendDestinations, code, GLenum(GL_ZERO));
}

void SetCapability(GLenum capability, bool enabled)
{
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

}

std::uint32_t CompareFunctionToGL(std::int32_t code)
{
    return CompareCode(code);
}
std::uint32_t StencilOperationToGL(std::int32_t code)
{
    return StencilCode(code);
}
std::uint32_t BlendEquationToGL(std::int32_t code)
{
    return EquationCode(code);
}
std::uint32_t BlendSourceToGL(std::int32_t code)
{
    return SourceCode(code);
}
std::uint32_t BlendDestinationToGL(std::int32_t code)
{
    return DestinationCode(code);
}

// activeUnit caches the last unit sent, so a repeated unit costs no GL call. Example: two calls
// with 3 send glActiveTexture(GL_TEXTURE0 + 3) once. Every glBindTexture in this file goes to
// whichever unit is active, so callers select the unit here first.
void PdrRenderContext::SetActiveTextureUnit(int unit)
{
    if (unit == activeUnit)
        return;
    activeUnit = unit;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

// Compares program records, not GL names; a null program sends 0, which leaves no program in use.
void PdrRenderContext::UseProgram(PdrProgram* program)
{
    if (program == currentProgram)
        return;
    currentProgram = program;
    glUseProgram(program != nullptr ? program->name : 0);
}

// The cache also keeps the name it bound: a static buffer rewritten under immutable storage
// gets a new name (see PdrBuffer::Upload), and must then be bound again.
void PdrRenderContext::BindVertexBufferRecord(PdrBuffer* record)
{
    // A null record counts as name 0, so binding nothing is cached like any other binding.
    const std::uint32_t name = record != nullptr ? record->name : 0;
    // Both the record and its current name must match to skip: the same record with a new name is
    // bound again.
    if (record == boundVertexBuffer && name == boundVertexBufferName)
        return;
    boundVertexBuffer = record;
    boundVertexBufferName = name;
    glBindBuffer(GL_ARRAY_BUFFER, name);
}

void PdrRenderContext::BindIndexBufferRecord(PdrBuffer* record)
{
    const std::uint32_t name = record != nullptr ? record->name : 0;
    if (record == boundIndexBuffer && name == boundIndexBufferName)
        return;
    boundIndexBuffer = record;
    boundIndexBufferName = name;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
}

// Indices outside enabledAttributes are dropped without a GL call, so the vector's size bounds the
// attribute arrays this cache can switch.
void PdrRenderContext::SetVertexAttribArrayEnabled(int index, bool enabled)
{
    if (index < 0 || static_cast<std::size_t>(index) >= enabledAttributes.size())
        return;
    if (enabledAttributes[index] == enabled)
        return;
    enabledAttributes[index] = enabled;
    if (enabled)
        glEnableVertexAttribArray(static_cast<GLuint>(index));
    else
        glDisableVertexAttribArray(static_cast<GLuint>(index));
}

// A null framebuffer binds defaultFramebuffer rather than a literal 0, so window output goes to
// whatever name the context holds there.
void PdrRenderContext::BindFramebuffer(PdrFramebuffer* framebuffer)
{
    if (framebuffer == boundFramebuffer)
        return;
    boundFramebuffer = framebuffer;
    member::BindFramebuffer(framebuffer != nullptr ? framebuffer->name : defaultFramebuffer);
}

// Units are handed out in the plan's iteration order from 0, one per entry. Each user uniform gets
// its unit number and is uploaded to currentProgram, so the program should already be set through
// UseProgram. Otherwise the value is only stored in the uniform.
void PdrRenderContext::BindTextures(const TexturePlan& plan)
{
    PdrRenderDevice* owner = GetDevice();
    int unit = 0;
    for (const auto& [key, entry] : plan)
    {
        // The builders keep to the stages' limits; more entries than units would be a fault.
        if (static_cast<std::size_t>(unit) >= unitTextures.size())
            break;
        PdrTexture* texture = entry.texture;
        SetActiveTextureUnit(unit);
        // A texture flagged reapply is bound again even when the unit already holds it; the flag
        // is cleared once the entry is done.
        if (texture->reapply || unitTextures[unit] != texture)
        {
            unitTextures[unit] = texture;
            texture->Bind();
        }
        bool first = true;
        for (const auto& [frontTexture, uniform] : entry.users)
        {
            uniform->SetInt(unit);
            if (currentProgram != nullptr)
                currentProgram->UploadUniform(uniform);
            // Sampling is taken from the first user only. When several front textures share one GL
            // texture, the first one's sampling settings win on this unit.
            if (!first)
                continue;
            first = false;
            texture->ApplySampling(*frontTexture);
            // Sampler objects are used only when the device reports TEXTURE_SAMPLER and an owner
            // exists. The per-unit cache skips a rebind when the device hands back the same
            // sampler for equal sampling.
            if (capabilities.TEXTURE_SAMPLER && owner != nullptr)
            {
                PdrSampler* sampler = owner->GetSampler(frontTexture->sampling);
                if (unitSamplers[unit] != sampler)
                {
                    unitSamplers[unit] = sampler;
                    sampler->Bind(static_cast<std::uint32_t>(unit));
                }
            }
        }
        texture->reapply = false;
        ++unit;
    }
}

// Height and scale feed glstate::ToWindowRect for both viewport and scissor. A render target
// counts in its own pixels (scale 1), while a display being drawn brings its content scale.
void PdrRenderContext::GetTargetMetrics(std::int32_t& height, float& scale) const
{
    if (renderTarget != nullptr)
    {
        height = renderTarget->GetSize().height;
        scale = 1.0f;
        return;
    }
    if (const Display* display = Display::GetRendering())
    {
        height = display->size.height;
        scale = display->GetContentScale();
        return;
    }
    // Before the first render step there is no display being drawn: the window's own pixels.
    height = WindowPixelHeight();
    scale = 1.0f;
}

// The rectangle is converted again on every call from the current target metrics. A resized
// display or a switched target thus gives a new window rect even when the viewport itself has not
// changed; the cache compares the converted rect.
void PdrRenderContext::ApplyViewport()
{
    std::int32_t height = 0;
    float scale = 1.0f;
    GetTargetMetrics(height, scale);
    const glstate::WindowRect rect =
        glstate::ToWindowRect(viewport.x, viewport.y, viewport.width, viewport.height, height, scale);
    if (rect == cachedViewport)
        return;
    cachedViewport = rect;
    glViewport(rect.x, rect.y, rect.width, rect.height);
}

// The four channels are compared one by one and all four are sent together when any of them
// differs.
void PdrRenderContext::SetColorMask(const bool mask[4])
{
    bool* cached = renderState.colorMask;
    if (cached[0] == mask[0] && cached[1] == mask[1] && cached[2] == mask[2] && cached[3] == mask[3])
        return;
    for (int i = 0; i < 4; ++i)
        cached[i] = mask[i];
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
}

void PdrRenderContext::SetDepthMask(bool mask)
{
    if (renderState.depthMask == mask)
        return;
    renderState.depthMask = mask;
    glDepthMask(mask);
}

void PdrRenderContext::SetDepthRange(double nearValue, double farValue)
{
    // Ordered comparison: a NaN always counts as a change.
    if (renderState.depthRangeNear == nearValue && renderState.depthRangeFar == farValue)
        return;
    renderState.depthRangeNear = nearValue;
    renderState.depthRangeFar = farValue;
    member::DepthRange(nearValue, farValue);
}

// The enabled flag is handled first. While blending is off, factors and equations are neither
// compared nor sent, and the cached values stay valid because GL keeps them while the capability
// is disabled.
void PdrRenderContext::SetBlendState(const BlendState& state)
{
    BlendState& cached = renderState.blend;
    if (cached.enabled != state.enabled)
    {
        cached.enabled = state.enabled;
        SetCapability(GL_BLEND, state.enabled);
    }
    if (!state.enabled)
        return;
    // glBlendFuncSeparate takes all four factors at once, so a change in any one of them resends
    // the whole set.
    if (cached.sourceColor != state.sourceColor || cached.destinationColor != state.destinationColor ||
        cached.sourceAlpha != state.sourceAlpha || cached.destinationAlpha != state.destinationAlpha)
    {
        cached.sourceColor = state.sourceColor;
        cached.destinationColor = state.destinationColor;
        cached.sourceAlpha = state.sourceAlpha;
        cached.destinationAlpha = state.destinationAlpha;
        glBlendFuncSeparate(SourceCode(state.sourceColor), DestinationCode(state.destinationColor),
                            SourceCode(state.sourceAlpha), DestinationCode(state.destinationAlpha));
    }
    if (cached.colorEquation != state.colorEquation || cached.alphaEquation != state.alphaEquation)
    {
        cached.colorEquation = state.colorEquation;
        cached.alphaEquation = state.alphaEquation;
        glBlendEquationSeparate(EquationCode(state.colorEquation), EquationCode(state.alphaEquation));
    }
}

void PdrRenderContext::SetDepthState(const DepthState& state)
{
    DepthState& cached = renderState.depth;
    if (cached.enabled != state.enabled)
    {
        cached.enabled = state.enabled;
        SetCapability(GL_DEPTH_TEST, state.enabled);
    }
    // The depth function is cached only while the test is on; with the test off a new function
    // waits until it is enabled.
    if (!state.enabled || cached.function == state.function)
        return;
    cached.function = state.function;
    glDepthFunc(CompareCode(state.function));
}

void PdrRenderContext::SetCullState(const CullState& state)
{
    CullState& cached = renderState.cull;
    if (cached.enabled != state.enabled)
    {
        cached.enabled = state.enabled;
        SetCapability(GL_CULL_FACE, state.enabled);
    }
    if (!state.enabled || cached.backFace == state.backFace)
        return;
    cached.backFace = state.backFace;
    // backFace true culls back faces, false culls front faces.
    glCullFace(state.backFace ? GL_BACK : GL_FRONT);
}

// The cache stores the converted window rect in renderState.scissor, not the caller's values.
// Comparisons are therefore made in window coordinates after scaling and conversion.
void PdrRenderContext::SendScissorRect(const ScissorState& state)
{
    std::int32_t height = 0;
    float scale = 1.0f;
    GetTargetMetrics(height, scale);
    const glstate::WindowRect rect = glstate::ToWindowRect(state.x, state.y, state.width, state.height, height, scale);
    ScissorState& cached = renderState.scissor;
    if (cached.x == rect.x && cached.y == rect.y && cached.width == rect.width && cached.height == rect.height)
        return;
    cached.x = rect.x;
    cached.y = rect.y;
    cached.width = rect.width;
    cached.height = rect.height;
    glScissor(rect.x, rect.y, rect.width, rect.height);
}

void PdrRenderContext::SetScissorState(const ScissorState& state)
{
    if (renderState.scissor.enabled != state.enabled)
    {
        renderState.scissor.enabled = state.enabled;
        SetCapability(GL_SCISSOR_TEST, state.enabled);
    }
    // The rectangle is converted and compared only while the test is on; a disabled scissor leaves
    // the last rect in place.
    if (state.enabled)
        SendScissorRect(state);
}

void PdrRenderContext::SetPolygonOffsetState(const PolygonOffsetState& state)
{
    PolygonOffsetState& cached = renderState.polygonOffset;
    if (cached.enabled != state.enabled)
    {
        cached.enabled = state.enabled;
        SetCapability(GL_POLYGON_OFFSET_FILL, state.enabled);
    }
    // Factor and units are compared with ==, so a NaN in either is sent on every call.
    if (!state.enabled || (cached.factor == state.factor && cached.units == state.units))
        return;
    cached.factor = state.factor;
    cached.units = state.units;
    glPolygonOffset(state.factor, state.units);
}

void PdrRenderContext::SetStencilState(const StencilState& state)
{
    if (renderState.stencil.enabled != state.enabled)
    {
        renderState.stencil.enabled = state.enabled;
        SetCapability(GL_STENCIL_TEST, state.enabled);
    }
    if (!state.enabled)
        return;
    // Front and back are cached and sent separately through the *Separate calls; identical faces
    // still produce one call each the first time.
    SetStencilFace(state.front, true);
    SetStencilFace(state.back, false);
}

void PdrRenderContext::SetStencilFace(const StencilFaceState& face, bool front)
{
    StencilFaceState& cached = front ? renderState.stencil.front : renderState.stencil.back;
    const GLenum glFace = front ? GL_FRONT : GL_BACK;
    if (cached.fail != face.fail || cached.depthFail != face.depthFail || cached.pass != face.pass)
    {
        cached.fail = face.fail;
        cached.depthFail = face.depthFail;
        cached.pass = face.pass;
        glStencilOpSeparate(glFace, StencilCode(face.fail), StencilCode(face.depthFail), StencilCode(face.pass));
    }
    // Function, reference and mask travel in one glStencilFuncSeparate, so any one of them
    // changing resends all three.
    if (cached.function != face.function || cached.reference != face.reference || cached.mask != face.mask)
    {
        cached.function = face.function;
        cached.reference = face.reference;
        cached.mask = face.mask;
        glStencilFuncSeparate(glFace, CompareCode(face.function), face.reference, face.mask);
    }
}

// Each setter caches on its own, so the order matters only for the GL calls it produces. The
// scissor conversion reads the renderTarget set at the time of this call.
void PdrRenderContext::ApplyRenderState(const RenderState& state)
{
    SetBlendState(state.blend);
    SetDepthState(state.depth);
    SetCullState(state.cull);
    SetScissorState(state.scissor);
    SetPolygonOffsetState(state.polygonOffset);
    SetStencilState(state.stencil);
    SetColorMask(state.colorMask);
    SetDepthMask(state.depthMask);
    SetDepthRange(state.depthRangeNear, state.depthRangeFar);
}

// Sets only what a clear uses: the scissor, both masks and the three clear values. The depth,
// blend and stencil tests keep their current state.
void PdrRenderContext::ApplyClearState(const ClearState& state)
{
    SetScissorState(state.scissor);
    SetColorMask(state.colorMask);
    SetDepthMask(state.depthMask);
    if (!(clearColor[0] == state.color[0] && clearColor[1] == state.color[1] && clearColor[2] == state.color[2] &&
          clearColor[3] == state.color[3]))
    {
        for (int i = 0; i < 4; ++i)
            clearColor[i] = state.color[i];
        glClearColor(state.color[0], state.color[1], state.color[2], state.color[3]);
    }
    // Written as a negated equality so that a NaN depth counts as a change, as in SetDepthRange.
    if (!(clearDepth == state.depth))
    {
        clearDepth = state.depth;
        member::ClearDepth(state.depth);
    }
    if (clearStencil != state.stencil)
    {
        clearStencil = state.stencil;
        glClearStencil(state.stencil);
    }
}

void PdrRenderContext::ForgetBuffer(PdrBuffer* record)
{
    if (record == nullptr)
        return;
    // A new record may come at the same address with the same name.
    for (AttributePointer& pointer : attributePointers)
        if (pointer.record == record)
            pointer = AttributePointer{};
    // Binding 0 in both GL and the cache means the next bind of any record, even one reusing this
    // address and name, is sent.
    if (boundVertexBuffer == record)
    {
        boundVertexBuffer = nullptr;
        boundVertexBufferName = 0;
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (boundIndexBuffer == record)
    {
        boundIndexBuffer = nullptr;
        boundIndexBufferName = 0;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

// Only the program in use is cleared; forgetting any other program leaves GL untouched.
void PdrRenderContext::ForgetProgram(PdrProgram* program)
{
    if (program == nullptr || currentProgram != program)
        return;
    currentProgram = nullptr;
    glUseProgram(0);
}

// Every unit that holds the texture lets go of it: a unit left pointing at a deleted texture
// would skip the bind of a new texture that GL gives the same address.
void PdrRenderContext::ForgetTexture(PdrTexture* texture)
{
    if (texture == nullptr)
        return;
    for (std::size_t unit = 0; unit < unitTextures.size(); ++unit)
    {
        if (unitTextures[unit] != texture)
            continue;
        // The unit must be active before glBindTexture applies to it. After the loop the active
        // unit is the last one cleared, and activeUnit records that.
        SetActiveTextureUnit(static_cast<int>(unit));
        glBindTexture(texture->target, 0);
        unitTextures[unit] = nullptr;
    }
}

// Returns the lowest unit holding the texture, or -1 for null or a texture bound on no unit.
int PdrRenderContext::IndexOf(const PdrTexture* texture) const
{
    if (texture == nullptr)
        return -1;
    for (std::size_t unit = 0; unit < unitTextures.size(); ++unit)
        if (unitTextures[unit] == texture)
            return static_cast<int>(unit);
    return -1;
}

// The highest unit serves as scratch and stays active afterwards. Recording the texture there lets
// a later BindTextures that gives this unit the same texture skip the bind. With no units nothing
// is bound.
void PdrRenderContext::BindOnScratchUnit(PdrTexture* texture)
{
    if (unitTextures.empty())
        return;
    const int scratch = static_cast<int>(unitTextures.size()) - 1;
    SetActiveTextureUnit(scratch);
    texture->Bind();
    unitTextures[scratch] = texture;
}

PdrTexture* PdrRenderContext::GetUnitTexture(int unit) const
{
    // Out-of-range units answer null, like an empty unit.
    return unit >= 0 && static_cast<std::size_t>(unit) < unitTextures.size() ? unitTextures[unit] : nullptr;
}

}
