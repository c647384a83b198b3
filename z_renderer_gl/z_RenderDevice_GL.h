#pragma once
#include "z_RenderDevice.h"

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace Poco
{
class Logger;
}

namespace z
{
class Buffer;
class Texture;
class Texture2DArray;
class TextureCube;
struct TextureSampling;
}

namespace z::ZGL
{

class PdrBuffer;
class PdrNativeRenderContext;
class PdrProgram;
class PdrRenderContext;
class PdrSampler;
class PdrShader;
class PdrTexture;
class PdrTexture2D;
class PdrTexture2DArray;
class PdrTextureCube;

// The member's render device: its hidden first context, the loaded GL entry points, the
// capability record, and every GL object the render contexts share, made on first request
// and keyed by the framework object it stands for. Created by the member's factory; main
// thread only, with some context of the process current for every GL call.
class PdrRenderDevice : public RenderDevice
{
public:
    using Stages = std::array<PdrShader*, STAGE_COUNT>;

    // Runs Init. Throws Poco::Exception when no first context can be made.
    PdrRenderDevice();
    ~PdrRenderDevice() override;

    // ---- RenderDevice ----

    // Null, with an error line, when the context's window cannot be made.
    RenderContext* CreateRenderContext(const Options& options) override;
    void ReleaseAll() override;
    void ReleaseVertexBuffer(VertexBuffer* buffer) override;
    void ReleaseIndexBuffer(IndexBuffer* buffer) override;
    void ReleaseTexture(TextureResource* resource) override;
    void ReleaseTexture(Texture* texture) override;
    void ReleaseShader(ShaderResource* shader) override;
    void ReleaseRenderTarget(RenderTarget* target) override;
    void ReleaseVertexFormat(VertexFormat* format) override;
    bool CheckShader(int stage, const std::string& source, std::string& error) override;
    bool CheckProgram(const StageSources& sources, StageSources& errors, std::string& linkError) override;

    // ---- Get or create (for the render contexts) ----

    // The ring record to bind and fill now; the ring moves on when the buffer is dirty.
    PdrBuffer* GetBuffer(Buffer* buffer);
    PdrProgram* GetProgram(const Stages& stages);
    PdrShader* GetShader(ShaderResource* resource);
    PdrTexture2D* GetTexture2D(TextureResource* resource);
    PdrTextureCube* GetTextureCube(TextureCube* texture);
    PdrTexture2DArray* GetTexture2DArray(Texture2DArray* texture);
    // By the texture's kind; null for a kind the member has no texture for.
    PdrTexture* GetTexture(Texture* texture);
    PdrSampler* GetSampler(const TextureSampling& sampling);

    // ---- Facts ----

    // The first context, for contexts to share objects with.
    PdrNativeRenderContext* GetFirstContext() const { return firstContext; }
    Poco::Logger& GetLogger() const { return logger; }
    std::size_t GetBufferCount() const { return buffers.size(); }
    std::size_t GetProgramCount() const { return programs.size(); }
    std::size_t GetShaderCount() const { return shaders.size(); }
    std::size_t GetTextureCount() const { return textures2D.size() + texturesCube.size() + textureArrays.size(); }
    std::size_t GetSamplerCount() const { return samplers.size(); }

private:
    struct BufferRing
    {
        std::vector<PdrBuffer*> records;
        std::uint64_t current = 0;
    };

    // Stage keys compared slot by slot as numbers.
    struct StagesLess
    {
        bool operator()(const Stages& a, const Stages& b) const;
    };

    void Init();
    void ReleaseBuffer(Buffer* buffer);
    // Every ring record, without telling the contexts.
    void ReleaseBuffers();
    // Compiles into a new shader name; false with the driver's log in error.
    bool Compile(int stage, const std::string& source, std::string& error, unsigned int& shader);
    // The text for a stage this device cannot run, or null.
    const char* UnsupportedStageText(int stage) const;
    std::vector<PdrRenderContext*> LiveContexts() const;

    PdrNativeRenderContext* firstContext = nullptr;
    std::unordered_map<Buffer*, BufferRing> buffers;
    std::map<Stages, PdrProgram*, StagesLess> programs;
    std::unordered_map<ShaderResource*, PdrShader*> shaders;
    std::unordered_map<TextureResource*, PdrTexture2D*> textures2D;
    std::unordered_map<TextureCube*, PdrTextureCube*> texturesCube;
    std::unordered_map<Texture2DArray*, PdrTexture2DArray*> textureArrays;
    std::unordered_map<std::uint64_t, PdrSampler*> samplers;
    Poco::Logger& logger;
};

// Registers the member's factory when GLFW can make a hidden window of the member's kind.
// GLFW must be initialised; main thread.
bool CheckAndRegisterRenderDevice();

}
