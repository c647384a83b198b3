// The render context's release of all bindings, its draws, clears and compute dispatches.
#include "z_RenderContext_GL.h"

#include "z_Buffer.h"
#include "z_Buffer_GL.h"
#include "z_Framebuffer_GL.h"
#include "z_Log.h"
#include "z_NativeRenderContext_GLFW.h"
#include "z_RenderContextMember_GL.h"
#include "z_RenderDevice_GL.h"
#include "z_Shader.h"
#include "z_ShaderParameterValue.h"
#include "z_ShaderResource.h"
#include "z_Shader_GL.h"
#include "z_Texture_GL.h"
#include "z_VertexFormat.h"

#include <Poco/Format.h>
#include <Poco/Logger.h>

namespace z::ZGL
{
using namespace gl;

// Keeps the primitive mode table in step with PrimitiveType, so adding a primitive type fails the
// build until member gains its GL mode.
static_assert(member::kPrimitiveModeCount == PrimitiveType::COUNT);

namespace
{

// GL component type by the attribute type's base (code / 4).
constexpr GLenum kAttributeTypes[] = {GL_FLOAT, GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT};
// Every attribute type code maps through code / 4, so the five GL types must cover exactly twenty
// codes; for example, code 9 gives 9 / 4 = 2, which is GL_UNSIGNED_BYTE.
static_assert(std::size(kAttributeTypes) * 4 == VertexAttributeType::COUNT);

// Indexed by the bit position in ClearState::buffers: bit 0 is color, bit 1 is depth and bit 2 is
// stencil, so buffers = 5 clears color and stencil.
constexpr GLbitfield kClearBits[] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT};

// The sampler limit of one shader slot. An unknown slot gives 0, and then ApplyParameters skips
// every sampler of that stage, because its counter already exceeds 0 at the first one.
int StageLimit(const RenderDeviceCapabilities& caps, int slot)
{
    switch (slot)
    {
    case DrawState::VERTEX:
        return caps.MAX_TEXTURE_UNITS_VERTEX;
    case DrawState::TESS_CONTROL:
        return caps.MAX_TEXTURE_UNITS_TESS_CONTROL;
    case DrawState::TESS_EVAL:
        return caps.MAX_TEXTURE_UNITS_TESS_EVAL;
    case DrawState::GEOMETRY:
        return caps.MAX_TEXTURE_UNITS_GEOMETRY;
    case DrawState::FRAGMENT:
        return caps.MAX_TEXTURE_UNITS_FRAGMENT;
    case DrawState::COMPUTE:
        return caps.MAX_TEXTURE_UNITS_COMPUTE;
    default:
        return 0;
    }
}

}

