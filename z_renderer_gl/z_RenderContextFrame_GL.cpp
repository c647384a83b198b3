// The render context's life, frame bracket, buffer binding, texture updates and read-back.
#include "z_Buffer.h"
#include "z_Buffer_GL.h"
#include "z_Framebuffer_GL.h"
#include "z_Log.h"
#include "z_NativeRenderContext_GLFW.h"
#include "z_RenderContextMember_GL.h"
#include "z_RenderContext_GL.h"
#include "z_RenderDevice_GL.h"
#include "z_RenderStateCodes_GL.h"
#include "z_Shader_GL.h"
#include "z_Texture2D.h"
#include "z_TextureResource.h"
#include "z_Texture_GL.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <Poco/Types.h>

#include <cstring>

namespace z::ZGL
{
using namespace gl;

namespace
{

// Bytes of one pixel of an unsigned-byte transfer in that GL pixel format; 0 for formats an
// unsigned-byte transfer cannot carry.
int BytesPerPixel(GLenum pixelFormat)
{
    // By value: not every member's headers name all of these.
    switch (pixelFormat)
    {
    case 0x1903: // RED
    case 0x1906: // ALPHA
    case 0x1909: // LUMINANCE
        return 1;
    case 0x8227: // RG
    case 0x190A: // LUMINANCE_ALPHA
        return 2;
    case 0x1907: // RGB
    case 0x80E0: // BGR
        return 3;
    case 0x1908: // RGBA
    case 0x80E1: // BGRA
        return 4;
    // Any other format, such as a depth or compressed one, gives 0, and every caller refuses the
    // transfer on that.
    default:
        return 0;
    }
}

}

PdrRenderContext::PdrRenderContext(PdrRenderDevice* owner, const Options& contextOptions)
    : RenderContext(owner, contextOptions),
      logger(GetLogger(std::string("z.") + member::kChannelName + ".PdrRenderContext"))
{
    // One enabled flag and one cached pointer per vertex attribute the device reports. A negative
    // limit gives empty vectors instead of a huge size.
    enabledAttributes.assign(static_cast<std::size_t>(std::max(capabilities.MAX_VERTEX_ATTRIBUTES, 0)), false);
    attributePointers.assign(enabledAttributes.size(), AttributePointer{});
    LogDebug(logger, "CONSTRUCT: ID[%?d]", reinterpret_cast<std::intptr_t>(this));
    // Init relies on these vectors already being sized, because it disables every attribute they
    // cover.
    Init();
}

// The base leaves the device's list (when the device still exists) and clears the thread's
// current context when it is this one; the clipboard reads that pointer.
PdrRenderContext::~PdrRenderContext()
{
    LogDebug(logger, "DESTRUCT: ID[%?d]", reinterpret_cast<std::intptr_t>(this));
    if (GetCurrent() == this)
        SetCurrent(nullptr);
    // GL objects are deleted in whichever context is current, so this context's own is made
    // current before the fence and ReleaseAll delete them.
    nativeContext->MakeCurrent();
    if (frameFence != nullptr)
        member::DeleteFence(frameFence);
    ReleaseAll();
    // The native context, and with it the window, goes last, after every GL object made in it is
    // gone.
    delete nativeContext;
    nativeContext = nullptr;
}

PdrRenderDevice* PdrRenderContext::GetDevice() const
{
    return static_cast<PdrRenderDevice*>(device);
}

void PdrRenderContext::Init()
{
    LogNotice(logger, "Init...");
    PdrRenderDevice* owner = GetDevice();
    // Every render context's window shares objects with the device's first context, so the buffers
    // and textures in the device's tables can be used here.
    nativeContext = new PdrNativeRenderContext(options, owner != nullptr ? owner->GetFirstContext() : nullptr);
    if (!nativeContext->Ok())
    {
        // Without a window there is no GL context to set up or draw with.
        delete nativeContext;
        nativeContext = nullptr;
        throw Poco::IOException("No window for the render context");
    }
    // The new native context is already current, and every GL call below goes to it.
    SetCurrent(this);
    // The window handle is published as a 64-bit integer property.
    properties["window"] = static_cast<Poco::Int64>(reinterpret_cast<std::intptr_t>(nativeContext->window));
    LogNotice(logger, "Init pipeline state...");
    defaultFramebuffer = nativeContext->defaultFramebuffer;
    vertexArray = member::CreateVertexArray();
    member::EnableProgramPointSize();
    // Alignment 1 keeps pixel rows tightly packed. Example: a 5-pixel RGB row is 15 bytes, with no
    // padding to 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    // GL is set from the cached render state so that the cache and the driver agree from the first
    // frame.
    const RenderState& s = renderState;
    glColorMask(s.colorMask[0], s.colorMask[1], s.colorMask[2], s.colorMask[3]);
    s.blend.enabled ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    glBlendFuncSeparate(BlendSourceToGL(s.blend.sourceColor), BlendDestinationToGL(s.blend.destinationColor),
                        BlendSourceToGL(s.blend.sourceAlpha), BlendDestinationToGL(s.blend.destinationAlpha));
    glBlendEquationSeparate(BlendEquationToGL(s.blend.colorEquation), BlendEquationToGL(s.blend.alphaEquation));
    s.depth.enabled ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunctionToGL(s.depth.function));
    glDepthMask(s.depthMask);
    member::DepthRange(s.depthRangeNear, s.depthRangeFar);
    s.cull.enabled ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    glCullFace(s.cull.backFace ? GL_BACK : GL_FRONT);
    s.scissor.enabled ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    glScissor(s.scissor.x, s.scissor.y, s.scissor.width, s.scissor.height);
    s.polygonOffset.enabled ? glEnable(GL_POLYGON_OFFSET_FILL) : glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(s.polygonOffset.factor, s.polygonOffset.units);

