#pragma once
#include "z_Factory.h"
#include "z_RenderContext.h"
#include "z_RenderDevice.h"
#include "z_RenderState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct GLFWwindow;

namespace quorbel::test
{

// A render back end that draws nothing and writes down what it is asked to do, so the
// rendering core, the 2D drawing and the views can be tested headless. Register it under any
// name with any properties (RecordingRenderDeviceFactory::Register); its devices and contexts
// append one line per call to one shared journal and keep the arguments of draws, clears and
// texture uploads. Main thread only, like the real back ends.

using Journal = std::vector<std::string>;

class RecordingRenderContext;

class RecordingRenderDevice : public z::RenderDevice
{
public:
    RecordingRenderDevice(const std::string& name, const Options& properties, int maxTextureSize,
                          std::shared_ptr<Journal> journal);
    ~RecordingRenderDevice() override;

    z::RenderContext* CreateRenderContext(const Options& options) override;
    void ReleaseAll() override;
    void ReleaseVertexBuffer(z::VertexBuffer* buffer) override;
    void ReleaseIndexBuffer(z::IndexBuffer* buffer) override;
    void ReleaseTexture(z::TextureResource* resource) override;
    void ReleaseTexture(z::Texture* texture) override;
    void ReleaseShader(z::ShaderResource* shader) override;
    void ReleaseRenderTarget(z::RenderTarget* target) override;
    void ReleaseVertexFormat(z::VertexFormat* format) override;
    // Fails only for an empty source (with the back ends' message); records the call.
    bool CheckShader(int stage, const std::string& source, std::string& error) override;
    bool CheckProgram(const StageSources& sources, StageSources& errors, std::string& linkError) override;
    void OnBeginFrame() override;
    void OnEndFrame() override;

    std::shared_ptr<Journal> journal;
    // Each context makes a hidden GLFW window without a GL context and publishes it as "window".
    bool makeWindows = false;
    // The address each release was given, in order; numbers, since the objects are gone when
    // tests compare them.
    std::vector<std::uintptr_t> released;
};

class RecordingRenderContext : public z::RenderContext
{
public:
    struct DrawRecord
    {
        int primitive;
        int first;
        int count;
        int instances;
        z::DrawState state;
        Viewport viewport;
        z::RenderTarget* target;
        // The value bytes of every shader parameter at the time of the draw, by parameter id.
        std::map<std::string, std::vector<std::uint8_t>> values;
        // The index buffer's used bytes at the time of the draw.
        std::uint64_t indexBytes = 0;
    };
    struct ClearRecord
    {
        z::ClearState state;
        Viewport viewport;
        z::RenderTarget* target;
    };
    struct UploadRecord
    {
        z::TextureResource* resource;
        bool region; // UpdateTextureRegion (whole-width image) rather than UpdateTexture
        int level;
        int x;
        int y;
        int width;
        int height;
        int format;
        // The rectangle's bytes as the call delivered them (whole image for a region update).
        std::vector<std::uint8_t> bytes;
    };

    RecordingRenderContext(z::RenderDevice* device, const Options& options, std::shared_ptr<Journal> journal);
    ~RecordingRenderContext() override;

    void BindVertexBuffer(z::VertexBuffer* buffer) override;
    void BindIndexBuffer(z::IndexBuffer* buffer) override;
    void UpdateTexture(z::TextureResource* resource, int level, int x, int y, int width, int height, int format,
                       const void* pixels) override;
    void UpdateTextureRegion(z::TextureResource* resource, int level, int x, int y, int width, int height,
                             int format, const void* pixels) override;
    void OnBeginFrame() override;
    void OnEndFrame() override;
    void Present() override;
    void Draw(int primitive, int first, int count, const z::DrawState& state, int instances) override;
    void Clear(const z::ClearState& state) override;
    // A back end with fences while fences is set: FlushFrame answers it, and IsFrameDrawn asks
    // frameDrawn.
    bool FlushFrame() override;
    bool IsFrameDrawn() override;
    void Submit() override;

    std::shared_ptr<Journal> journal;
    // Null unless the device makes windows; destroyed with the context.
    GLFWwindow* window = nullptr;
    std::vector<DrawRecord> draws;
    std::vector<ClearRecord> clears;
    std::vector<UploadRecord> uploads;
    int presents = 0;
    bool fences = false;
    std::function<bool()> frameDrawn;
};

class RecordingRenderDeviceFactory : public z::FactoryBase<z::RenderDevice>
{
public:
    // The factory registered under name (made on the first call, then reused and updated).
    static RecordingRenderDeviceFactory& Register(const std::string& name, const z::RenderDevice::Options& properties = {},
                                                  int maxTextureSize = 4096);

    z::RenderDevice* Create() override;

    std::string name;
    z::RenderDevice::Options properties;
    int maxTextureSize;
    // Create gives null while set, as a back end that cannot start.
    bool fail = false;
    // The devices' contexts make windows (RecordingRenderDevice::makeWindows); reset by Register.
    bool makeWindows = false;
    // Shared by every device and context this factory makes.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();

private:
    explicit RecordingRenderDeviceFactory(const std::string& name);
};

// Restores the render-device statics a test changes: releases the device on both ends and
// puts PreferredNames and DefaultContextOptions back.
class RenderDeviceGuard
{
public:
    RenderDeviceGuard();
    ~RenderDeviceGuard();
    RenderDeviceGuard(const RenderDeviceGuard&) = delete;
    RenderDeviceGuard& operator=(const RenderDeviceGuard&) = delete;

private:
    std::vector<std::string> names;
    z::RenderDevice::Options options;
};

// The device of a registered recording factory made the process device (preferred first).
RecordingRenderDevice* MakeRecordingDevice(const std::string& name, const z::RenderDevice::Options& properties = {},
                                           int maxTextureSize = 4096, bool makeWindows = false);

}
