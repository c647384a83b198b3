#pragma once
#include "z_Graphics2D.h"
#include "z_Graphics2DResources.h"
#include "z_RenderContext.h"
#include "z_Resources.h"

#include "RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// A Graphics2D of 800 x 600 with the GUI's capacities, drawing into a recording context that is
// current on this thread; the font resources are made fresh for the recording device and
// released afterwards. Suite name of every Graphics2D test.
class Graphics2D : public ::testing::Test
{
protected:
    using Vertex = z::Graphics2D::Vertex;

    Graphics2D()
    {
        device = quorbel::test::MakeRecordingDevice("G2D", {}, maxTextureSize);
        owned.reset(device->CreateRenderContext({}));
        context = static_cast<quorbel::test::RecordingRenderContext*>(owned.get());
        z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                 z::kFrameworkShaderLibrarySize);
        g = std::make_unique<z::Graphics2D>(800, 600, 16384, 65536);
    }

    ~Graphics2D() override
    {
        g.reset();
        z::Graphics2DResources::ReleaseInstance();
    }

    // What one call appends: the vertices and indices written from the current counts on.
    // The call must not flush.
    struct Appended
    {
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
    };

    template <typename Draw>
    Appended Append(Draw&& draw)
    {
        const std::uint32_t v0 = g->GetVertexCount();
        const std::uint32_t i0 = g->GetIndexCount();
        const std::size_t draws = context->draws.size();
        draw();
        EXPECT_EQ(draws, context->draws.size()) << "the call flushed";
        Appended out;
        out.vertices.assign(g->GetVertices() + v0, g->GetVertices() + g->GetVertexCount());
        out.indices.assign(g->GetIndices() + i0, g->GetIndices() + g->GetIndexCount());
        return out;
    }

    glm::vec2 Position(const Vertex& v) const { return {v.x, v.y}; }

    // A small atlas keeps each test's set-up quick.
    int maxTextureSize = 512;
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = nullptr;
    std::unique_ptr<z::RenderContext> owned;
    quorbel::test::RecordingRenderContext* context = nullptr;
    std::unique_ptr<z::Graphics2D> g;
};

// Puts the process-wide fallback list back when a test is done with it.
class FallbackFontsGuard
{
public:
    FallbackFontsGuard() : saved(z::Graphics2D::fallbackFonts) {}
    ~FallbackFontsGuard() { z::Graphics2D::fallbackFonts = saved; }
    FallbackFontsGuard(const FallbackFontsGuard&) = delete;
    FallbackFontsGuard& operator=(const FallbackFontsGuard&) = delete;

private:
    std::vector<int> saved;
};
