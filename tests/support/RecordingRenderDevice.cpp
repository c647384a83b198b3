/*
 * Implements a recording render back end. Each name has one factory that lives for the whole
 * process; it makes devices that share its journal, and each device passes that journal on to the
 * contexts it creates. Most calls append a line to the journal, releases also record addresses,
 * and contexts copy the arguments of draws, clears and uploads. RenderDeviceGuard saves
 * PreferredNames and DefaultContextOptions and releases the process device when it starts and
 * ends. MakeRecordingDevice registers a factory and makes its device the process device through
 * GetInstance.
 */
#include "RecordingRenderDevice.h"

#include "z_Buffer.h"
#include "z_Resource.h"
#include "z_Shader.h"
#include "z_ShaderResource.h"
#include "z_TextureResource.h"

#include <GLFW/glfw3.h>
#include <Poco/Types.h>

#include <cstdint>
#include <cstring>
#include <map>

namespace quorbel::test
{
namespace
{

std::string IdOf(const z::Resource* resource)
{
    // Null becomes "(null)" so the journal line is still written.
    return resource != nullptr ? resource->id : std::string("(null)");
}

}

// ---- Device ----

RecordingRenderDevice::RecordingRenderDevice(const std::string& deviceName, const Options& given, int maxTextureSize,
                                             std::shared_ptr<Journal> sharedJournal)
    : z::RenderDevice(deviceName), journal(std::move(sharedJournal))
{
    properties = given;
    // The texture limit and both viewport limits all take the given size, 4096 by default.
    capabilities.MAX_TEXTURE_SIZE = maxTextureSize;
    capabilities.MAX_VIEWPORT_DIMS[0] = maxTextureSize;
    capabilities.MAX_VIEWPORT_DIMS[1] = maxTextureSize;
    capabilities.MAX_DRAW_BUFFERS = 8;
    capabilities.FRAMEBUFFER_OBJECT = true;
    infoStrings["RENDERER"] = "Recording renderer";
    infoStrings["VERSION"] = "1.0";
    journal->push_back("device " + deviceName);
}

RecordingRenderDevice::~RecordingRenderDevice()
{
    journal->push_back("~device " + name);
}

z::RenderContext* RecordingRenderDevice::CreateRenderContext(const Options& options)
{
    auto* context = new RecordingRenderContext(this, MergeContextOptions(options), journal);
    // The new context is made current at creation as well as in each OnBeginFrame.
    z::RenderContext::SetCurrent(context);
    return Adopt(context);
}

void RecordingRenderDevice::ReleaseAll()
{
    journal->push_back("ReleaseAll");
}

void RecordingRenderDevice::ReleaseVertexBuffer(z::VertexBuffer* buffer)
{
    // Stored as an integer because the object may be freed before a test compares it.
    released.push_back(reinterpret_cast<std::uintptr_t>(buffer));
    journal->push_back("ReleaseVertexBuffer");
}

void RecordingRenderDevice::ReleaseIndexBuffer(z::IndexBuffer* buffer)
{
    released.push_back(reinterpret_cast<std::uintptr_t>(buffer));
    journal->push_back("ReleaseIndexBuffer");
}

void RecordingRenderDevice::ReleaseTexture(z::TextureResource* resource)
{
    released.push_back(reinterpret_cast<std::uintptr_t>(resource));
    journal->push_back("ReleaseTexture " + IdOf(resource));
}

void RecordingRenderDevice::ReleaseTexture(z::Texture* texture)
{
    released.push_back(reinterpret_cast<std::uintptr_t>(texture));
    // This overload has no id to log, so the journal shows "(texture)".
    journal->push_back("ReleaseTexture (texture)");
}

void RecordingRenderDevice::ReleaseShader(z::ShaderResource* shader)
{
    released.push_back(reinterpret_cast<std::uintptr_t>(shader));
    journal->push_back("ReleaseShader " + IdOf(shader));
}

void RecordingRenderDevice::ReleaseRenderTarget(z::RenderTarget* target)
{
    released.push_back(reinterpret_cast<std::uintptr_t>(target));
    journal->push_back("ReleaseRenderTarget");
}

void RecordingRenderDevice::ReleaseVertexFormat(z::VertexFormat* format)
{
    released.push_back(reinterpret_cast<std::uintptr_t>(format));
    journal->push_back("ReleaseVertexFormat");
}

bool RecordingRenderDevice::CheckShader(int stage, const std::string& source, std::string& error)
{
    journal->push_back("CheckShader " + std::to_string(stage));
    if (source.empty())
    {
        error = "ERROR: 0:0: empty source string!";
        return false;
    }
    return true;
}

bool RecordingRenderDevice::CheckProgram(const StageSources& sources, StageSources& errors, std::string&)
{
    journal->push_back("CheckProgram");
    // Only the vertex and fragment stages are checked; the first empty one stops the check and
    // sets only its own error, and linkError is left as it was.
    for (int stage : {STAGE_VERTEX, STAGE_FRAGMENT})
    {
        if (sources[stage].empty())
        {
            errors[stage] = "ERROR: 0:0: empty source string!";
            return false;
        }
    }
    return true;
}

void RecordingRenderDevice::OnBeginFrame()
{
    journal->push_back("device begin " + std::to_string(frameNumber));
}

void RecordingRenderDevice::OnEndFrame()
{
    journal->push_back("device end");
}

// ---- Context ----

RecordingRenderContext::RecordingRenderContext(z::RenderDevice* owner, const Options& options,
                                               std::shared_ptr<Journal> sharedJournal)
    : z::RenderContext(owner, options), journal(std::move(sharedJournal))
{
    journal->push_back("context");
    // The cast assumes the owner is a RecordingRenderDevice.
    if (owner != nullptr && static_cast<RecordingRenderDevice*>(owner)->makeWindows)
    {
        // Hints are reset before and after so these settings do not carry over to other windows.
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(2, 2, "", nullptr, nullptr);
        glfwDefaultWindowHints();
        // The window pointer is published as a 64-bit integer property.
        properties["window"] = static_cast<Poco::Int64>(reinterpret_cast<std::intptr_t>(window));
    }
}

RecordingRenderContext::~RecordingRenderContext()
{
    journal->push_back("~context");
    if (window != nullptr)
        glfwDestroyWindow(window);
}

void RecordingRenderContext::BindVertexBuffer(z::VertexBuffer* buffer)
{
    journal->push_back("BindVertexBuffer");
    // Binding clears dirty, so a later check does not see the buffer as pending.
    buffer->dirty = false;
}

void RecordingRenderContext::BindIndexBuffer(z::IndexBuffer* buffer)
{
    journal->push_back("BindIndexBuffer");
    buffer->dirty = false;
}

void RecordingRenderContext::UpdateTexture(z::TextureResource* resource, int level, int x, int y, int width,
                                           int height, int format, const void* pixels)
{
    journal->push_back("UpdateTexture " + IdOf(resource));
    UploadRecord record{resource, false, level, x, y, width, height, format, {}};
    if (pixels != nullptr && resource != nullptr && width > 0 && height > 0)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(pixels);
        // Copies width × height × channels bytes; for example, 4 × 2 with 4 channels copies 32
        // bytes. The size_t cast keeps the product from being computed in int.
        record.bytes.assign(bytes, bytes + static_cast<size_t>(width) * height * resource->channels);
    }
    uploads.push_back(std::move(record));
}