void PdrRenderContext::ReleaseAll()
{
    LogDebug(logger, "ReleaseAll...", __FILE__, __LINE__);
    // Resets the attribute caches to all-disabled with no pointers, so the next draw sends every
    // pointer again. A negative capability is clamped to 0, which gives empty vectors instead of a
    // huge size_t.
    enabledAttributes.assign(static_cast<std::size_t>(std::max(capabilities.MAX_VERTEX_ATTRIBUTES, 0)), false);
    attributePointers.assign(enabledAttributes.size(), AttributePointer{});
    // The buffer pointer and its GL name are cleared together so that later cache comparisons see
    // the unbound state; GL is told only when something was bound.
    if (boundVertexBuffer != nullptr)
    {
        boundVertexBuffer = nullptr;
        boundVertexBufferName = 0;
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (boundIndexBuffer != nullptr)
    {
        boundIndexBuffer = nullptr;
        boundIndexBufferName = 0;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    if (currentProgram != nullptr)
    {
        currentProgram = nullptr;
        glUseProgram(0);
    }
    // Clears each unit's cached texture and sampler and binds 0 to GL_TEXTURE_2D, which makes that
    // unit active along the way.
    for (std::size_t unit = 0; unit < unitTextures.size(); ++unit)
    {
        unitTextures[unit] = nullptr;
        unitSamplers[unit] = nullptr;
        SetActiveTextureUnit(static_cast<int>(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (boundFramebuffer != nullptr)
    {
        boundFramebuffer = nullptr;
        member::BindFramebuffer(defaultFramebuffer);
    }
    // The context owns these framebuffer objects: they are deleted here and the map is emptied, so
    // GetFramebufferCount returns 0 afterwards.
    for (auto& [key, framebuffer] : framebuffers)
        delete framebuffer;
    framebuffers.clear();
    // Zero means CopyToTexture or CopyFromTexture has not made the copy framebuffer yet.
    if (copyFramebuffer != 0)
    {
        member::DeleteFramebuffer(copyFramebuffer);
        copyFramebuffer = 0;
    }
    LogDebug(logger, "ReleaseAll... DONE!", __FILE__, __LINE__);
}

// Nothing is drawn without both a vertex and a fragment shader, or once the device is gone.
void PdrRenderContext::Draw(int primitive, int first, int count, const DrawState& state, int instances)
{
    if (state.shaders[DrawState::VERTEX] == nullptr || state.shaders[DrawState::FRAGMENT] == nullptr)
    {
        LogDebug(logger, "Draw: No vertex/fragment shader set. Bailing!", __FILE__, __LINE__);
        return;
    }
    PdrRenderDevice* owner = GetDevice();
    if (owner == nullptr)
        return;
    bool knownPrimitive = false;
    // PrimitiveMode reports through knownPrimitive whether the code had a GL mode; the returned
    // mode is not used otherwise.
    const GLenum mode = member::PrimitiveMode(primitive, knownPrimitive);
    if (!knownPrimitive)
    {
        LogError(logger, Poco::format("Draw: unsupported primitive %d.", primitive), __FILE__, __LINE__);
        return;
    }
    // One device shader per occupied slot, with empty slots left null; GetProgram finds or builds
    // the program for exactly this combination.
    PdrRenderDevice::Stages stages = {};
    for (int slot = 0; slot < DrawState::SHADER_SLOTS; ++slot)
        if (state.shaders[slot] != nullptr)
            stages[slot] = owner->GetShader(state.shaders[slot]->GetResource());
    PdrProgram* program = owner->GetProgram(stages);
    if (program == nullptr || !program->Linked())
    {
        // A program that did not link draws nothing useful and leaves GL errors behind; its
        // info log was logged when it was linked.
        LogDebug(logger, "Draw: the program did not link. Skipped.", __FILE__, __LINE__);
        return;
    }

    // Viewport, target and draw state are all sent before the GL draw call, which reads them.
    ApplyViewport();
    ApplyRenderTarget();
    ApplyDrawState(state, program);

    const IndexBuffer* indices = state.indexBuffer;
    // An index buffer with zero indices falls through to a non-indexed draw. For an indexed draw,
    // first counts indices and is turned into a byte offset into the element buffer: first = 10
    // with 2-byte indices gives offset 20.
    if (indices != nullptr && indices->count != 0)
    {
        GLenum type = 0;
        std::size_t offset = 0;
        switch (indices->indexSize)
        {
        case 2:
            type = GL_UNSIGNED_SHORT;
            offset = std::size_t(first) * 2;
            break;
        case 4:
            type = GL_UNSIGNED_INT;
            offset = std::size_t(first) * 4;
            break;
        case 1:
            type = GL_UNSIGNED_BYTE;
            offset = std::size_t(first);
            break;
        default:
            LogError(logger, "Index buffer elements of unsupported size!", __FILE__, __LINE__);
            return;
        }
        member::DrawElements(mode, count, type, offset, instances, capabilities);
    }
    else
    {
        member::DrawArrays(mode, first, count, instances, capabilities);
    }
    // A negative count adds nothing to the element statistics. An unsupported index size returned
    // earlier and is not counted as a draw.
    elementCount += static_cast<std::uint64_t>(count > 0 ? count : 0);
    drawCount += 1;
}

void PdrRenderContext::ApplyParameters(const Shader* shader, PdrProgram* program, int samplerLimit, TexturePlan& plan,
                                       bool images, int& imageCount)
{
    PdrRenderDevice* owner = GetDevice();
    const ShaderResource* resource = shader->GetResource();
    int samplers = 0;
    // Only declared parameters that have both a value on the shader and a uniform in the linked
    // program are applied; the others are skipped.
    for (int index = 0; index < resource->GetParameterCount(); ++index)
    {
        const ShaderResource::Parameter* declaration = resource->GetParameter(index);
        ShaderParameterValue* value = shader->FindParameter(declaration->id);
        PdrUniform* uniform = program->FindUniform(declaration->id);
        if (value == nullptr || uniform == nullptr)
            continue;
        switch (declaration->type)
        {
        case ShaderParameterType::SAMPLER:
        {
            // A stage may bind as many samplers as its limit.
            if (++samplers > samplerLimit)
                continue;
            Texture* frontTexture = value->GetTexture();
            if (frontTexture == nullptr)
                continue;
            PdrTexture* texture = owner->GetTexture(frontTexture);
            if (texture == nullptr)
                continue;
            // Keyed by GL texture and sampling hash, so several uniforms showing the same texture
            // with the same sampling share one entry, and so one unit; users collects the uniforms
            // to point at it.
            PlanEntry& entry =
                plan[PlanKey{reinterpret_cast<std::uintptr_t>(texture), frontTexture->sampling.GetHash()}];
            entry.texture = texture;
            entry.users.emplace_back(frontTexture, uniform);
            break;
        }
        case ShaderParameterType::IMAGE:
        {
            // Images are bound only when the caller asks for them (dispatch, not draw) and the
            // device can store to textures.
            if (!images || !capabilities.TEXTURE_SHADER_STORE)
                continue;
            Texture* frontTexture = value->GetTexture();
            PdrTexture* texture = frontTexture != nullptr ? owner->GetTexture(frontTexture) : nullptr;
            if (texture == nullptr)
                continue;
            // A texture not yet uploaded is first bound on the scratch unit, which uploads it, so
            // the image binding has storage to refer to.
            if (!texture->uploaded)
                BindOnScratchUnit(texture);
            // imageCount is the image unit and is shared by reference, so units keep counting up
            // across every shader applied in one call.
            member::BindImageTexture(static_cast<std::uint32_t>(imageCount), texture->name, frontTexture->imageLevel,
                                     frontTexture->imageAccess, member::InternalFormatOf(frontTexture->format));
            if (member::SetsImageUniforms())
            {
                uniform->SetInt(imageCount);
                program->UploadUniform(uniform);
            }
            ++imageCount;
            break;
        }
        default:
            uniform->SetValue(*value);
            program->UploadUniform(uniform);
            break;
        }
    }
}

void PdrRenderContext::ApplyDrawState(const DrawState& state, PdrProgram* program)
{
    PdrRenderDevice* owner = GetDevice();
    ApplyRenderState(state);
    // The program is made current before its parameters are applied.
    UseProgram(program);

    // One plan is filled from every stage before binding, so a texture that several stages share
    // with the same sampling takes a single unit.
    texturePlan.Clear();
    int images = 0;
    for (int slot = 0; slot < DrawState::SHADER_SLOTS; ++slot)
        if (state.shaders[slot] != nullptr)
            ApplyParameters(state.shaders[slot], program, StageLimit(capabilities, slot), texturePlan, false, images);
    BindTextures(texturePlan);

    if (state.indexBuffer != nullptr)
    {
        // GetBuffer may move to the ring's next copy when the buffer is dirty. The record is bound
        // first, so the upload goes to this element buffer.
        PdrBuffer* record = owner->GetBuffer(state.indexBuffer);
        BindIndexBufferRecord(record);
        record->Upload(this, state.indexBuffer, GL_ELEMENT_ARRAY_BUFFER);
    }
    else
    {
        BindIndexBufferRecord(nullptr);
    }

    // Marks the locations this draw feeds; every other location is disabled at the end.
    std::vector<bool>& used = attributesUsed;
    used.assign(enabledAttributes.size(), false);
    const VertexFormat* format = state.vertexFormat;
    const int attributeCount = format != nullptr ? format->GetAttributeCount() : 0;
    for (int index = 0; index < attributeCount; ++index)
    {
        const VertexAttribute* attribute = format->GetAttribute(index);
        const int location = program->GetAttributeLocation(attribute->name);
        // A location of -1 (the program has no such attribute) or one beyond the device's
        // attribute count is skipped.
        if (location < 0 || static_cast<std::size_t>(location) >= used.size())
            continue;
        VertexBuffer* buffer = attribute->stream >= 0 && attribute->stream < DrawState::kMaxVertexStreams
                                   ? state.vertexBuffers[attribute->stream]
                                   : nullptr;
        // The stream and type checks keep the vertexBuffers and kAttributeTypes lookups in range.
        if (buffer == nullptr || attribute->type < 0 || attribute->type >= VertexAttributeType::COUNT)
        {
            // Left disabled: an enabled array without a buffer would read whatever is bound.
            LogWarning(logger,
                       Poco::format("Draw: attribute '%s' has no vertex buffer on stream %d or an unknown "
                                    "type %d; skipped.",
                                    attribute->name, static_cast<int>(attribute->stream),
                                    static_cast<int>(attribute->type)),
                       __FILE__, __LINE__);
            continue;
        }
        used[location] = true;
        PdrBuffer* record = owner->GetBuffer(buffer);
        // glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER, so that record must
        // be bound before the pointer is sent.
        BindVertexBufferRecord(record);
        record->Upload(this, buffer, GL_ARRAY_BUFFER);
        // The record and its name are part of the comparison, so moving to another ring copy sends
        // the pointer again even when the layout is unchanged.
        const AttributePointer pointer{record,
                                       record->name,
                                       attribute->components,
                                       kAttributeTypes[attribute->type / 4],
                                       attribute->normalized,
                                       buffer->stride,
                                       attribute->offset};
        if (attributePointers[location] == pointer)
            continue;
        attributePointers[location] = pointer;
        // The offset is passed as a pointer value and read as a byte offset into the bound buffer.
        glVertexAttribPointer(static_cast<GLuint>(location), pointer.components, pointer.type,
                              pointer.normalized ? GL_TRUE : GL_FALSE, pointer.stride,
                              reinterpret_cast<const void*>(std::uintptr_t(pointer.offset)));
    }
    // Sends an enable or disable for each location; the cache skips those already in that state.
    for (std::size_t index = 0; index < used.size(); ++index)
        SetVertexAttribArrayEnabled(static_cast<int>(index), used[index]);
}

void PdrRenderContext::Clear(const ClearState& state)
{
    if (GetDevice() == nullptr)
        return;
    ApplyViewport();
    ApplyRenderTarget();
    ApplyClearState(state);
    GLbitfield bits = 0;
    // Only the low three bits of buffers are read. With none set, glClear is still sent with 0 and
    // the clear still counts toward drawCount.
    for (int bit = 0; bit < 3; ++bit)
        if (state.buffers & (1 << bit))
            bits |= kClearBits[bit];
    glClear(bits);
    drawCount += 1;
}

void PdrRenderContext::Dispatch(const ComputeState& state)
{
    PdrRenderDevice* owner = GetDevice();
    // Returns silently when the platform or device cannot dispatch, no shader is set, or the
    // device is gone.
    if (!member::Dispatches() || !capabilities.SHADER_COMPUTE || state.shader == nullptr || owner == nullptr)
        return;
    PdrRenderDevice::Stages stages = {};
    stages[DrawState::COMPUTE] = owner->GetShader(state.shader->GetResource());
    PdrProgram* program = owner->GetProgram(stages);
    if (program == nullptr || !program->Linked())
    {
        LogDebug(logger, "Dispatch: the program did not link. Skipped.", __FILE__, __LINE__);
        return;
    }
    UseProgram(program);
    texturePlan.Clear();
    int images = 0;
    // Unlike a draw, images are bound here, starting at image unit 0.
    ApplyParameters(state.shader, program, capabilities.MAX_TEXTURE_UNITS_COMPUTE, texturePlan, true, images);
    BindTextures(texturePlan);
    if (capabilities.BUFFER_SHADER_STORE)
    {
        for (int binding = 0; binding < ComputeState::kMaxStorageBuffers; ++binding)
        {
            Buffer* buffer = state.storageBuffers[binding];
            if (buffer == nullptr)
                continue;
            PdrBuffer* record = owner->GetBuffer(buffer);
            // Each storage buffer is uploaded through the GL_ARRAY_BUFFER cache and then bound at
            // the storage binding with the same index as its slot.
            BindVertexBufferRecord(record);
            record->Upload(this, buffer, GL_ARRAY_BUFFER);
            member::BindStorageBuffer(static_cast<std::uint32_t>(binding), record->name);
        }
    }
    member::DispatchCompute(state.groupsX, state.groupsY, state.groupsZ);
}

}