    currentProgram = nullptr;
    glUseProgram(0);
    // Each unit's 2D binding is cleared and the per-unit caches are filled with null, so the cache
    // and the driver agree.
    const std::size_t units = static_cast<std::size_t>(std::max(capabilities.MAX_TEXTURE_UNITS, 0));
    unitTextures.assign(units, nullptr);
    unitSamplers.assign(units, nullptr);
    for (std::size_t unit = 0; unit < units; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    activeUnit = kUnknownUnit;

    GLint rect[4] = {0, 0, 0, 0};
    // The viewport is read back rather than set, so the cache starts at what the driver gave the
    // new window.
    glGetIntegerv(GL_VIEWPORT, rect);
    cachedViewport = {rect[0], rect[1], rect[2], rect[3]};
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    member::ClearDepth(clearDepth);
    glClearStencil(clearStencil);
    for (std::size_t index = 0; index < enabledAttributes.size(); ++index)
    {
        enabledAttributes[index] = false;
        glDisableVertexAttribArray(static_cast<GLuint>(index));
    }
    boundFramebuffer = nullptr;
    // Two queries alternate between frames: one is timing while the other's result is read.
    if (member::HasTimerQueries(capabilities))
    {
        timerQueryIndex = 0;
        member::GenTimerQueries(timerQueries);
        // Query 0 gets a result before the first frame reads it.
        member::BeginTimerQuery(timerQueries[0]);
        member::EndTimerQuery();
    }
    LogNotice(logger, "Init... DONE!");
}

std::int32_t PdrRenderContext::WindowPixelHeight() const
{
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(nativeContext->window, &width, &height);
    return height;
}

void PdrRenderContext::OnBeginFrame()
{
    // Both the thread's current pointer and the GL context switch to this context before any frame
    // work.
    SetCurrent(this);
    nativeContext->MakeCurrent();
    if (member::HasTimerQueries(capabilities) && gpuTimingEnabled)
        member::BeginTimerQuery(timerQueries[timerQueryIndex ^ 1]);
}

bool PdrRenderContext::FlushFrame()
{
    // Only the newest frame's fence is kept; an older one that is still pending is deleted without
    // being waited on.
    if (frameFence != nullptr)
        member::DeleteFence(frameFence);
    frameFence = member::FenceFrame();
    // Returns false when the member gives no fence, and IsFrameDrawn then reports the frame done
    // at once.
    return frameFence != nullptr;
}

void PdrRenderContext::Submit()
{
    glFlush();
}

bool PdrRenderContext::IsFrameDrawn()
{
    if (frameFence == nullptr)
        return true;
    // Once the fence has signalled, the pointer is cleared, so later calls answer true without
    // asking GL.
    if (!member::FenceDone(frameFence))
        return false;
    frameFence = nullptr;
    return true;
}

void PdrRenderContext::OnEndFrame()
{
    // The render target is applied at frame end even when nothing was drawn after it changed.
    ApplyRenderTarget();
    if (member::HasTimerQueries(capabilities) && gpuTimingEnabled)
    {
        member::EndTimerQuery();
        // The previous frame's query: this one's result is not there yet.
        const std::uint64_t nanoseconds = member::TimerQueryResult(timerQueries[timerQueryIndex]);
        timerQueryIndex ^= 1;
        // Nanoseconds to milliseconds: 16,000,000 ns gives 16.0.
        gpuFrameTime = static_cast<double>(nanoseconds) * 0.000001;
    }
}

void PdrRenderContext::Present()
{
    nativeContext->SwapBuffers();
}

void PdrRenderContext::BindVertexBuffer(VertexBuffer* buffer)
{
    PdrRenderDevice* owner = GetDevice();
    if (owner == nullptr || buffer == nullptr)
        return;
    PdrBuffer* record = owner->GetBuffer(buffer);
    // The record is bound through the state cache before Upload, as Upload requires. Upload then
    // allocates storage or sends new contents only as the record and the buffer's dirty flag call
    // for.
    BindVertexBufferRecord(record);
    record->Upload(this, buffer, GL_ARRAY_BUFFER);
}

void PdrRenderContext::BindIndexBuffer(IndexBuffer* buffer)
{
    PdrRenderDevice* owner = GetDevice();
    if (owner == nullptr || buffer == nullptr)
        return;
    PdrBuffer* record = owner->GetBuffer(buffer);
    BindIndexBufferRecord(record);
    record->Upload(this, buffer, GL_ELEMENT_ARRAY_BUFFER);
}

void PdrRenderContext::ActivateUnitFor(PdrTexture* texture)
{
    // A texture already bound to a unit only needs that unit made active. A texture bound nowhere
    // goes on the scratch unit instead.
    const int unit = IndexOf(texture);
    if (unit >= 0)
        SetActiveTextureUnit(unit);
    else
        BindOnScratchUnit(texture);
}

PdrTexture* PdrRenderContext::TextureForUpdate(TextureResource* resource)
{
    PdrRenderDevice* owner = GetDevice();
    if (owner == nullptr || resource == nullptr)
        return nullptr;
    PdrTexture* texture = owner->GetTexture2D(resource);
    if (texture == nullptr)
        return nullptr;
    // Only 2D textures take these updates; any other kind is logged and refused.
    if (texture->kind != TextureKind::TEXTURE_2D)
    {
        LogError(logger, "Trying to update texture of wrong type!", __FILE__, __LINE__);
        return nullptr;
    }
    return texture;
}

void PdrRenderContext::UploadRect(TextureResource* resource, int level, const glstate::ClippedRect& rect, int format,
                                  const std::uint8_t* source, std::int32_t sourceRowPixels)
{
    const GLenum pixelFormat = member::PixelFormatOf(format);
    const int bytes = BytesPerPixel(pixelFormat);
    // The format is checked before the texture lookup, so a bad format is logged even when the
    // rectangle turns out empty.
    if (bytes == 0)
    {
        LogError(logger, Poco::format("Texture update refused: format %d has no byte pixel format.", format), __FILE__,
                 __LINE__);
        return;
    }
    PdrTexture* texture = TextureForUpdate(resource);
    // An empty rectangle or a null source ends here without a log.
    if (texture == nullptr || rect.IsEmpty() || source == nullptr)
        return;
    ActivateUnitFor(texture);
    // TexSubImage gets the source row length in pixels and the bytes per pixel, so it can step
    // over the skipped part of each row.
    member::TexSubImage(level, rect, pixelFormat, source, sourceRowPixels, bytes);
}

// The rectangle is cut to the texture; pixels hold the whole uncut rectangle.
void PdrRenderContext::UpdateTexture(TextureResource* resource, int level, int x, int y, int width, int height,
                                     int format, const void* pixels)
{
    if (resource == nullptr)
        return;
    // Example: x -2 and width 10 on a 6-pixel-wide texture give x 0, width 6 and skipX 2.
    const glstate::ClippedRect rect = glstate::ClipToTexture(x, y, width, height, resource->width, resource->height);
    if (rect.IsEmpty())
        return;
    // A single call is only possible when nothing was cut and the member can upload a
    // sub-rectangle directly. Otherwise UploadRect walks the skipped offsets.
    if (rect.width == width && rect.height == height && !member::UploadsRowByRow())
    {
        // Uncut: one plain upload, without touching the unpack parameters.
        const GLenum pixelFormat = member::PixelFormatOf(format);
        // A format without byte pixels is handed to UploadRect only so that it logs the refusal;
        // the null source then stops it.
        if (BytesPerPixel(pixelFormat) == 0)
        {
            UploadRect(resource, level, rect, format, nullptr, 0);
            return;
        }
        PdrTexture* texture = TextureForUpdate(resource);
        if (texture == nullptr || pixels == nullptr)
            return;
        ActivateUnitFor(texture);
        glTexSubImage2D(GL_TEXTURE_2D, level, rect.x, rect.y, rect.width, rect.height, pixelFormat, GL_UNSIGNED_BYTE,
                        pixels);
        return;
    }
    // Source rows are as long as the caller's uncut width.
    UploadRect(resource, level, rect, format, static_cast<const std::uint8_t*>(pixels), width);
}

// pixels is the resource's whole image; the rectangle is cut to it and to the texture.
void PdrRenderContext::UpdateTextureRegion(TextureResource* resource, int level, int x, int y, int width, int height,
                                           int format, const void* pixels)
{
    if (resource == nullptr)
        return;
    const int bytes = BytesPerPixel(member::PixelFormatOf(format));
    // Example: RGBA needs 4 bytes a pixel, while a three-channel resource's rows hold width*3
    // bytes, so the update is refused. A format with 0 bytes passes here and is refused in
    // UploadRect.
    if (bytes > resource->channels)
    {
        // The transfer would read past the resource's rows.
        LogError(logger,
                 Poco::format("Texture region update refused: format %d needs %d bytes a pixel, the image "
                              "has %d.",
                              format, bytes, resource->channels),
                 __FILE__, __LINE__);
        return;
    }
    glstate::ClippedRect rect = glstate::ClipToTexture(x, y, width, height, resource->width, resource->height);
    // Positions in the whole image are the texture's own.
    rect.skipX = rect.x;
    rect.skipY = rect.y;
    UploadRect(resource, level, rect, format, static_cast<const std::uint8_t*>(pixels), resource->width);
}

// Sized by the pixel format GL writes, not by the resource's channel count: a four-byte format
// over a three-channel image would otherwise overrun the buffer.
std::optional<std::vector<std::uint8_t>> PdrRenderContext::ReadTexture(Texture* frontTexture)
{
    // A null texture, or a member that cannot read textures back, falls to the base class.
    if (frontTexture == nullptr || !member::ReadsTextures())
        return RenderContext::ReadTexture(frontTexture);
    if (frontTexture->kind != TextureKind::TEXTURE_2D)
    {
        LogError(logger, "Trying to update texture of wrong type!", __FILE__, __LINE__);
        return std::nullopt;
    }
    TextureResource* resource = static_cast<Texture2D*>(frontTexture)->GetResource();
    PdrTexture* texture = TextureForUpdate(resource);
    if (texture == nullptr)
        return std::nullopt;
    const GLenum pixelFormat = member::PixelFormatOf(resource->format);
    const int bytes = BytesPerPixel(pixelFormat);
    if (bytes == 0)
    {
        LogError(logger, Poco::format("ReadTexture refused: format %d has no byte pixel format.", resource->format),
                 __FILE__, __LINE__);
        return std::nullopt;
    }
    // Sizes are 64-bit, so a very large image is compared against kMaxBytes without wrapping.
    // Example: 40000 x 40000 RGBA is 6.4 billion bytes.
    const std::int64_t rowBytes = std::int64_t(std::max(resource->width, 0)) * bytes;
    const std::int64_t rows = std::max(resource->height, 0);
    const std::int64_t size = rowBytes * rows;
    if (size > TextureResource::kMaxBytes)
        return std::nullopt;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(size));
    // A zero-size image returns an empty vector without any GL call.
    if (size == 0)
        return picture;
    ActivateUnitFor(texture);
    std::vector<std::uint8_t> glRows(static_cast<std::size_t>(size));
    // GL writes its rows into the scratch buffer. The loop copies them in reverse order, so GL's
    // last row becomes the picture's first.
    member::GetTexImage(pixelFormat, glRows.data());
    // GL's first row is the bottom of a drawn picture.
    for (std::int64_t row = 0; row < rows; ++row)
        std::memcpy(picture.data() + row * rowBytes, glRows.data() + (rows - 1 - row) * rowBytes,
                    static_cast<std::size_t>(rowBytes));
    return picture;
}