void RecordingRenderContext::UpdateTextureRegion(z::TextureResource* resource, int level, int x, int y, int width,
                                                 int height, int format, const void* pixels)
{
    journal->push_back("UpdateTextureRegion " + IdOf(resource));
    UploadRecord record{resource, true, level, x, y, width, height, format, {}};
    if (pixels != nullptr && resource != nullptr)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(pixels);
        // A region update copies resource->pixels.size bytes, the whole image, whatever rectangle
        // was given.
        record.bytes.assign(bytes, bytes + static_cast<size_t>(resource->pixels.size));
    }
    uploads.push_back(std::move(record));
}

void RecordingRenderContext::OnBeginFrame()
{
    z::RenderContext::SetCurrent(this);
    journal->push_back("begin");
}

void RecordingRenderContext::OnEndFrame()
{
    journal->push_back("end");
}

void RecordingRenderContext::Present()
{
    ++presents;
    journal->push_back("present");
}

void RecordingRenderContext::Draw(int primitive, int first, int count, const z::DrawState& state, int instances)
{
    journal->push_back("Draw " + std::to_string(primitive) + " " + std::to_string(first) + " " +
                       std::to_string(count));
    // Captures the viewport and render target that are current at the time of the draw.
    DrawRecord record{primitive, first, count, instances, state, viewport, renderTarget, {}};
    if (state.indexBuffer != nullptr)
        record.indexBytes = state.indexBuffer->usedBytes;
    for (const z::Shader* shader : state.shaders)
    {
        if (shader == nullptr || shader->GetResource() == nullptr)
            continue;
        for (const z::ShaderResource::Parameter& parameter : shader->GetResource()->GetParameters())
        {
            // Only parameters that have a value with data are kept.
            const z::ShaderParameterValue* value = shader->FindParameter(parameter.id);
            if (value != nullptr && value->GetData() != nullptr)
                record.values[parameter.id].assign(value->GetData(), value->GetData() + value->GetSize());
        }
    }
    draws.push_back(std::move(record));
}

