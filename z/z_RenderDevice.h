#pragma once
#include "z_RenderDeviceCapabilities.h"

#include <Poco/Dynamic/Var.h>

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace z
{

class IndexBuffer;
class RenderContext;
class RenderTarget;
class ShaderResource;
class Texture;
class TextureResource;
class VertexBuffer;
class VertexFormat;

// The process's render device: owns the GPU-side copies of buffers, textures, shaders and
// programs, keyed by the address of the framework object, and makes one render context per
// display. Back ends register a z::FactoryBase<RenderDevice> under a short name ("ES2", "ES3",
// "GL2", "GL3"); GetInstance picks the first that yields a device. Main thread only; creation,
// lookup by name and release of the instance are locked.
class RenderDevice
{
public:
    using Options = std::unordered_map<std::string, Poco::Dynamic::Var>;

    // Shader stages as CheckShader and CheckProgram number them.
    enum Stage
    {
        STAGE_VERTEX = 0,
        STAGE_TESS_CONTROL = 1,
        STAGE_TESS_EVAL = 2,
        STAGE_GEOMETRY = 3,
        STAGE_FRAGMENT = 4,
        STAGE_COMPUTE = 5,
        STAGE_COUNT = 6
    };
    using StageSources = std::array<std::string, STAGE_COUNT>;

    // For the back ends: capabilities zero, maps and list empty, frame number 1.
    explicit RenderDevice(const std::string& name);
    // Live contexts may outlive the device (a renderer switch); they are told it is gone.
    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // ---- Instance and registry ----

    // The device; with create true and none yet, the first registered factory that gives one,
    // in the order of PreferredNames (unregistered names skipped) and then of the registry.
    // With create false it never creates one. Null when there is none.
    static RenderDevice* GetInstance(bool create);
    // The existing device whatever its name, else one made by the factory of that name, else null.
    static RenderDevice* GetInstanceByName(const std::string& name);
    // Deletes the device; without one nothing happens.
    static void ReleaseInstance();
    static bool IsRegistered(const std::string& name);

    // Filled by the application before the first GetInstance(true).
    static std::vector<std::string> PreferredNames;
    // Copied under the options of every new context.
    static Options DefaultContextOptions;
    // DefaultContextOptions with every given entry laid over it.
    static Options MergeContextOptions(const Options& given);

    // ---- Contexts and GPU objects ----

    // A new context for a display; it joins the live contexts and leaves them when destroyed.
    virtual RenderContext* CreateRenderContext(const Options& options) = 0;
    // Every live context drops what it caches, then every GPU object goes.
    virtual void ReleaseAll() = 0;
    // Each forgets the GPU objects made for that object; live contexts drop bindings first.
    // Nothing happens for an object the device made nothing for.
    virtual void ReleaseVertexBuffer(VertexBuffer* buffer) = 0;
    virtual void ReleaseIndexBuffer(IndexBuffer* buffer) = 0;
    virtual void ReleaseTexture(TextureResource* resource) = 0;
    // Cube and array textures have their device texture per texture object.
    virtual void ReleaseTexture(Texture* texture) = 0;
    // The shader and every linked program that uses it.
    virtual void ReleaseShader(ShaderResource* shader) = 0;
    virtual void ReleaseRenderTarget(RenderTarget* target) = 0;
    virtual void ReleaseVertexFormat(VertexFormat* format) = 0;

    // Compiles one stage source and deletes it again; never throws. An empty source fails at
    // once; the message goes to error.
    virtual bool CheckShader(int stage, const std::string& source, std::string& error) = 0;
    // Compiles every non-empty source (vertex and fragment required), links and validates,
    // then deletes everything. A failed stage stops with its message in that stage's error.
    virtual bool CheckProgram(const StageSources& sources, StageSources& errors, std::string& linkError) = 0;

    // Called around the displays of each frame.
    virtual void OnBeginFrame() {}
    virtual void OnEndFrame() {}

    // ---- Facts ----

    const std::string& GetName() const { return name; }
    // The driver's text for key ("VERSION", "RENDERER", ...); empty when the driver gave none.
    std::string GetInformation(const std::string& key) const;
    // A property converted to int, or def when absent or not a number.
    int GetIntProperty(const std::string& key, int def) const;

    RenderDeviceCapabilities capabilities;
    std::unordered_map<std::string, std::string> infoStrings;
    // "api", "window", "majorversion", "minorversion", "shadingversion".
    Options properties;
    std::list<RenderContext*> contexts;
    std::string name;
    // Counted up by the render step before each frame.
    std::uint32_t frameNumber = 1;

protected:
    // For the back ends' CreateRenderContext: enters a new context in the live list.
    RenderContext* Adopt(RenderContext* context);

private:
    friend class RenderContext;
    void Forget(RenderContext* context);
};

}
