#pragma once
// A real render device of the member under test with render contexts whose windows the test
// sizes itself (until displays size them), and a display stand-in as the display being drawn.
// Header only, compiled once per member.
#include "GLTestSupport.h"
#include "RecordingRenderDevice.h"

#include "z_Buffer.h"
#include "z_Display.h"
#include "z_NativeRenderContext_GLFW.h"
#include "z_RenderContext_GL.h"
#include "z_RenderState.h"
#include "z_Resources.h"
#include "z_Shader.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"
#include "z_VertexFormat.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quorbel::test
{

class GLContextFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ok);
        ASSERT_TRUE(z::ZGL::CheckAndRegisterRenderDevice());
        device =
            dynamic_cast<z::ZGL::PdrRenderDevice*>(z::RenderDevice::GetInstanceByName(z::ZGL::member::kRegistryName));
        ASSERT_NE(device, nullptr);
        previousRendering = z::Display::GetRendering();
        z::Display::SetRendering(&display);
    }

    void TearDown() override
    {
        contexts.clear();
        z::RenderDevice::ReleaseInstance();
        z::Display::SetRendering(previousRendering);
    }

    // A new context of width x height window pixels (the display being drawn too), current.
    z::ZGL::PdrRenderContext* CreateContext(int width, int height, const z::RenderDevice::Options& options = {})
    {
        auto* context = static_cast<z::ZGL::PdrRenderContext*>(device->CreateRenderContext(options));
        if (context == nullptr)
            return nullptr;
        contexts.emplace_back(context);
        glfwSetWindowSize(context->nativeContext->window, width, height);
        glfwPollEvents();
        context->nativeContext->MakeCurrent();
        // Mesa takes the window's new size at the next buffer swap.
        glfwSwapBuffers(context->nativeContext->window);
        display.size = {width, height};
        return context;
    }

    // Deletes a context made by CreateContext before the fixture would.
    void DeleteContext(z::RenderContext* context)
    {
        contexts.erase(std::remove_if(contexts.begin(), contexts.end(),
                                      [context](const auto& owned) { return owned.get() == context; }),
                       contexts.end());
    }

    // The pixels of the current context's window as RGBA rows from the top (glReadPixels).
    static std::vector<std::uint8_t> ReadWindow(int width, int height)
    {
        using namespace z::ZGL::gl;
        std::vector<std::uint8_t> bottomUp(std::size_t(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<std::uint8_t> rows(bottomUp.size());
        const std::size_t stride = std::size_t(width) * 4;
        for (int y = 0; y < height; ++y)
            std::copy_n(bottomUp.data() + std::size_t(height - 1 - y) * stride, stride, rows.data() + y * stride);
        return rows;
    }

    struct StandInDisplay : z::Display
    {
        StandInDisplay() : z::Display(0, 0) {}
        void ResetRenderContext() override {}
    };

    GLFWSession session;
    RenderDeviceGuard guard;
    z::ZGL::PdrRenderDevice* device = nullptr;
    StandInDisplay display;
    z::Display* previousRendering = nullptr;
    std::vector<std::unique_ptr<z::RenderContext>> contexts;
};

// Quads in target units (y down) through the framework's 2D shaders: one dynamic vertex buffer
// of up to 16 quads, 16-bit indices, and an A8 white block to draw untextured.
class G2DQuads
{
public:
    struct Vertex
    {
        float x, y;
        std::uint8_t r, g, b, a;
        float u, v;
    };
    struct Color
    {
        int r, g, b, a;
    };

    explicit G2DQuads(int vertexUsage = 1)
    {
        z::Resources* resources = z::Resources::GetInstance();
        resources->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary, z::kFrameworkShaderLibrarySize);
        vertexShader.reset(resources->CreateShader("z.Internal.G2D.Shader.Vertex"));
        g2dShader.reset(resources->CreateShader("z.Internal.G2D.Shader.Fragment"));
        imageShader.reset(resources->CreateShader("z.Internal.G2D.Shader.Fragment.Image"));
        format.AddAttribute("a_position", z::VertexAttributeType::FLOAT2, 0, 0, false);
        format.AddAttribute("a_color", z::VertexAttributeType::UBYTE4, 5, 0, false);
        format.AddAttribute("a_texcoord", z::VertexAttributeType::FLOAT2, 4, 0, false);
        white = MakeTexture("g2d.white", z::TextureFormat::A8, 4, 4, 1);
        std::memset(Pixels("g2d.white"), 255, 16);
        vertices = std::make_unique<z::VertexBuffer>(4 * 16, static_cast<int>(sizeof(Vertex)), vertexUsage, 1);
        indices = std::make_unique<z::IndexBuffer>(6 * 16, 2, 0, 1);
        auto* index = reinterpret_cast<std::uint16_t*>(indices->Lock(1));
        for (int quad = 0; quad < 16; ++quad)
        {
            const int b = quad * 4;
            const std::uint16_t six[] = {std::uint16_t(b),     std::uint16_t(b + 1), std::uint16_t(b + 2),
                                         std::uint16_t(b + 2), std::uint16_t(b + 1), std::uint16_t(b + 3)};
            std::memcpy(index + quad * 6, six, sizeof six);
        }
        indices->Unlock();
    }

    ~G2DQuads()
    {
        for (z::Texture2D* texture : textures)
            delete texture;
    }

    // A texture over a new in-memory resource that keeps its pixels (owned here).
    z::Texture2D* MakeTexture(const std::string& id, int textureFormat, int width, int height, int channels)
    {
        z::Resources* resources = z::Resources::GetInstance();
        resources->CreateTextureResource(id, 0, textureFormat, width, height, channels, 0, true, 0);
        z::Texture2D* texture = resources->GetTexture2D(id);
        textures.push_back(texture);
        return texture;
    }

    static std::uint8_t* Pixels(const std::string& id)
    {
        return z::Resources::GetInstance()->GetTextureResource(id)->pixels.data;
    }

    // Rewrites quad n (0 to 15); the vertex buffer becomes dirty.
    void SetQuad(int n, float x0, float y0, float x1, float y1, Color c)
    {
        auto* v = reinterpret_cast<Vertex*>(vertices->Lock(1)) + n * 4;
        const auto r = std::uint8_t(c.r), g = std::uint8_t(c.g), b = std::uint8_t(c.b), a = std::uint8_t(c.a);
        v[0] = {x0, y0, r, g, b, a, 0.0f, 0.0f};
        v[1] = {x1, y0, r, g, b, a, 1.0f, 0.0f};
        v[2] = {x0, y1, r, g, b, a, 0.0f, 1.0f};
        v[3] = {x1, y1, r, g, b, a, 1.0f, 1.0f};
        vertices->Unlock();
    }

    // Untextured drawing on a target of width x height units; draw quad n with first n * 6, count 6.
    z::DrawState State(int width, int height)
    {
        const float mvp[16] = {2.0f / float(width), 0, 0, 0, 0, -2.0f / float(height), 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        vertexShader->SetMatrix44("vs_pcs.mvp", mvp);
        g2dShader->SetTexture("texture0", white);
        z::DrawState state;
        state.vertexFormat = &format;
        state.indexBuffer = indices.get();
        state.vertexBuffers[0] = vertices.get();
        state.shaders[z::DrawState::VERTEX] = vertexShader.get();
        state.shaders[z::DrawState::FRAGMENT] = g2dShader.get();
        return state;
    }

    std::unique_ptr<z::Shader> vertexShader;
    std::unique_ptr<z::Shader> g2dShader;
    std::unique_ptr<z::Shader> imageShader;
    z::VertexFormat format;
    z::Texture2D* white = nullptr;
    std::unique_ptr<z::VertexBuffer> vertices;
    std::unique_ptr<z::IndexBuffer> indices;
    std::vector<z::Texture2D*> textures;
};

struct Rgba
{
    int r, g, b, a;
};

inline Rgba PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y)
{
    const std::uint8_t* p = rgba.data() + (std::size_t(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline void ExpectNear(Rgba actual, Rgba expected, int tolerance, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

}