void RecordingRenderContext::Clear(const z::ClearState& state)
{
    journal->push_back("Clear");
    clears.push_back({state, viewport, renderTarget});
}

bool RecordingRenderContext::FlushFrame()
{
    // Without fences this is a back end that cannot tell: nothing to write down.
    if (fences)
        journal->push_back("flush frame");
    // The return value tells callers whether this back end supports fences.
    return fences;
}

void RecordingRenderContext::Submit()
{
    journal->push_back("submit");
}

bool RecordingRenderContext::IsFrameDrawn()
{
    // True when fences are off or no callback is set; otherwise the callback decides.
    return !fences || !frameDrawn || frameDrawn();
}

// ---- Factory ----

RecordingRenderDeviceFactory::RecordingRenderDeviceFactory(const std::string& factoryName)
    : z::FactoryBase<z::RenderDevice>(factoryName, typeid(RecordingRenderDevice)), name(factoryName),
      maxTextureSize(4096)
{
}

RecordingRenderDeviceFactory& RecordingRenderDeviceFactory::Register(const std::string& name,
                                                                     const z::RenderDevice::Options& properties,
                                                                     int maxTextureSize)
{
    // Factories are never deleted, as the back ends' static ones; the map is never destroyed
    // either, so they stay reachable until the process ends.
    static auto* factories = new std::map<std::string, RecordingRenderDeviceFactory*>();
    // A reference into the map, so a factory created here is stored under the name.
    RecordingRenderDeviceFactory*& factory = (*factories)[name];
    if (factory == nullptr)
        factory = new RecordingRenderDeviceFactory(name);
    // These settings are reset on every Register so an earlier test's fail or makeWindows does not
    // carry over; the journal is kept and keeps growing.
    factory->properties = properties;
    factory->maxTextureSize = maxTextureSize;
    factory->fail = false;
    factory->makeWindows = false;
    return *factory;
}

z::RenderDevice* RecordingRenderDeviceFactory::Create()
{
    journal->push_back("create " + name);
    // The attempt is logged even when the factory is set to fail.
    if (fail)
        return nullptr;
    auto* device = new RecordingRenderDevice(name, properties, maxTextureSize, journal);
    device->makeWindows = makeWindows;
    return device;
}

// ---- Guard ----

RenderDeviceGuard::RenderDeviceGuard()
    : names(z::RenderDevice::PreferredNames), options(z::RenderDevice::DefaultContextOptions)
{
    // Releasing here means the test does not start with a device from an earlier test.
    z::RenderDevice::ReleaseInstance();
}

RenderDeviceGuard::~RenderDeviceGuard()
{
    // The device is released before the names and options are restored.
    z::RenderDevice::ReleaseInstance();
    z::RenderDevice::PreferredNames = names;
    z::RenderDevice::DefaultContextOptions = options;
}

RecordingRenderDevice* MakeRecordingDevice(const std::string& name, const z::RenderDevice::Options& properties,
                                           int maxTextureSize, bool makeWindows)
{
    // makeWindows is set after Register, because Register resets it.
    RecordingRenderDeviceFactory::Register(name, properties, maxTextureSize).makeWindows = makeWindows;
    // Without the release GetInstance could return the existing device instead of making one from
    // the new name.
    z::RenderDevice::ReleaseInstance();
    z::RenderDevice::PreferredNames = {name};
    // The cast assumes the named recording factory made the device.
    return static_cast<RecordingRenderDevice*>(z::RenderDevice::GetInstance(true));
}

}