void PdrRenderContext::ClearErrors()
{
    // At most 16 pending errors are drained, so a driver that keeps reporting errors cannot keep
    // this loop running forever.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

// The texture to copy rect of the current target into or out of, with rect in GL's window
// rows: null where the texture is not as tall as the target or rect leaves it.
PdrTexture* PdrRenderContext::TextureForCopy(Texture2D* frontTexture, const Rectangle<std::int32_t>& rect,
                                             glstate::WindowRect& r)
{
    TextureResource* resource = frontTexture != nullptr ? frontTexture->GetResource() : nullptr;
    if (resource == nullptr || rect.w <= 0 || rect.h <= 0)
        return nullptr;
    std::int32_t height = 0;
    float scale = 1.0f;
    GetTargetMetrics(height, scale);
    // GL counts rows from the bottom, in the texture as in the target.
    r = glstate::ToWindowRect(rect.x, rect.y, rect.w, rect.h, height, scale);
    // The texture must be exactly as tall as the target in device pixels. Example: a target 300
    // units high at scale 2 needs a 600-pixel texture, so a 599-pixel one gives null.
    if (resource->height != static_cast<int>(static_cast<float>(height) * scale) || r.x < 0 || r.y < 0 ||
        r.x + r.width > resource->width || r.y + r.height > resource->height)
        return nullptr;
    return TextureForUpdate(resource);
}

std::uint32_t PdrRenderContext::CurrentFramebuffer() const
{
    // With no framebuffer object bound, the window's default framebuffer is the source or
    // destination of the copy.
    return boundFramebuffer != nullptr ? boundFramebuffer->name : defaultFramebuffer;
}

void PdrRenderContext::BeginCopyBlit()
{
    ApplyRenderTarget();
    // A blit honours the scissor test.
    SetScissorState(ScissorState());
    // The copy framebuffer is made on first use and kept for later copies.
    if (copyFramebuffer == 0)
        member::GenFramebuffer(copyFramebuffer);
    ClearErrors();
}

bool PdrRenderContext::CopyToTexture(Texture2D* frontTexture, const Rectangle<std::int32_t>& rect)
{
    glstate::WindowRect r;
    PdrTexture* texture = TextureForCopy(frontTexture, rect, r);
    if (texture == nullptr)
        return false;
    // Made and given its storage before anything copies into it.
    ActivateUnitFor(texture);
    if (!CopiesFromTexture())
    {
        // Errors from before are not this copy's; a target without the texture's channels (an ES
        // window without alpha) refuses it.
        ClearErrors();
        // Source and destination positions are the same, because the texture is as tall as the
        // target and both count rows from the bottom.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.x, r.y, r.width, r.height);
        return glGetError() == GL_NO_ERROR;
    }
    BeginCopyBlit();
    member::BlitIntoTexture(copyFramebuffer, texture->name, CurrentFramebuffer(), r.x, r.y, r.width, r.height,
                            frontTexture->GetResource()->height);
    return glGetError() == GL_NO_ERROR;
}

bool PdrRenderContext::CopiesFromTexture() const
{
    // Both directions of the blit path need the member's framebuffer blit and a live device.
    return member::BlitsFramebuffers() && GetDevice() != nullptr;
}

bool PdrRenderContext::CopyFromTexture(Texture2D* frontTexture, const Rectangle<std::int32_t>& rect)
{
    if (!CopiesFromTexture())
        return false;
    glstate::WindowRect r;
    PdrTexture* texture = TextureForCopy(frontTexture, rect, r);
    if (texture == nullptr)
        return false;
    // The viewport is applied before the blit writes into the target.
    ApplyViewport();
    BeginCopyBlit();
    member::BlitFromTexture(copyFramebuffer, texture->name, CurrentFramebuffer(), r.x, r.y, r.width, r.height,
                            frontTexture->GetResource()->height);
    // The copy writes into the target, so it is counted as a draw.
    drawCount += 1;
    return glGetError() == GL_NO_ERROR;
}
}
